#include "config/station_backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

#include "config/settings_file.h"
#include "link/file_guard.h"

namespace {

const QString kFormatCzasu = QStringLiteral("yyyy-MM-ddTHH-mm-ss");

// More copies than this within one second means something else fills the folder.
constexpr int kNajwiecejWSekundzie = 1000;

// Exactly the names NazwaKopiiStacji and the copies of a later moment in the
// same second get: "2026-12-16T12-30-05.txt", "...-2.txt", "...-3.txt" (no
// "-1", no "-02").
const QRegularExpression& WzorNazwy() {
  static const QRegularExpression wzor(
      QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}T\\d{2}-\\d{2}-\\d{2})(?:-([2-9]|[1-9]\\d{1,3}))?\\.txt$"));
  return wzor;
}

struct TNazwana {
  TKopiaStacji Kopia;
  int Numer = 1;
};

// The copy `nazwa` names, when it is named as the program names its copies;
// its path in `dir`.
std::optional<TNazwana> Nazwana(const QDir& dir, const QString& nazwa) {
  const QRegularExpressionMatch m = WzorNazwy().match(nazwa);
  if (!m.hasMatch()) return std::nullopt;
  const QDateTime kiedy = QDateTime::fromString(m.captured(1), kFormatCzasu);
  // A moment that does not exist ("2026-02-30") or is not written as the
  // program writes it is no name of a copy.
  if (!kiedy.isValid() || kiedy.toString(kFormatCzasu) != m.captured(1)) return std::nullopt;
  TNazwana n;
  n.Kopia = {dir.absoluteFilePath(nazwa), kiedy};
  n.Numer = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
  return n;
}

// The copies in `folder`, newest first by their names. A copy is a regular
// file of this user named as the program names its copies: a link, a folder,
// a file of another user is none, whatever its name.
std::vector<TNazwana> Nazwane(const QString& folder) {
  std::vector<TNazwana> wynik;
  const QDir dir(folder);
  for (const QString& nazwa : dir.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden)) {
    std::optional<TNazwana> n = Nazwana(dir, nazwa);
    if (n && pliki::WlasnyZwyklyPlik(n->Kopia.Sciezka)) wynik.push_back(*n);
  }
  // Newest first; within one second the later copy first.
  std::sort(wynik.begin(), wynik.end(), [](const TNazwana& a, const TNazwana& b) {
    if (a.Kopia.Kiedy != b.Kopia.Kiedy) return a.Kopia.Kiedy > b.Kopia.Kiedy;
    return a.Numer > b.Numer;
  });
  return wynik;
}

// Removes the oldest copies beyond the last kKopiiStacjiNajwyzej. The copy
// just written (`nowa`) stays whatever its name says: with a clock set back
// it is named older than copies before it. So does the newest of the others.
void UsunNajstarsze(const QString& folder, const QString& nowa) {
  std::vector<TNazwana> kopie = Nazwane(folder);
  const QString nowaSciezka = QFileInfo(nowa).absoluteFilePath();
  std::erase_if(kopie, [&](const TNazwana& n) { return n.Kopia.Sciezka == nowaSciezka; });
  for (size_t i = kKopiiStacjiNajwyzej - 1; i < kopie.size(); ++i) {
    const QString& sciezka = kopie[i].Kopia.Sciezka;
    if (pliki::WlasnyZwyklyPlik(sciezka)) QFile::remove(sciezka);
  }
}

}  // namespace

QString NazwaKopiiStacji(const QDateTime& kiedy) {
  return kiedy.toString(kFormatCzasu) + QStringLiteral(".txt");
}

QString ZachowajKopieStacji(const QString& folder, const TKonfiguracja& k, const QDateTime& kiedy,
                            QString* blad) {
  auto zle = [blad](const QString& powod) {
    if (blad) *blad = powod;
    return QString();
  };
  if (folder.isEmpty()) return zle(QStringLiteral("no folder for the copies"));
  // The copies hold every code and card of a building: their folder is the
  // user's alone (made so, or closed to others when it was not).
  QString powod;
  if (!pliki::FolderPrywatny(folder, &powod)) return zle(powod);
  const QDir dir(folder);
  const QByteArray bajty = BajtyPlikuUstawien(QByteArray(), k);
  // A copy that would hold exactly what the newest copy holds is not made
  // again: a run of retries would otherwise push the copies from before a
  // change out of the last fifty. The newest copy stays and is the copy of
  // this write too.
  if (const std::vector<TNazwana> kopie = Nazwane(folder); !kopie.empty()) {
    const QString& najnowsza = kopie.front().Kopia.Sciezka;
    // Read within the new copy's size: a larger file cannot be the same.
    const pliki::TOdczyt odczyt = pliki::CzytajZwykly(najnowsza, bajty.size());
    if (odczyt.Stan == pliki::TOdczyt::Przeczytany && odczyt.Bajty == bajty) return najnowsza;
  }
  // A new file each time, made where no name was: a copy never adds to a
  // file already there nor goes through a link planted at its name; a name
  // that is taken gives the next suffix.
  for (int n = 1; n <= kNajwiecejWSekundzie; ++n) {
    const QString sciezka = dir.absoluteFilePath(
        n == 1 ? NazwaKopiiStacji(kiedy) : kiedy.toString(kFormatCzasu) + QStringLiteral("-%1.txt").arg(n));
    switch (pliki::UtworzNowy(sciezka, bajty, &powod)) {
      case pliki::TUtworzenie::NazwaZajeta: continue;
      case pliki::TUtworzenie::Blad:
        return zle(QDir::toNativeSeparators(sciezka) + QStringLiteral(": ") + powod);
      case pliki::TUtworzenie::Utworzono:
        // Only once it is safely there do the oldest copies go.
        UsunNajstarsze(folder, sciezka);
        return sciezka;
    }
  }
  return zle(QStringLiteral("%1: every name of a copy of %2 is taken")
                 .arg(QDir::toNativeSeparators(folder), kiedy.toString(kFormatCzasu)));
}

std::vector<TKopiaStacji> KopieStacji(const QString& folder) {
  std::vector<TKopiaStacji> wynik;
  for (const TNazwana& n : Nazwane(folder)) wynik.push_back(n.Kopia);
  return wynik;
}

bool KopiaStacjiWFolderze(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  const QFileInfo plik(path);
  const QString gdzie = QFileInfo(plik.absolutePath()).canonicalFilePath();
  if (gdzie.isEmpty() || gdzie != QFileInfo(folder).canonicalFilePath()) return false;
  return Nazwana(QDir(gdzie), plik.fileName()).has_value();
}

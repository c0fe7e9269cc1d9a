#include "config/station_backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "config/settings_file.h"

namespace {

const QString kFormatCzasu = QStringLiteral("yyyy-MM-ddTHH-mm-ss");

// "2026-12-16T12-30-05.txt" or, for a later copy of the same second, "...-2.txt".
const QRegularExpression& WzorNazwy() {
  static const QRegularExpression wzor(
      QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}T\\d{2}-\\d{2}-\\d{2})(?:-(\\d+))?\\.txt$"));
  return wzor;
}

struct TNazwana {
  TKopiaStacji Kopia;
  int Numer = 1;
};

std::vector<TNazwana> Nazwane(const QString& folder) {
  std::vector<TNazwana> wynik;
  const QDir dir(folder);
  for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.txt")}, QDir::Files)) {
    const QRegularExpressionMatch m = WzorNazwy().match(f.fileName());
    if (!m.hasMatch()) continue;
    const QDateTime kiedy = QDateTime::fromString(m.captured(1), kFormatCzasu);
    if (!kiedy.isValid()) continue;
    TNazwana n;
    n.Kopia = {f.absoluteFilePath(), kiedy};
    n.Numer = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    wynik.push_back(n);
  }
  // Newest first; within one second the later copy first.
  std::sort(wynik.begin(), wynik.end(), [](const TNazwana& a, const TNazwana& b) {
    if (a.Kopia.Kiedy != b.Kopia.Kiedy) return a.Kopia.Kiedy > b.Kopia.Kiedy;
    return a.Numer > b.Numer;
  });
  return wynik;
}

}  // namespace

QString NazwaKopiiStacji(const QDateTime& kiedy) {
  return kiedy.toString(kFormatCzasu) + QStringLiteral(".txt");
}

QString ZachowajKopieStacji(const QString& folder, const TKonfiguracja& k, const QDateTime& kiedy,
                            QString* blad) {
  if (folder.isEmpty()) {
    if (blad) *blad = QStringLiteral("no folder for the copies");
    return QString();
  }
  QDir dir(folder);
  if (!dir.mkpath(QStringLiteral("."))) {
    if (blad) *blad = QStringLiteral("%1 cannot be made").arg(QDir::toNativeSeparators(folder));
    return QString();
  }
  // A new file each time: a copy never adds to one already there.
  QString sciezka = dir.filePath(NazwaKopiiStacji(kiedy));
  for (int n = 2; QFileInfo::exists(sciezka); ++n)
    sciezka = dir.filePath(kiedy.toString(kFormatCzasu) + QStringLiteral("-%1.txt").arg(n));
  QString powod;
  if (!ZapiszPlikUstawien(sciezka, k, &powod)) {
    if (blad)
      *blad =
          QDir::toNativeSeparators(sciezka) + (powod.isEmpty() ? QString() : QStringLiteral(": ") + powod);
    return QString();
  }
  const std::vector<TNazwana> kopie = Nazwane(folder);
  for (size_t i = kKopiiStacjiNajwyzej; i < kopie.size(); ++i) QFile::remove(kopie[i].Kopia.Sciezka);
  return sciezka;
}

std::vector<TKopiaStacji> KopieStacji(const QString& folder) {
  std::vector<TKopiaStacji> wynik;
  for (const TNazwana& n : Nazwane(folder)) wynik.push_back(n.Kopia);
  return wynik;
}

// Settings files: the configuration as an INI-form text file of five sections
// and 49 entries, shared by the window and the command-line tool.
#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>

#include "config/configuration.h"
#include "config/rules.h"
#include "ini/ini_file.h"

using namespace zasady;

namespace {

// The five settings: key, largest value, and the field each one sets.
struct TUstawienie {
  QLatin1String klucz;
  int maks;
  int TKonfiguracja::*pole;  // nullptr: the factory-reset block (a boolean)
};
const TUstawienie kUstawienia[] = {
    {kKluczTyp, kMaksWyjscie, &TKonfiguracja::Wyjscie},
    {kKluczSterowanie, kMaksSterowanie, &TKonfiguracja::Sterowanie},
    {kKluczOtwieranie, kMaksOtwieranie, &TKonfiguracja::Otwieranie},
    {kKluczInput, kMaksOpoznienie, &TKonfiguracja::Opoznienie},
    {kKluczBlokada, 1, nullptr},
};

bool TaSamaNazwa(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Whether the format names `key` in `section`.
bool ZnanyWpis(const QString& section, const QString& key) {
  if (TaSamaNazwa(section, kSekcjaParam)) {
    for (const TUstawienie& u : kUstawienia)
      if (TaSamaNazwa(key, u.klucz)) return true;
    return false;
  }
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    if (!TaSamaNazwa(section, SekcjaWlasciciela(o))) continue;
    if (TaSamaNazwa(key, kKluczKod)) return true;
    for (int s = 0; s < LiczbaSlotow; ++s)
      if (TaSamaNazwa(key, KluczKarty(s))) return true;
  }
  return false;
}

// Bytes a text file does not hold: NUL and the control characters other than
// tab, line feed, vertical tab, form feed and carriage return.
bool Tekstowe(const QByteArray& bytes) {
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && u != '\t' && u != '\n' && u != '\v' && u != '\f' && u != '\r') return false;
    if (u == 0x7F) return false;
  }
  return true;
}

}  // namespace

bool ZapiszPlikUstawien(const QString& path, const TKonfiguracja& k, QString* blad) {
  TIniFile ini(path);
  ini.Load();  // a missing file starts empty; an unreadable one is refused by Save()

  for (const TUstawienie& u : kUstawienia) {
    if (u.pole)
      ini.WriteInteger(kSekcjaParam, u.klucz, k.*u.pole);
    else
      ini.WriteString(kSekcjaParam, u.klucz, k.Blokada ? QStringLiteral("1") : QStringLiteral("0"));
  }
  for (int o = 0; o < LiczbaWlascicieli; ++o)
    ini.WriteString(SekcjaWlasciciela(o), kKluczKod, k.Kody[static_cast<size_t>(o)]);
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    for (int s = 0; s < LiczbaSlotow; ++s)
      ini.WriteString(SekcjaWlasciciela(o), KluczKarty(s),
                      k.Karty[static_cast<size_t>(LiczbaSlotow * o + s)]);
  }
  return ini.Save(blad);
}

TWynikWczytania WczytajPlikUstawien(const QString& path, TKonfiguracja& k) {
  TWynikWczytania w;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {  // missing or unreadable: nothing changes
    w.Powod = f.errorString();
    return w;
  }
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    w.Powod = f.errorString();
    return w;
  }
  w.Otwarty = true;
  w.Tekstowy = Tekstowe(bytes);
  TIniFile ini(path);
  ini.FromBytes(bytes);

  // Each value on its own: taken when it passes its test, else the field stays.
  auto wpis = [&](const QString& sekcja, const QString& klucz, auto&& przyjmij) {
    const std::optional<QString> v = ini.Value(sekcja, klucz);
    if (!v) return;
    if (przyjmij(*v))
      ++w.Przyjete;
    else
      w.Odrzucone.push_back({sekcja, klucz, *v});
  };

  for (const TUstawienie& u : kUstawienia) {
    wpis(kSekcjaParam, u.klucz, [&](const QString& t) {
      const std::optional<int> v = ParseIniInteger(t);
      if (!v || !WZakresie(*v, u.maks)) return false;
      if (u.pole)
        k.*u.pole = *v;
      else
        k.Blokada = *v == 1;
      return true;
    });
  }
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    wpis(SekcjaWlasciciela(o), kKluczKod, [&](const QString& t) {
      if (!KodWPliku(t)) return false;
      k.Kody[static_cast<size_t>(o)] = t;
      return true;
    });
  }
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    for (int s = 0; s < LiczbaSlotow; ++s) {
      // An empty value is a free slot; a missing key leaves the box as it was.
      wpis(SekcjaWlasciciela(o), KluczKarty(s), [&](const QString& t) {
        if (!KartaWPliku(t)) return false;
        k.Karty[static_cast<size_t>(LiczbaSlotow * o + s)] = t;
        return true;
      });
    }
  }

  for (const TIniFile::Entry& e : ini.Entries())
    if (!ZnanyWpis(e.section, e.key)) w.Nieznane.push_back({e.section, e.key, e.value});
  return w;
}

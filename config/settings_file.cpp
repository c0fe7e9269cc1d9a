// Settings files: the configuration as an INI-form text file of five sections
// and 49 entries, shared by the window and the command-line tool.
#include <QString>
#include <QStringList>
#include <optional>

#include "config/configuration.h"
#include "ini/ini_file.h"
#include "link/ftdi.h"

namespace {

const QString kParam = QStringLiteral("Param");

// The section of owner o: "Lokal1".."Lokal3", "Admin".
QString SekcjaWlasciciela(int o) {
  return o < 3 ? QStringLiteral("Lokal%1").arg(o + 1) : QStringLiteral("Admin");
}

QString KluczKarty(int slot) { return QStringLiteral("Karta%1").arg(slot); }

bool SameCyfry(const QString& t) {
  if (t.isEmpty()) return false;
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// An opening code the station can store: exactly four decimal digits.
bool PoprawnyKod(const QString& t) { return t.size() == 4 && SameCyfry(t); }

// A card text the station can store: empty (a free slot), or a decimal number
// of at most 9 characters that the card rule converts to the station's four
// bytes (optionally negative: the station shows a number with the top bit set
// that way).
bool PoprawnaKarta(const QString& t) { return t.size() <= 9 && CardTextToHex(t, nullptr); }

// An integer setting: missing or not an integer counts as -1 (never in range).
int Liczba(const TIniFile& ini, const QString& key) { return ini.ReadInteger(kParam, key, -1); }

}  // namespace

bool ZapiszPlikUstawien(const QString& path, const TKonfiguracja& k, QString* blad) {
  TIniFile ini(path);
  ini.Load();  // a missing file starts empty; an unreadable one is refused by Save()

  ini.WriteInteger(kParam, QStringLiteral("Typ"), k.Wyjscie);
  ini.WriteInteger(kParam, QStringLiteral("Sterowanie"), k.Sterowanie);
  ini.WriteInteger(kParam, QStringLiteral("Otwieranie"), k.Otwieranie);
  ini.WriteInteger(kParam, QStringLiteral("Input"), k.Opoznienie);
  ini.WriteString(kParam, QStringLiteral("Blokada"), k.Blokada ? QStringLiteral("1") : QStringLiteral("0"));
  for (int o = 0; o < LiczbaWlascicieli; ++o)
    ini.WriteString(SekcjaWlasciciela(o), QStringLiteral("Kod"), k.Kody[static_cast<size_t>(o)]);
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    for (int s = 0; s < LiczbaSlotow; ++s)
      ini.WriteString(SekcjaWlasciciela(o), KluczKarty(s),
                      k.Karty[static_cast<size_t>(LiczbaSlotow * o + s)]);
  }
  return ini.Save(blad);
}

void WczytajPlikUstawien(const QString& path, TKonfiguracja& k) {
  TIniFile ini(path);
  if (!ini.Load()) return;  // missing or unreadable: nothing changes

  if (const int v = Liczba(ini, QStringLiteral("Typ")); v == 0 || v == 1) k.Wyjscie = v;
  if (const int v = Liczba(ini, QStringLiteral("Sterowanie")); v == 0 || v == 1) k.Sterowanie = v;
  if (const int v = Liczba(ini, QStringLiteral("Otwieranie")); v >= 0 && v <= 15) k.Otwieranie = v;
  if (const int v = Liczba(ini, QStringLiteral("Input")); v >= 0 && v <= 25) k.Opoznienie = v;
  if (const int v = Liczba(ini, QStringLiteral("Blokada")); v == 0 || v == 1) k.Blokada = v == 1;

  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    const QString kod = ini.ReadString(SekcjaWlasciciela(o), QStringLiteral("Kod"), QString());
    if (PoprawnyKod(kod)) k.Kody[static_cast<size_t>(o)] = kod;
  }
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    for (int s = 0; s < LiczbaSlotow; ++s) {
      const std::optional<QString> karta = ini.Value(SekcjaWlasciciela(o), KluczKarty(s));
      if (karta && PoprawnaKarta(*karta)) k.Karty[static_cast<size_t>(LiczbaSlotow * o + s)] = *karta;
    }
  }
}

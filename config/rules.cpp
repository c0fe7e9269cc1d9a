/*
 * Tests texts against the forms that the station, the boxes and a settings file take, and makes
 * the file's section and key names. The four-character rules share Cztery and differ only in the
 * character test they pass it, while both card rules rest on the parse in KartaStacji. Between
 * calls only the two tables of names are kept, built on first use.
 */
#include "config/rules.h"

#include <array>

namespace zasady {

namespace {

bool CyfraDziesietna(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool CyfraSzesnastkowa(QChar c) {
  return CyfraDziesietna(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

bool Cztery(QStringView t, bool (*znak)(QChar)) {
  if (t.size() != 4) return false;
  for (QChar c : t)
    if (!znak(c)) return false;
  return true;
}

bool WielkaSzesnastkowa(QChar c) {
  return CyfraDziesietna(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

}  // namespace

bool HasloStacji(QStringView t) { return Cztery(t, CyfraDziesietna); }

bool KodStacji(QStringView t) { return Cztery(t, CyfraSzesnastkowa); }

bool KartaStacji(QStringView t, quint32* slowo) {
  if (t.isEmpty()) {
    if (slowo) *slowo = 0xFFFFFFFFu;
    return true;
  }
  qsizetype i = 0;
  const bool ujemna = t[0] == QLatin1Char('-');
  if (ujemna) i = 1;
  // A lone "-" has no digits and is refused.
  if (i >= t.size()) return false;
  qint64 modul = 0;
  for (; i < t.size(); ++i) {
    if (!CyfraDziesietna(t[i])) return false;
    modul = modul * 10 + (t[i].unicode() - '0');
    // The bound is one above the largest positive value so that "-2147483648" passes; it also
    // keeps `modul` far from overflowing.
    if (modul > 0x80000000LL) return false;  // leading zeros cost nothing; a long number stops here
  }
  const qint64 v = ujemna ? -modul : modul;
  // "2147483648" gets through the loop and is refused here.
  if (v > 0x7FFFFFFFLL || v == -1) return false;
  // Negative numbers are stored in two's complement: "-2" gives 0xFFFFFFFE. A refused text leaves
  // `slowo` untouched.
  if (slowo) *slowo = quint32(qint32(v));
  return true;
}

bool ZnakWpisywany(QChar c) { return CyfraDziesietna(c); }

bool KodWPliku(QStringView t) { return Cztery(t, WielkaSzesnastkowa); }

bool KartaWPliku(QStringView t) { return KartaStacji(t); }

// The names are made once: loading and saving a file ask for them for every
// entry, and a copy of a made string costs no allocation.
QString SekcjaWlasciciela(int o) {
  static const std::array<QString, 4> kSekcje = {QStringLiteral("Lokal1"), QStringLiteral("Lokal2"),
                                                 QStringLiteral("Lokal3"), QStringLiteral("Admin")};
  if (o >= 0 && o < 4) return kSekcje[static_cast<size_t>(o)];
  // Outside the table -1 gives "Lokal0", and 4 or more gives "Admin".
  return o < 3 ? QStringLiteral("Lokal%1").arg(o + 1) : kSekcje[3];
}

QString KluczKarty(int slot) {
  static const std::array<QString, 10> kKlucze = [] {
    std::array<QString, 10> k;
    for (int s = 0; s < 10; ++s) k[static_cast<size_t>(s)] = QStringLiteral("Karta%1").arg(s);
    return k;
  }();
  if (slot >= 0 && slot < 10) return kKlucze[static_cast<size_t>(slot)];
  return QStringLiteral("Karta%1").arg(slot);
}

}  // namespace zasady

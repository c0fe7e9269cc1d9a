#include "link/station_formats.h"

#include "link/protocol.h"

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
  if (i >= t.size()) return false;
  qint64 modul = 0;
  for (; i < t.size(); ++i) {
    if (!CyfraDziesietna(t[i])) return false;
    modul = modul * 10 + (t[i].unicode() - '0');
    if (modul > 0x80000000LL) return false;  // leading zeros cost nothing; a long number stops here
  }
  const qint64 v = ujemna ? -modul : modul;
  if (v > 0x7FFFFFFFLL || v == -1) return false;
  if (slowo) *slowo = quint32(qint32(v));
  return true;
}

}  // namespace zasady

namespace {

int DigitValue(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Characters at 0-based `i`, or nothing past the end of the text.
QString CharAt(const QString& text, int i) { return i < text.size() ? QString(text[i]) : QString(); }

}  // namespace

int HexToByte(const QString& text) {
  // A hexadecimal integer of at most 32 bits; anything else is 0.
  if (text.isEmpty()) return 0;
  quint64 value = 0;
  for (QChar c : text) {
    const int d = DigitValue(c);
    if (d < 0) return 0;
    value = value * 16 + quint64(d);
    if (value > 0xFFFFFFFFull) return 0;
  }
  return int(qint32(quint32(value)));
}

namespace {
const char kHexDigits[] = "0123456789ABCDEF";
}  // namespace

QString ByteToHex(quint8 value) {
  QString s(2, QChar('0'));
  s[0] = QChar(kHexDigits[value >> 4]);
  s[1] = QChar(kHexDigits[value & 0x0F]);
  return s;
}

QString ByteToHexSwapped(quint8 value) {
  const QString s = ByteToHex(value);
  return QString(s[1]) + s[0];
}

bool CardTextToHex(const QString& text, QString* hex) {
  quint32 slowo = 0;
  if (!zasady::KartaStacji(text, &slowo)) return false;
  if (hex) *hex = QStringLiteral("%1").arg(slowo, 8, 16, QChar('0')).toUpper();
  return true;
}

QString CardBytesToText(const quint8* bytes) {
  const quint32 raw =
      (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | quint32(bytes[3]);
  const qint32 value = qint32(raw);
  if (value == -1) return QString();
  return QString::number(value);
}

void PackDigits(const QString& text, quint8* first, quint8* second) {
  // d1 d2 d3 d4 -> HexToByte("d2d1"), HexToByte("d4d3"): the first digit of a pair
  // lands in the low nibble. A short text gives shorter pairs: "12" packs into
  // 0x21 and 0x00.
  *first = quint8(HexToByte(CharAt(text, 1) + CharAt(text, 0)));
  *second = quint8(HexToByte(CharAt(text, 3) + CharAt(text, 2)));
}

namespace protokol {

QString TekstWersji(quint8 b3, quint8 b4, const QString& slowo) {
  return QStringLiteral("(%1 %2.%3.%4, rev.%5)")
      .arg(slowo)
      .arg((b4 & 0x0F) + 1)
      .arg((b4 >> 4) + 1)
      .arg((b3 >> 4) + 1)
      .arg((b3 & 0x0F) + 1);
}

}  // namespace protokol

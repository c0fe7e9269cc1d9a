// What the door station stores, each format written once: the installer
// password, an opening code, a card, the ranges of the settings; and the
// conversions between the texts the program shows and the station's bytes.
// The exchanges, the settings file and the command-line tool check against
// these too.
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace zasady {

// An installer password: four decimal digits, the only keys of the keypad.
bool HasloStacji(QStringView t);

// An opening code: four hexadecimal digits in either case, each pair packed
// into one byte. A blank code is stored as FF FF and reads back as "FFFF".
bool KodStacji(QStringView t);

// A card: empty (a free slot, stored FF FF FF FF) or a decimal integer in the
// signed 32-bit range, optionally negative, with no sign "+" and no blanks.
// -1 is refused: it would store the free-slot mark while a card is meant.
// `slowo` gets the four bytes the station stores, most significant first.
bool KartaStacji(QStringView t, quint32* slowo = nullptr);

// The five settings: output type and output control 0 or 1, opening time
// 0..15, INPUT delay 0..25, the factory-reset block 0 (off) or 1 (on).
constexpr int kMaksWyjscie = 1;
constexpr int kMaksSterowanie = 1;
constexpr int kMaksOtwieranie = 15;
constexpr int kMaksOpoznienie = 25;
constexpr bool WZakresie(int v, int maks) { return v >= 0 && v <= maks; }

}  // namespace zasady

// ---- conversions ------------------------------------------------------------------

// "ff" -> 255, "0A" -> 10; anything that is not a hexadecimal number -> 0.
int HexToByte(const QString& text);
// 0xA5 -> "A5": two upper-case digits, as the memory page, the dump, the
// command-line tool's log and a write's data show a byte.
QString ByteToHex(quint8 value);
// 0xA5 -> "5A": low nibble first, upper case.
QString ByteToHexSwapped(quint8 value);

// The card rule (zasady::KartaStacji). Text to the 8 hexadecimal digits
// stored in the station: empty -> "FFFFFFFF"; a decimal integer in the signed
// 32-bit range other than -1 -> its 8 upper-case hex digits; anything else ->
// false (nothing can be written).
bool CardTextToHex(const QString& text, QString* hex);
// Four bytes, most significant first, to the text a card box shows: -1 -> "".
QString CardBytesToText(const quint8* bytes);
// Packs four digits d1 d2 d3 d4 into the two bytes 16*d2+d1 and 16*d4+d3.
// A character that is not a hexadecimal digit makes its whole byte 0.
void PackDigits(const QString& text, quint8* first, quint8* second);

// The rules of the configuration, each written once: what a door station can
// hold, what the window lets a user type, and what a settings file may carry;
// and the settings file's section and key names.
//
// Nothing here but Qt Core: the link and the preferences check against these
// rules too, so this file sits below them (its own library, vestino_rules).
#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

namespace zasady {

// ---- what the station can hold ------------------------------------------------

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

// ---- what the window lets a user type ------------------------------------------

// Code, card and password boxes take decimal digits only.
bool ZnakWpisywany(QChar c);
// How many digits a user types into a code box (and a password box), and
// into a card box. A card read from the station or loaded from a file may be
// longer (a negative number); the box then keeps it until the user edits it.
constexpr int kCyfrKodu = 4;
constexpr int kCyfrKarty = 9;

// ---- what a settings file may carry ---------------------------------------------

// Everything saving writes is taken back on loading, so a backup restores the
// station's own bytes.
// An opening code: four characters "0".."9" or "A".."F": decimal digits as a
// user typed them, upper-case hexadecimal as read from a blank code.
bool KodWPliku(QStringView t);
// A card: what the station can hold, whatever the length of its text.
bool KartaWPliku(QStringView t);

// ---- the settings file's names ---------------------------------------------------

inline constexpr QLatin1String kSekcjaParam{"Param"};
inline constexpr QLatin1String kKluczTyp{"Typ"};
inline constexpr QLatin1String kKluczSterowanie{"Sterowanie"};
inline constexpr QLatin1String kKluczOtwieranie{"Otwieranie"};
inline constexpr QLatin1String kKluczInput{"Input"};
inline constexpr QLatin1String kKluczBlokada{"Blokada"};
inline constexpr QLatin1String kKluczKod{"Kod"};
// The section of owner o (0..2 the apartments, 3 the administrator):
// "Lokal1".."Lokal3", "Admin".
QString SekcjaWlasciciela(int o);
// The key of card slot 0..9: "Karta0".."Karta9".
QString KluczKarty(int slot);

}  // namespace zasady

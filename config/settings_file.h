// What a settings file may carry and the names of its entries. The file holds
// the configuration in five sections: "Param" with the five settings, then one
// section per owner with the opening code and the ten card slots.
#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

namespace zasady {

// Everything saving writes is taken back on loading, so a backup restores the
// station's own bytes.
// An opening code: four characters "0".."9" or "A".."F": decimal digits as a
// user typed them, upper-case hexadecimal as read from a blank code.
bool KodWPliku(QStringView t);
// A card: what the station can hold, whatever the length of its text.
bool KartaWPliku(QStringView t);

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

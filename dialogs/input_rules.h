// What a user may type into the boxes that take a code, a card or a password
// (the main window's and the edit-panel dialog's).
#pragma once

#include <QChar>

namespace zasady {

// Code, card and password boxes take decimal digits only (the keypad's keys).
inline bool ZnakWpisywany(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// How many digits a user types into a code box (and a password box), and
// into a card box. A card read from the station or loaded from a file may be
// longer (a negative number); the box then keeps it until the user edits it.
constexpr int kCyfrKodu = 4;
constexpr int kCyfrKarty = 9;

}  // namespace zasady

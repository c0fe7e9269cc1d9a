// The entries of the configuration as the window names them for the user, in
// the current language: "Button 2, card 4", "Admin, opening code", "Output
// time". A settings file names them by section and key ("Lokal2/Karta3");
// the window's names follow its own captions.
#pragma once

#include <QString>
#include <QStringList>

// The window's name of the settings file's entry `wpis` ("Param/Otwieranie",
// "Lokal2/Kod", "Admin/Karta9"); `wpis` itself for an entry the file does not have.
QString NazwaWpisuWOknie(const QString& wpis);

// The station probe, one piece of code for the window's monitor and the
// command-line tool: open the link, identify the device, tell its firmware
// version, choose the default installer password of its generation and test
// the password in use.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "link/ftdi_driver.h"

class TQAVFTDI;

// What the identify exchange found.
enum class TWynikProby {
  BrakPolaczenia,        // the link did not open (no driver, no cable)
  BrakPanelu,            // the cable answers, no station does
  ObceUrzadzenie,        // a device answered that is not this station
  NieobslugiwanaWersja,  // this station, but a firmware the program does not serve
  Polaczono              // a supported station answered
};

struct TProba {
  TWynikProby Wynik = TWynikProby::BrakPolaczenia;
  quint8 B3 = 0;  // firmware version bytes (reply bytes 3 and 4), from NieobslugiwanaWersja on
  quint8 B4 = 0;
  // Polaczono only: the password tested, whether it was the generation's
  // default, and whether the station took it.
  QString Haslo;
  bool HasloDomyslne = false;
  bool HasloPrzyjete = false;
  // BrakPolaczenia only: the device the open meant and why it failed.
  TOpisOtwarcia Otwarcie;
};

// "(" + word + " A.B.C, rev.D)" from the version bytes; `slowo` is the word
// "Version" in the caller's language.
QString TekstWersji(quint8 b3, quint8 b4, const QString& slowo);

// The factory password of the station's generation: the high nibble of reply
// byte 3 non-zero means the newer one.
QString DomyslneHaslo(quint8 b3, const QString& noweHaslo, const QString& stareHaslo);

// Opens the link and identifies the station: the 18-byte identify request, a
// 50 ms pause, a 6-byte reply. For a supported station it then tests
// `haslo`, or the generation's default (from `noweHaslo` / `stareHaslo`) when
// none is given, with a read of row 0. The link is left open whatever the
// outcome; the caller closes it.
TProba ProbujStacje(TQAVFTDI& link, const std::optional<QString>& haslo, const QString& noweHaslo,
                    const QString& stareHaslo);

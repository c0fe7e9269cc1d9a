// The station probe, one piece of code for the window's monitor and the
// command-line tool: identify the device, tell its firmware
// version, choose the default installer password of its generation and test
// the password in use.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "link/ftdi_driver.h"
#include "link/protocol.h"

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
  quint8 B3 = 0;  // firmware version bytes (identify bytes 3 and 4), from NieobslugiwanaWersja on
  quint8 B4 = 0;
  // Polaczono only: the password tested, whether it was the generation's
  // default, and whether the station took it.
  QString Haslo;
  bool HasloDomyslne = false;
  bool HasloPrzyjete = false;
  // BrakPolaczenia only: the device the open meant and why it failed.
  TOpenReport Otwarcie;
};

// The probe, on a link the caller has opened (or tried to: a link that is not
// open is BrakPolaczenia, with the open's account): identifies the station
// (TQAVFTDI::Identyfikuj) and, for a supported one, tests `haslo`, or the
// generation's default (from `noweHaslo` / `stareHaslo`, protokol::DomyslneHaslo)
// when none is given, with a read of the settings row. With `przelaczRts`
// (the monitor's tick), a cable that answers without a station gets its RTS
// line toggled after a short pause. The link is left open; the caller closes it.
TProba ProbujStacje(TQAVFTDI& link, const std::optional<QString>& haslo, const QString& noweHaslo,
                    const QString& stareHaslo, bool przelaczRts = false);

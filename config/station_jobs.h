// The station's whole operations, each one function on an open link that
// returns plain values: read everything and capture a card. The write and the
// password change are in config/station_write.h, the memory read in
// config/memory_dump.h, the probe in config/station_probe.h. The window's jobs
// and the command-line tool both run them; the caller opens the link before
// and closes it after.
#pragma once

#include <QString>
#include <optional>

#include "config/configuration.h"
#include "config/memory_dump.h"
#include "config/station_probe.h"

class TQAVFTDI;

// What a read of the whole configuration brought: which parts arrived, and
// the configuration with them (the parts that did not arrive keep what `k`
// held when the read began).
struct TWynikOdczytu {
  bool Ustawienia = false;
  bool Kody = false;
  int WierszeKart = 0;  // card rows read (four cards each)
  TKonfiguracja K;
  // Every part arrived: the station holds exactly K.
  bool Calosc() const;
};
// Settings, codes, then the cards, stopping at the first part that fails.
TWynikOdczytu OdczytajWszystko(TQAVFTDI& link, const QString& haslo, const TKonfiguracja& k);

// A card held to the station's reader: its text, and whether a valid reply
// came (a failed send or a wait that ran out is no card).
struct TWynikPrzechwycenia {
  QString Numer;
  bool Poprawny = false;
};
TWynikPrzechwycenia PrzechwycKarte(TQAVFTDI& link, const QString& haslo);

// The memory read is OdczytajPamiec (config/memory_dump.h) and the probe,
// with the monitor's toggle of the RTS line, ProbujStacje (config/station_probe.h).

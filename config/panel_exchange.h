// The steps of reading the configuration from the station, without widgets,
// each on an open link.
#pragma once

#include <QString>

#include "config/configuration.h"

class TQAVFTDI;

// Each step stops at the first failure and keeps in `k` what was read before it.
bool OdczytajUstawienia(TQAVFTDI& link, const QString& pass, TKonfiguracja& k);  // the settings row
bool OdczytajKody(TQAVFTDI& link, const QString& pass, TKonfiguracja& k);        // the codes' row
// the ten rows of cards; `wiersze` (if given) gets how many of them were read
bool OdczytajKarty(TQAVFTDI& link, const QString& pass, TKonfiguracja& k, int* wiersze = nullptr);
// The whole read built of these steps is OdczytajWszystko (config/station_jobs.h);
// the write is ZapiszKonfiguracjeStacji (config/station_write.h).

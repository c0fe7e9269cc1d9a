// The configuration's exchanges with the station, without widgets: the window
// and the command-line tool both run them on an open link.
#pragma once

#include <QString>

#include "config/configuration.h"

class TQAVFTDI;

// Each step stops at the first failure and keeps in `k` what was read before it.
bool OdczytajUstawienia(TQAVFTDI& link, const QString& pass, TKonfiguracja& k);  // the settings row
bool OdczytajKody(TQAVFTDI& link, const QString& pass, TKonfiguracja& k);        // the codes' row
// the ten rows of cards; `wiersze` (if given) gets how many of them were read
bool OdczytajKarty(TQAVFTDI& link, const QString& pass, TKonfiguracja& k, int* wiersze = nullptr);
// Settings, codes and cards, stopping at the first that fails.
bool OdczytajKonfiguracje(TQAVFTDI& link, const QString& pass, TKonfiguracja& k);
bool ZapiszUstawienia(TQAVFTDI& link, const QString& pass, const TKonfiguracja& k);
bool ZapiszKody(TQAVFTDI& link, const QString& pass, const TKonfiguracja& k);
bool ZapiszKarty(TQAVFTDI& link, const QString& pass, const TKonfiguracja& k);

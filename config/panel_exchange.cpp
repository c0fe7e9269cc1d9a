// The steps of reading the configuration from the station, without widgets,
// on an open link. Every step stops at the first failure; what was read
// before it stays in the configuration.
#include "config/panel_exchange.h"

#include <QString>

#include "config/configuration.h"
#include "link/ftdi.h"
#include "link/protocol.h"
#include "link/station_formats.h"

using namespace protokol;

bool OdczytajUstawienia(TQAVFTDI& link, const QString& pass, TKonfiguracja& k) {
  if (!link.ReadRow(kWierszUstawien, pass)) return false;
  const std::array<quint8, 16> w = link.DaneWiersza();
  DekodujUstawienia(w[kAdresUstawien - kWierszUstawien], w[kAdresOpoznienia - kWierszUstawien], k);
  return true;
}

bool OdczytajKody(TQAVFTDI& link, const QString& pass, TKonfiguracja& k) {
  QString c1, c2, c3, c4;
  if (!link.Read4Codes(pass, c1, c2, c3, c4)) return false;
  k.Kody = {c1, c2, c3, c4};
  return true;
}

bool OdczytajKarty(TQAVFTDI& link, const QString& pass, TKonfiguracja& k, int* wiersze) {
  if (wiersze) *wiersze = 0;
  // The rows follow the memory, not the owners: row j holds cards 4j .. 4j+3.
  for (int j = 0; j < LiczbaKart / kKartWWierszu; ++j) {
    const auto adres = static_cast<quint8>(kAdresKart + kBajtowWWierszu * j);
    QString t[kKartWWierszu];
    if (!link.Read4Cards(adres, pass, t[0], t[1], t[2], t[3])) return false;
    for (int i = 0; i < kKartWWierszu; ++i) k.Karty[static_cast<size_t>(kKartWWierszu * j + i)] = t[i];
    if (wiersze) *wiersze = j + 1;
  }
  return true;
}

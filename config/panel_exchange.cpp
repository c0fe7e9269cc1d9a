// The configuration's exchanges with the station, without widgets: the window
// and the command-line tool both run them on an open link. Every exchange
// stops at the first failure; what was read before it stays in the
// configuration.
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

bool OdczytajKonfiguracje(TQAVFTDI& link, const QString& pass, TKonfiguracja& k) {
  return OdczytajUstawienia(link, pass, k) && OdczytajKody(link, pass, k) && OdczytajKarty(link, pass, k);
}

bool ZapiszUstawienia(TQAVFTDI& link, const QString& pass, const TKonfiguracja& k) {
  // The read proves the password before anything is written and gives the
  // bytes before the settings (including the installer password) to write back as they are.
  if (!link.ReadRow(kWierszUstawien, pass)) return false;
  const std::array<quint8, 16> w = link.DaneWiersza();
  QString wiersz;
  for (int a = kWierszUstawien; a < kAdresUstawien; ++a)
    wiersz += ByteToHex(w[static_cast<size_t>(a - kWierszUstawien)]);
  wiersz += ByteToHex(BajtUstawien(k)) + ByteToHex(static_cast<quint8>(k.Opoznienie));
  // The rest of the eight bytes is unused memory.
  while (wiersz.size() < 2 * kDanychWZapisie) wiersz += ByteToHex(kPustyBajt);
  return link.Write8(kWierszUstawien, pass, wiersz);
}

bool ZapiszKody(TQAVFTDI& link, const QString& pass, const TKonfiguracja& k) {
  // A code that is not four characters cannot be packed; send nothing then.
  for (const QString& kod : k.Kody) {
    if (kod.size() != 4) return false;
  }
  return link.Write4Codes(pass, k.Kody[0], k.Kody[1], k.Kody[2], k.Kody[3]);
}

bool ZapiszKarty(TQAVFTDI& link, const QString& pass, const TKonfiguracja& k) {
  // Every card text is checked before the first pair goes out, so a bad text
  // never leaves the station with only some of its cards replaced.
  QString hex;
  for (const QString& karta : k.Karty) {
    if (!CardTextToHex(karta, &hex)) return false;
  }
  for (int j = 0; j < LiczbaKart / kKartWZapisie; ++j) {
    const auto adres = static_cast<quint8>(kAdresKart + kBajtowKarty * kKartWZapisie * j);
    if (!link.Write2Cards(adres, pass, k.Karty[static_cast<size_t>(2 * j)],
                          k.Karty[static_cast<size_t>(2 * j + 1)]))
      return false;
  }
  return true;
}

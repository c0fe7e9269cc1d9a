/*
 * Holds the starting configuration, packs the five settings into the station's settings byte and
 * unpacks them, and checks that each code and card has a form the station can hold.
 */
#include "config/configuration.h"

#include "config/settings_file.h"
#include "link/protocol.h"
#include "link/station_formats.h"

TKonfiguracja KonfiguracjaStartowa() {
  TKonfiguracja k;
  for (size_t o = 0; o < k.Kody.size(); ++o) k.Kody[o] = QString::fromLatin1(protokol::kKodyFabryczne[o]);
  return k;
}

quint8 BajtUstawien(const TKonfiguracja& k) {
  using namespace protokol;
  // The fields are added unmasked, so each must already be in range: a Wyjscie of 2 would carry
  // into the bit above kBitWyjscia.
  int s = k.Otwieranie + (k.Sterowanie << kBitSterowania) + (k.Wyjscie << kBitWyjscia);
  // The settings byte tells only that there is a delay; its length travels in a byte of its own,
  // the `d` of DekodujUstawienia.
  if (k.Opoznienie > 0) s += kOpoznienieWlaczone;
  if (k.Blokada) s += kBlokadaWlaczona;
  return static_cast<quint8>(s & 0xFF);
}

void DekodujUstawienia(quint8 s, quint8 d, TKonfiguracja& k) {
  using namespace protokol;
  k.Blokada = (s & kBlokadaWlaczona) != 0;
  k.Wyjscie = (s >> kBitWyjscia) & 1;
  k.Sterowanie = (s >> kBitSterowania) & 1;
  k.Otwieranie = s & kMaskaOtwierania;
  // With the flag set, d = 25 gives 25 but d = 255 gives 0, which the window's range can hold.
  k.Opoznienie = ((s & kOpoznienieWlaczone) != 0 && zasady::WZakresie(d, zasady::kMaksOpoznienie)) ? d : 0;
}

bool MoznaZapisac(const TKonfiguracja& k, QString* powod) {
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    const QString& kod = k.Kody[static_cast<size_t>(o)];
    if (!zasady::KodStacji(kod)) {
      if (powod)
        *powod = QStringLiteral("the opening code of %1 (\"%2\") is not four digits")
                     .arg(zasady::SekcjaWlasciciela(o), kod);
      return false;
    }
  }
  for (int i = 0; i < LiczbaKart; ++i) {
    const QString& karta = k.Karty[static_cast<size_t>(i)];
    if (!zasady::KartaStacji(karta)) {
      if (powod)
        *powod = QStringLiteral("%1/%2 (\"%3\") is not a card number")
                     .arg(zasady::SekcjaWlasciciela(i / LiczbaSlotow), zasady::KluczKarty(i % LiczbaSlotow),
                          karta);
      return false;
    }
  }
  return true;
}

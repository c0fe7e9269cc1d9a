#include "config/configuration.h"

#include "config/rules.h"
#include "link/ftdi.h"

TKonfiguracja KonfiguracjaStartowa() {
  TKonfiguracja k;
  k.Kody = {QStringLiteral("1111"), QStringLiteral("2222"), QStringLiteral("3333"), QStringLiteral("1234")};
  return k;
}

quint8 BajtUstawien(const TKonfiguracja& k) {
  int s = k.Otwieranie + 16 * k.Sterowanie + 32 * k.Wyjscie;
  if (k.Opoznienie > 0) s += 64;
  if (k.Blokada) s += 128;
  return static_cast<quint8>(s & 0xFF);
}

void DekodujUstawienia(quint8 s, quint8 d, TKonfiguracja& k) {
  k.Blokada = (s & 0x80) != 0;
  k.Wyjscie = (s >> 5) & 1;
  k.Sterowanie = (s >> 4) & 1;
  k.Otwieranie = s & 0x0F;
  k.Opoznienie = ((s & 0x40) != 0 && zasady::WZakresie(d, zasady::kMaksOpoznienie)) ? d : 0;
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

#include "config/station_jobs.h"

#include <algorithm>

#include "config/panel_exchange.h"
#include "link/clock.h"
#include "link/ftdi.h"

bool TWynikOdczytu::Calosc() const {
  return Ustawienia && Kody && WierszeKart * protokol::kKartWWierszu >= LiczbaKart;
}

TWynikOdczytu OdczytajWszystko(TQAVFTDI& link, const QString& haslo, const TKonfiguracja& k) {
  TWynikOdczytu w;
  w.K = k;
  w.Ustawienia = OdczytajUstawienia(link, haslo, w.K);
  if (w.Ustawienia) w.Kody = OdczytajKody(link, haslo, w.K);
  if (w.Kody) OdczytajKarty(link, haslo, w.K, &w.WierszeKart);
  return w;
}

TWynikPrzechwycenia PrzechwycKarte(TQAVFTDI& link, const QString& haslo) {
  TWynikPrzechwycenia w;
  w.Numer = link.OdczytajKarte(haslo, &w.Poprawny);
  return w;
}

TOdczytPamieci OdczytajPamiecStacji(TQAVFTDI& link, const QString& haslo) {
  TOdczytPamieci p;
  if (!link.Open()) return p;
  p.Otwarto = true;
  OdczytajPamiec(link, haslo, p.Bajty, true);
  return p;
}

TProba SprawdzStacje(TQAVFTDI& link, const std::optional<QString>& haslo, const QString& noweHaslo,
                     const QString& stareHaslo) {
  constexpr int kPrzerwaMs = 50;
  TProba proba = ProbujStacje(link, haslo, noweHaslo, stareHaslo);
  if (proba.Wynik == TWynikProby::BrakPanelu) {
    link.Clock().SleepMs(kPrzerwaMs);
    if (link.RTS())
      link.ClrRTS();
    else
      link.SetRTS();
  }
  return proba;
}

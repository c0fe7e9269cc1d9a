/*
 * Reads the configuration as a chain over one link, where each part is requested only after the
 * one before it arrived, and captures single cards.
 */
#include "config/station_jobs.h"

#include <algorithm>

#include "config/panel_exchange.h"
#include "link/ftdi.h"

bool TWynikOdczytu::Calosc() const {
  // Ten rows of four cards cover all 40; nine give only 36, so a read cut short is not whole.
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

// What the one-second connection monitor shows: each tick (a job of the
// station controller) opens the link, identifies the station, tests the
// installer password in use and closes the link again; its outcome sets the
// status indicator and labels here, and decides with the controller's phase
// whether the station's controls are usable (PokazFaze).
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/accessibility.h"
#include "app/main_window.h"
#include "config/station_probe.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"

void TMain::TimerCheckTimer() { sterownik_->Tyk(); }

void TMain::TimerCheckKoniec(const TProba& proba) {
  // After the first tick the settings files are usable (outside operations).
  plikiDostepne_ = true;
  if (!menuZablokowane_) {
    Otwrz1->setEnabled(true);
    Zapiszjako1->setEnabled(true);
    KopieStacji1->setEnabled(true);
  }
  udalosie = proba.Wynik != TWynikProby::BrakPolaczenia;
  if (udalosie) {
    // A status-green label means the previous tick ended connected: the
    // indicator keeps its lime background for this tick.
    if (KolorCzcionki(LabelPolacz) != kolory::ZielonyStatusu) UstawTlo(Pokaz_poloczenie, kolory::Zolty);
    Pokaz_poloczenie->setText(Komunikat(kom::PodlaczonoKabelUsb));
  } else {
    UstawTlo(Pokaz_poloczenie, kolory::Czerwony);
    Pokaz_poloczenie->setText(Komunikat(kom::BrakKablaUsb));
    ZglosOdmoweOtwarcia(proba.Otwarcie);
  }
  if (proba.Wynik == TWynikProby::NieobslugiwanaWersja || proba.Wynik == TWynikProby::Polaczono)
    Co_polaczono = protokol::TekstWersji(proba.B3, proba.B4, Komunikat(kom::Wersja));

  const bool polaczono = proba.Wynik == TWynikProby::Polaczono;
  Button1->setEnabled(polaczono);
  Button2->setEnabled(polaczono);

  // The tick's own captions. A change of language words the same outcome
  // differently on purpose (Ustaw_WJ_na_komponentach in language.cpp says why).
  QColor czcionka = kolory::Czerwony;
  QString podpis;
  QString postep;
  switch (proba.Wynik) {
    case TWynikProby::BrakPolaczenia:
    case TWynikProby::BrakPanelu: break;
    case TWynikProby::ObceUrzadzenie:
      czcionka = kolory::Zolty;
      podpis = Komunikat(kom::ToNieJestPanel);
      break;
    case TWynikProby::NieobslugiwanaWersja:
      czcionka = kolory::Zolty;
      podpis = Co_polaczono;
      postep = Komunikat(kom::NieobslugiwanaWersja);
      break;
    case TWynikProby::Polaczono:
      czcionka = kolory::ZielonyStatusu;
      podpis = Co_polaczono;
      break;
  }
  UstawKolorCzcionki(LabelPolacz, czcionka);
  LabelPolacz->setText(podpis);
  postepMonitora_ = postep;
  W_LabelPolacz = proba.Wynik;
  if (polaczono) {
    UstawTlo(Pokaz_poloczenie, kolory::Limonkowy);
    Pokaz_poloczenie->setText(Komunikat(kom::PolaczonoZPanelem));
    LabelPolacz->repaint();
  }
  // Locks, the station's controls and the progress text follow.
  PokazFaze();
  ZglosStanPolaczenia(*this);
}

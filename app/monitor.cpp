// What the one-second connection monitor shows: each tick (a job of the
// station controller) opens the link, identifies the station, tests the
// installer password in use and closes the link again. What the last ticks
// found is the controller's (TStanMonitora); the status indicator and labels
// are drawn from it here, as part of PokazStan, in the current language.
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
  // A cable the system would not open is told once (the drawing follows the snapshot).
  if (proba.Wynik == TWynikProby::BrakPolaczenia) ZglosOdmoweOtwarcia(proba.Otwarcie);
}

QString TMain::TekstPolaczenia() const {
  if (!sterownik_) return QString();
  const TStanMonitora& m = sterownik_->StanMonitora();
  if (!m.MaWersje) return QString();
  return protokol::TekstWersji(m.B3, m.B4, Komunikat(kom::Wersja));
}

void TMain::PokazStanMonitora() {
  const TStanMonitora& m = sterownik_->StanMonitora();
  // The language was applied since the last tick ended (or before the first).
  const bool jakJezyk = jezykPoTyku_ == m.Tyki;

  // The indicator: nothing before the first tick; a station that was
  // connected at the tick before keeps its lime background for one tick. Its
  // text is the tick's: a change of language leaves it until the next tick.
  QColor wskaznik = kolory::Czerwony;
  QString tekstWskaznika;
  if (m.Tyki > 0) {
    switch (m.Wynik) {
      case TWynikProby::BrakPolaczenia: tekstWskaznika = Komunikat(kom::BrakKablaUsb); break;
      case TWynikProby::Polaczono:
        wskaznik = kolory::Limonkowy;
        tekstWskaznika = Komunikat(kom::PolaczonoZPanelem);
        break;
      default:
        wskaznik = m.Poprzedni == TWynikProby::Polaczono ? kolory::Limonkowy : kolory::Zolty;
        tekstWskaznika = Komunikat(kom::PodlaczonoKabelUsb);
        break;
    }
  }
  if (Pokaz_poloczenie->palette().color(QPalette::Base) != wskaznik) UstawTlo(Pokaz_poloczenie, wskaznik);
  if (!(jakJezyk && m.Tyki > 0) && Pokaz_poloczenie->text() != tekstWskaznika)
    Pokaz_poloczenie->setText(tekstWskaznika);

  // The status label. As the tick words it: a station's version, a foreign
  // device, or nothing. Until the next tick after a change of language (and
  // before the first tick) it reads as the language puts the same outcome,
  // on purpose differently: a connected station reads "Connected with panel"
  // before its version, and no station "No connection with panel!".
  QColor czcionka = m.Tyki > 0 ? kolory::Czerwony : palette().color(QPalette::WindowText);
  QString podpis;
  switch (m.Wynik) {
    case TWynikProby::BrakPolaczenia:
    case TWynikProby::BrakPanelu:
      if (jakJezyk) podpis = Komunikat(kom::BrakPolaczenia);
      break;
    case TWynikProby::ObceUrzadzenie:
      czcionka = kolory::Zolty;
      podpis = Komunikat(kom::ToNieJestPanel);
      break;
    case TWynikProby::NieobslugiwanaWersja:
    case TWynikProby::Polaczono:
      czcionka = m.Wynik == TWynikProby::Polaczono ? kolory::ZielonyStatusu : kolory::Zolty;
      podpis = (jakJezyk ? Komunikat(kom::PolaczonoZPanelem) : QString()) + TekstPolaczenia();
      break;
  }
  if (KolorCzcionki(LabelPolacz) != czcionka) UstawKolorCzcionki(LabelPolacz, czcionka);
  if (LabelPolacz->text() != podpis) {
    LabelPolacz->setText(podpis);
    LabelPolacz->repaint();
  }
  ZglosStanPolaczenia(*this);
}

// The one-second connection monitor: each tick opens the link, identifies the
// station, tests the installer password in use, shows the result and closes
// the link again. The monitor decides when the station's controls are usable.
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "app/accessibility.h"
#include "app/main_window.h"
#include "config/station_probe.h"
#include "dialogs/panel_edycji.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/clock.h"
#include "link/ftdi.h"

namespace {

constexpr int kPrzerwaMs = 50;

// The fields and controls every outcome sets (the indicator's colour and text
// of the open step stay as they are, except in the connected outcome).
void UstawWynik(TMain& m, TWynikProby w) {
  const bool polaczono = w == TWynikProby::Polaczono;
  m.polaczony = w != TWynikProby::BrakPolaczenia && w != TWynikProby::BrakPanelu;
  if (!polaczono) m.setdefpas = true;
  m.Button1->setEnabled(polaczono);
  m.Button2->setEnabled(polaczono);

  // The tick's own captions. A change of language words the same outcome
  // differently on purpose (Ustaw_WJ_na_komponentach in language.cpp says why).
  QColor czcionka = kolory::Czerwony;
  QString podpis;
  QString postep;
  switch (w) {
    case TWynikProby::BrakPolaczenia:
    case TWynikProby::BrakPanelu: break;
    case TWynikProby::ObceUrzadzenie:
      czcionka = kolory::Zolty;
      podpis = Komunikat(kom::ToNieJestPanel);
      break;
    case TWynikProby::NieobslugiwanaWersja:
      czcionka = kolory::Zolty;
      podpis = m.Co_polaczono;
      postep = Komunikat(kom::NieobslugiwanaWersja);
      break;
    case TWynikProby::Polaczono:
      czcionka = kolory::ZielonyStatusu;
      podpis = m.Co_polaczono;
      break;
  }
  TMain::UstawKolorCzcionki(m.LabelPolacz, czcionka);
  m.LabelPolacz->setText(podpis);
  // An operation of the user's that waits for this tick to end has locked the
  // controls and shows its progress text: the tick leaves both to it.
  if (!m.OperacjaTrwa()) m.LabelProgres->setText(postep);
  m.W_LabelPolacz = w;

  if (polaczono) {
    TMain::UstawTlo(m.Pokaz_poloczenie, kolory::Limonkowy);
    m.Pokaz_poloczenie->setText(Komunikat(kom::PolaczonoZPanelem));
    m.LabelPolacz->repaint();
  } else {
    // The station's controls wait for a station that accepts the password.
    m.Modul_KRD->setEnabled(false);
    m.PanelButtons->setVisible(false);
  }
  ZglosStanPolaczenia(m);
}

}  // namespace

// The end of every tick: the timer runs again and the link is free. The
// memory page, the password dialog and the version check hold the monitor off
// while they are up and start the timer themselves when they go; any other
// dialog (a question of a write, About) lets the ticks go on.
void TMain::KoniecTicku() {
  const bool wstrzymany = Form_Panel_Edycji.Zbudowany() && Form_Panel_Edycji->isVisible();
  if (PageControl2->currentWidget() == TabSheet10 && !wstrzymany) TimerCheck->start();
  ZwolnijLacze();
}

void TMain::TimerCheckTimer() {
  // Another operation holds the link: this tick does nothing at all.
  if (Busy || !QAVFTDI) return;
  Busy = true;
  TimerCheck->stop();

  if (OperacjaTrwa()) {
    // The file entries come back usable when the waiting operation ends.
    MenuPrzedOperacja.Otworz = MenuPrzedOperacja.ZapiszJako = MenuPrzedOperacja.Kopie = true;
  } else {
    Otwrz1->setEnabled(true);
    Zapiszjako1->setEnabled(true);
    KopieStacji1->setEnabled(true);
  }

  // The probe is one job on the link's thread; the window goes on meanwhile.
  // A newly connected station is tested with the factory password of its
  // generation.
  std::optional<QString> haslo;
  if (!setdefpas) haslo = Edit_haslo->text();
  const QString nowe = preferences::DefaultPasswordNew();
  const QString stare = preferences::DefaultPasswordOld();
  QAVFTDI->Zlec<TProba>(
      [haslo, nowe, stare](TQAVFTDI& link) {
        TProba proba = ProbujStacje(link, haslo, nowe, stare);
        // The cable answers but no station does: toggle its RTS line.
        if (proba.Wynik == TWynikProby::BrakPanelu) {
          link.Clock().SleepMs(kPrzerwaMs);
          if (link.RTS())
            link.ClrRTS();
          else
            link.SetRTS();
        }
        // The link is never kept open between ticks, nor while the password
        // dialog asks for the password the station expects.
        link.Close();
        return proba;
      },
      [this](TProba proba) { TimerCheckKoniec(proba); });
}

void TMain::TimerCheckKoniec(const TProba& proba) {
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
  UstawWynik(*this, proba.Wynik);
  if (proba.Wynik != TWynikProby::Polaczono) {
    KoniecTicku();
    return;
  }

  if (proba.HasloDomyslne && setdefpas) {
    setdefpas = false;
    Edit_haslo->setText(proba.Haslo);
  }
  if (proba.HasloPrzyjete) {
    if (!OperacjaTrwa()) {
      Modul_KRD->setEnabled(true);
      PanelButtons->setVisible(true);
    }
    KoniecTicku();
    return;
  }
  Modul_KRD->setEnabled(false);
  PanelButtons->setVisible(false);
  // Asks for the password the station expects, with Busy still set, but never
  // over another dialog of the window (nor while the memory page is shown):
  // then the next tick asks again.
  if (QApplication::activeModalWidget() || PageControl2->currentWidget() != TabSheet10) {
    KoniecTicku();
    return;
  }
  Button_zmien_hasloClick();
  KoniecTicku();
}

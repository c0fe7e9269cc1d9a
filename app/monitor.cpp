// The one-second connection monitor: each tick opens the link, identifies the
// station, tests the installer password in use, shows the result and closes
// the link again. The monitor decides when the station's controls are usable.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <memory>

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
  // An exchange of the user's that waits for this tick to end has locked the
  // controls and shows its progress text: the tick leaves both to it.
  if (m.OczekujaceWymiany.empty()) m.LabelProgres->setText(postep);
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

// The end of every tick: the timer runs again and the link is free. The
// memory page, the password dialog and the version check hold the monitor off
// while they are up and start the timer themselves when they go; any other
// dialog (a question of a write, About) lets the ticks go on.
void KoniecTicku(TMain& m) {
  const bool wstrzymany = Form_Panel_Edycji && Form_Panel_Edycji->isVisible();
  if (m.PageControl2->currentWidget() == m.TabSheet10 && !wstrzymany) m.TimerCheck->start();
  m.ZwolnijLacze();
}

}  // namespace

void TMain::TimerCheckTimer() {
  // Another exchange holds the link: this tick does nothing at all.
  if (Busy || !QAVFTDI) return;
  Busy = true;
  TimerCheck->stop();

  Otwrz1->setEnabled(true);
  Zapiszjako1->setEnabled(true);

  // The probe runs on the link's thread; the window goes on meanwhile. A newly
  // connected station is tested with the factory password of its generation.
  std::optional<QString> haslo;
  if (!setdefpas) haslo = Edit_haslo->text();
  const QString nowe = preferences::DefaultPasswordNew();
  const QString stare = preferences::DefaultPasswordOld();
  auto proba = std::make_shared<TProba>();
  QAVFTDI->Zlec(
      [proba, haslo, nowe, stare](TQAVFTDI& link) {
        *proba = ProbujStacje(link, haslo, nowe, stare);
        // The cable answers but no station does: toggle its RTS line.
        if (proba->Wynik == TWynikProby::BrakPanelu) {
          link.Clock().SleepMs(kPrzerwaMs);
          if (link.RTS())
            link.ClrRTS();
          else
            link.SetRTS();
        }
        // The link is never kept open between ticks; only the password dialog
        // raised below keeps it open until it closes.
        if (proba->Wynik != TWynikProby::Polaczono || proba->HasloPrzyjete) link.Close();
      },
      [this, proba] { TimerCheckKoniec(*proba); });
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
    Co_polaczono = TekstWersji(proba.B3, proba.B4, Komunikat(kom::Wersja));
  UstawWynik(*this, proba.Wynik);
  if (proba.Wynik != TWynikProby::Polaczono) {
    KoniecTicku(*this);
    return;
  }

  if (proba.HasloDomyslne && setdefpas) {
    setdefpas = false;
    Edit_haslo->setText(proba.Haslo);
  }
  if (proba.HasloPrzyjete) {
    if (OczekujaceWymiany.empty()) {
      Modul_KRD->setEnabled(true);
      PanelButtons->setVisible(true);
    }
    KoniecTicku(*this);
    return;
  }
  Modul_KRD->setEnabled(false);
  PanelButtons->setVisible(false);
  // Asks for the password the station expects; the link stays open and Busy
  // stays set while the dialog is up. Then the link is closed.
  Button_zmien_hasloClick();
  if (!QAVFTDI) return;
  QAVFTDI->Zlec([](TQAVFTDI& link) { link.Close(); }, [this] { KoniecTicku(*this); });
}

bool TMain::Otworz_polaczenie() {
  return QAVFTDI ? QAVFTDI->Wykonaj([](TQAVFTDI& link) { return link.Open(); }) : false;
}
bool TMain::Zamknij_polaczenie() {
  return QAVFTDI ? QAVFTDI->Wykonaj([](TQAVFTDI& link) { return link.Close(); }) : false;
}

// Reading the whole configuration from the station into the controls, and
// writing the controls back into the station.
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <utility>

#include "app/main_window.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/ftdi.h"

namespace {

// The panel controls locked, the hourglass on and the progress text shown.
void Zablokuj(TMain* m, int tekst) {
  m->Modul_KRD->setEnabled(false);
  m->PanelButtons->hide();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TMain::UstawTlo(m->LabelProgres, kolory::Akwamaryna);
  m->LabelProgres->setText(Komunikat(tekst));
  m->LabelProgres->repaint();
}

// Everything back to normal after an exchange (the link already closed).
void Odblokuj(TMain* m) {
  TMain::UstawTlo(m->LabelProgres, m->palette().color(QPalette::Button));
  m->LabelProgres->setText(QString());
  m->LabelProgres->repaint();
  m->ZwolnijLacze();
  QApplication::restoreOverrideCursor();
  m->Modul_KRD->setEnabled(true);
  m->PanelButtons->show();
}

}  // namespace

// ---------------------------------------------------------------------------
// reading

void TMain::Button1Click() {
  Zablokuj(this, kom::TrwaOdczyt);
  // Starts at once, or as soon as a tick in progress has let go of the link.
  ZajmijLacze([this] {
    // A tick that ended meanwhile may have released the controls again.
    Modul_KRD->setEnabled(false);
    PanelButtons->hide();
    Otworz_polaczenie();
    const bool ok = Odczytaj_Ustawienia_z_panelu() && Odczytaj_Kody_z_panelu() && Odczytaj_Karty_z_panelu();
    if (ok) StanStacji = Konfiguracja();
    if (ok)
      MessageBox(Komunikat(kom::OdczytPoprawny), Komunikat(kom::OdczytZPanelu), PrzyciskiOk, mtInformation);
    else
      MessageBox(Komunikat(kom::BladOdczytu), Komunikat(kom::OdczytZPanelu), PrzyciskiOk, mtError);
    Zamknij_polaczenie();
    Odblokuj(this);
  });
}

namespace {

// One of the station reads on the link's thread, starting from what the
// controls hold: whether it succeeded, and the configuration it left.
std::pair<bool, TKonfiguracja> OdczytajNaWatku(TMain& m,
                                               bool (*odczyt)(TQAVFTDI&, const QString&, TKonfiguracja&)) {
  return m.QAVFTDI->Wykonaj(
      [odczyt, haslo = m.Edit_haslo->text(), k = m.Konfiguracja()](TQAVFTDI& link) mutable {
        const bool ok = odczyt(link, haslo, k);
        return std::make_pair(ok, k);
      });
}

}  // namespace

bool TMain::Odczytaj_Ustawienia_z_panelu() {
  if (!QAVFTDI) return false;
  auto [ok, k] = OdczytajNaWatku(*this, OdczytajUstawienia);
  if (ok) UstawKonfiguracje(k);
  return ok;
}

bool TMain::Odczytaj_Kody_z_panelu() {
  if (!QAVFTDI) return false;
  auto [ok, k] = OdczytajNaWatku(*this, OdczytajKody);
  if (ok) UstawKonfiguracje(k);
  return ok;
}

bool TMain::Odczytaj_Karty_z_panelu() {
  if (!QAVFTDI) return false;
  auto [ok, k] = OdczytajNaWatku(*this, OdczytajKarty);
  // Also after a failure: the rows read before it show, the rest keep their texts.
  UstawKonfiguracje(k);
  return ok;
}

// ---------------------------------------------------------------------------
// writing

void TMain::Button2Click() {
  if (MessageBox(Komunikat(kom::UstawieniaZostanaNadpisane), Komunikat(kom::ZapisUstawien), PrzyciskiTakNie,
                 mtConfirmation) != OdpowiedzTak)
    return;
  Zablokuj(this, kom::TrwaZapis);
  ZajmijLacze([this] {
    Modul_KRD->setEnabled(false);
    PanelButtons->hide();
    Otworz_polaczenie();
    int odpowiedz = OdpowiedzNie;
    // A configuration that cannot be written whole is not begun: no frame goes
    // out, so the station is never left with only part of it.
    const bool ok = MoznaZapisac(Konfiguracja()) && Zapisz_Ustawienia_do_panelu() &&
                    Zapisz_Kody_do_panelu() && Zapisz_Karty_do_panelu();
    if (ok) {
      StanStacji = Konfiguracja();
      odpowiedz = MessageBox(Komunikat(kom::ZapisPoprawnyZapiszKopie), Komunikat(kom::ZapisDoPanelu),
                             PrzyciskiTakNie, mtConfirmation);
    } else {
      MessageBox(Komunikat(kom::BladZapisu), Komunikat(kom::ZapisDoPanelu), PrzyciskiOk, mtError);
    }
    Zamknij_polaczenie();
    Odblokuj(this);
    // As if the user had chosen "Save as" from the menu.
    if (odpowiedz == OdpowiedzTak) Zapiszjako1->trigger();
  });
}

// Each write takes the controls' texts right before its own exchange.
bool TMain::Zapisz_Ustawienia_do_panelu() {
  if (!QAVFTDI) return false;
  return QAVFTDI->Wykonaj([haslo = Edit_haslo->text(), k = Konfiguracja()](TQAVFTDI& link) {
    return ZapiszUstawienia(link, haslo, k);
  });
}

bool TMain::Zapisz_Kody_do_panelu() {
  if (!QAVFTDI) return false;
  return QAVFTDI->Wykonaj([haslo = Edit_haslo->text(), k = Konfiguracja()](TQAVFTDI& link) {
    return ZapiszKody(link, haslo, k);
  });
}

bool TMain::Zapisz_Karty_do_panelu() {
  if (!QAVFTDI) return false;
  return QAVFTDI->Wykonaj([haslo = Edit_haslo->text(), k = Konfiguracja()](TQAVFTDI& link) {
    return ZapiszKarty(link, haslo, k);
  });
}

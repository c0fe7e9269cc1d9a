// The installer password: taking the password the station expects into use
// (entry mode, raised by the monitor) and writing a new one into the station
// (change mode, the button "Change password").
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "app/main_window.h"
#include "config/station_write.h"
#include "dialogs/panel_edycji.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/ftdi.h"

void TMain::Ustaw_Formatke_Panelow_Edycji(int Nr_Panelu) {
  TForm_Panel_Edycji* d = Form_Panel_Edycji;
  if (!d) return;
  d->Tag = Nr_Panelu;
  auto* panel = d->findChild<QGroupBox*>(QStringLiteral("GroupBox%1").arg(Nr_Panelu));
  if (!panel) return;  // the dialog has panels 3 and 5 only
  d->setFixedSize(panel->width() + 16, panel->height() + 12);
  panel->move(8, 4);

  // Centred over the main window, kept on its screen.
  const QRect okno = frameGeometry();
  QRect r(QPoint(0, 0), d->frameGeometry().size());
  r.moveCenter(okno.center());
  if (const QScreen* ekran = screen()) {
    const QRect dostepne = ekran->availableGeometry();
    if (r.right() > dostepne.right()) r.moveRight(dostepne.right());
    if (r.bottom() > dostepne.bottom()) r.moveBottom(dostepne.bottom());
    if (r.left() < dostepne.left()) r.moveLeft(dostepne.left());
    if (r.top() < dostepne.top()) r.moveTop(dostepne.top());
  }
  d->move(r.topLeft());
}

void TMain::Button_zmien_hasloClick() {
  // The dialog runs its own loop; no tick may run meanwhile.
  TimerCheck->stop();
  Haslo_bez_zapisu = true;
  Ustaw_Formatke_Panelow_Edycji(3);
  Form_Panel_Edycji->BezZapisu = Haslo_bez_zapisu;
  Form_Panel_Edycji->exec();
  // The monitor goes on, unless the memory page holds it off.
  if (PageControl2->currentWidget() == TabSheet10) TimerCheck->start();
}

void TMain::Button_zmien_i_zapisz_hasloClick() {
  // No hourglass: the dialog waits for the user. The operation holds the link
  // for the whole dialog, so no tick runs meanwhile. The write of the new
  // password is one job, handed over from the dialog's confirm step.
  RozpocznijOperacje(
      kom::TrwaZmianaHasla,
      [this] {
        Haslo_bez_zapisu = false;
        Ustaw_Formatke_Panelow_Edycji(3);
        Form_Panel_Edycji->BezZapisu = Haslo_bez_zapisu;
        Form_Panel_Edycji->exec();  // the user's dialog; it closes after the write's outcome
        ZakonczOperacje(false);
      },
      false);
}

void TMain::HasloZatwierdzone(const QString& haslo) {
  if (Haslo_bez_zapisu) {
    Edit_haslo->setText(haslo);
    Form_Panel_Edycji->Zakoncz();
    return;
  }
  if (!QAVFTDI) {
    Form_Panel_Edycji->Zakoncz();
    return;
  }
  // The dialog waits, its buttons off, until the station has been asked.
  Form_Panel_Edycji->Czekaj(true);
  QAVFTDI->Zlec<TWynikZmianyHasla>(
      [stare = Edit_haslo->text(), haslo](TQAVFTDI& link) {
        link.Open();
        const TWynikZmianyHasla w = ZmienHasloStacji(link, stare, haslo);
        link.Close();
        return w;
      },
      [this, haslo](TWynikZmianyHasla w) {
        // Sent but not confirmed: the user is told; the password in use stays
        // the old one (the monitor asks for the right one if the station refuses it).
        if (w.Wyslano && !w.Potwierdzono) {
          Form_Panel_Edycji->Czekaj(false);
          PokazProstyKomunikat(Form_Panel_Edycji, Komunikat(kom::HasloNiePotwierdzone));
          Form_Panel_Edycji->Zakoncz();
          return;
        }
        ZapisHaslaKoniec(haslo, w.Potwierdzono);
      });
}

void TMain::ZapisHaslaKoniec(const QString& haslo, bool ok) {
  Form_Panel_Edycji->Czekaj(false);
  // Refused or not sent: nothing is said.
  if (ok) {
    Edit_haslo->setText(haslo);
    // The platform's simple box, over the dialog, which stays open behind it.
    PokazProstyKomunikat(Form_Panel_Edycji, Komunikat(kom::HasloZapisane));
  }
  Form_Panel_Edycji->Zakoncz();
}

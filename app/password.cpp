// The installer password: taking the password the station expects into use
// (entry mode, raised by the monitor) and writing a new one into the station
// (change mode, the button "Change password"). Both are operations of the
// station controller; the dialog is shown without waiting for it, and its end
// ends the operation.
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include "app/main_window.h"
#include "dialogs/panel_edycji.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"

void TMain::Ustaw_Formatke_Panelow_Edycji(int Nr_Panelu) {
  TForm_Panel_Edycji* d = Nr_Panelu == 5 ? Form_Wersji.get() : Form_Panel_Edycji.get();
  if (!d) return;
  d->Tag = Nr_Panelu;
  auto* panel = Nr_Panelu == 3 ? d->GroupBoxHaslo : Nr_Panelu == 5 ? d->GroupBoxWersja : nullptr;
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

void TMain::Button_zmien_hasloClick() { sterownik_->WpisHasla(); }

void TMain::Button_zmien_i_zapisz_hasloClick() { sterownik_->ZmianaHasla(); }

void TMain::ZapisHaslaKoniec(int, const QString& haslo, const TWynikZmianyHasla& w) {
  // The dialog's end ends the operation (PokazDialogHasla); the boxes stand over it.
  TForm_Panel_Edycji* d = Form_Panel_Edycji;
  if (w.Potwierdzono) {
    Edit_haslo->setText(haslo);
    // The platform's simple box, over the dialog, which stays open behind it.
    PokazProstyWynik(d, Komunikat(kom::HasloZapisane), [d] { d->Zakoncz(); });
    return;
  }
  if (w.Wyslano) {
    // Sent, but not confirmed: the window goes on with the password the
    // station was found to take, and says which one it is.
    if (!w.WMocy.isEmpty()) Edit_haslo->setText(w.WMocy);
    const int n = w.WMocy.isEmpty()  ? kom::HasloNiePotwierdzone
                  : w.WMocy == haslo ? kom::HasloNoweWMocy
                                     : kom::HasloStareWMocy;
    PokazProstyWynik(d, Komunikat(n), [d] { d->Zakoncz(); });
    return;
  }
  // Refused or not sent: nothing is said.
  d->Zakoncz();
}

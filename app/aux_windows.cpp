// The Info menu: the About window, the USB instructions and the version check.
#include <QTimer>

#include "app/main_window.h"
#include "dialogs/about.h"
#include "dialogs/o_usb.h"
#include "dialogs/panel_edycji.h"
#include "lang/catalogue.h"

namespace {

// Places a dialog centred over the main window.
void Wysrodkuj(QWidget* dialog, const QWidget* over) {
  const QPoint centre = over->frameGeometry().center();
  dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
}

}  // namespace

void TMain::About1Click() {
  About->StanPoczatkowy();
  About->PokazObrazJezyka(Nr_Jezyka);
  Wysrodkuj(About, this);
  // Like the user's questions: what an operation brings meanwhile waits for it.
  TPytanie pytanie(*this);
  About->exec();
}

void TMain::OUSB1Click() {
  Wysrodkuj(O_USB, this);
  TPytanie pytanie(*this);
  O_USB->exec();
}

void TMain::SprWersj1Click() {
  Ustaw_Formatke_Panelow_Edycji(5);
  Form_Panel_Edycji->setWindowTitle(kTytulAplikacji);
  sterownik_->WstrzymajMonitor(TWstrzymanie::SprawdzenieWersji, true);
  Form_Panel_Edycji->exec();
  sterownik_->WstrzymajMonitor(TWstrzymanie::SprawdzenieWersji, false);
}

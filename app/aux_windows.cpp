// The Info menu: the About window, the USB instructions and the version check.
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

void TMain::AkcjaONasClick() {
  About->StanPoczatkowy();
  About->PokazObrazJezyka(Nr_Jezyka);
  Wysrodkuj(About, this);
  // Like the user's questions: what an operation brings meanwhile waits for it.
  OtworzDialog(About, true);
}

void TMain::AkcjaOUsbClick() {
  Wysrodkuj(O_USB, this);
  OtworzDialog(O_USB, true);
}

void TMain::AkcjaSprawdzWersjeClick() {
  // A dialog of its own, never the password's.
  Ustaw_Formatke_Panelow_Edycji(5);
  Form_Wersji->setWindowTitle(kTytulAplikacji);
  // The monitor stays off while the check is up; it comes back when it closes.
  sterownik_->WstrzymajMonitor(TWstrzymanie::SprawdzenieWersji, true);
  OtworzDialog(Form_Wersji, false,
               [this](int) { sterownik_->WstrzymajMonitor(TWstrzymanie::SprawdzenieWersji, false); });
}

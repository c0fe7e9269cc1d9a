// The USB instructions window. (Being built.)
#include "dialogs/o_usb.h"

TO_USB::TO_USB(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("O_USB")); }
void TO_USB::FormShow() {}
void TO_USB::Button_drukujClick() {}
void TO_USB::Drukuj(QPrinter*) {}
void TO_USB::showEvent(QShowEvent* e) { QDialog::showEvent(e); }

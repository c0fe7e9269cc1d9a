// The edit-panel dialog. (Being built.)
#include "dialogs/panel_edycji.h"

#include <QKeyEvent>

TForm_Panel_Edycji::TForm_Panel_Edycji(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form_Panel_Edycji"));
}
void TForm_Panel_Edycji::FormShow() {}
void TForm_Panel_Edycji::D1_Button_Zatwierdz_zmiane_ParametrowClick() {}
void TForm_Panel_Edycji::showEvent(QShowEvent* e) { QDialog::showEvent(e); }
void TForm_Panel_Edycji::keyPressEvent(QKeyEvent* e) { QDialog::keyPressEvent(e); }
bool TForm_Panel_Edycji::eventFilter(QObject* o, QEvent* e) { return QDialog::eventFilter(o, e); }

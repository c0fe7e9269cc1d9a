// The version check on panel 5 of the edit-panel dialog. (Being built.)
#include "dialogs/panel_edycji.h"

void TForm_Panel_Edycji::Button_sprawdz_wersjeClick() {}
QString TForm_Panel_Edycji::AdresSprawdzeniaWersji() { return QString(); }

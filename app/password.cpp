// The installer password. (Being built.)
#include "app/main_window.h"

void TMain::Ustaw_Formatke_Panelow_Edycji(int) {}
void TMain::Button_zmien_hasloClick() {}
void TMain::Button_zmien_i_zapisz_hasloClick() {}
bool TMain::ZapiszHaslo(const QString&) { return false; }

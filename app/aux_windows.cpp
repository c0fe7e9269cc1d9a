// About, USB instructions, version check. (Being built.)
#include "app/main_window.h"

void TMain::About1Click() {}
void TMain::OUSB1Click() {}
void TMain::SprWersj1Click() {}

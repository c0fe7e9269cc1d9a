// Card and opening-code editing. (Being built.)
#include "app/main_window.h"

void TMain::Radio_group_KartyClick(int) {}
void TMain::EditKartyClick(int, QLineEdit*) {}
bool TMain::Edit00KeyPress(QLineEdit*, QKeyEvent*) { return false; }
bool TMain::Edit00KeyDown(QLineEdit*, QKeyEvent*) { return false; }
void TMain::Edit00DblClick(QLineEdit*) {}
void TMain::ButtonDodajClick() {}
void TMain::ButtonKasujClick() {}
bool TMain::Edit_kod_lokalu_KeyDown(QLineEdit*, QKeyEvent*) { return false; }

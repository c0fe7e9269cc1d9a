// Reading and writing the configuration. (Being built.)
#include "app/main_window.h"

void TMain::Button1Click() {}
bool TMain::Odczytaj_Ustawienia_z_panelu() { return false; }
bool TMain::Odczytaj_Kody_z_panelu() { return false; }
bool TMain::Odczytaj_Karty_z_panelu() { return false; }
void TMain::Button2Click() {}
bool TMain::Zapisz_Ustawienia_do_panelu() { return false; }
bool TMain::Zapisz_Kody_do_panelu() { return false; }
bool TMain::Zapisz_Karty_do_panelu() { return false; }

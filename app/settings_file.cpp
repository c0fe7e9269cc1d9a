// Settings files and the snapshot. (Being built.)
#include "app/main_window.h"

void TKontrolki::Zapamietaj() {}
bool TKontrolki::Porownaj() const { return true; }
void TMain::Otwrz1Click() {}
void TMain::Zapisz1Click() {}
void TMain::Zapiszjako1Click() {}
bool TMain::Zapisz_Ustawienia_do_pliku() { return false; }
void TMain::Odczytaj_Ustawienia_z_pliku() {}
void TMain::FormCloseQuery(bool& CanClose) { CanClose = true; }

// The one-second connection monitor. (Being built.)
#include "app/main_window.h"
#include "link/ftdi.h"

void TMain::TimerCheckTimer() {}
bool TMain::Otworz_polaczenie() { return QAVFTDI->Open(); }
bool TMain::Zamknij_polaczenie() { return QAVFTDI->Close(); }

// The memory-state page. (Being built.)
#include "app/main_window.h"

void TMain::PageControl2Change() {}

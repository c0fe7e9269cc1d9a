// Choices made once before the windows exist.
#pragma once

// Installs the driver source the link takes its driver from: the serial layer
// on the cable found by its description, or the device named by the "port"
// preference.
void PrzygotujSterownik();

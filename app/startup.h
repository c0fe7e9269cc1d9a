// Choices made once before the windows exist, and the window's demo indication.
#pragma once

#include <QStringList>
#include <cstdio>
#include <optional>

class TMain;

// The arguments that need no window: "--help" (or "-h") prints the usage,
// "--version" the program's name and version, both to `out`. Runs before the
// application object exists, so it works without a display. Returns the exit
// status when such an argument was given (0), nothing otherwise.
std::optional<int> ObsluzArgumentyBezOkna(int argc, const char* const* argv, std::FILE* out);

// The look the window's layout was drawn for: the Fusion style, whatever the
// desktop would choose. Called once the application object exists.
void UstawStylProgramu();

// Installs the driver source the link takes its driver from: the serial layer
// on the cable found by its description, or the device named by the "port"
// preference; in demo mode (the "demo" preference, or `demo` set by the
// program's "--demo" argument) the simulated station, whose memory persists
// beside the preferences file. Returns whether the demo mode is on.
bool PrzygotujSterownik(bool demo = false);

// Whether the link serves the simulated station (set by PrzygotujSterownik).
bool TrybDemo();

// In demo mode, gives `main` a permanent, coloured status-bar text saying that
// the station is simulated (label "LabelDemo", message kom::TrybDemo in the
// window's language);
// otherwise does nothing.
void OznaczTrybDemo(TMain* main);

// The program once its application object exists: the look, the driver
// ("--demo" among `argumenty` picks the simulated station), the windows and
// the demo indication, the window shown, the message loop, and at its end the
// windows and the catalogue released. Returns the loop's exit status.
int UruchomProgram(const QStringList& argumenty);

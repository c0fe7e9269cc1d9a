// The program: the application object, the main window (its dialogs built on
// first use), the message loop.
#include <QApplication>

#include "app/main_window.h"
#include "app/startup.h"
#include "lang/catalogue.h"

int main(int argc, char* argv[]) {
  // "--help" and "--version" are answered before anything needs a display.
  if (const std::optional<int> rc = ObsluzArgumentyBezOkna(argc, argv, stdout)) return *rc;

  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("vestino-pro"));
  UstawStylProgramu();
  // The one argument the program reads: "--demo" talks to the simulated station.
  const bool demo = app.arguments().contains(QStringLiteral("--demo"));
  PrzygotujSterownik(demo);  // which driver the link uses: the cable, a named port, or the demo station
  UtworzOkna();
  OznaczTrybDemo(Main);
  Main->show();
  const int rc = app.exec();
  ZwolnijOkna();
  Zwolnij_WJ();
  return rc;
}

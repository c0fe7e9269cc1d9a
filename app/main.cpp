// The program: the arguments that need no window, the application object,
// then the program itself (UruchomProgram: the main window, its dialogs built
// on first use, the message loop).
#include <QApplication>

#include "app/startup.h"

int main(int argc, char* argv[]) {
  // "--help" and "--version" are answered before anything needs a display.
  if (const std::optional<int> rc = ObsluzArgumentyBezOkna(argc, argv, stdout)) return *rc;

  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("vestino-pro"));
  return UruchomProgram(app.arguments());
}

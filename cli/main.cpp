// vestino-cli: the door station from a shell (see cli/cli.h).
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "cli/cli.h"
#include "ini/preferences.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("vestino-cli"));
  // The tool shares the window's preferences (default passwords, the port) and
  // its demo memory: the preferences file the program beside it uses.
  preferences::SetPathOverride(preferences::PathOf(QStringLiteral("vestino-pro")));
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args = app.arguments();
  args.removeFirst();
  return cli::Uruchom(args, out, err);
}

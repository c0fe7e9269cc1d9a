#include "app/startup.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <cstring>

#include "app/main_window.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/demo_station.h"
#include "link/ftdi_driver.h"
#include "link/serial_driver.h"

#ifndef VESTINO_VERSION
#error "VESTINO_VERSION is set by the build"
#endif

namespace {
bool g_demo = false;

constexpr char kPomoc[] =
    "Usage: vestino-pro [--demo]\n"
    "Configures a Vestino PRO door station over its USB cable.\n"
    "\n"
    "  --demo      talk to a simulated station instead of the cable\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "The cable is found by its USB name, or opened as the device named by the\n"
    "\"port\" preference. The command-line tool vestino-cli does the same jobs\n"
    "from a shell or a script (vestino-cli --help).\n";
}  // namespace

std::optional<int> ObsluzArgumentyBezOkna(int argc, const char* const* argv, std::FILE* out) {
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) continue;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kPomoc, out);
      std::fflush(out);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs("vestino-pro " VESTINO_VERSION "\n", out);
      std::fflush(out);
      return 0;
    }
  }
  return std::nullopt;
}

void UstawStylProgramu() {
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
}

bool PrzygotujSterownik(bool demo) {
  g_demo = demo || preferences::DemoMode();
  if (g_demo) {
    // One simulated station for the whole run: the link asks for its driver
    // again at every start-up of the window, and all of them reach the same memory.
    auto panel = MakeDemoPanel(preferences::DemoMemoryPath());
    SetDriverSource([panel] { return panel; });
  } else {
    const QString port = preferences::SerialPort();
    SetDriverSource([port] { return CreateSerialDriver(port); });
  }
  return g_demo;
}

bool TrybDemo() { return g_demo; }

void OznaczTrybDemo(TMain* main) {
  if (!g_demo || !main || !main->StatusBar1) return;
  auto* label = new QLabel(main->StatusBar1);
  label->setObjectName(QStringLiteral("LabelDemo"));
  label->setAlignment(Qt::AlignCenter);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  label->setAutoFillBackground(true);
  QPalette pal = label->palette();
  pal.setColor(QPalette::Window, QColor(255, 140, 0));  // orange: none of the connection colours
  pal.setColor(QPalette::WindowText, QColor(0, 0, 0));
  label->setPalette(pal);
  auto ustaw = [label] { label->setText(Komunikat(kom::TrybDemo)); };
  ustaw();
  main->StatusBar1->addPermanentWidget(label, 1);
  // After the window's own handler of a language entry has switched the language.
  for (QAction* a : main->JezykN)
    if (a) QObject::connect(a, &QAction::triggered, label, ustaw);
}

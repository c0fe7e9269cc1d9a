#include "app/startup.h"

#include <QAction>
#include <QApplication>
#include <QIconEngine>
#include <QLabel>
#include <QPointer>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <cstring>
#include <utility>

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

namespace {

// An icon of the style that is read from its image only when it is first
// drawn or measured.
class TIkonaNaZadanie : public QIconEngine {
 public:
  TIkonaNaZadanie(QPointer<QStyle> styl, QStyle::StandardPixmap ktora, Qt::LayoutDirection kierunek)
      : styl_(std::move(styl)), ktora_(ktora), kierunek_(kierunek) {}

  void paint(QPainter* p, const QRect& r, QIcon::Mode m, QIcon::State s) override {
    Ikona().paint(p, r, Qt::AlignCenter, m, s);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode m, QIcon::State s) override {
    return Ikona().pixmap(size, m, s);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode m, QIcon::State s, qreal skala) override {
    return Ikona().pixmap(size, skala, m, s);
  }
  QSize actualSize(const QSize& size, QIcon::Mode m, QIcon::State s) override {
    return Ikona().actualSize(size, m, s);
  }
  QList<QSize> availableSizes(QIcon::Mode m, QIcon::State s) override { return Ikona().availableSizes(m, s); }
  // The style has these icons: asking whether there is one reads nothing.
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("TIkonaNaZadanie"); }
  QIconEngine* clone() const override { return new TIkonaNaZadanie(*this); }

 private:
  const QIcon& Ikona() {
    if (!wczytana_) {
      wczytana_ = true;
      if (styl_) {
        QStyleOption opcja;
        opcja.direction = kierunek_;
        ikona_ = styl_->standardIcon(ktora_, &opcja);
      }
    }
    return ikona_;
  }

  QPointer<QStyle> styl_;
  QStyle::StandardPixmap ktora_;
  Qt::LayoutDirection kierunek_;
  bool wczytana_ = false;
  QIcon ikona_;
};

// Fusion, whose overflow arrows of menu and tool bars are read from their
// images when first drawn. Every menu bar asks for its arrow when it is made,
// and the window (fixed in size, its four menus fitting) never shows it; the
// first image read of a run loads all of Qt's image plug-ins, which the first
// paint of the window does not need.
class TStylProgramu : public QProxyStyle {
 public:
  explicit TStylProgramu(QStyle* fusion) : QProxyStyle(fusion) {}
  QIcon standardIcon(StandardPixmap ktora, const QStyleOption* opcja, const QWidget* w) const override {
    if (ktora != SP_ToolBarHorizontalExtensionButton && ktora != SP_ToolBarVerticalExtensionButton)
      return QProxyStyle::standardIcon(ktora, opcja, w);
    const Qt::LayoutDirection kierunek =
        opcja ? opcja->direction : (w ? w->layoutDirection() : QGuiApplication::layoutDirection());
    return QIcon(new TIkonaNaZadanie(QPointer<QStyle>(baseStyle()), ktora, kierunek));
  }
};

}  // namespace

void UstawStylProgramu() {
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(new TStylProgramu(fusion));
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
  if (!g_demo || !main || !main->PasekStanu) return;
  auto* label = new QLabel(main->PasekStanu);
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
  main->PasekStanu->addPermanentWidget(label, 1);
  // After the window's own handler of a language entry has switched the language.
  for (QAction* a : main->JezykN)
    if (a) QObject::connect(a, &QAction::triggered, label, ustaw);
}

int UruchomProgram(const QStringList& argumenty) {
  UstawStylProgramu();
  // The one argument the program reads: "--demo" talks to the simulated station.
  PrzygotujSterownik(argumenty.contains(QStringLiteral("--demo")));
  UtworzOkna();
  OznaczTrybDemo(Main);
  Main->show();
  const int rc = QApplication::exec();
  ZwolnijOkna();
  Zwolnij_WJ();
  return rc;
}

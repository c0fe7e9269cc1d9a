// The program started as `vestino-pro --demo` starts, through the one function
// main() hands its arguments to: the window comes up with the orange demo
// line in its status bar and talks to the simulated station; without the
// argument there is no such line. The test watches from the program's own
// message loop and ends it once it has seen what it waited for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "app/main_window.h"
#include "app/startup.h"
#include "control/station_controller.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/ftdi.h"

namespace {

class TStartProgramuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The program's preferences and the demo station's memory in a folder of the test's.
    preferences::SetPathOverride(dir_.filePath(QStringLiteral("vestino-pro.ini")));
  }
  void TearDown() override {
    if (Main) ZwolnijOkna();
    PrzygotujSterownik(false);  // the demo off again for the tests that follow
    SetDriverSource({});
    preferences::SetPathOverride(QString());
    Wczytaj_WJ_do_tablicy();  // the program released the catalogue at its end
    Nr_Jezyka = 1;
  }

  void Preferencje(const QByteArray& tresc) {
    QFile f(preferences::Path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(tresc);
  }

  // Runs the program with `argumenty`; `gotowe` is asked every 20 ms from its
  // message loop, and the loop ends once it says so (exit status 0) or after
  // 20 s (exit status 1). Returns the program's exit status.
  int Uruchom(const QStringList& argumenty, std::function<bool()> gotowe) {
    QTimer obserwator;
    obserwator.setInterval(20);
    const QDeadlineTimer limit(20000);
    QObject::connect(&obserwator, &QTimer::timeout, [&] {
      if (gotowe()) {
        obserwator.stop();
        QCoreApplication::exit(0);
      } else if (limit.hasExpired()) {
        obserwator.stop();
        QCoreApplication::exit(1);
      }
    });
    obserwator.start();
    return UruchomProgram(argumenty);
  }

  QTemporaryDir dir_;
};

TEST_F(TStartProgramuTest, WithDemoTheWindowShowsTheOrangeLineAndReachesTheSimulatedStation) {
  Preferencje("[Ves-Pro]\r\nJezyk=1\r\n");
  QString tekst;
  bool widoczna = false, polaczony = false;
  QRgb tlo = 0;
  const int rc = Uruchom({QStringLiteral("vestino-pro"), QStringLiteral("--demo")}, [&] {
    if (!Main || !Main->isVisible()) return false;
    auto* linia = Main->findChild<QLabel*>(QStringLiteral("LabelDemo"));
    if (!linia) return false;
    tekst = linia->text();
    widoczna = linia->isVisible();
    // What the line shows: its background, drawn as the window draws it.
    const QImage obraz = linia->grab().toImage();
    tlo = obraz.pixel(2, obraz.height() / 2);
    // Its first tick finds the simulated station and its factory password.
    polaczony = Main->Sterownik().Polaczony();
    return polaczony;
  });
  EXPECT_EQ(rc, 0) << "the window did not come up connected to the simulated station within 20 s";
  EXPECT_EQ(tekst, QStringLiteral("DEMO – simulated panel, no cable in use"));
  EXPECT_TRUE(widoczna);
  EXPECT_EQ(QColor(tlo), QColor(255, 140, 0)) << QColor(tlo).name().toStdString();
  EXPECT_TRUE(polaczony);
  // The program ended as main() ends it: the windows and the catalogue released.
  EXPECT_EQ(Main, nullptr);
  EXPECT_TRUE(Komunikat(kom::TrybDemo, 1).isEmpty());
  // The simulated station keeps its memory beside the preferences file.
  EXPECT_EQ(preferences::DemoMemoryPath(), dir_.filePath(QStringLiteral("vestino-pro-demo.txt")));
}

TEST_F(TStartProgramuTest, WithoutDemoThereIsNoDemoLine) {
  // A port that is not there: the window looks for the cable and finds none.
  Preferencje(QStringLiteral("[Ves-Pro]\r\nport=%1\r\n").arg(dir_.filePath(QStringLiteral("none"))).toUtf8());
  bool demo = true, sprawdzony = false;
  const int rc = Uruchom({QStringLiteral("vestino-pro")}, [&] {
    if (!Main || !Main->isVisible()) return false;
    demo = Main->findChild<QLabel*>(QStringLiteral("LabelDemo")) != nullptr;
    sprawdzony = true;
    return true;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(sprawdzony);
  EXPECT_FALSE(demo);
  EXPECT_FALSE(TrybDemo());
}

}  // namespace

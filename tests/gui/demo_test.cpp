// The window in demo mode: the simulated station answers instead of the cable,
// the window says so plainly, and what was written survives a restart.
#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include "app/startup.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/demo_station.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

class TDemoTest : public TOknoTest {
 protected:
  // The program's start with the demo preference: driver choice, windows, indication.
  void UruchomDemo() {
    ASSERT_TRUE(PrzygotujSterownik(false));
    UtworzOknaPonownie();
    OznaczTrybDemo(Main);
  }
  void TearDown() override {
    ZapiszPreferencje(QString());
    PrzygotujSterownik(false);  // the demo off again for the tests that follow
    TOknoTest::TearDown();
  }
};

}  // namespace

TEST_F(TDemoTest, TheDemoPreferenceOrArgumentPicksTheSimulatedStation) {
  // Without either, the cable.
  EXPECT_FALSE(PrzygotujSterownik(false));
  EXPECT_FALSE(TrybDemo());
  OznaczTrybDemo(Main);
  EXPECT_EQ(Main->findChild<QLabel*>(QStringLiteral("LabelDemo")), nullptr);
  // The argument alone.
  EXPECT_TRUE(PrzygotujSterownik(true));
  // The preference alone.
  ZapiszPreferencje(QStringLiteral("[Ves-Pro]\r\ndemo=1\r\n"));
  EXPECT_TRUE(PrzygotujSterownik(false));
}

TEST_F(TDemoTest, TheWindowSaysPlainlyThatTheStationIsSimulated) {
  ZapiszPreferencje(QStringLiteral("[Ves-Pro]\r\nJezyk=0\r\ndemo=1\r\n"));
  UruchomDemo();
  Main->show();
  auto* label = Main->findChild<QLabel*>(QStringLiteral("LabelDemo"));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->text(), QStringLiteral("DEMO – panel symulowany, kabel nie jest używany"));
  EXPECT_TRUE(label->text().startsWith(QStringLiteral("DEMO")));
  // It follows the language.
  Okno().JezykN[2]->trigger();
  EXPECT_EQ(label->text(), Komunikat(kom::TrybDemo, 2));
  EXPECT_TRUE(label->text().startsWith(QStringLiteral("DEMO – simulierte")));
  Okno().JezykN[1]->trigger();
  EXPECT_EQ(label->text(), QStringLiteral("DEMO – simulated panel, no cable in use"));

  // The simulated station answers like a connected one.
  Tyknij();
  EXPECT_TRUE(Main->Sterownik().Polaczony());
  EXPECT_TRUE(Okno().Modul_KRD->isEnabled());
}

TEST_F(TDemoTest, WhatTheWindowWroteIsReadBackAfterARestart) {
  ZapiszPreferencje(QStringLiteral("[Ves-Pro]\r\ndemo=1\r\n"));
  UruchomDemo();
  Tyknij();
  ASSERT_TRUE(Okno().Modul_KRD->isEnabled());

  TKonfiguracja k = Main->Konfiguracja();
  k.Wyjscie = 1;
  k.Otwieranie = 11;
  k.Opoznienie = 4;
  k.Blokada = true;
  k.Kody[2] = QStringLiteral("7531");
  k.Karty[0] = QStringLiteral("987654321");
  k.Karty[35] = QStringLiteral("12");
  Main->UstawKonfiguracje(k);
  NaDialog([](QWidget* d) { Nacisnij(d, QStringLiteral("Yes")); });  // write everything?
  NaDialog([](QWidget* d) { Nacisnij(d, QStringLiteral("No")); });   // save a copy? no
  Okno().ButtonZapis->click();
  Poczekaj();
  CzekajNaWymiane();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_TRUE(QFileInfo::exists(preferences::DemoMemoryPath()));

  // A new run: a new simulated station made from the saved memory.
  UruchomDemo();
  Tyknij();
  ASSERT_TRUE(Okno().Modul_KRD->isEnabled());
  EXPECT_NE(Main->Konfiguracja(), k);
  NaDialog([](QWidget* d) { Nacisnij(d, QStringLiteral("OK")); });  // reading succeeded
  Okno().ButtonOdczyt->click();
  CzekajNaWymiane();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_EQ(Main->Konfiguracja(), k);
}

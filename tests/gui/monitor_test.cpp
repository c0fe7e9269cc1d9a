// The connection monitor against the virtual station: each outcome of a probe,
// the indicator's memory of the previous tick, the default password, the
// password dialog raised from inside a tick, and the Busy rule.
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogs/panel_edycji.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/ftdi.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

QColor Tlo(const QWidget* w) { return w->palette().color(QPalette::Base); }

// The explicit enabled state of a control (whatever its parent's state).
bool WlaczonyWRodzicu(const QWidget* w) { return w->isEnabledTo(w->parentWidget()); }

QByteArray Ramka(std::initializer_list<int> bytes) {
  QByteArray b;
  for (int v : bytes) b.append(static_cast<char>(v));
  return b;
}

QByteArray RamkaIdentyfikacji() {
  QByteArray b(18, '\0');
  b[0] = 0x55;
  b[1] = 0x33;
  b[17] = 0x33;
  return b;
}

}  // namespace

// A tick (Tyknij) runs as the timer would run it; the timer is stopped again
// after it.
class MonitorTest : public TOknoStrzezoneTest {};

// ---------------------------------------------------------------------------
// the five outcomes

struct TPrzypadek {
  const char* nazwa;
  std::function<void(TVirtualPanel&)> przygotuj;
  bool bezSterownika;
  QColor wskaznik;
  int tekstWskaznika;
  QColor czcionka;
  QString podpis;  // English
  QString postep;
  TWynikProby wLabel;
  bool polaczony;
  bool setdefpas;
  bool przyciski;
  bool modul;
  bool rtsZmienia;
};

class MonitorOutcomeTest : public MonitorTest, public ::testing::WithParamInterface<TPrzypadek> {};

TEST_P(MonitorOutcomeTest, TickShowsTheOutcomeAndClosesTheLink) {
  const TPrzypadek& c = GetParam();
  if (c.bezSterownika) {
    SetDriverSource([] { return std::shared_ptr<TFtdiDriver>(); });
    UtworzOknaPonownie();
  }
  c.przygotuj(*panel_);
  // Leave traces of a previous state that the outcome must overwrite.
  Okno().LabelProgres->setText(QStringLiteral("stale"));
  // (The connected case needs the default password put in; a new window asks for it.)
  ASSERT_TRUE(Main->Sterownik().HasloDomyslneWymagane());

  for (int tick = 1; tick <= 2; ++tick) {
    SCOPED_TRACE(tick);
    const int rtsBefore = panel_->RtsChanges;
    Tyknij();
    EXPECT_TRUE(DialogiObsluzone());
    EXPECT_EQ(Tlo(Okno().Pokaz_poloczenie), c.wskaznik);
    EXPECT_EQ(Okno().Pokaz_poloczenie->text(), Komunikat(c.tekstWskaznika));
    EXPECT_EQ(TMain::KolorCzcionki(Okno().LabelPolacz), c.czcionka);
    EXPECT_EQ(Okno().LabelPolacz->text(), c.podpis);
    EXPECT_EQ(Okno().LabelProgres->text(), c.postep);
    EXPECT_EQ(Main->StanEtykiety(), c.wLabel);
    EXPECT_EQ(Main->Sterownik().Polaczony(), c.polaczony);
    EXPECT_EQ(Main->Sterownik().HasloDomyslneWymagane(), c.setdefpas);
    EXPECT_EQ(WlaczonyWRodzicu(Okno().ButtonOdczyt), c.przyciski);
    EXPECT_EQ(WlaczonyWRodzicu(Okno().ButtonZapis), c.przyciski);
    EXPECT_EQ(Okno().Modul_KRD->isEnabled(), c.modul);
    EXPECT_EQ(Okno().PanelButtons->isVisibleTo(Okno().StronaUstawien), c.modul);
    EXPECT_EQ(panel_->RtsChanges - rtsBefore, c.rtsZmienia ? 1 : 0);
    EXPECT_FALSE(panel_->IsOpen());
    EXPECT_FALSE(Main->Sterownik().Zajety());
    EXPECT_TRUE(Okno().AkcjaOtworz->isEnabled());
    EXPECT_TRUE(Okno().AkcjaZapiszJako->isEnabled());
  }
}

const QString kSilnik = QStringLiteral("(Version 1.1.1, rev.6)");

INSTANTIATE_TEST_SUITE_P(
    Outcomes, MonitorOutcomeTest,
    ::testing::Values(
        TPrzypadek{"NoDriver", [](TVirtualPanel&) {}, true, kolory::Czerwony, 33, kolory::Czerwony, QString(),
                   QString(), TWynikProby::BrakPolaczenia, false, true, false, false, false},
        TPrzypadek{"NoCable", [](TVirtualPanel& p) { p.Plugged = false; }, false, kolory::Czerwony, 33,
                   kolory::Czerwony, QString(), QString(), TWynikProby::BrakPolaczenia, false, true, false, false, false},
        TPrzypadek{"SilentStation", [](TVirtualPanel& p) { p.Station.Answers = false; }, false, kolory::Zolty,
                   34, kolory::Czerwony, QString(), QString(), TWynikProby::BrakPanelu, false, true, false, false, true},
        TPrzypadek{"WrongMarker", [](TVirtualPanel& p) { p.Fault = TVirtualPanel::ReplyFault::WrongMarker; },
                   false, kolory::Zolty, 34, kolory::Czerwony, QString(), QString(), TWynikProby::BrakPanelu, false, true, false, false,
                   true},
        TPrzypadek{"ShortReply", [](TVirtualPanel& p) { p.Fault = TVirtualPanel::ReplyFault::ShortReply; },
                   false, kolory::Zolty, 34, kolory::Czerwony, QString(), QString(), TWynikProby::BrakPanelu, false, true, false, false,
                   true},
        TPrzypadek{"ForeignDevice", [](TVirtualPanel& p) { p.Station.Identity[0] = 0x01; }, false,
                   kolory::Zolty, 34, kolory::Zolty, QStringLiteral("Device is not a Vestino-PRO panel!"),
                   QString(), TWynikProby::ObceUrzadzenie, true, true, false, false, false},
        TPrzypadek{"ForeignDeviceSecondByte", [](TVirtualPanel& p) { p.Station.Identity[1] = 0x80; }, false,
                   kolory::Zolty, 34, kolory::Zolty, QStringLiteral("Device is not a Vestino-PRO panel!"),
                   QString(), TWynikProby::ObceUrzadzenie, true, true, false, false, false},
        TPrzypadek{"UnsupportedVersion",
                   [](TVirtualPanel& p) {
                     p.Station.Firmware[0] = 0x21;
                     p.Station.Firmware[1] = 0x01;
                   },
                   false, kolory::Zolty, 34, kolory::Zolty, QStringLiteral("(Version 2.1.3, rev.2)"),
                   QStringLiteral("This program is not suitable for this version of panel."), TWynikProby::NieobslugiwanaWersja, true, true,
                   false, false, false},
        TPrzypadek{"Connected", [](TVirtualPanel&) {}, false, kolory::Limonkowy, 31, kolory::ZielonyStatusu,
                   kSilnik, QString(), TWynikProby::Polaczono, true, false, true, true, false}),
    [](const ::testing::TestParamInfo<TPrzypadek>& info) { return std::string(info.param.nazwa); });

TEST_F(MonitorTest, ForeignDeviceKeepsTheLastVersionText) {
  Tyknij();
  ASSERT_EQ(Main->TekstPolaczenia(), kSilnik);
  panel_->Station.Identity[0] = 0x12;
  Tyknij();
  EXPECT_EQ(Main->StanEtykiety(), TWynikProby::ObceUrzadzenie);
  EXPECT_EQ(Main->TekstPolaczenia(), kSilnik);
}

TEST_F(MonitorTest, ProbeSendsTheIdentifyFrameThenTestsThePassword) {
  Tyknij();
  ASSERT_EQ(panel_->Frames.size(), 2u);
  EXPECT_EQ(panel_->Frames[0], RamkaIdentyfikacji());
  // Read row 0 with "8396" packed as 0x38 0x69: check byte 0x35 ^ 0x38 ^ 0x69.
  EXPECT_EQ(panel_->Frames[1],
            Ramka({0x55, 0x35, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x38, 0x69, 0x35 ^ 0x38 ^ 0x69}));

  // A silent station gets the identify frame only: no password test.
  panel_->Frames.clear();
  panel_->Station.Answers = false;
  Tyknij();
  ASSERT_EQ(panel_->Frames.size(), 1u);
  EXPECT_EQ(panel_->Frames[0], RamkaIdentyfikacji());
}

TEST_F(MonitorTest, VersionTextFollowsTheCurrentLanguage) {
  Nr_Jezyka = 0;
  Tyknij();
  EXPECT_EQ(Okno().LabelPolacz->text(),
            QStringLiteral("(") + Komunikat(kom::Wersja, 0) + QStringLiteral(" 1.1.1, rev.6)"));
  Nr_Jezyka = 2;
  Tyknij();
  EXPECT_EQ(Main->TekstPolaczenia(),
            QStringLiteral("(") + Komunikat(kom::Wersja, 2) + QStringLiteral(" 1.1.1, rev.6)"));
  EXPECT_EQ(Okno().Pokaz_poloczenie->text(), Komunikat(kom::PolaczonoZPanelem, 2));
}

// ---------------------------------------------------------------------------
// the indicator remembers a connected previous tick for one tick

TEST_F(MonitorTest, ConnectedThenSilentKeepsLimeForOneTick) {
  Tyknij();
  ASSERT_EQ(Tlo(Okno().Pokaz_poloczenie), kolory::Limonkowy);
  panel_->Station.Answers = false;

  Tyknij();
  EXPECT_EQ(Tlo(Okno().Pokaz_poloczenie), kolory::Limonkowy);
  EXPECT_EQ(Okno().Pokaz_poloczenie->text(), Komunikat(kom::PodlaczonoKabelUsb));
  EXPECT_EQ(TMain::KolorCzcionki(Okno().LabelPolacz), kolory::Czerwony);
  EXPECT_FALSE(Okno().Modul_KRD->isEnabled());

  Tyknij();
  EXPECT_EQ(Tlo(Okno().Pokaz_poloczenie), kolory::Zolty);

  // Unplugged: red at once, whatever came before.
  panel_->Station.Answers = true;
  Tyknij();
  ASSERT_EQ(Tlo(Okno().Pokaz_poloczenie), kolory::Limonkowy);
  panel_->Plugged = false;
  Tyknij();
  EXPECT_EQ(Tlo(Okno().Pokaz_poloczenie), kolory::Czerwony);
  EXPECT_EQ(Okno().Pokaz_poloczenie->text(), Komunikat(kom::BrakKablaUsb));
}

// ---------------------------------------------------------------------------
// the default password of the station's generation

struct TGeneracja {
  quint8 b3;
  const char* preferencje;  // content of the preferences file ("" = none)
  const char* oczekiwane;
};

class MonitorDefaultPasswordTest : public MonitorTest, public ::testing::WithParamInterface<TGeneracja> {};

TEST_P(MonitorDefaultPasswordTest, FirstConnectedTickPutsInTheDefaultOfTheGeneration) {
  const TGeneracja& g = GetParam();
  // Written after the windows exist: the settings are read when they are used.
  ZapiszPreferencje(QString::fromLatin1(g.preferencje));
  panel_->Station.Firmware[0] = g.b3;
  panel_->Station.SetPassword(QString::fromLatin1(g.oczekiwane));

  Tyknij();
  EXPECT_EQ(Okno().Edit_haslo->text(), QString::fromLatin1(g.oczekiwane));
  EXPECT_FALSE(Main->Sterownik().HasloDomyslneWymagane());
  EXPECT_TRUE(Okno().Modul_KRD->isEnabled());
  EXPECT_TRUE(DialogiObsluzone());
}

INSTANTIATE_TEST_SUITE_P(Generations, MonitorDefaultPasswordTest,
                         ::testing::Values(TGeneracja{0x05, "", "8396"}, TGeneracja{0x10, "", "5917"},
                                           TGeneracja{0xF0, "", "5917"}, TGeneracja{0x0F, "", "8396"},
                                           TGeneracja{0x05, "[Ves-Pro]\nDomyslne_haslo_stare=2468\n", "2468"},
                                           TGeneracja{0x21, "[Ves-Pro]\nDomyslne_haslo_nowe=1357\n",
                                                      "1357"}));

TEST_F(MonitorTest, DefaultReturnsOnlyAfterTheConnectionWasLost) {
  Tyknij();
  ASSERT_EQ(Okno().Edit_haslo->text(), QStringLiteral("8396"));
  // A password entered meanwhile stays while the station stays connected.
  panel_->Station.SetPassword(QStringLiteral("4444"));
  WpiszHasloNaPytanie(QStringLiteral("4444"));  // the tick asks for the password the station expects
  Tyknij();
  ASSERT_TRUE(DialogiObsluzone());
  ASSERT_EQ(Okno().Edit_haslo->text(), QStringLiteral("4444"));
  Tyknij();
  EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("4444"));
  EXPECT_TRUE(Okno().Modul_KRD->isEnabled());

  // One tick without the station, then the default replaces it again (and is refused).
  panel_->Plugged = false;
  Tyknij();
  EXPECT_TRUE(Main->Sterownik().HasloDomyslneWymagane());
  panel_->Plugged = true;
  NaDialog([](QWidget* d) { Nacisnij(d, QStringLiteral("D1_Button_Anuluj_zmiane_Parametrow")); });
  Tyknij();
  EXPECT_TRUE(DialogiObsluzone());
  EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("8396"));
}

// ---------------------------------------------------------------------------
// a refused password

TEST_F(MonitorTest, RefusedPasswordRaisesTheEntryDialogEveryTickUntilAccepted) {
  panel_->Station.SetPassword(QStringLiteral("1111"));

  struct TStan {
    bool busy = false, timer = true, open = false, visible = false, modul = true, lime = false;
    QString caption, label, button;
  };
  auto zapamietaj = [this](TStan& s) {
    s.busy = Main->Sterownik().Zajety();
    s.timer = Okno().TimerCheck->isActive();
    s.open = panel_->IsOpen();
    s.modul = Okno().Modul_KRD->isEnabled();
    s.lime = Tlo(Okno().Pokaz_poloczenie) == kolory::Limonkowy;
    s.visible =
        Form_Panel_Edycji->GroupBoxHaslo->isVisible() && !Form_Panel_Edycji->GroupBoxWersja->isVisible();
    s.caption = Form_Panel_Edycji->windowTitle();
    s.label = Form_Panel_Edycji->LabelHasloInstalatora->text();
    s.button = Form_Panel_Edycji->D1_Button_Zatwierdz_zmiane_Parametrow->text();
  };

  for (int tick = 1; tick <= 2; ++tick) {
    SCOPED_TRACE(tick);
    TStan s;
    NaDialog([&](QWidget* d) {
      zapamietaj(s);
      Nacisnij(d, QStringLiteral("D1_Button_Anuluj_zmiane_Parametrow"));
    });
    Tyknij();
    EXPECT_TRUE(DialogiObsluzone());
    // While the dialog is up: the tick holds Busy, the timer is off; the
    // tick's job has closed the link (the dialog only asks the user).
    EXPECT_TRUE(s.busy);
    EXPECT_FALSE(s.timer);
    EXPECT_FALSE(s.open);
    EXPECT_FALSE(s.modul);
    EXPECT_TRUE(s.lime);
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.caption, QStringLiteral("Installer password"));
    EXPECT_EQ(s.label, QStringLiteral("Installer password"));
    EXPECT_EQ(s.button, Komunikat(kom::Ok));
    // After it: the link closed, Busy clear, the controls locked.
    EXPECT_FALSE(panel_->IsOpen());
    EXPECT_FALSE(Main->Sterownik().Zajety());
    EXPECT_FALSE(Okno().Modul_KRD->isEnabled());
    EXPECT_FALSE(Okno().PanelButtons->isVisibleTo(Okno().StronaUstawien));
    EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("8396"));
  }

  // A wrong entry is taken into use and refused at the next tick.
  NaDialog([](QWidget* d) {
    auto* f = static_cast<TForm_Panel_Edycji*>(d);
    QTest::keyClicks(f->D1_Edit_Parametry_Haslo_Instalatora, QStringLiteral("2222"));
    Nacisnij(d, QStringLiteral("D1_Button_Zatwierdz_zmiane_Parametrow"));
  });
  Tyknij();
  EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("2222"));
  const size_t framesBefore = panel_->Frames.size();
  NaDialog([](QWidget* d) {
    auto* f = static_cast<TForm_Panel_Edycji*>(d);
    QTest::keyClicks(f->D1_Edit_Parametry_Haslo_Instalatora, QStringLiteral("1111"));
    QTest::keyClick(f->D1_Edit_Parametry_Haslo_Instalatora, Qt::Key_Return);
  });
  Tyknij();
  EXPECT_TRUE(DialogiObsluzone());
  // The entry itself sends nothing: the tick sent identify and the refused read only.
  EXPECT_EQ(panel_->Frames.size(), framesBefore + 2);
  EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("1111"));
  EXPECT_FALSE(Okno().Modul_KRD->isEnabled());

  // The next tick accepts it: no dialog, the controls unlock.
  Tyknij();
  EXPECT_TRUE(Okno().Modul_KRD->isEnabled());
  EXPECT_TRUE(Okno().PanelButtons->isVisibleTo(Okno().StronaUstawien));
  EXPECT_TRUE(Okno().ButtonOdczyt->isEnabled());
  EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("1111"));
}

// ---------------------------------------------------------------------------
// the Busy rule and the timer

TEST_F(MonitorTest, TickWhileBusyChangesNothing) {
  // The monitor finds the station, then a read holds the link: its first
  // frame waits at the gate.
  Tyknij();
  panel_->Frames.clear();
  Wstrzymaj();
  Okno().ButtonOdczyt->click();
  ASSERT_TRUE(Zatrzymane());
  Okno().TimerCheck->start();
  const QString indicator = Okno().Pokaz_poloczenie->text();
  const QColor background = Tlo(Okno().Pokaz_poloczenie);
  const bool otworz = Okno().AkcjaOtworz->isEnabled();
  const bool zapiszJako = Okno().AkcjaZapiszJako->isEnabled();
  const bool modul = Okno().Modul_KRD->isEnabled();
  const int rts = panel_->RtsChanges;
  const int tyki = Main->Sterownik().StanMonitora().Tyki;

  EXPECT_FALSE(PuscZegar());  // the controller refuses the tick
  EXPECT_TRUE(Okno().TimerCheck->isActive());
  Okno().TimerCheck->stop();
  EXPECT_TRUE(Main->Sterownik().Zajety());
  EXPECT_FALSE(Main->Sterownik().TykTrwa());
  EXPECT_EQ(Main->Sterownik().StanMonitora().Tyki, tyki);
  EXPECT_EQ(Okno().AkcjaOtworz->isEnabled(), otworz);
  EXPECT_EQ(Okno().AkcjaZapiszJako->isEnabled(), zapiszJako);
  EXPECT_EQ(panel_->RtsChanges, rts);
  EXPECT_EQ(Okno().Pokaz_poloczenie->text(), indicator);
  EXPECT_EQ(Tlo(Okno().Pokaz_poloczenie), background);
  EXPECT_TRUE(Main->Sterownik().Polaczony());
  EXPECT_EQ(Okno().Modul_KRD->isEnabled(), modul);

  NaDialog([](QWidget* d) { Nacisnij(d, QStringLiteral("OK")); });
  Pusc();
  CzekajNaWymiane();
  ASSERT_TRUE(DialogiObsluzone());
  // The station got the read's frames only: the tick sent nothing (no identify).
  ASSERT_FALSE(panel_->Frames.empty());
  for (const QByteArray& f : panel_->Frames) EXPECT_EQ(quint8(f[1]), 0x35);
  Tyknij();
  EXPECT_TRUE(Okno().Modul_KRD->isEnabled());
}

TEST_F(MonitorTest, TimerRunsAgainAfterEveryTick) {
  ASSERT_FALSE(Okno().TimerCheck->isActive());
  panel_->Station.Answers = false;
  TyknijZostawZegar();
  EXPECT_TRUE(Okno().TimerCheck->isActive());
  EXPECT_EQ(Okno().TimerCheck->interval(), 1000);
  Okno().TimerCheck->stop();
}

// A tick that ends while a message box of the user's is up (the question
// before a write, About) sets the timer going again; only the password dialog,
// the version check and the memory page hold the monitor off.
TEST_F(MonitorTest, ATickEndingUnderAMessageBoxLeavesTheTimerRunning) {
  ASSERT_FALSE(Okno().TimerCheck->isActive());
  PuscZegar();  // the probe is on its way to the link's thread
  ASSERT_TRUE(Main->Sterownik().Zajety());
  bool konczylSiePodOknem = false;
  NaDialog([&](QWidget* d) {
    // The probe comes back while the box is up; its outcome waits for the answer.
    konczylSiePodOknem = QTest::qWaitFor([] { return Main->Sterownik().WynikWstrzymany(); }, 10000);
    Nacisnij(d, QStringLiteral("OK"));
  });
  Main->MessageBox(QStringLiteral("text"), QString(), PrzyciskiOk, mtInformation);
  ASSERT_TRUE(QTest::qWaitFor([] { return !Main->Sterownik().PytaniaOtwarte(); }, 10000));
  EXPECT_TRUE(konczylSiePodOknem);
  ASSERT_TRUE(QTest::qWaitFor([] { return !Main->Sterownik().Zajety(); }, 10000));
  EXPECT_TRUE(Okno().TimerCheck->isActive());
  Okno().TimerCheck->stop();
}

// ... while the version check keeps the timer off until it closes.
TEST_F(MonitorTest, ATickEndingUnderTheVersionCheckLeavesTheTimerToIt) {
  PuscZegar();
  ASSERT_TRUE(Main->Sterownik().Zajety());
  bool zatrzymanyPodOknem = false;
  NaDialog([&](QWidget* d) {
    zatrzymanyPodOknem =
        QTest::qWaitFor([] { return !Main->Sterownik().Zajety(); }, 10000) && !Okno().TimerCheck->isActive();
    d->close();
  });
  Okno().AkcjaSprawdzWersje->trigger();
  Poczekaj();
  EXPECT_TRUE(zatrzymanyPodOknem);
  EXPECT_TRUE(Okno().TimerCheck->isActive());
  Okno().TimerCheck->stop();
}

// The password box of the main window never shows the password.
TEST_F(MonitorTest, PasswordInUseStaysMasked) {
  Tyknij();
  EXPECT_EQ(Okno().Edit_haslo->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(Okno().Edit_haslo->isReadOnly());
  EXPECT_FALSE(WlaczonyWRodzicu(Okno().Edit_haslo));
  EXPECT_NE(Okno().Edit_haslo->displayText(), Okno().Edit_haslo->text());
}

// The station controller on its own, against the virtual panel: each verb as
// an operation's life (queued, running, waiting for the user, ended), the
// queue of plain values, completions held while the user has a question
// open, the monitor's tick and the password entry it raises, and a close
// asked for meanwhile.
#include "control/station_controller.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "ini/preferences.h"
#include "link/clock.h"
#include "link/ftdi.h"
#include "link/virtual_panel.h"

namespace {

// The virtual panel with a gate: while Wstrzymuj is set, a request frame
// stops on the link's thread until the test lets it go.
class TPanelZBramka : public TVirtualPanel {
 public:
  std::atomic<bool> Wstrzymuj{false};
  QSemaphore Zatrzymany, Dalej;
  FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, quint32 bytesToWrite,
                     quint32* bytesWritten) override {
    if (Wstrzymuj) {
      Zatrzymany.release();
      Dalej.acquire();
    }
    return TVirtualPanel::FT_Write(handle, buffer, bytesToWrite, bytesWritten);
  }
};

// What the window would hold: a configuration and a password.
class TDane : public TDaneOperacji {
 public:
  TKonfiguracja K = KonfiguracjaStartowa();
  QString H;
  TKonfiguracja Konfiguracja() const override { return K; }
  QString Haslo() const override { return H; }
};

class SterownikTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    preferences::SetPathOverride(dir_.filePath(QStringLiteral("vestino-pro.ini")));
    panel_ = std::make_shared<TPanelZBramka>();
    dane_.H = panel_->Station.Password();
    auto panel = panel_;
    TManualClock* zegar = &clock_;
    s_ = std::make_unique<TSterownikStacji>(
        [panel, zegar] { return std::make_unique<TQAVFTDI>(panel, *zegar); }, dane_);
  }
  void TearDown() override {
    Pusc();
    s_.reset();
  }
  void Wstrzymaj() { panel_->Wstrzymuj = true; }
  bool Zatrzymane() { return panel_->Zatrzymany.tryAcquire(1, 10000); }
  void Pusc() {
    if (!panel_->Wstrzymuj) return;
    panel_->Wstrzymuj = false;
    panel_->Dalej.release(100);
  }
  // Runs the event loop until `warunek` holds (a watchdog fails the test after 20 s).
  template <class F>
  bool Czekaj(F warunek) {
    return QTest::qWaitFor(warunek, 20000);
  }
  bool Faza(TFaza f) const { return s_->Faza() == f; }

  QTemporaryDir dir_;
  std::shared_ptr<TPanelZBramka> panel_;
  TManualClock clock_;
  TDane dane_;
  std::unique_ptr<TSterownikStacji> s_;
};

TEST_F(SterownikTest, AReadRunsThenWaitsForTheUserAndEndsWithTheAnswer) {
  QSignalSpy wyniki(s_.get(), &TSterownikStacji::WynikOdczytu);
  panel_->Station.Memory[0x20] = 0x21;  // the first code reads "1234"
  panel_->Station.Memory[0x21] = 0x43;
  Wstrzymaj();
  s_->Odczyt();
  ASSERT_TRUE(Zatrzymane());
  EXPECT_TRUE(Faza(TFaza::Praca));
  EXPECT_EQ(s_->Biezaca().Rodzaj, TRodzajOperacji::Odczyt);
  EXPECT_TRUE(s_->Blokada());
  EXPECT_TRUE(s_->BlokadaStrony());
  EXPECT_TRUE(s_->Klepsydra());
  Pusc();
  ASSERT_TRUE(Czekaj([&] { return wyniki.count() == 1; }));
  // The outcome waits for the user: locked, but no hourglass.
  EXPECT_TRUE(Faza(TFaza::UUzytkownika));
  EXPECT_FALSE(s_->Klepsydra());
  EXPECT_TRUE(s_->Blokada());
  const auto w = wyniki.at(0).at(0).value<TWynikOdczytu>();
  EXPECT_TRUE(w.Calosc());
  EXPECT_EQ(w.K.Kody[0], QStringLiteral("1234"));
  ASSERT_TRUE(s_->StanStacji().has_value());
  EXPECT_EQ(*s_->StanStacji(), w.K);
  s_->Zakoncz();
  EXPECT_TRUE(Faza(TFaza::Spoczynek));
  EXPECT_FALSE(s_->Blokada());
  EXPECT_FALSE(s_->Zajety());
}

TEST_F(SterownikTest, OperationsWaitInTheOrderAskedAsPlainValues) {
  panel_->Station.CardAtReader = 4242u;
  Wstrzymaj();
  s_->Odczyt();
  ASSERT_TRUE(Zatrzymane());
  EXPECT_TRUE(s_->Przechwycenie(7));
  EXPECT_FALSE(s_->Przechwycenie(7));  // one capture per box
  s_->Zapis();
  ASSERT_EQ(s_->Kolejka().size(), 2u);
  EXPECT_EQ(s_->Kolejka()[0], (TOperacja{TRodzajOperacji::Przechwycenie, 7}));
  EXPECT_EQ(s_->Kolejka()[1].Rodzaj, TRodzajOperacji::Zapis);
  EXPECT_TRUE(s_->KartaCzeka(7));
  EXPECT_FALSE(s_->KartaCzeka(8));
  EXPECT_TRUE(s_->BlokadaStrony());  // the read locks the page

  QSignalSpy odczyt(s_.get(), &TSterownikStacji::WynikOdczytu);
  QSignalSpy karta(s_.get(), &TSterownikStacji::WynikPrzechwycenia);
  Pusc();
  ASSERT_TRUE(Czekaj([&] { return odczyt.count() == 1; }));
  // The capture waits until the read's outcome has been answered.
  QCoreApplication::processEvents();
  EXPECT_EQ(karta.count(), 0);
  EXPECT_EQ(s_->Kolejka().size(), 2u);
  s_->Zakoncz();
  ASSERT_TRUE(Czekaj([&] { return karta.count() == 1; }));
  EXPECT_EQ(karta.at(0).at(0).toInt(), 7);
  EXPECT_EQ(karta.at(0).at(1).value<TWynikPrzechwycenia>().Numer, QStringLiteral("4242"));
  EXPECT_EQ(s_->Kolejka().size(), 1u);
}

TEST_F(SterownikTest, ACompletionWaitsWhileTheUserHasAQuestionOpen) {
  QSignalSpy wyniki(s_.get(), &TSterownikStacji::WynikOdczytu);
  Wstrzymaj();
  s_->Odczyt();
  ASSERT_TRUE(Zatrzymane());
  s_->PytanieUzytkownika(true);
  Pusc();
  ASSERT_TRUE(Czekaj([&] { return s_->WynikWstrzymany(); }));
  QTest::qWait(20);
  EXPECT_EQ(wyniki.count(), 0);
  EXPECT_TRUE(Faza(TFaza::Praca));
  EXPECT_FALSE(s_->Klepsydra());  // the user's question is up: no hourglass over it
  s_->PytanieUzytkownika(false);
  EXPECT_EQ(wyniki.count(), 0);  // not inside the answer: from the event loop
  ASSERT_TRUE(Czekaj([&] { return wyniki.count() == 1; }));
  EXPECT_TRUE(Faza(TFaza::UUzytkownika));
}

TEST_F(SterownikTest, AWriteWhoseCopyCannotBeKeptAsksThenGoesOnOrStops) {
  struct Przypadek {
    bool dalej;
    int zapisow;
  };
  for (const Przypadek& c : {Przypadek{false, 0}, Przypadek{true, 22}}) {
    SCOPED_TRACE(c.dalej);
    panel_->Frames.clear();
    QSignalSpy wyniki(s_.get(), &TSterownikStacji::WynikZapisu);
    panel_->Station.Answers = false;  // the copy cannot be read
    s_->Zapis();
    ASSERT_TRUE(Czekaj([&] { return wyniki.count() == 1; }));
    EXPECT_EQ(wyniki.at(0).at(0).value<TWynikZapisuStacji>().Kopia, TWynikZapisuStacji::TKopia::NieOdczytana);
    EXPECT_TRUE(Faza(TFaza::UUzytkownika));
    panel_->Station.Answers = true;
    s_->ZapisBezKopii(c.dalej);
    if (c.dalej) {
      ASSERT_TRUE(Czekaj([&] { return wyniki.count() == 2; }));
      EXPECT_TRUE(wyniki.at(1).at(0).value<TWynikZapisuStacji>().Zapisano);
      s_->Zakoncz();
    }
    EXPECT_TRUE(Faza(TFaza::Spoczynek));
    int zapisy = 0;
    for (const auto& f : panel_->Frames) zapisy += f.size() > 1 && quint8(f[1]) == 0x36 ? 1 : 0;
    EXPECT_GE(zapisy, c.zapisow > 0 ? 1 : 0);
    if (c.zapisow == 0) {
      EXPECT_EQ(zapisy, 0);
    }
  }
}

TEST_F(SterownikTest, ACloseAskedForMeanwhileComesAfterTheOutcomeIsAnswered) {
  QSignalSpy zamknij(s_.get(), &TSterownikStacji::Zamknij);
  QSignalSpy wyniki(s_.get(), &TSterownikStacji::WynikOdczytu);
  Wstrzymaj();
  s_->Odczyt();
  ASSERT_TRUE(Zatrzymane());
  EXPECT_FALSE(s_->ZadajZamkniecia());
  EXPECT_EQ(s_->Zamkniecie(), TZamkniecie::PoOperacji);
  Pusc();
  ASSERT_TRUE(Czekaj([&] { return wyniki.count() == 1; }));
  QTest::qWait(10);
  EXPECT_EQ(zamknij.count(), 0);  // the outcome first
  s_->Zakoncz();
  ASSERT_TRUE(Czekaj([&] { return zamknij.count() == 1; }));
  EXPECT_EQ(s_->Zamkniecie(), TZamkniecie::Brak);
  EXPECT_TRUE(s_->ZadajZamkniecia());
}

TEST_F(SterownikTest, TheCloseQuestionsWriteCarriesTheCloseOnlyWhenItSucceeds) {
  for (bool udany : {true, false}) {
    SCOPED_TRACE(udany);
    QSignalSpy zamknij(s_.get(), &TSterownikStacji::Zamknij);
    QSignalSpy wyniki(s_.get(), &TSterownikStacji::WynikZapisu);
    dane_.K.Kody[0] =
        udany ? QStringLiteral("4321") : QStringLiteral("43");  // a code of two digits cannot be written
    s_->Zapis();
    s_->ZamknijPoZapisie();
    ASSERT_TRUE(Czekaj([&] { return wyniki.count() == 1; }));
    EXPECT_EQ(wyniki.at(0).at(0).value<TWynikZapisuStacji>().Zapisano, udany);
    s_->Zakoncz();
    QTest::qWait(20);
    EXPECT_EQ(zamknij.count(), udany ? 1 : 0);
    EXPECT_EQ(s_->Zamkniecie(), TZamkniecie::Brak);
  }
}

TEST_F(SterownikTest, ATickFindsTheStationAndARefusedPasswordRaisesTheEntry) {
  QSignalSpy tyk(s_.get(), &TSterownikStacji::WynikTyku);
  QSignalSpy domyslne(s_.get(), &TSterownikStacji::HasloDomyslne);
  QSignalSpy wpis(s_.get(), &TSterownikStacji::PokazWpisHasla);
  s_->Tyk();
  EXPECT_TRUE(s_->TykTrwa());
  EXPECT_FALSE(s_->Blokada());  // a tick locks nothing
  ASSERT_TRUE(Czekaj([&] { return tyk.count() == 1; }));
  EXPECT_TRUE(s_->Polaczony());
  EXPECT_TRUE(s_->HasloPrzyjete());
  EXPECT_EQ(domyslne.count(), 1);
  EXPECT_EQ(wpis.count(), 0);
  EXPECT_FALSE(s_->HasloDomyslneWymagane());

  // The station now expects another password than the one in use.
  panel_->Station.SetPassword(QStringLiteral("2468"));
  s_->Tyk();
  ASSERT_TRUE(Czekaj([&] { return tyk.count() == 2; }));
  EXPECT_FALSE(s_->HasloPrzyjete());
  EXPECT_EQ(wpis.count(), 1);
  EXPECT_EQ(s_->Biezaca().Rodzaj, TRodzajOperacji::WpisHasla);
  EXPECT_TRUE(Faza(TFaza::UUzytkownika));
  EXPECT_FALSE(s_->Monitor()->isActive());  // no tick while the dialog asks
  s_->Tyk();
  EXPECT_FALSE(s_->TykTrwa());
  s_->Zakoncz();  // the dialog cancelled
  EXPECT_TRUE(Faza(TFaza::Spoczynek));
  EXPECT_FALSE(s_->HasloPrzyjete());  // the last tick's finding stands
}

TEST_F(SterownikTest, APasswordChangeHoldsNoLinkWhileTheUserTypesAndIsConfirmed) {
  QSignalSpy dialog(s_.get(), &TSterownikStacji::PokazZmianeHasla);
  QSignalSpy wyniki(s_.get(), &TSterownikStacji::WynikZmianyHasla);
  s_->ZmianaHasla();
  EXPECT_EQ(dialog.count(), 1);
  EXPECT_TRUE(Faza(TFaza::UUzytkownika));
  EXPECT_EQ(s_->ZadaniaWToku(), 0);
  EXPECT_TRUE(panel_->Frames.empty());
  s_->HasloZatwierdzone(QStringLiteral("1357"));
  EXPECT_TRUE(Faza(TFaza::Praca));
  ASSERT_TRUE(Czekaj([&] { return wyniki.count() == 1; }));
  EXPECT_EQ(wyniki.at(0).at(0).toString(), QStringLiteral("1357"));
  const auto w = wyniki.at(0).at(1).value<TWynikZmianyHasla>();
  EXPECT_TRUE(w.Wyslano);
  EXPECT_TRUE(w.Potwierdzono);
  EXPECT_EQ(panel_->Station.Password(), QStringLiteral("1357"));
  s_->Zakoncz();
  EXPECT_FALSE(s_->Zajety());
}

TEST_F(SterownikTest, TheMemoryReadEndsByItselfAndLocksNothing) {
  QSignalSpy pamiec(s_.get(), &TSterownikStacji::WynikPamieci);
  s_->Pamiec();
  EXPECT_TRUE(s_->Klepsydra());
  EXPECT_FALSE(s_->Blokada());
  ASSERT_TRUE(Czekaj([&] { return pamiec.count() == 1; }));
  EXPECT_TRUE(pamiec.at(0).at(0).value<TOdczytPamieci>().Otwarto);
  EXPECT_TRUE(Faza(TFaza::Spoczynek));
}

TEST_F(SterownikTest, TheMonitorRunsUnlessSomethingHoldsIt) {
  EXPECT_FALSE(s_->Monitor()->isActive());  // not before it is started
  s_->UruchomMonitor();
  EXPECT_TRUE(s_->Monitor()->isActive());
  s_->WstrzymajMonitor(TWstrzymanie::StronaPamieci, true);
  s_->WstrzymajMonitor(TWstrzymanie::SprawdzenieWersji, true);
  EXPECT_FALSE(s_->Monitor()->isActive());
  s_->WstrzymajMonitor(TWstrzymanie::StronaPamieci, false);
  EXPECT_FALSE(s_->Monitor()->isActive());
  s_->WstrzymajMonitor(TWstrzymanie::SprawdzenieWersji, false);
  EXPECT_TRUE(s_->Monitor()->isActive());
}

TEST_F(SterownikTest, StoppingDropsWhatWaitsAndAppliesNothingMore) {
  QSignalSpy odczyt(s_.get(), &TSterownikStacji::WynikOdczytu);
  Wstrzymaj();
  s_->Odczyt();
  ASSERT_TRUE(Zatrzymane());
  s_->Przechwycenie(3);
  std::thread pusc([this] {
    QThread::msleep(50);
    Pusc();
  });
  s_->Zatrzymaj();  // waits for the read on the line
  pusc.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(odczyt.count(), 0);
  EXPECT_TRUE(s_->Zatrzymany());
  EXPECT_TRUE(s_->Kolejka().empty());
  s_->Odczyt();
  EXPECT_TRUE(s_->Kolejka().empty());
}

}  // namespace

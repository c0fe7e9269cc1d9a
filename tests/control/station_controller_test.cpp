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

#include "config/station_backup.h"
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
  // Lets every job on the link's thread come back and the event loop deliver
  // what that posted: a count of signals taken afterwards is final until the
  // test acts again.
  void Dostarczone() {
    ASSERT_TRUE(Czekaj([&] { return s_->ZadaniaWToku() == 0; }));
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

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
  const int id = s_->Odczyt();
  ASSERT_TRUE(Zatrzymane());
  EXPECT_TRUE(Faza(TFaza::Praca));
  EXPECT_EQ(s_->Biezaca().Rodzaj, TRodzajOperacji::Odczyt);
  EXPECT_EQ(s_->Biezaca().Id, id);
  EXPECT_TRUE(s_->Blokada());
  EXPECT_TRUE(s_->BlokadaStrony());
  EXPECT_TRUE(s_->Klepsydra());
  Pusc();
  ASSERT_TRUE(Czekaj([&] { return wyniki.count() == 1; }));
  // The outcome waits for the user: locked, but no hourglass.
  EXPECT_TRUE(Faza(TFaza::UUzytkownika));
  EXPECT_FALSE(s_->Klepsydra());
  EXPECT_TRUE(s_->Blokada());
  EXPECT_EQ(wyniki.at(0).at(0).toInt(), id);
  const auto w = wyniki.at(0).at(1).value<TWynikOdczytu>();
  EXPECT_TRUE(w.Calosc());
  EXPECT_EQ(w.K.Kody[0], QStringLiteral("1234"));
  ASSERT_TRUE(s_->StanStacji().has_value());
  EXPECT_EQ(*s_->StanStacji(), w.K);
  s_->Zakoncz(id);
  EXPECT_TRUE(Faza(TFaza::Spoczynek));
  EXPECT_FALSE(s_->Blokada());
  EXPECT_FALSE(s_->Zajety());
}

TEST_F(SterownikTest, OperationsWaitInTheOrderAskedAsPlainValues) {
  panel_->Station.CardAtReader = 4242u;
  Wstrzymaj();
  const int odczytId = s_->Odczyt();
  ASSERT_TRUE(Zatrzymane());
  const int kartaId = s_->Przechwycenie(7);
  EXPECT_NE(kartaId, 0);
  EXPECT_NE(kartaId, odczytId);
  EXPECT_EQ(s_->Przechwycenie(7), 0);  // one capture per box
  s_->Zapis();
  ASSERT_EQ(s_->Kolejka().size(), 2u);
  EXPECT_TRUE(s_->Kolejka()[0].Jak(TRodzajOperacji::Przechwycenie, 7));
  EXPECT_EQ(s_->Kolejka()[0].Id, kartaId);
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
  s_->Zakoncz(odczytId);
  ASSERT_TRUE(Czekaj([&] { return karta.count() == 1; }));
  EXPECT_EQ(karta.at(0).at(0).toInt(), kartaId);
  EXPECT_EQ(karta.at(0).at(1).toInt(), 7);
  EXPECT_EQ(karta.at(0).at(2).value<TWynikPrzechwycenia>().Numer, QStringLiteral("4242"));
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
  Dostarczone();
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
    const int id = s_->Zapis();
    ASSERT_TRUE(Czekaj([&] { return wyniki.count() == 1; }));
    EXPECT_EQ(wyniki.at(0).at(1).value<TWynikZapisuStacji>().Kopia, TWynikZapisuStacji::TKopia::NieOdczytana);
    EXPECT_TRUE(Faza(TFaza::UUzytkownika));
    panel_->Station.Answers = true;
    s_->ZapisBezKopii(id, c.dalej);
    if (c.dalej) {
      ASSERT_TRUE(Czekaj([&] { return wyniki.count() == 2; }));
      EXPECT_EQ(wyniki.at(1).at(0).toInt(), id);  // the same operation goes on
      EXPECT_TRUE(wyniki.at(1).at(1).value<TWynikZapisuStacji>().Zapisano);
      s_->Zakoncz(id);
    }
    EXPECT_TRUE(Faza(TFaza::Spoczynek));
    int zapisy = 0;
    for (const auto& f : panel_->Frames) zapisy += f.size() > 1 && quint8(f[1]) == 0x36 ? 1 : 0;
    // Without a copy, every row of the configuration goes out once.
    EXPECT_EQ(zapisy, c.zapisow);
  }
}

TEST_F(SterownikTest, ACloseAskedForMeanwhileComesAfterTheOutcomeIsAnswered) {
  QSignalSpy zamknij(s_.get(), &TSterownikStacji::Zamknij);
  QSignalSpy wyniki(s_.get(), &TSterownikStacji::WynikOdczytu);
  Wstrzymaj();
  const int id = s_->Odczyt();
  ASSERT_TRUE(Zatrzymane());
  EXPECT_FALSE(s_->ZadajZamkniecia());
  EXPECT_EQ(s_->Zamkniecie(), TZamkniecie::PoOperacji);
  Pusc();
  ASSERT_TRUE(Czekaj([&] { return wyniki.count() == 1; }));
  Dostarczone();
  EXPECT_EQ(zamknij.count(), 0);  // the outcome first
  s_->Zakoncz(id);
  ASSERT_TRUE(Czekaj([&] { return zamknij.count() == 1; }));
  EXPECT_EQ(s_->Zamkniecie(), TZamkniecie::Brak);
  // The window asks its close questions now.
  EXPECT_TRUE(s_->ZadajZamkniecia());
  EXPECT_EQ(s_->Zamkniecie(), TZamkniecie::Pytania);
}

TEST_F(SterownikTest, TheCloseQuestionsWriteCarriesTheCloseOnlyWhenTheStationHoldsTheWindow) {
  struct Przypadek {
    const char* co;
    QString kod;
    bool potwierdzenie;  // the station is read and the user asked
    bool tak;            // the user's answer
    bool zamknij;
  };
  const Przypadek przypadki[] = {
      {"written", QStringLiteral("4321"), true, true, true},
      {"answered No", QStringLiteral("5678"), true, false, false},
      {"nothing differs", QStringLiteral("4321"), true, true, true},
      // A code of two digits cannot be written: nothing is read or asked.
      {"cannot be written", QStringLiteral("43"), false, false, false},
  };
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(c.co);
    QSignalSpy zamknij(s_.get(), &TSterownikStacji::Zamknij);
    QSignalSpy plany(s_.get(), &TSterownikStacji::PotwierdzZapis);
    QSignalSpy wyniki(s_.get(), &TSterownikStacji::WynikZapisu);
    dane_.K.Kody[0] = c.kod;
    const int id = s_->Zapis();
    s_->ZamknijPoZapisie();
    if (c.potwierdzenie) {
      ASSERT_TRUE(Czekaj([&] { return plany.count() == 1; }));
      s_->ZapisPotwierdzony(id, c.tak);
      if (c.tak && !plany.at(0).at(1).value<TPlanZapisu>().Pusty()) {
        ASSERT_TRUE(Czekaj([&] { return wyniki.count() == 1; }));
        EXPECT_TRUE(wyniki.at(0).at(1).value<TWynikZapisuStacji>().Zapisano);
        s_->Zakoncz(id);
      }
    } else {
      ASSERT_TRUE(Czekaj([&] { return wyniki.count() == 1; }));
      EXPECT_FALSE(wyniki.at(0).at(1).value<TWynikZapisuStacji>().Zapisano);
      s_->Zakoncz(id);
    }
    EXPECT_TRUE(Faza(TFaza::Spoczynek));
    if (c.zamknij) {
      EXPECT_TRUE(Czekaj([&] { return zamknij.count() == 1; }));
    } else {
      // Whatever the event loop still had to deliver has come: no close.
      EXPECT_TRUE(Czekaj([&] { return !s_->Zajety(); }));
      QCoreApplication::processEvents();
      EXPECT_EQ(zamknij.count(), 0);
    }
    EXPECT_EQ(s_->Zamkniecie(), TZamkniecie::Brak);
  }
}

// ---- the write shows what it changes before it sends anything --------------------

TEST_F(SterownikTest, AWriteReadsTheStationAsksWithWhatChangesAndNoLeavesTheStationAsItWas) {
  QSignalSpy plany(s_.get(), &TSterownikStacji::PotwierdzZapis);
  QSignalSpy wyniki(s_.get(), &TSterownikStacji::WynikZapisu);
  // The window reads the station, then another tool changes the
  // administrator's code there, then the user changes a card in the window.
  const int odczyt = s_->Odczyt();
  ASSERT_TRUE(Czekaj([&] { return Faza(TFaza::UUzytkownika); }));
  s_->Zakoncz(odczyt);
  ASSERT_TRUE(s_->StanStacji().has_value());
  dane_.K = *s_->StanStacji();
  panel_->Station.Memory[0x26] = 0x99;  // the administrator's code now starts "99"
  dane_.K.Karty[13] = QStringLiteral("1234567");
  const auto przed = panel_->Station.Memory;
  const size_t kopie = KopieStacji(preferences::StationBackupFolder()).size();
  panel_->Frames.clear();

  const int id = s_->Zapis();
  ASSERT_TRUE(Czekaj([&] { return plany.count() == 1; }));
  EXPECT_EQ(plany.at(0).at(0).toInt(), id);
  EXPECT_FALSE(plany.at(0).at(2).toBool());
  const TPlanZapisu plan = plany.at(0).at(1).value<TPlanZapisu>();
  ASSERT_EQ(plan.Zmiany.size(), 2u);
  EXPECT_EQ(plan.Zmiany[0].Wpis, QStringLiteral("Lokal2/Karta3"));
  EXPECT_EQ(plan.Zmiany[0].Stara, QString());
  EXPECT_EQ(plan.Zmiany[0].Nowa, QStringLiteral("1234567"));
  EXPECT_FALSE(plan.Zmiany[0].ZmienionaNaStacji);
  EXPECT_EQ(plan.Zmiany[1].Wpis, QStringLiteral("Admin/Kod"));
  EXPECT_TRUE(plan.Zmiany[1].ZmienionaNaStacji);
  // The question is up: the write waits for the user, and nothing was sent.
  EXPECT_TRUE(Faza(TFaza::UUzytkownika));
  EXPECT_TRUE(s_->Blokada());
  const auto zapisy = [&] {
    int n = 0;
    for (const auto& f : panel_->Frames) n += f.size() > 1 && quint8(f[1]) == 0x36 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(zapisy(), 0);
  s_->ZapisPotwierdzony(id, false);
  EXPECT_TRUE(Faza(TFaza::Spoczynek));
  EXPECT_TRUE(Czekaj([&] { return !s_->Zajety(); }));
  EXPECT_EQ(wyniki.count(), 0);
  EXPECT_EQ(zapisy(), 0);
  EXPECT_EQ(panel_->Station.Memory, przed);
  EXPECT_EQ(KopieStacji(preferences::StationBackupFolder()).size(), kopie);  // and nothing kept

  // Asked again and answered Yes, the window's configuration is written.
  const int drugi = s_->Zapis();
  ASSERT_TRUE(Czekaj([&] { return plany.count() == 2; }));
  s_->ZapisPotwierdzony(drugi, true);
  ASSERT_TRUE(Czekaj([&] { return wyniki.count() == 1; }));
  EXPECT_TRUE(wyniki.at(0).at(1).value<TWynikZapisuStacji>().Zapisano);
  EXPECT_EQ(wyniki.at(0).at(1).value<TWynikZapisuStacji>().WierszeRozne, 2);
  EXPECT_EQ(*s_->StanStacji(), dane_.K);
  s_->Zakoncz(drugi);
}

TEST_F(SterownikTest, AStationChangedWhileTheQuestionIsUpIsAskedAgainBeforeAnythingIsSent) {
  QSignalSpy plany(s_.get(), &TSterownikStacji::PotwierdzZapis);
  QSignalSpy wyniki(s_.get(), &TSterownikStacji::WynikZapisu);
  dane_.K.Kody[2] = QStringLiteral("2580");
  const int id = s_->Zapis();
  ASSERT_TRUE(Czekaj([&] { return plany.count() == 1; }));
  const size_t zmian = plany.at(0).at(1).value<TPlanZapisu>().Zmiany.size();
  ASSERT_GE(zmian, 1u);
  // While the user decides, a card is added at the station.
  panel_->Station.Memory[0xCC] = 0x00;  // the administrator's tenth card: 99
  panel_->Station.Memory[0xCD] = 0x00;
  panel_->Station.Memory[0xCE] = 0x00;
  panel_->Station.Memory[0xCF] = 0x63;
  const auto przed = panel_->Station.Memory;
  panel_->Frames.clear();
  s_->ZapisPotwierdzony(id, true);
  ASSERT_TRUE(Czekaj([&] { return plany.count() == 2; }));
  EXPECT_EQ(plany.at(1).at(0).toInt(), id);  // the same operation
  EXPECT_TRUE(plany.at(1).at(2).toBool());
  const TPlanZapisu plan = plany.at(1).at(1).value<TPlanZapisu>();
  // One entry more: the card the write would now take off the station.
  ASSERT_EQ(plan.Zmiany.size(), zmian + 1);
  EXPECT_EQ(plan.Zmiany.back().Wpis, QStringLiteral("Admin/Karta9"));
  EXPECT_EQ(plan.Zmiany.back().Stara, QStringLiteral("99"));
  EXPECT_EQ(wyniki.count(), 0);
  EXPECT_EQ(panel_->Station.Memory, przed);
  for (const auto& f : panel_->Frames) EXPECT_NE(quint8(f[1]), 0x36);
  // Yes to what it changes now writes.
  s_->ZapisPotwierdzony(id, true);
  ASSERT_TRUE(Czekaj([&] { return wyniki.count() == 1; }));
  EXPECT_TRUE(wyniki.at(0).at(1).value<TWynikZapisuStacji>().Zapisano);
  s_->Zakoncz(id);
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
  EXPECT_EQ(s_->Biezaca().Id, wpis.at(0).at(0).toInt());
  EXPECT_TRUE(Faza(TFaza::UUzytkownika));
  EXPECT_FALSE(s_->Monitor()->isActive());  // no tick while the dialog asks
  s_->Tyk();
  EXPECT_FALSE(s_->TykTrwa());
  s_->Zakoncz(wpis.at(0).at(0).toInt());  // the dialog cancelled
  EXPECT_TRUE(Faza(TFaza::Spoczynek));
  EXPECT_FALSE(s_->HasloPrzyjete());  // the last tick's finding stands
}

TEST_F(SterownikTest, APasswordChangeHoldsNoLinkWhileTheUserTypesAndIsConfirmed) {
  QSignalSpy dialog(s_.get(), &TSterownikStacji::PokazZmianeHasla);
  QSignalSpy wyniki(s_.get(), &TSterownikStacji::WynikZmianyHasla);
  const int id = s_->ZmianaHasla();
  ASSERT_EQ(dialog.count(), 1);
  EXPECT_EQ(dialog.at(0).at(0).toInt(), id);
  EXPECT_TRUE(Faza(TFaza::UUzytkownika));
  EXPECT_EQ(s_->ZadaniaWToku(), 0);
  EXPECT_TRUE(panel_->Frames.empty());
  s_->HasloZatwierdzone(id, QStringLiteral("1357"));
  EXPECT_TRUE(Faza(TFaza::Praca));
  ASSERT_TRUE(Czekaj([&] { return wyniki.count() == 1; }));
  EXPECT_EQ(wyniki.at(0).at(1).toString(), QStringLiteral("1357"));
  const auto w = wyniki.at(0).at(2).value<TWynikZmianyHasla>();
  EXPECT_TRUE(w.Wyslano);
  EXPECT_TRUE(w.Potwierdzono);
  EXPECT_EQ(panel_->Station.Password(), QStringLiteral("1357"));
  s_->Zakoncz(id);
  EXPECT_FALSE(s_->Zajety());
}

TEST_F(SterownikTest, TheMemoryReadEndsByItselfAndLocksNothing) {
  QSignalSpy pamiec(s_.get(), &TSterownikStacji::WynikPamieci);
  s_->Pamiec();
  EXPECT_TRUE(s_->Klepsydra());
  EXPECT_FALSE(s_->Blokada());
  ASSERT_TRUE(Czekaj([&] { return pamiec.count() == 1; }));
  EXPECT_TRUE(pamiec.at(0).at(1).value<TOdczytPamieci>().Otwarto);
  EXPECT_TRUE(pamiec.at(0).at(1).value<TOdczytPamieci>().Wszystkie);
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

// ---------------------------------------------------------------------------
// operations with an identity

TEST_F(SterownikTest, AnAnswerForAnOperationThatHasEndedChangesNothing) {
  QSignalSpy odczyt(s_.get(), &TSterownikStacji::WynikOdczytu);
  QSignalSpy karta(s_.get(), &TSterownikStacji::WynikPrzechwycenia);
  QSignalSpy zapis(s_.get(), &TSterownikStacji::WynikZapisu);
  panel_->Station.CardAtReader = 77u;
  const int pierwszy = s_->Odczyt();
  ASSERT_TRUE(Czekaj([&] { return odczyt.count() == 1; }));
  s_->Zakoncz(pierwszy);
  EXPECT_TRUE(Faza(TFaza::Spoczynek));
  // The same answer again, as a second click on the outcome box would give it.
  s_->Zakoncz(pierwszy);
  EXPECT_TRUE(Faza(TFaza::Spoczynek));

  const int drugi = s_->Przechwycenie(3);
  ASSERT_TRUE(Czekaj([&] { return karta.count() == 1; }));
  ASSERT_TRUE(Faza(TFaza::UUzytkownika));
  // Answers that name the read, or no operation, leave the capture's outcome waiting.
  for (int stary : {pierwszy, 0, drugi + 100}) {
    SCOPED_TRACE(stary);
    s_->Zakoncz(stary);
    s_->ZapisBezKopii(stary, true);
    s_->HasloZatwierdzone(stary, QStringLiteral("1357"));
    EXPECT_TRUE(Faza(TFaza::UUzytkownika));
    EXPECT_EQ(s_->Biezaca().Id, drugi);
  }
  // An answer of the right kind for the wrong write goes nowhere either.
  s_->Zakoncz(drugi);
  panel_->Station.Answers = false;  // the copy cannot be read
  const int trzeci = s_->Zapis();
  ASSERT_TRUE(Czekaj([&] { return zapis.count() == 1; }));
  s_->ZapisBezKopii(drugi, true);
  Dostarczone();
  EXPECT_EQ(zapis.count(), 1);
  EXPECT_TRUE(Faza(TFaza::UUzytkownika));
  EXPECT_EQ(s_->ZadaniaWToku(), 0);
  s_->ZapisBezKopii(trzeci, false);
  EXPECT_TRUE(Faza(TFaza::Spoczynek));
  EXPECT_EQ(panel_->Station.Password(), dane_.H);
}

TEST_F(SterownikTest, EveryChangeOfTheSnapshotIsSignalledATicksStartAndEndAmongThem) {
  QSignalSpy zmiany(s_.get(), &TSterownikStacji::ZmianaStanu);
  QSignalSpy tyk(s_.get(), &TSterownikStacji::WynikTyku);
  Wstrzymaj();
  s_->Tyk();
  EXPECT_EQ(zmiany.count(), 1);  // the tick started
  EXPECT_TRUE(s_->TykTrwa());
  ASSERT_TRUE(Zatrzymane());
  Pusc();
  ASSERT_TRUE(Czekaj([&] { return tyk.count() == 1; }));
  EXPECT_EQ(zmiany.count(), 2);  // and ended, with what it found
  EXPECT_FALSE(s_->TykTrwa());
  EXPECT_EQ(s_->StanMonitora().Tyki, 1);
  EXPECT_EQ(s_->StanMonitora().Wynik, TWynikProby::Polaczono);
  EXPECT_TRUE(s_->StanMonitora().PlikiDostepne());
  EXPECT_TRUE(s_->StanMonitora().MaWersje);
  // A foreign device keeps the version of the station before it.
  panel_->Station.Identity[0] = 0x01;
  s_->Tyk();
  ASSERT_TRUE(Czekaj([&] { return tyk.count() == 2; }));
  EXPECT_EQ(s_->StanMonitora().Wynik, TWynikProby::ObceUrzadzenie);
  EXPECT_EQ(s_->StanMonitora().Poprzedni, TWynikProby::Polaczono);
  EXPECT_TRUE(s_->StanMonitora().MaWersje);
  EXPECT_EQ(s_->StanMonitora().B3, panel_->Station.Firmware[0]);
}

// ---------------------------------------------------------------------------
// the queue's policy

TEST_F(SterownikTest, AMemoryReadThatWaitsServesTheNextAndLeavingThePageDropsIt) {
  QSignalSpy pamiec(s_.get(), &TSterownikStacji::WynikPamieci);
  Wstrzymaj();
  const int biegnaca = s_->Pamiec();
  ASSERT_TRUE(Zatrzymane());
  // Asked for again while the first runs: one waits, and serves every later one.
  const int czeka = s_->Pamiec();
  EXPECT_NE(czeka, biegnaca);
  EXPECT_EQ(s_->Pamiec(), czeka);
  EXPECT_EQ(s_->Pamiec(), czeka);
  ASSERT_EQ(s_->Kolejka().size(), 1u);
  EXPECT_EQ(s_->Kolejka()[0].Id, czeka);
  // The page is left: the waiting read goes, the running one reads to its end.
  s_->PorzucPamiec();
  EXPECT_TRUE(s_->Kolejka().empty());
  EXPECT_EQ(s_->Biezaca().Id, biegnaca);
  // What else waits stays.
  const int karta = s_->Przechwycenie(2);
  s_->Pamiec();
  s_->PorzucPamiec();
  ASSERT_EQ(s_->Kolejka().size(), 1u);
  EXPECT_EQ(s_->Kolejka()[0].Id, karta);
  Pusc();
  ASSERT_TRUE(Czekaj([&] { return pamiec.count() == 1; }));
  EXPECT_EQ(pamiec.at(0).at(0).toInt(), biegnaca);
}

// Ten changes of page with the memory page shown and a station that answers
// late, ending on the settings page, then Read settings: at most the memory
// read that runs comes before the read, never ten more.
TEST_F(SterownikTest, AReadWaitsBehindTheRunningMemoryReadOnly) {
  QSignalSpy pamiec(s_.get(), &TSterownikStacji::WynikPamieci);
  QSignalSpy odczyt(s_.get(), &TSterownikStacji::WynikOdczytu);
  Wstrzymaj();
  for (int zmiana = 0; zmiana < 10; ++zmiana) {
    if (zmiana % 2 == 0)
      s_->Pamiec();  // to the memory page
    else
      s_->PorzucPamiec();  // back to the settings page
    if (zmiana == 0) {
      ASSERT_TRUE(Zatrzymane());
    }
  }
  s_->PorzucPamiec();  // the last change ends on the settings page
  const int id = s_->Odczyt();
  ASSERT_EQ(s_->Kolejka().size(), 1u);
  EXPECT_EQ(s_->Kolejka()[0].Id, id);
  Pusc();
  ASSERT_TRUE(Czekaj([&] { return odczyt.count() == 1; }));
  EXPECT_EQ(pamiec.count(), 1);
  // Sixteen rows of the one memory read, then the read's twelve.
  int odczytyWierszy = 0;
  for (const auto& f : panel_->Frames) odczytyWierszy += f.size() > 1 && quint8(f[1]) == 0x35 ? 1 : 0;
  EXPECT_EQ(odczytyWierszy, 16 + 12);
}

TEST_F(SterownikTest, ACloseAskedForWhileAQuestionIsUpComesOnceItIsAnswered) {
  QSignalSpy zamknij(s_.get(), &TSterownikStacji::Zamknij);
  // Nothing runs: the close questions may be asked at once.
  s_->PytanieUzytkownika(true);
  EXPECT_FALSE(s_->ZadajZamkniecia());
  EXPECT_EQ(s_->Zamkniecie(), TZamkniecie::PoOperacji);
  EXPECT_FALSE(s_->ZadajZamkniecia());  // asked again: the same close
  Dostarczone();
  EXPECT_EQ(zamknij.count(), 0);
  s_->PytanieUzytkownika(false);
  EXPECT_EQ(zamknij.count(), 0);  // from the event loop, after the answer
  ASSERT_TRUE(Czekaj([&] { return zamknij.count() == 1; }));
  EXPECT_EQ(s_->Zamkniecie(), TZamkniecie::Brak);

  // The close questions asked: a close meanwhile is the same close, not another.
  ASSERT_TRUE(s_->ZadajZamkniecia());
  EXPECT_EQ(s_->Zamkniecie(), TZamkniecie::Pytania);
  s_->PytanieUzytkownika(true);
  EXPECT_FALSE(s_->ZadajZamkniecia());
  s_->PytanieUzytkownika(false);
  s_->PytaniaZamknieciaOdpowiedziane(false);  // Cancel
  EXPECT_EQ(s_->Zamkniecie(), TZamkniecie::Brak);
  Dostarczone();
  EXPECT_EQ(zamknij.count(), 1);
  // Answered so that the window may go.
  ASSERT_TRUE(s_->ZadajZamkniecia());
  s_->PytaniaZamknieciaOdpowiedziane(true);
  EXPECT_EQ(s_->Zamkniecie(), TZamkniecie::Zatwierdzone);

  // With a tick in flight and a question up, the close waits for both.
  s_->PytaniaZamknieciaOdpowiedziane(false);
  QSignalSpy tyk(s_.get(), &TSterownikStacji::WynikTyku);
  Wstrzymaj();
  s_->Tyk();
  ASSERT_TRUE(Zatrzymane());
  s_->PytanieUzytkownika(true);
  EXPECT_FALSE(s_->ZadajZamkniecia());
  Pusc();
  ASSERT_TRUE(Czekaj([&] { return s_->WynikWstrzymany(); }));
  Dostarczone();
  EXPECT_EQ(zamknij.count(), 1);
  s_->PytanieUzytkownika(false);
  ASSERT_TRUE(Czekaj([&] { return zamknij.count() == 2; }));
  EXPECT_EQ(tyk.count(), 1);
}

}  // namespace

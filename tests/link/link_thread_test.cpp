// The link's own thread: jobs run there in the order handed over, each
// completion comes back with its result on the thread that handed it over,
// and destroying the thread's owner drops the jobs not started and runs no
// completion.
#include "link/link_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "link/clock.h"
#include "link/ftdi.h"
#include "link/virtual_panel.h"

namespace {

class WatekLaczaTest : public ::testing::Test {
 protected:
  std::unique_ptr<TWatekLacza> Nowy() {
    auto p = panel_;
    return std::make_unique<TWatekLacza>([p, this] { return std::make_unique<TQAVFTDI>(p, zegar_); });
  }
  // Runs the event loop until `warunek` holds (false after five seconds).
  static bool Czekaj(const std::function<bool()>& warunek) {
    QElapsedTimer t;
    t.start();
    while (!warunek()) {
      if (t.elapsed() > 5000) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
  }

  std::shared_ptr<TVirtualPanel> panel_ = std::make_shared<TVirtualPanel>();
  TManualClock zegar_;
};

TEST_F(WatekLaczaTest, JobsRunInOrderOnTheLinksThreadAndTheirResultsComeBackHere) {
  auto watek = Nowy();
  std::vector<int> kolejnosc;
  std::vector<const QThread*> watkiPracy;
  const QThread* tutaj = QThread::currentThread();
  for (int i = 0; i < 5; ++i) {
    watek->Zlec<int>(
        [i, &watkiPracy](TQAVFTDI& l) {
          watkiPracy.push_back(QThread::currentThread());  // read here only after every completion
          l.Open();
          l.Close();
          return i * 10;
        },
        [&kolejnosc, tutaj](int wynik) {
          EXPECT_EQ(QThread::currentThread(), tutaj);
          kolejnosc.push_back(wynik);
        });
  }
  EXPECT_EQ(watek->Oczekujace(), 5);
  ASSERT_TRUE(Czekaj([&] { return kolejnosc.size() == 5; }));
  EXPECT_EQ(kolejnosc, (std::vector<int>{0, 10, 20, 30, 40}));
  EXPECT_EQ(watek->Oczekujace(), 0);
  for (const QThread* t : watkiPracy) EXPECT_NE(t, tutaj);
  EXPECT_FALSE(panel_->CallThreads().contains(tutaj));
}

TEST_F(WatekLaczaTest, DestroyingTheOwnerWaitsForTheRunningJobDropsTheRestAndRunsNoCompletion) {
  auto watek = Nowy();
  QSemaphore wPracy, dalej;
  std::atomic<int> wykonane{0};
  int zakonczenia = 0;
  watek->Zlec(
      [&](TQAVFTDI& l) {
        l.Open();
        wPracy.release();
        dalej.acquire();  // the running job: on the line while the owner goes
        l.Close();
        ++wykonane;
      },
      [&] { ++zakonczenia; });
  for (int i = 0; i < 3; ++i) watek->Zlec([&](TQAVFTDI&) { ++wykonane; }, [&] { ++zakonczenia; });
  ASSERT_TRUE(wPracy.tryAcquire(1, 5000));
  std::thread pusc([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    dalej.release();
  });
  watek.reset();
  pusc.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(wykonane.load(), 1);
  EXPECT_EQ(zakonczenia, 0);
  EXPECT_FALSE(panel_->IsOpen());
}

TEST_F(WatekLaczaTest, ACompletionMayDestroyTheLinkThatRanIt) {
  auto watek = Nowy();
  bool poZniszczeniu = false;
  watek->Zlec<bool>([](TQAVFTDI& l) { return l.Open() && l.Close(); },
                    [&](bool ok) {
                      EXPECT_TRUE(ok);
                      watek.reset();  // the window closed from inside a completion
                      poZniszczeniu = true;
                    });
  ASSERT_TRUE(Czekaj([&] { return poZniszczeniu; }));
  EXPECT_EQ(watek, nullptr);
}

TEST_F(WatekLaczaTest, ALinkThatCouldNotBeMadeGivesTheJobsPlainResult) {
  TWatekLacza watek([] { return std::unique_ptr<TQAVFTDI>(); });
  int wynik = -1;
  bool koniec = false;
  watek.Zlec<int>([](TQAVFTDI&) { return 7; },
                  [&](int w) {
                    wynik = w;
                    koniec = true;
                  });
  ASSERT_TRUE(Czekaj([&] { return koniec; }));
  EXPECT_EQ(wynik, 0);
}

}  // namespace

// How long the window's thread stays away from its event loop while the
// window talks to the station, measured as a user feels it: a helper thread
// posts a call to the window's thread every millisecond, and the lateness of
// each call when it finally runs is recorded. The longest lateness of each
// situation is compared with one frame (16 ms). The station is the virtual
// one with the 9600-baud line modelled, on the system clock.
//
//   bench_ui_stall [repetitions per situation, default 3]
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/ftdi_driver.h"
#include "link/virtual_panel.h"
#include "tests/common/window_controls.h"

namespace {

constexpr double kKlatkaMs = 16.0;

// Posts a probe to the window's thread every millisecond and keeps the
// longest lateness seen since the last Zeruj().
class TSonda {
 public:
  TSonda() {
    zegar_.start();
    watek_ = std::thread([this] {
      while (!koniec_) {
        const qint64 wyslano = zegar_.nsecsElapsed();
        QMetaObject::invokeMethod(
            qApp,
            [this, wyslano] {
              const qint64 spoznienie = zegar_.nsecsElapsed() - wyslano;
              if (spoznienie > najdluzej_) najdluzej_ = spoznienie;
            },
            Qt::QueuedConnection);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~TSonda() {
    koniec_ = true;
    watek_.join();
  }
  void Zeruj() {
    // Probes still queued from before belong to the previous situation.
    QCoreApplication::processEvents();
    najdluzej_ = 0;
  }
  double NajdluzejMs() const { return static_cast<double>(najdluzej_.load()) / 1e6; }

 private:
  QElapsedTimer zegar_;
  std::atomic<bool> koniec_{false};
  std::atomic<qint64> najdluzej_{0};
  std::thread watek_;
};

// The texts of the message boxes answered in the situation being measured.
QStringList teksty;

// Answers every message box that comes up with the first button of the list
// `wybor` gives at that moment.
class TOdpowiadacz {
 public:
  explicit TOdpowiadacz(std::function<std::vector<QString>()> wybor) : wybor_(std::move(wybor)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return;
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box != ostatni_) {
        ostatni_ = box;
        teksty << box->text();
      }
      for (const QString& nazwa : wybor_()) {
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
          if (b->objectName() == nazwa && b->isVisible()) {
            b->click();
            return;
          }
        }
      }
    });
    timer_.start();
  }

 private:
  std::function<std::vector<QString>()> wybor_;
  QTimer timer_;
  QPointer<QWidget> ostatni_;
};

// Runs the event loop until no exchange holds the link or waits for it, nor
// a question of the user's that leads to one.
void CzekajNaKoniec() {
  QElapsedTimer t;
  t.start();
  while ((Main->Sterownik().Zajety() || Main->Sterownik().Blokada() || Main->Sterownik().PytaniaOtwarte()) &&
         t.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  QCoreApplication::processEvents();
}

void Tyknij() {
  Main->TimerCheckTimer();
  CzekajNaKoniec();
  Okno().TimerCheck->stop();
}

struct TSytuacja {
  const char* nazwa;
  std::function<void(TVirtualPanel&)> przygotuj;  // before the window is made
  std::function<void()> wykonaj;                  // the situation itself
  // What the user was shown at the end; false when it is not the outcome the
  // situation is meant to measure (a read that never connected is no read).
  std::function<bool(QString&)> wynik;
};

bool Powiedziano(int komunikat, const char* opis, QString& wynik) {
  wynik = QString::fromLatin1(opis);
  return teksty.size() == 1 && teksty.first() == Komunikat(komunikat);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int powtorzenia = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("vestino-pro.ini"));
  {
    QFile f(ini);
    if (f.open(QIODevice::WriteOnly)) f.write("[Ves-Pro]\r\nmemstate=1\r\n");
  }
  preferences::SetPathOverride(ini);

  const std::vector<TSytuacja> sytuacje = {
      {"monitor tick, station connected", [](TVirtualPanel&) {}, [] { Tyknij(); },
       [](QString& w) {
         w = QStringLiteral("connected");
         return Main->Sterownik().Polaczony() && Okno().Modul_KRD->isEnabled();
       }},
      {"monitor tick, station silent", [](TVirtualPanel& p) { p.Station.Answers = false; }, [] { Tyknij(); },
       [](QString& w) {
         w = QStringLiteral("no station");
         return !Main->Sterownik().Polaczony() && !Okno().Modul_KRD->isEnabled();
       }},
      {"Read settings", [](TVirtualPanel&) {},
       [] {
         TOdpowiadacz ok([] { return std::vector<QString>{QStringLiteral("OK")}; });
         Main->ButtonOdczytClick();
         CzekajNaKoniec();
       },
       [](QString& w) { return Powiedziano(kom::OdczytPoprawny, "read", w); }},
      {"Write settings", [](TVirtualPanel&) {},
       [] {
         // Each run writes a card the station does not hold yet: a station
         // that holds the window already is told so and gets nothing.
         static int karta = 100;
         Okno().EditKarty[0]->setText(QString::number(++karta));
         // The confirmation (asked once the station has been read) is
         // answered Yes; the offer of a copy afterwards No.
         TOdpowiadacz takNie([] {
           const bool pytanie =
               teksty.size() == 1 && teksty.last().startsWith(Komunikat(kom::UstawieniaZostanaNadpisane));
           return std::vector<QString>{pytanie ? QStringLiteral("Yes") : QStringLiteral("No"),
                                       QStringLiteral("OK")};
         });
         Main->ButtonZapisClick();
         CzekajNaKoniec();
       },
       [](QString& w) {
         // The confirmation is the first box, the outcome the second.
         w = QStringLiteral("written");
         return teksty.size() == 2 && teksty.last() == Komunikat(kom::ZapisPoprawnyZapiszKopie);
       }},
      {"card capture, no card held", [](TVirtualPanel& p) { p.Station.CardAtReader.reset(); },
       [] {
         TOdpowiadacz ok([] { return std::vector<QString>{QStringLiteral("OK")}; });
         Main->Edit00DblClick(Okno().EditKarty[0]);
         CzekajNaKoniec();
       },
       [](QString& w) { return Powiedziano(kom::BladOdczytuKarty, "no card", w); }},
      {"memory view (16 reads)", [](TVirtualPanel&) {},
       [] {
         Okno().ZakladkiOkna->setCurrentWidget(Okno().StronaPamieci);
         CzekajNaKoniec();
         Okno().ZakladkiOkna->setCurrentWidget(Okno().StronaUstawien);
         Okno().TimerCheck->stop();
         CzekajNaKoniec();
       },
       [](QString& w) {
         // Memory 0x00 of a factory station holds 0xA5.
         w = QStringLiteral("grid filled");
         const QTableWidgetItem* item = Okno().SiatkaPamieci->item(1, 1);
         return item && item->text() == QStringLiteral("A5");
       }},
  };

  std::printf("longest time the window's thread stands still, %d runs per situation\n", powtorzenia);
  std::printf("(virtual station, 9600-baud line timing, system clock; goal <= %.0f ms)\n", kKlatkaMs);
  std::printf("%-34s %-12s %14s %10s\n", "situation", "outcome", "longest ms", "goal met");
  TSonda sonda;
  bool wszystkie = true;
  for (const TSytuacja& s : sytuacje) {
    auto panel = std::make_shared<TVirtualPanel>();
    panel->LineTiming = true;
    s.przygotuj(*panel);
    SetDriverSource([panel] { return panel; });
    UtworzOkna();
    Okno().TimerCheck->stop();
    Main->show();
    QCoreApplication::processEvents();
    // Connected first (with the factory password), unless the station is silent.
    Tyknij();

    double najdluzej = 0.0;
    bool wynikDobry = true;
    QString wynik;
    for (int i = 0; i < powtorzenia; ++i) {
      sonda.Zeruj();
      teksty.clear();
      s.wykonaj();
      najdluzej = std::max(najdluzej, sonda.NajdluzejMs());
      wynikDobry = s.wynik(wynik) && wynikDobry;
    }
    ZwolnijOkna();
    // A situation that did not end as it should gives no figure.
    if (!wynikDobry) {
      wszystkie = false;
      std::printf("%-34s %-12s %14s %10s\n", s.nazwa, "WRONG", "-", "-");
      std::fflush(stdout);
      continue;
    }
    const bool dobrze = najdluzej <= kKlatkaMs;
    wszystkie = wszystkie && dobrze;
    std::printf("%-34s %-12s %14.1f %10s\n", s.nazwa, qPrintable(wynik), najdluzej, dobrze ? "yes" : "NO");
    std::fflush(stdout);
  }
  SetDriverSource({});
  preferences::SetPathOverride(QString());
  std::printf("every situation within one frame: %s\n", wszystkie ? "yes" : "no");
  return 0;
}

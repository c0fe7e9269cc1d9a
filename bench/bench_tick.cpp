// How long one tick of the connection monitor takes from its start until the
// window has its outcome (the exchange runs on the link's thread), in each outcome, against the virtual
// station with the 9600-baud line modelled and the system clock. The baseline is the exchange the protocol
// itself needs: the pauses, the bytes' time on the wire and the read timeouts. The open with reset and purge
// costs nothing on the virtual station.
//
//   bench_tick [ticks per outcome, default 10]
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "ini/preferences.h"
#include "link/ftdi_driver.h"
#include "link/virtual_panel.h"
#include "tests/common/window_controls.h"

namespace {

constexpr double kBajtMs = 10.0 * 1000.0 / 9600.0;  // one byte on the wire: start, 8 data, stop bits
constexpr double kPauzaIdentyfikacji = 50.0;        // after the identify frame
constexpr double kPauzaOdczytu = 20.0;              // after a memory-read frame
constexpr double kPauzaRts = 50.0;                  // before the RTS toggle
constexpr double kLimitOdczytu = 200.0;             // read timeout

// Identify: the 18-byte frame goes out and the 6-byte reply comes back within
// the pause (24 bytes on the wire), so the pause decides.
double Identyfikacja() { return std::max(kPauzaIdentyfikacji, (18 + 6) * kBajtMs); }

struct TWariant {
  const char* nazwa;
  std::function<void(TVirtualPanel&)> przygotuj;
  bool bezSterownika;
  double wymaganeMs;  // the protocol's own time for this outcome
};

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int ticks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

  QTemporaryDir dir;
  preferences::SetPathOverride(dir.filePath(QStringLiteral("vestino-pro.ini")));

  const std::vector<TWariant> warianty = {
      {"no driver", [](TVirtualPanel&) {}, true, 0.0},
      {"no cable", [](TVirtualPanel& p) { p.Plugged = false; }, false, 0.0},
      {"silent station", [](TVirtualPanel& p) { p.Station.Answers = false; }, false,
       kPauzaIdentyfikacji + kLimitOdczytu + kPauzaRts},
      {"foreign device", [](TVirtualPanel& p) { p.Station.Identity[0] = 1; }, false, Identyfikacja()},
      {"unsupported version",
       [](TVirtualPanel& p) {
         p.Station.Firmware[0] = 0x21;
         p.Station.Firmware[1] = 0x01;
       },
       false, Identyfikacja()},
      // The memory read: 18 bytes out, 18 back; the reply is complete after 36 bytes' time.
      {"connected", [](TVirtualPanel&) {}, false, Identyfikacja() + std::max(kPauzaOdczytu, 36 * kBajtMs)},
  };

  std::printf("one tick of the connection monitor, %d ticks per outcome (virtual station, line timing on)\n",
              ticks);
  std::printf("%-22s %12s %12s %12s %8s\n", "outcome", "required ms", "median ms", "max ms", "ratio");
  double najgorszy = 0.0;
  for (const TWariant& w : warianty) {
    auto panel = std::make_shared<TVirtualPanel>();
    panel->LineTiming = true;
    w.przygotuj(*panel);
    if (w.bezSterownika)
      SetDriverSource([] { return std::shared_ptr<TFtdiDriver>(); });
    else
      SetDriverSource([panel] { return panel; });
    UtworzOkna();
    Okno().TimerCheck->stop();
    Main->show();  // shown, so that the immediate repaints really paint
    QCoreApplication::processEvents();

    // The first tick puts the default password in; it is timed like the others.
    std::vector<double> ms;
    for (int i = 0; i < ticks + 1; ++i) {
      QElapsedTimer t;
      t.start();
      // The tick's exchange runs on the link's thread; it has ended when the
      // window has its outcome and the controller is idle (waited for without polling).
      QEventLoop petla;
      const auto polaczenie =
          QObject::connect(&Main->Sterownik(), &TSterownikStacji::ZmianaStanu, &petla, [&petla] {
            if (!Main->Sterownik().Zajety()) petla.quit();
          });
      const auto tyk = QObject::connect(&Main->Sterownik(), &TSterownikStacji::WynikTyku, &petla, [&petla] {
        QMetaObject::invokeMethod(
            &petla,
            [&petla] {
              if (!Main->Sterownik().Zajety()) petla.quit();
            },
            Qt::QueuedConnection);
      });
      Main->TimerCheckTimer();
      if (Main->Sterownik().Zajety()) petla.exec();
      QObject::disconnect(polaczenie);
      QObject::disconnect(tyk);
      const double e = static_cast<double>(t.nsecsElapsed()) / 1e6;
      Okno().TimerCheck->stop();
      if (i > 0) ms.push_back(e);
      QCoreApplication::processEvents();  // repaints between ticks, as the timer's loop does
    }
    const bool dobrze = w.nazwa != std::string("connected") || Okno().Modul_KRD->isEnabled();
    ZwolnijOkna();

    const double med = Mediana(ms);
    const double max = *std::max_element(ms.begin(), ms.end());
    if (w.wymaganeMs > 0) {
      const double ratio = med / w.wymaganeMs;
      najgorszy = std::max(najgorszy, ratio);
      std::printf("%-22s %12.2f %12.2f %12.2f %8.3f%s\n", w.nazwa, w.wymaganeMs, med, max, ratio,
                  dobrze ? "" : "  (station not connected!)");
    } else {
      // Nothing to wait for: the open fails at once; shown as absolute time.
      std::printf("%-22s %12.2f %12.3f %12.3f %8s\n", w.nazwa, w.wymaganeMs, med, max, "n/a");
    }
  }
  SetDriverSource({});
  preferences::SetPathOverride(QString());
  std::printf("worst ratio (median / required): %.3f (goal <= 1.1)\n", najgorszy);
  return 0;
}

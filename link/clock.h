// The link's one seam for time: the millisecond clock and the pause.
// Tests install a clock whose pause only advances its own time.
#pragma once

#include <QtGlobal>
#include <atomic>

class TLinkClock {
 public:
  virtual ~TLinkClock() = default;
  virtual qint64 NowMs() = 0;        // a monotonic millisecond count
  virtual void SleepMs(int ms) = 0;  // block the calling thread for `ms`
  // Finer steps for the line model (one byte at 9600 baud is 1041.7 us). A clock
  // that only knows milliseconds gets these for free, rounded.
  virtual qint64 NowUs() { return NowMs() * 1000; }
  virtual void SleepUs(qint64 us) {
    if (us > 0) SleepMs(int((us + 999) / 1000));
  }
};

// The system's own monotonic clock (safe to use from any thread).
TLinkClock& SystemLinkClock();
// The clock in use (the system's own unless one was installed). A link takes
// the clock it is given when it is made; this one is only the default.
TLinkClock& LinkClock();
// Installs `clock` (not owned); nullptr restores the system clock.
void SetLinkClock(TLinkClock* clock);

// A clock for tests and simulations: time moves only when someone sleeps or
// calls Advance. The link's thread sleeps on it while a test's thread may
// advance it, so its time is atomic.
class TManualClock : public TLinkClock {
 public:
  qint64 NowMs() override { return nowUs_.load() / 1000; }
  void SleepMs(int ms) override {
    if (ms > 0) nowUs_ += qint64(ms) * 1000;
  }
  qint64 NowUs() override { return nowUs_.load(); }
  void SleepUs(qint64 us) override {
    if (us > 0) nowUs_ += us;
  }
  void Advance(qint64 ms) { nowUs_ += ms * 1000; }

 private:
  std::atomic<qint64> nowUs_{0};
};

// Installs a clock for the lifetime of this object and restores the previous one.
class TScopedLinkClock {
 public:
  explicit TScopedLinkClock(TLinkClock* clock);
  ~TScopedLinkClock();
  TScopedLinkClock(const TScopedLinkClock&) = delete;
  TScopedLinkClock& operator=(const TScopedLinkClock&) = delete;

 private:
  TLinkClock* previous_;
};

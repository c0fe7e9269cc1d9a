// The link's one seam for time: the millisecond clock and the pause.
// Tests install a clock whose pause only advances its own time.
#pragma once

#include <QtGlobal>

class TLinkClock {
 public:
  virtual ~TLinkClock() = default;
  virtual qint64 NowMs() = 0;        // a monotonic millisecond count
  virtual void SleepMs(int ms) = 0;  // block the calling thread for `ms`
};

// The clock in use (the system's own unless one was installed).
TLinkClock& LinkClock();
// Installs `clock` (not owned); nullptr restores the system clock.
void SetLinkClock(TLinkClock* clock);

// A clock for tests and simulations: time moves only when someone sleeps or calls Advance.
class TManualClock : public TLinkClock {
 public:
  qint64 NowMs() override { return now_; }
  void SleepMs(int ms) override { if (ms > 0) now_ += ms; }
  void Advance(qint64 ms) { now_ += ms; }
 private:
  qint64 now_ = 0;
};

/*
 * Keeps the process-wide default clock in an atomic pointer, where null stands for the steady
 * clock built on first use.
 */
#include "link/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The system's monotonic clock. Pauses sleep until an absolute deadline, so a
// pause does not grow by the time spent computing it.
class TSystemClock : public TLinkClock {
 public:
  qint64 NowMs() override { return NowUs() / 1000; }
  void SleepMs(int ms) override {
    if (ms > 0) SleepUs(qint64(ms) * 1000);
  }
  qint64 NowUs() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
  }
  void SleepUs(qint64 us) override {
    if (us > 0) std::this_thread::sleep_until(Clock::now() + std::chrono::microseconds(us));
  }

 private:
  using Clock = std::chrono::steady_clock;
  // Readings count from construction, so they start near zero.
  Clock::time_point start_ = Clock::now();
};

TSystemClock& SystemClock() {
  static TSystemClock clock;
  return clock;
}

std::atomic<TLinkClock*> installed{nullptr};

}  // namespace

TLinkClock& SystemLinkClock() { return SystemClock(); }

TLinkClock& LinkClock() {
  // Loaded once, so the null test and the dereference see the same pointer even if another thread
  // swaps it.
  TLinkClock* clock = installed.load();
  return clock ? *clock : SystemClock();
}

void SetLinkClock(TLinkClock* clock) { installed.store(clock); }

TScopedLinkClock::TScopedLinkClock(TLinkClock* clock) : previous_(installed.exchange(clock)) {}

// Nested scopes must end in reverse order, or a stale pointer is put back.
TScopedLinkClock::~TScopedLinkClock() { installed.store(previous_); }

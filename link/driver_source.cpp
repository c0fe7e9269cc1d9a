/*
 * Makes drivers through a replaceable factory, falling back to the serial driver when none is set.
 */
#include <mutex>

#include "link/ftdi_driver.h"
#include "link/serial_driver.h"

namespace {

std::mutex sourceLock;
DriverSource& Source() {
  static DriverSource source;
  return source;
}

}  // namespace

void SetDriverSource(DriverSource source) {
  std::lock_guard<std::mutex> lock(sourceLock);
  Source() = std::move(source);
}

std::shared_ptr<TFtdiDriver> CreateDriver() {
  DriverSource source;
  {
    std::lock_guard<std::mutex> lock(sourceLock);
    // Copied so the factory runs unlocked and may itself call SetDriverSource.
    source = Source();
  }
  if (source) return source();
  return CreateSerialDriver();
}

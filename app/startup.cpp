#include "app/startup.h"

#include "ini/preferences.h"
#include "link/ftdi_driver.h"
#include "link/serial_driver.h"

void PrzygotujSterownik() {
  const QString port = preferences::SerialPort();
  SetDriverSource([port] { return CreateSerialDriver(port); });
}

// The serial layer: the cable through the operating system's own serial
// driver (Qt SerialPort), offered with the same ten entry points.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "link/ftdi_driver.h"

// The USB product description the cable is found by.
inline const char kCableDescription[] = "VEZORO";

// A serial port as the system lists it: its device and its USB product description.
struct TSerialPortEntry {
  QString SystemLocation;  // "/dev/ttyUSB0"
  QString Description;     // "VEZORO"; empty when the device has none
};

// The serial ports of the system, in the order Qt SerialPort lists them.
std::vector<TSerialPortEntry> SystemSerialPorts();

// A driver on the serial layer. With an empty `devicePath` the cable is found
// by its USB product description among the ports `ports` lists at each open
// (the system's own list unless a test gives another): the first port listed
// with exactly that description is opened. Otherwise that device is opened.
std::shared_ptr<TFtdiDriver> CreateSerialDriver(
    const QString& devicePath = QString(),
    std::function<std::vector<TSerialPortEntry>()> ports = SystemSerialPorts);

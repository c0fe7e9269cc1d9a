// The serial layer: the cable through the operating system's own serial
// driver (Qt SerialPort), offered with the same ten entry points.
#pragma once

#include <QString>
#include <memory>

#include "link/ftdi_driver.h"

// The USB product description the cable is found by.
inline const char kCableDescription[] = "VEZORO";

// A driver on the serial layer. With an empty `devicePath` the cable is found
// by its USB product description; otherwise that device is opened.
std::shared_ptr<TFtdiDriver> CreateSerialDriver(const QString& devicePath = QString());

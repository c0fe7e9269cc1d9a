// The driver the link talks through: the ten entry points of the cable's
// driver with its status convention (0 = success) and the driver's version.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

using FT_STATUS = quint32;
using FT_HANDLE = quint32;

constexpr FT_STATUS FT_OK = 0;
constexpr FT_STATUS FT_INVALID_HANDLE = 1;
constexpr FT_STATUS FT_DEVICE_NOT_FOUND = 2;
constexpr FT_STATUS FT_DEVICE_NOT_OPENED = 3;
constexpr FT_STATUS FT_IO_ERROR = 4;
constexpr FT_STATUS FT_OTHER_ERROR = 18;

constexpr quint32 FT_OPEN_BY_DESCRIPTION = 2;
constexpr quint32 FT_PURGE_RX = 1;
constexpr quint32 FT_PURGE_TX = 2;

// Why the last open failed, in words a user can act on.
enum class TOpenError {
  None,          // the last open succeeded (or none was tried)
  NoDriver,      // no usable driver
  NoDevice,      // no cable, or no device of that name
  NoPermission,  // the device is there but the system refuses to open it
  Other,         // the device is there but cannot be opened or configured as a serial line
};

// The device the last open meant and, when it failed, why.
struct TOpenReport {
  QString Device;  // "/dev/ttyUSB0"; empty when no device was found
  TOpenError Error = TOpenError::None;
  QString Reason;  // the system's reason ("Permission denied"); empty when it gave none
};

class TFtdiDriver {
 public:
  virtual ~TFtdiDriver() = default;

  // The device the last FT_OpenEx opened or tried, and why it failed. A driver
  // that cannot tell returns an empty description.
  virtual TOpenReport LastOpen() const { return {}; }

  // The driver's version as (major << 16) | minor, or nothing when it cannot be told.
  virtual std::optional<quint32> Version() const = 0;
  // Whether the driver offers the entry point of this name ("FT_OpenEx", ...).
  virtual bool HasEntryPoint(const char* name) const = 0;

  virtual FT_STATUS FT_OpenEx(const char* arg, quint32 flags, FT_HANDLE* handle) = 0;
  virtual FT_STATUS FT_Close(FT_HANDLE handle) = 0;
  virtual FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, quint32 bytesToRead, quint32* bytesReturned) = 0;
  virtual FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, quint32 bytesToWrite,
                             quint32* bytesWritten) = 0;
  virtual FT_STATUS FT_SetBaudRate(FT_HANDLE handle, quint32 baudRate) = 0;
  virtual FT_STATUS FT_SetTimeouts(FT_HANDLE handle, quint32 readTimeoutMs, quint32 writeTimeoutMs) = 0;
  virtual FT_STATUS FT_ResetDevice(FT_HANDLE handle) = 0;
  virtual FT_STATUS FT_Purge(FT_HANDLE handle, quint32 mask) = 0;
  virtual FT_STATUS FT_SetRts(FT_HANDLE handle) = 0;
  virtual FT_STATUS FT_ClrRts(FT_HANDLE handle) = 0;
};

// The one place the link takes its driver from. The default source is the
// serial layer (the cable); the program's demo mode, the command-line tool and
// the tests install another. A source returning nullptr means "no driver".
using DriverSource = std::function<std::shared_ptr<TFtdiDriver>()>;
void SetDriverSource(DriverSource source);  // an empty function restores the default
std::shared_ptr<TFtdiDriver> CreateDriver();

#include "link/serial_driver.h"

#include <QtSerialPort/qtserialportversion.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <cerrno>
#include <cstring>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

#include "link/ftdi.h"

namespace {

// The cable through the operating system's serial driver. Everything blocks and
// waits on the port itself, so no event loop needs to run. Waiting is real time:
// the bytes come from real hardware (or a pseudo-terminal), not from a model.
class TSerialDriver : public TFtdiDriver {
 public:
  TSerialDriver(const QString& devicePath, std::function<std::vector<TSerialPortEntry>()> ports)
      : path_(devicePath), ports_(std::move(ports)) {}
  ~TSerialDriver() override {
    if (port_) port_->close();
  }

  // The version of the Qt SerialPort library this layer was built with.
  std::optional<quint32> Version() const override {
    return quint32(((QTSERIALPORT_VERSION >> 16) & 0xFF) << 16) | quint32((QTSERIALPORT_VERSION >> 8) & 0xFF);
  }

  TOpenReport LastOpen() const override { return lastOpen_; }

  bool HasEntryPoint(const char* name) const override {
    for (const char* known : kFtdiEntryPoints)
      if (name && std::strcmp(name, known) == 0) return true;
    return false;
  }

  FT_STATUS FT_OpenEx(const char* arg, quint32 flags, FT_HANDLE* handle) override {
    if (flags != FT_OPEN_BY_DESCRIPTION || !arg) return FT_OTHER_ERROR;
    if (port_) return FT_DEVICE_NOT_OPENED;  // one user at a time
    lastOpen_ = {};
    auto port = std::make_unique<QSerialPort>();
    if (!path_.isEmpty()) {
      port->setPortName(path_);
      lastOpen_.Device = path_;
    } else {
      const QString wanted = QString::fromLatin1(arg);
      bool found = false;
      for (const TSerialPortEntry& info : ports_ ? ports_() : std::vector<TSerialPortEntry>()) {
        if (info.Description == wanted) {
          port->setPortName(info.SystemLocation);
          lastOpen_.Device = info.SystemLocation;
          found = true;
          break;
        }
      }
      if (!found) {
        lastOpen_.Error = TOpenError::NoDevice;
        lastOpen_.Reason = QStringLiteral("no device with the description \"%1\"").arg(wanted);
        return FT_DEVICE_NOT_FOUND;
      }
    }
    KeepLinesOnClose(port->portName());
    if (!port->open(QIODevice::ReadWrite)) {
      ZapamietajBlad(*port);
      return port->error() == QSerialPort::DeviceNotFoundError ? FT_DEVICE_NOT_FOUND : FT_DEVICE_NOT_OPENED;
    }
    port_ = std::move(port);
    if (!LineDefaults()) {
      ZapamietajBlad(*port_);
      if (lastOpen_.Error == TOpenError::None) lastOpen_.Error = TOpenError::Other;
      port_->close();
      port_.reset();
      return FT_IO_ERROR;
    }
    RestoreLines();
    handle_ = nextHandle_++;
    if (nextHandle_ == 0) nextHandle_ = 1;
    if (handle) *handle = handle_;
    return FT_OK;
  }

  FT_STATUS FT_Close(FT_HANDLE handle) override {
    if (!Valid(handle)) return FT_INVALID_HANDLE;
    port_->close();
    port_.reset();
    return FT_OK;
  }

  FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, quint32 bytesToRead, quint32* bytesReturned) override {
    if (bytesReturned) *bytesReturned = 0;
    if (!Valid(handle)) return FT_INVALID_HANDLE;
    QElapsedTimer timer;
    timer.start();
    while (port_->bytesAvailable() < qint64(bytesToRead)) {
      const qint64 remaining = qint64(readTimeoutMs_) - timer.elapsed();
      if (remaining <= 0) break;
      if (!port_->waitForReadyRead(int(remaining))) {
        if (port_->error() == QSerialPort::TimeoutError) {
          port_->clearError();
          break;
        }
        if (port_->error() != QSerialPort::NoError) return FT_IO_ERROR;
      }
    }
    const qint64 got = port_->read(static_cast<char*>(buffer), bytesToRead);
    if (got < 0) return FT_IO_ERROR;
    if (bytesReturned) *bytesReturned = quint32(got);
    return FT_OK;
  }

  FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, quint32 bytesToWrite,
                     quint32* bytesWritten) override {
    if (bytesWritten) *bytesWritten = 0;
    if (!Valid(handle)) return FT_INVALID_HANDLE;
    if (port_->write(static_cast<const char*>(buffer), bytesToWrite) != qint64(bytesToWrite))
      return FT_IO_ERROR;
    QElapsedTimer timer;
    timer.start();
    while (port_->bytesToWrite() > 0) {
      const qint64 remaining = qint64(writeTimeoutMs_) - timer.elapsed();
      if (remaining <= 0) break;
      if (!port_->waitForBytesWritten(int(remaining))) {
        if (port_->error() == QSerialPort::TimeoutError) {
          port_->clearError();
          break;
        }
        if (port_->error() != QSerialPort::NoError) return FT_IO_ERROR;
      }
    }
    const qint64 unsent = port_->bytesToWrite();
    // What did not go out within the write timeout is not sent at all.
    if (unsent > 0) port_->clear(QSerialPort::Output);
    if (bytesWritten) *bytesWritten = quint32(qint64(bytesToWrite) - unsent);
    return FT_OK;
  }

  FT_STATUS FT_SetBaudRate(FT_HANDLE handle, quint32 baudRate) override {
    if (!Valid(handle)) return FT_INVALID_HANDLE;
    return port_->setBaudRate(qint32(baudRate)) ? FT_OK : FT_IO_ERROR;
  }

  FT_STATUS FT_SetTimeouts(FT_HANDLE handle, quint32 readTimeoutMs, quint32 writeTimeoutMs) override {
    if (!Valid(handle)) return FT_INVALID_HANDLE;
    readTimeoutMs_ = readTimeoutMs;
    writeTimeoutMs_ = writeTimeoutMs;
    return FT_OK;
  }

  FT_STATUS FT_ResetDevice(FT_HANDLE handle) override {
    if (!Valid(handle)) return FT_INVALID_HANDLE;
    if (!port_->clear(QSerialPort::AllDirections)) return FT_IO_ERROR;
    return LineDefaults() ? FT_OK : FT_IO_ERROR;
  }

  FT_STATUS FT_Purge(FT_HANDLE handle, quint32 mask) override {
    if (!Valid(handle)) return FT_INVALID_HANDLE;
    QSerialPort::Directions directions;
    if (mask & FT_PURGE_RX) directions |= QSerialPort::Input;
    if (mask & FT_PURGE_TX) directions |= QSerialPort::Output;
    if (directions == QSerialPort::Directions()) return FT_OK;
    return port_->clear(directions) ? FT_OK : FT_IO_ERROR;
  }

  FT_STATUS FT_SetRts(FT_HANDLE handle) override { return SetRts(handle, true); }

  FT_STATUS FT_ClrRts(FT_HANDLE handle) override { return SetRts(handle, false); }

 private:
  bool Valid(FT_HANDLE handle) const { return port_ && port_->isOpen() && handle == handle_; }

  FT_STATUS SetRts(FT_HANDLE handle, bool level) {
    if (!Valid(handle)) return FT_INVALID_HANDLE;
    if (!port_->setRequestToSend(level)) return FT_IO_ERROR;
    rts_ = level;
    return FT_OK;
  }

  // Closing the device must not drop RTS and DTR (the terminal's "hang up on
  // close"), or every round of open and close would pulse both lines. Cleared
  // before the port is opened: the port puts back the settings it found at
  // its open when it closes, so they must already lack it then.
  static void KeepLinesOnClose(const QString& portName) {
#ifdef Q_OS_UNIX
    const QString device =
        portName.startsWith(QLatin1Char('/')) ? portName : QStringLiteral("/dev/") + portName;
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;  // the port's own open tells why
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0 && (tio.c_cflag & HUPCL)) {
      tio.c_cflag &= ~tcflag_t(HUPCL);
      ::tcsetattr(fd, TCSANOW, &tio);
    }
    ::close(fd);
#else
    Q_UNUSED(portName);
#endif
  }

  // The operating system raises RTS and DTR on every open. Put them back to
  // the levels they had: RTS as the link last set it, DTR as the first open
  // left it (the link never sets DTR). A device without modem lines (a
  // pseudo-terminal) refuses this; the open stands all the same.
  void RestoreLines() {
    if (rts_ && port_->isRequestToSend() != *rts_) port_->setRequestToSend(*rts_);
    if (!dtr_) {
      dtr_ = port_->isDataTerminalReady();
    } else if (port_->isDataTerminalReady() != *dtr_) {
      port_->setDataTerminalReady(*dtr_);
    }
    port_->clearError();
  }

  // 9600 baud, 8 data bits, no parity, one stop bit, no flow control.
  bool LineDefaults() {
    return port_->setBaudRate(QSerialPort::Baud9600) && port_->setDataBits(QSerialPort::Data8) &&
           port_->setParity(QSerialPort::NoParity) && port_->setStopBits(QSerialPort::OneStop) &&
           port_->setFlowControl(QSerialPort::NoFlowControl);
  }

  // What the system said when `port` would not open (or not be configured).
  void ZapamietajBlad(const QSerialPort& port) {
    switch (port.error()) {
      case QSerialPort::DeviceNotFoundError: lastOpen_.Error = TOpenError::NoDevice; break;
      case QSerialPort::PermissionError:
        // The same error stands for a device another program holds; only a
        // device this user may not read and write is a matter of rights.
        lastOpen_.Error =
            ::access(QFile::encodeName(lastOpen_.Device).constData(), R_OK | W_OK) != 0 && errno == EACCES
                ? TOpenError::NoPermission
                : TOpenError::Other;
        break;
      default: lastOpen_.Error = TOpenError::Other; break;
    }
    lastOpen_.Reason = port.errorString();
  }

  QString path_;
  std::function<std::vector<TSerialPortEntry>()> ports_;
  TOpenReport lastOpen_;
  std::unique_ptr<QSerialPort> port_;
  FT_HANDLE handle_ = 0;
  FT_HANDLE nextHandle_ = 1;
  quint32 readTimeoutMs_ = 0;
  quint32 writeTimeoutMs_ = 0;
  std::optional<bool> rts_;  // the RTS level the link last set, none before its first
  std::optional<bool> dtr_;  // the DTR level of the first open
};

}  // namespace

std::vector<TSerialPortEntry> SystemSerialPorts() {
  std::vector<TSerialPortEntry> ports;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    ports.push_back({info.systemLocation(), info.description()});
  return ports;
}

std::shared_ptr<TFtdiDriver> CreateSerialDriver(const QString& devicePath,
                                                std::function<std::vector<TSerialPortEntry>()> ports) {
  return std::make_shared<TSerialDriver>(devicePath, std::move(ports));
}

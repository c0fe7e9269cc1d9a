// The virtual panel: a door station simulated byte by byte, and a driver that
// reaches it as if through the cable. It serves the program's demo mode, the
// command-line tool's --demo, the tests and the benchmarks.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "link/ftdi_driver.h"

// The station: 256 bytes of memory, its identity and firmware bytes, the card
// reader, and the answers it gives to request frames.
class TVirtualStation {
 public:
  TVirtualStation();  // factory content

  static std::array<quint8, 256> FactoryMemory();

  std::array<quint8, 256> Memory{};
  quint8 Identity[2] = {0, 0};     // identify reply bytes 1 and 2 (both zero for this station)
  quint8 Firmware[2] = {0x05, 0};  // identify reply bytes 3 and 4
  bool Answers = true;             // false: a silent station

  // A card held to the reader: the next capture answers with these four bytes
  // (most significant first). Nothing: no card, the capture gets no answer.
  std::optional<quint32> CardAtReader;

  QString Password() const;  // the four digits stored at 0x01..0x02
  void SetPassword(const QString& digits);

  // Handles one request as the station does: the start byte, the check byte
  // and (for commands 4, 5 and 6) the password are verified; a frame that
  // fails any of them gets no reply. Returns the reply bytes (possibly none).
  QByteArray Handle(const QByteArray& frame);
};

// The driver in front of the station. Every fault can be switched on and off
// between exchanges.
class TVirtualPanel : public TFtdiDriver {
 public:
  TVirtualPanel();

  TVirtualStation Station;

  // The cable.
  bool Plugged = true;                          // open by description finds "VEZORO"
  std::optional<quint32> DriverVersion = 0x00020000 | 12;  // (major << 16) | minor
  QSet<QString> MissingEntryPoints;             // "FT_Write", ...
  QSet<QString> FailingEntryPoints;             // these return FT_IO_ERROR
  int PullCableAfterFrames = -1;                // after this many frames the cable is gone

  // Replies.
  enum class ReplyFault { None, Silence, ShortReply, WrongMarker };
  ReplyFault Fault = ReplyFault::None;
  QByteArray StrayAfterWrite;                   // bytes the station sends after each write frame

  // The 9600-baud line: when on, every byte costs its time on the wire (on the
  // link's clock) and a read without enough bytes waits out the read timeout.
  bool LineTiming = false;

  // What the station received, frame by frame, and the RTS line.
  std::vector<QByteArray> Frames;
  bool Rts = false;
  int RtsChanges = 0;

  // Memory persistence for the demo mode: 256 bytes as hexadecimal text.
  bool LoadMemory(const QString& path);
  bool SaveMemory(const QString& path) const;

  // TFtdiDriver
  std::optional<quint32> Version() const override;
  bool HasEntryPoint(const char* name) const override;
  FT_STATUS FT_OpenEx(const char* arg, quint32 flags, FT_HANDLE* handle) override;
  FT_STATUS FT_Close(FT_HANDLE handle) override;
  FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, quint32 bytesToRead, quint32* bytesReturned) override;
  FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, quint32 bytesToWrite, quint32* bytesWritten) override;
  FT_STATUS FT_SetBaudRate(FT_HANDLE handle, quint32 baudRate) override;
  FT_STATUS FT_SetTimeouts(FT_HANDLE handle, quint32 readTimeoutMs, quint32 writeTimeoutMs) override;
  FT_STATUS FT_ResetDevice(FT_HANDLE handle) override;
  FT_STATUS FT_Purge(FT_HANDLE handle, quint32 mask) override;
  FT_STATUS FT_SetRts(FT_HANDLE handle) override;
  FT_STATUS FT_ClrRts(FT_HANDLE handle) override;

  bool IsOpen() const { return open_; }

 private:
  bool open_ = false;
  FT_HANDLE handle_ = 0;
  QByteArray rx_;  // bytes waiting to be read by the computer
  quint32 readTimeoutMs_ = 0;
  quint32 writeTimeoutMs_ = 0;
};

// Serves a station over a pseudo-terminal, so that the serial layer can be
// tested end to end. The station answers on a thread of its own.
class TPtyPanel {
 public:
  explicit TPtyPanel(std::shared_ptr<TVirtualStation> station);
  ~TPtyPanel();
  bool Start();                       // false when no pseudo-terminal could be made
  QString DevicePath() const;         // e.g. "/dev/pts/7"
  std::vector<QByteArray> Frames() const;  // what the station received
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

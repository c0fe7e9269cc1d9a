// The virtual panel: a door station simulated byte by byte, and a driver that
// reaches it as if through the cable. It serves the program's demo mode, the
// command-line tool's --demo, the tests and the benchmarks.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;

#include "link/ftdi_driver.h"

// The station: 256 bytes of memory, its identity and firmware bytes, the card
// reader, and the answers it gives to request frames.
//
// Handle(), Password() and SetPassword() take the station's own lock; code that
// touches the public fields while a pseudo-terminal server answers from its
// thread holds Mutex() around that access.
class TVirtualStation {
 public:
  TVirtualStation();  // factory content
  TVirtualStation(const TVirtualStation& other);
  TVirtualStation& operator=(const TVirtualStation& other);

  // Factory memory: password "8396" (the default of stations whose firmware byte 3
  // has a zero high nibble), opening time 5 on a normal relay output, no INPUT
  // delay, codes 1111 / 2222 / 3333 / 1234, every card slot free, 0xA5 at 0x00 and
  // 0xFF in every byte the configuration does not use.
  static std::array<quint8, 256> FactoryMemory();

  std::array<quint8, 256> Memory{};
  quint8 Identity[2] = {0, 0};     // identify reply bytes 1 and 2 (both zero for this station)
  quint8 Firmware[2] = {0x05, 0};  // identify reply bytes 3 and 4
  bool Answers = true;             // false: a silent station

  // What the protocol leaves open about the station's replies, played as the
  // station chooses. The defaults: the XOR of the payload last, every reply
  // at once and whole, no answer to a write.
  enum class LastByte { Xor, Constant, Random };
  LastByte ReplyLastByte = LastByte::Xor;
  quint8 LastByteValue = 0x00;  // Constant: the last byte of every reply
  // A write the station takes is answered with this many bytes (0: never; at
  // most 18): the marker, then the request's bytes 1 to 16 as it received
  // them, then their XOR, cut to this length. Such an echo holds what the
  // write stored and the password, and looks like a reply.
  int WriteAnswerBytes = 0;
  int WriteAnswerDelayMs = 0;  // after the write frame is in
  int ReplyDelayMs = 0;        // every other reply starts this long after its request is in
  int ReplyGapMs = 0;          // > 0: every reply comes in two halves, the second this much later

  // A card held to the reader: every capture answers with these four bytes (most
  // significant first) while it stays there. Nothing: no card, the capture gets
  // no answer.
  std::optional<quint32> CardAtReader;

  QString Password() const;  // the four digits stored at 0x01..0x02
  void SetPassword(const QString& digits);

  // Handles one request as the station does: the start byte, the check byte
  // and (for commands 4, 5 and 6) the password are verified; a frame that
  // fails any of them gets no reply. Returns the reply bytes (possibly none).
  // Identify (0x33): AA id1 id2 fw3 fw4 check. Read (0x35): AA + 16 bytes from
  // the address on (the address counter wraps past 0xFF) + check. Write (0x36):
  // the 8 bytes are stored (bytes past 0xFF are dropped), no reply. Capture
  // (0x34): AA + the card + check, or nothing. Check = XOR of the bytes between
  // the marker and the check byte.
  QByteArray Handle(const QByteArray& frame);
  // What the station will send in answer to `frame`, asked before Handle
  // takes it: the answer to a write it takes (see WriteAnswerBytes), nothing
  // for any other frame.
  QByteArray WriteAnswer(const QByteArray& frame) const;
  // A capture request the station accepted but cannot answer yet: it answers
  // as soon as a card is held to the reader (until the next request comes).
  bool AwaitsCard(const QByteArray& frame) const;

  std::mutex& Mutex() const { return mutex_; }

 private:
  QByteArray Finish(QByteArray reply);  // applies the last-byte rule
  mutable std::mutex mutex_;
  quint32 random_ = 0x2545F491;  // the Random last byte's generator
};

// The driver in front of the station. Every fault can be switched on and off
// between exchanges. All entry points take the driver's lock.
class TVirtualPanel : public TFtdiDriver {
 public:
  TVirtualPanel();
  TVirtualPanel(const TVirtualPanel&) = delete;
  TVirtualPanel& operator=(const TVirtualPanel&) = delete;

  TVirtualStation Station;

  // The cable.
  bool Plugged = true;  // open by description finds "VEZORO"; false: every entry point fails
  std::optional<quint32> DriverVersion = 0x00030002;  // (major << 16) | minor: 3.2, usable
  QSet<QString> MissingEntryPoints;                   // "FT_Write", ...
  QSet<QString> FailingEntryPoints;                   // these return FT_IO_ERROR
  // An open the system refuses although the cable is there (no right to open
  // the device, say): FT_OpenEx fails and reports this description.
  std::optional<TOpenReport> RefusedOpen;
  // Counts down the frames still to come: the frame that brings it to 0 reaches
  // the station, then the cable is gone (Plugged false, the handle dead, the
  // reply lost). 0 pulls it at the next call; -1 never.
  int PullCableAfterFrames = -1;

  // Replies.
  enum class ReplyFault { None, Silence, ShortReply, WrongMarker };
  ReplyFault Fault = ReplyFault::None;  // ShortReply: the first half; WrongMarker: 0x55 in place of 0xAA
  QByteArray StrayAfterWrite;           // bytes the station sends after each write frame
  // A read reply corrupted on its way: these bytes are XORed into the next
  // CorruptReplies read replies (command 0x35) from the marker on; the check
  // byte stays as the station computed it, so a mask whose bytes cancel out
  // over the payload passes the check.
  QByteArray CorruptReply;
  int CorruptReplies = 0;

  // A station that takes a write without storing it. It never answers a
  // write, so nothing on the line shows it.
  int DropWrites = 0;                    // the next this many write frames are not stored
  std::optional<quint8> DropOnceAt;      // the next write to this address is not stored (then cleared)
  std::optional<quint8> NeverStoresRow;  // a write to this address is never stored
  // A station that stores a write with one bit wrong: the next FlipWrites
  // write frames store data byte FlipByte (0..7) with bit FlipBit flipped.
  int FlipWrites = 0;
  int FlipByte = 0;
  int FlipBit = 0;

  // The 9600-baud line: when on, every byte costs its time on the wire (on the
  // link's clock) and a read without enough bytes waits out the read timeout.
  bool LineTiming = false;
  // A cable that hands over what has come as soon as a piece is in, as a USB
  // serial adapter does, instead of waiting for every byte asked for: a read
  // then returns the first piece of a reply that comes in pieces.
  bool HandsOverPieces = false;

  // What the station received, frame by frame, and the RTS line.
  std::vector<QByteArray> Frames;
  bool Rts = false;
  int RtsChanges = 0;
  // Every entry point called, by name, in order (also the failing ones).
  QStringList Calls;
  // The threads the entry points were called from (to tell that the program
  // never talks to the station from its window's thread).
  QSet<const QThread*> CallThreads() const;
  quint32 BaudRate = 0;  // the last rate set

  // Memory persistence for the demo mode: 256 bytes as hexadecimal text
  // (16 lines of 16 bytes). Loading a text that does not hold exactly 256
  // bytes changes nothing and returns false.
  bool LoadMemory(const QString& path);
  bool SaveMemory(const QString& path) const;

  // TFtdiDriver
  std::optional<quint32> Version() const override;
  bool HasEntryPoint(const char* name) const override;
  TOpenReport LastOpen() const override;
  FT_STATUS FT_OpenEx(const char* arg, quint32 flags, FT_HANDLE* handle) override;
  FT_STATUS FT_Close(FT_HANDLE handle) override;
  FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, quint32 bytesToRead, quint32* bytesReturned) override;
  FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, quint32 bytesToWrite,
                     quint32* bytesWritten) override;
  FT_STATUS FT_SetBaudRate(FT_HANDLE handle, quint32 baudRate) override;
  FT_STATUS FT_SetTimeouts(FT_HANDLE handle, quint32 readTimeoutMs, quint32 writeTimeoutMs) override;
  FT_STATUS FT_ResetDevice(FT_HANDLE handle) override;
  FT_STATUS FT_Purge(FT_HANDLE handle, quint32 mask) override;
  FT_STATUS FT_SetRts(FT_HANDLE handle) override;
  FT_STATUS FT_ClrRts(FT_HANDLE handle) override;

  bool IsOpen() const { return open_; }
  int QueuedBytes() const;  // received bytes waiting for the computer (arrived or still on the wire)
  quint32 ReadTimeoutMs() const { return readTimeoutMs_; }
  quint32 WriteTimeoutMs() const { return writeTimeoutMs_; }

 private:
  struct TLineByte {
    quint8 value;
    qint64 atUs;  // when its last bit is in (0 without the line model)
  };
  FT_STATUS Enter(const char* name, FT_HANDLE handle, bool needsHandle);
  void PullCable();
  void Receive(const quint8* bytes, quint32 count, qint64 nowUs);
  void Reply(const QByteArray& bytes, qint64 fromUs, qint64 gapUs = 0);
  void DropArrived(qint64 nowUs);
  QByteArray ApplyFault(QByteArray reply) const;
  // The frame the station really acts on: a write as a faulty station stores
  // it, or nothing for a write it drops.
  std::optional<QByteArray> AsStored(const QByteArray& frame);

  mutable std::mutex mutex_;
  bool open_ = false;
  TOpenReport lastOpen_;
  FT_HANDLE handle_ = 0;
  FT_HANDLE nextHandle_ = 0x100;
  std::deque<TLineByte> rx_;   // bytes on their way to, or waiting for, the computer
  QByteArray request_;         // request bytes the station holds until a frame is whole
  QByteArray pendingCapture_;  // a capture waiting for a card
  qint64 txFreeUs_ = 0;        // the computer-to-station wire is busy until then
  qint64 rxFreeUs_ = 0;        // the station-to-computer wire is busy until then
  quint32 readTimeoutMs_ = 0;
  quint32 writeTimeoutMs_ = 0;
  QSet<const QThread*> callThreads_;
};

// Serves a station over a pseudo-terminal, so that the serial layer can be
// tested end to end. The station answers on a thread of its own.
class TPtyPanel {
 public:
  explicit TPtyPanel(std::shared_ptr<TVirtualStation> station);
  ~TPtyPanel();
  bool Start();                            // false when no pseudo-terminal could be made
  QString DevicePath() const;              // e.g. "/dev/pts/7"
  std::vector<QByteArray> Frames() const;  // what the station received
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

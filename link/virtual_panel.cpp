#include "link/virtual_panel.h"

#include <QFile>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstring>

#include "link/clock.h"
#include "link/file_guard.h"
#include "link/ftdi.h"
#include "link/protocol.h"
#include "link/serial_driver.h"

using namespace protokol;

// ---------------------------------------------------------------------------
// The station

namespace {

constexpr int kFrame = int(kDlugoscRamki);

quint8 Xor(const QByteArray& bytes, int from, int to) {
  return Suma(reinterpret_cast<const quint8*>(bytes.constData()), from, to);
}

// A reply: the marker, the payload, and the XOR of the payload.
QByteArray MakeReply(const QByteArray& payload) {
  QByteArray reply;
  reply.append(char(kZnacznikOdpowiedzi));
  reply.append(payload);
  reply.append(char(Xor(reply, 1, int(reply.size()) - 1)));
  return reply;
}

// Whether the request carries the password stored at `memory`.
bool HasloZgodne(const QByteArray& frame, const std::array<quint8, 256>& memory) {
  return quint8(frame[kPozycjaHasla]) == memory[kAdresHasla] &&
         quint8(frame[kPozycjaHasla + 1]) == memory[kAdresHasla + 1];
}

}  // namespace

std::array<quint8, 256> TVirtualStation::FactoryMemory() {
  std::array<quint8, 256> m;
  m.fill(kPustyBajt);
  m[0x00] = kFabrycznyBajt0;
  PackDigits(QString::fromLatin1(kHasloFabryczneStare), &m[kAdresHasla], &m[kAdresHasla + 1]);
  m[kAdresUstawien] = kFabryczneUstawienia;
  m[kAdresOpoznienia] = 0x00;
  for (size_t i = 0; i < kKodyFabryczne.size(); ++i)
    PackDigits(QString::fromLatin1(kKodyFabryczne[i]), &m[kAdresKodow + 2 * i], &m[kAdresKodow + 2 * i + 1]);
  return m;
}

TVirtualStation::TVirtualStation() : Memory(FactoryMemory()) {}

TVirtualStation::TVirtualStation(const TVirtualStation& other) { *this = other; }

TVirtualStation& TVirtualStation::operator=(const TVirtualStation& other) {
  if (this == &other) return *this;
  std::scoped_lock lock(mutex_, other.mutex_);
  Memory = other.Memory;
  std::memcpy(Identity, other.Identity, sizeof Identity);
  std::memcpy(Firmware, other.Firmware, sizeof Firmware);
  Answers = other.Answers;
  CardAtReader = other.CardAtReader;
  ReplyLastByte = other.ReplyLastByte;
  LastByteValue = other.LastByteValue;
  WriteAnswerBytes = other.WriteAnswerBytes;
  WriteAnswerDelayMs = other.WriteAnswerDelayMs;
  ReplyDelayMs = other.ReplyDelayMs;
  ReplyGapMs = other.ReplyGapMs;
  random_ = other.random_;
  return *this;
}

QString TVirtualStation::Password() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ByteToHexSwapped(Memory[kAdresHasla]) + ByteToHexSwapped(Memory[kAdresHasla + 1]);
}

void TVirtualStation::SetPassword(const QString& digits) {
  std::lock_guard<std::mutex> lock(mutex_);
  PackDigits(digits, &Memory[kAdresHasla], &Memory[kAdresHasla + 1]);
}

QByteArray TVirtualStation::Handle(const QByteArray& frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Answers) return {};
  if (frame.size() != kFrame || quint8(frame[0]) != kPoczatekRamki) return {};
  if (Xor(frame, 1, kPozycjaSumy - 1) != quint8(frame[kPozycjaSumy])) return {};
  const quint8 command = quint8(frame[kPozycjaRozkazu]);
  const quint8 address = quint8(frame[kPozycjaAdresu]);
  if (command == kIdentyfikacja) {
    QByteArray payload;
    payload.append(char(Identity[0]));
    payload.append(char(Identity[1]));
    payload.append(char(Firmware[0]));
    payload.append(char(Firmware[1]));
    return Finish(MakeReply(payload));
  }
  if (command != kOdczytKarty && command != kOdczytWiersza && command != kZapis) return {};
  // The installer password guards every memory and card command.
  if (!HasloZgodne(frame, Memory)) return {};
  switch (command) {
    case kOdczytKarty: {
      if (!CardAtReader) return {};
      const quint32 card = *CardAtReader;
      QByteArray payload;
      for (int shift = 24; shift >= 0; shift -= 8) payload.append(char(quint8(card >> shift)));
      return Finish(MakeReply(payload));
    }
    case kOdczytWiersza: {
      QByteArray payload;
      for (int i = 0; i < kBajtowWWierszu; ++i) payload.append(char(Memory[quint8(address + i)]));
      return Finish(MakeReply(payload));
    }
    default: {  // kZapis
      for (int i = 0; i < kDanychWZapisie; ++i)
        if (address + i < kRozmiarPamieci) Memory[address + i] = quint8(frame[kPozycjaDanych + i]);
      return {};
    }
  }
}

QByteArray TVirtualStation::Finish(QByteArray reply) {
  switch (ReplyLastByte) {
    case LastByte::Xor: break;
    case LastByte::Constant: reply[reply.size() - 1] = char(LastByteValue); break;
    case LastByte::Random:
      random_ ^= random_ << 13;
      random_ ^= random_ >> 17;
      random_ ^= random_ << 5;
      reply[reply.size() - 1] = char(quint8(random_ >> 11));
      break;
  }
  return reply;
}

QByteArray TVirtualStation::WriteAnswer(const QByteArray& frame) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (WriteAnswerBytes <= 0 || !Answers || frame.size() != kFrame || quint8(frame[0]) != kPoczatekRamki ||
      quint8(frame[kPozycjaRozkazu]) != kZapis ||
      Xor(frame, 1, kPozycjaSumy - 1) != quint8(frame[kPozycjaSumy]) || !HasloZgodne(frame, Memory))
    return {};
  QByteArray echo;
  echo.append(char(kZnacznikOdpowiedzi));
  echo.append(frame.mid(1, kPozycjaSumy - 1));
  echo.append(char(Xor(echo, 1, int(echo.size()) - 1)));
  return echo.left(std::min(WriteAnswerBytes, kFrame));
}

bool TVirtualStation::AwaitsCard(const QByteArray& frame) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return Answers && !CardAtReader && frame.size() == kFrame && quint8(frame[0]) == kPoczatekRamki &&
         Xor(frame, 1, kPozycjaSumy - 1) == quint8(frame[kPozycjaSumy]) &&
         quint8(frame[kPozycjaRozkazu]) == kOdczytKarty && HasloZgodne(frame, Memory);
}

// ---------------------------------------------------------------------------
// The driver in front of it
//
// The line model (LineTiming on). A byte is 10 bits (start, 8 data, stop) at
// 9600 baud: 3125/3 us. Each direction is one wire that carries one byte after
// the other. FT_Write hands its bytes to the cable at once, as the chip's
// transmit buffer does; they reach the station one by one from the moment the
// wire is free. The station answers the moment the last byte of a frame is in,
// and its answer takes the same time per byte on the way back. FT_Read returns
// at once when the bytes asked for have arrived; otherwise it waits (on the
// link's clock) until the last of them arrives, or the read timeout if they do
// not all arrive within it, and returns what has arrived by then. Without the
// line model every byte is there at once, and a read that finds fewer bytes
// than asked for still waits out the read timeout, as a cable does.
//
// What the station chooses (TVirtualStation) comes on top, on the link's
// clock with or without the line model: a reply that starts late, a reply in
// two halves, the late answer to a write. Every reply waits for the one
// before it on the same wire, so bytes never change their order. A cable
// that hands over pieces (HandsOverPieces) returns from a read as soon as the
// first piece of what is waiting has arrived.

namespace {

// Time for `n` bytes on the wire, rounded up to whole microseconds.
qint64 WireUs(qint64 n) { return (n * 10 * 1000000 + 9599) / 9600; }

// Bytes further apart than this belong to different pieces.
constexpr qint64 kPieceGapUs = 2000;

}  // namespace

TVirtualPanel::TVirtualPanel() = default;

void TVirtualPanel::PullCable() {
  Plugged = false;
  open_ = false;
  PullCableAfterFrames = -1;
  rx_.clear();
  request_.clear();
  pendingCapture_.clear();
}

FT_STATUS TVirtualPanel::Enter(const char* name, FT_HANDLE handle, bool needsHandle) {
  Calls.append(QString::fromLatin1(name));
  callThreads_.insert(QThread::currentThread());
  if (PullCableAfterFrames == 0) PullCable();
  if (MissingEntryPoints.contains(QString::fromLatin1(name))) return FT_OTHER_ERROR;
  if (FailingEntryPoints.contains(QString::fromLatin1(name))) return FT_IO_ERROR;
  if (!Plugged) return needsHandle ? FT_IO_ERROR : FT_DEVICE_NOT_FOUND;
  if (needsHandle && (!open_ || handle != handle_)) return FT_INVALID_HANDLE;
  return FT_OK;
}

QSet<const QThread*> TVirtualPanel::CallThreads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return callThreads_;
}

std::optional<quint32> TVirtualPanel::Version() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return DriverVersion;
}

bool TVirtualPanel::HasEntryPoint(const char* name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const QString n = QString::fromLatin1(name);
  if (MissingEntryPoints.contains(n)) return false;
  for (const char* known : kFtdiEntryPoints)
    if (n == QLatin1String(known)) return true;
  return false;
}

TOpenReport TVirtualPanel::LastOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastOpen_;
}

FT_STATUS TVirtualPanel::FT_OpenEx(const char* arg, quint32 flags, FT_HANDLE* handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  lastOpen_ = {QString(), TOpenError::NoDevice, QString()};
  if (FT_STATUS s = Enter("FT_OpenEx", 0, false); s != FT_OK) return s;
  if (flags != FT_OPEN_BY_DESCRIPTION || !arg || std::strcmp(arg, kCableDescription) != 0)
    return FT_DEVICE_NOT_FOUND;
  if (RefusedOpen) {
    lastOpen_ = *RefusedOpen;
    return FT_DEVICE_NOT_OPENED;
  }
  lastOpen_ = {QStringLiteral("virtual station"), TOpenError::Other, QStringLiteral("in use")};
  if (open_) return FT_DEVICE_NOT_OPENED;  // one user at a time
  lastOpen_.Error = TOpenError::None;
  lastOpen_.Reason.clear();
  open_ = true;
  handle_ = nextHandle_++;
  if (handle) *handle = handle_;
  return FT_OK;
}

FT_STATUS TVirtualPanel::FT_Close(FT_HANDLE handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (FT_STATUS s = Enter("FT_Close", handle, true); s != FT_OK) return s;
  open_ = false;
  return FT_OK;
}

void TVirtualPanel::Reply(const QByteArray& bytes, qint64 fromUs, qint64 gapUs) {
  if (bytes.isEmpty()) return;
  // One wire: a reply starts once the one before it has been sent, and the
  // bytes keep their order whatever their delays.
  const qsizetype half = gapUs > 0 ? bytes.size() / 2 : bytes.size();
  qint64 start = std::max(fromUs, rxFreeUs_);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (i == half) start = std::max(fromUs + gapUs, rxFreeUs_);
    const qint64 at = LineTiming ? start + WireUs(i - (i < half ? 0 : half) + 1) : start;
    rx_.push_back({quint8(bytes[i]), at});
    rxFreeUs_ = at;
  }
}

void TVirtualPanel::Receive(const quint8* bytes, quint32 count, qint64 nowUs) {
  const qint64 start = LineTiming ? std::max(nowUs, txFreeUs_) : nowUs;
  for (quint32 i = 0; i < count; ++i) {
    request_.append(char(bytes[i]));
    if (request_.size() < kFrame) continue;
    const QByteArray frame = request_;
    request_.clear();
    const qint64 inAt = LineTiming ? start + WireUs(i + 1) : start;
    Frames.push_back(frame);
    const bool lastBeforePull = PullCableAfterFrames > 0 && --PullCableAfterFrames == 0;
    pendingCapture_ = Station.AwaitsCard(frame) ? frame : QByteArray();
    const std::optional<QByteArray> stored = AsStored(frame);
    const QByteArray answer = stored ? Station.WriteAnswer(*stored) : QByteArray();
    QByteArray reply = stored ? ApplyFault(Station.Handle(*stored)) : QByteArray();
    if (quint8(frame[kPozycjaRozkazu]) == kOdczytWiersza && CorruptReplies > 0 && !reply.isEmpty()) {
      --CorruptReplies;
      for (int j = 0; j < CorruptReply.size() && j < reply.size(); ++j)
        reply[j] = char(reply[j] ^ CorruptReply[j]);
    }
    if (quint8(frame[kPozycjaRozkazu]) == kZapis) reply.append(StrayAfterWrite);
    qint64 delayMs = 0, gapMs = 0, answerDelayMs = 0;
    {
      std::lock_guard<std::mutex> stationLock(Station.Mutex());
      delayMs = Station.ReplyDelayMs;
      gapMs = Station.ReplyGapMs;
      answerDelayMs = Station.WriteAnswerDelayMs;
    }
    Reply(reply, inAt + delayMs * 1000, gapMs * 1000);
    Reply(answer, inAt + answerDelayMs * 1000);
    if (lastBeforePull) {
      PullCable();
      return;
    }
  }
  if (LineTiming) txFreeUs_ = start + WireUs(count);
}

std::optional<QByteArray> TVirtualPanel::AsStored(const QByteArray& frame) {
  if (quint8(frame[kPozycjaRozkazu]) != kZapis) return frame;
  if (NeverStoresRow && quint8(frame[kPozycjaAdresu]) == *NeverStoresRow) return std::nullopt;
  if (DropOnceAt && quint8(frame[kPozycjaAdresu]) == *DropOnceAt) {
    DropOnceAt.reset();
    return std::nullopt;
  }
  if (DropWrites > 0) {
    --DropWrites;
    return std::nullopt;
  }
  if (FlipWrites > 0 && FlipByte >= 0 && FlipByte < kDanychWZapisie) {
    --FlipWrites;
    // The station took the frame as sent (its check byte was right) and
    // stored one bit wrong: the check is made again over the changed byte so
    // that Handle stores it.
    QByteArray f = frame;
    f[kPozycjaDanych + FlipByte] = char(quint8(f[kPozycjaDanych + FlipByte]) ^ quint8(1u << (FlipBit & 7)));
    f[kPozycjaSumy] = char(Xor(f, 1, kPozycjaSumy - 1));
    return f;
  }
  return frame;
}

QByteArray TVirtualPanel::ApplyFault(QByteArray reply) const {
  switch (Fault) {
    case ReplyFault::None: break;
    case ReplyFault::Silence: reply.clear(); break;
    case ReplyFault::ShortReply: reply.truncate(reply.size() / 2); break;
    case ReplyFault::WrongMarker:
      if (!reply.isEmpty()) reply[0] = char(kPoczatekRamki);
      break;
  }
  return reply;
}

FT_STATUS TVirtualPanel::FT_Write(FT_HANDLE handle, const void* buffer, quint32 bytesToWrite,
                                  quint32* bytesWritten) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (bytesWritten) *bytesWritten = 0;
  if (FT_STATUS s = Enter("FT_Write", handle, true); s != FT_OK) return s;
  Receive(static_cast<const quint8*>(buffer), bytesToWrite, LinkClock().NowUs());
  if (bytesWritten) *bytesWritten = bytesToWrite;
  return FT_OK;
}

FT_STATUS TVirtualPanel::FT_Read(FT_HANDLE handle, void* buffer, quint32 bytesToRead,
                                 quint32* bytesReturned) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (bytesReturned) *bytesReturned = 0;
  if (FT_STATUS s = Enter("FT_Read", handle, true); s != FT_OK) return s;
  TLinkClock& clock = LinkClock();
  const qint64 now = clock.NowUs();
  if (!pendingCapture_.isEmpty() && Station.CardAtReader) {
    // The card came while the station held the capture request.
    Reply(ApplyFault(Station.Handle(pendingCapture_)), now);
    pendingCapture_.clear();
  }
  const qint64 deadline = now + qint64(readTimeoutMs_) * 1000;
  const size_t want = bytesToRead;
  qint64 until = now;  // the moment the read returns
  if (want > 0) {
    if (HandsOverPieces && !rx_.empty() && rx_.front().atUs <= deadline) {
      // The first piece: the bytes that follow the first one closely.
      size_t last = 0;
      while (last + 1 < std::min(want, rx_.size()) && rx_[last + 1].atUs - rx_[last].atUs <= kPieceGapUs)
        ++last;
      until = std::max(now, rx_[last].atUs);
    } else if (rx_.size() >= want && rx_[want - 1].atUs <= deadline) {
      until = std::max(now, rx_[want - 1].atUs);
    } else {
      until = deadline;
    }
  }
  if (until > now) clock.SleepUs(until - now);
  quint8* out = static_cast<quint8*>(buffer);
  quint32 n = 0;
  while (n < bytesToRead && !rx_.empty() && rx_.front().atUs <= until) {
    out[n++] = rx_.front().value;
    rx_.pop_front();
  }
  if (bytesReturned) *bytesReturned = n;
  return FT_OK;
}

FT_STATUS TVirtualPanel::FT_SetBaudRate(FT_HANDLE handle, quint32 baudRate) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (FT_STATUS s = Enter("FT_SetBaudRate", handle, true); s != FT_OK) return s;
  BaudRate = baudRate;
  return FT_OK;
}

FT_STATUS TVirtualPanel::FT_SetTimeouts(FT_HANDLE handle, quint32 readTimeoutMs, quint32 writeTimeoutMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (FT_STATUS s = Enter("FT_SetTimeouts", handle, true); s != FT_OK) return s;
  readTimeoutMs_ = readTimeoutMs;
  writeTimeoutMs_ = writeTimeoutMs;
  return FT_OK;
}

void TVirtualPanel::DropArrived(qint64 nowUs) {
  // Bytes still on the wire arrive after the purge.
  while (!rx_.empty() && rx_.front().atUs <= nowUs) rx_.pop_front();
}

FT_STATUS TVirtualPanel::FT_ResetDevice(FT_HANDLE handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (FT_STATUS s = Enter("FT_ResetDevice", handle, true); s != FT_OK) return s;
  DropArrived(LinkClock().NowUs());
  request_.clear();
  pendingCapture_.clear();
  return FT_OK;
}

FT_STATUS TVirtualPanel::FT_Purge(FT_HANDLE handle, quint32 mask) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (FT_STATUS s = Enter("FT_Purge", handle, true); s != FT_OK) return s;
  if (mask & FT_PURGE_RX) DropArrived(LinkClock().NowUs());
  if (mask & FT_PURGE_TX) request_.clear();
  return FT_OK;
}

FT_STATUS TVirtualPanel::FT_SetRts(FT_HANDLE handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (FT_STATUS s = Enter("FT_SetRts", handle, true); s != FT_OK) return s;
  if (!Rts) ++RtsChanges;
  Rts = true;
  return FT_OK;
}

FT_STATUS TVirtualPanel::FT_ClrRts(FT_HANDLE handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (FT_STATUS s = Enter("FT_ClrRts", handle, true); s != FT_OK) return s;
  if (Rts) ++RtsChanges;
  Rts = false;
  return FT_OK;
}

int TVirtualPanel::QueuedBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return int(rx_.size());
}

bool TVirtualPanel::LoadMemory(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QList<QByteArray> tokens = file.readAll().simplified().split(' ');
  std::array<quint8, 256> memory;
  if (tokens.size() != 256) return false;
  for (int i = 0; i < 256; ++i) {
    const QByteArray& t = tokens[i];
    bool ok = false;
    const uint v = t.toUInt(&ok, 16);
    if (!ok || t.size() != 2 || v > 0xFF) return false;
    memory[i] = quint8(v);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  std::lock_guard<std::mutex> stationLock(Station.Mutex());
  Station.Memory = memory;
  return true;
}

bool TVirtualPanel::SaveMemory(const QString& path) const {
  std::array<quint8, 256> memory;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::lock_guard<std::mutex> stationLock(Station.Mutex());
    memory = Station.Memory;
  }
  QByteArray text;
  for (int row = 0; row < 16; ++row) {
    for (int col = 0; col < 16; ++col) {
      if (col) text.append(' ');
      text.append(QByteArray::number(memory[16 * row + col], 16).rightJustified(2, '0').toUpper());
    }
    text.append('\n');
  }
  // The memory holds the codes and cards: guarded as a settings file is.
  return pliki::ZapiszCaly(path, text);
}

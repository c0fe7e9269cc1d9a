#include "link/ftdi.h"

#include <cstring>

#include "config/rules.h"
#include "link/clock.h"
#include "link/serial_driver.h"

namespace {

constexpr quint8 kStartByte = 0x55;
constexpr quint8 kReplyMarker = 0xAA;
constexpr quint8 kCmdCapture = 0x34;
constexpr quint8 kCmdReadRow = 0x35;
constexpr quint8 kCmdWrite = 0x36;
constexpr quint32 kFrameLength = 18;
constexpr quint32 kRowReplyLength = 18;
constexpr quint32 kCaptureReplyLength = 6;
constexpr int kPauseBeforeReplyMs = 20;
constexpr int kPauseAfterWriteMs = 50;
constexpr int kReadTimeoutMs = 200;
constexpr qint64 kCaptureWaitMs = 6000;
// Drivers of version 3.0 and older are not used.
constexpr quint32 kOldestUnusableVersion = 0x00030000;

int DigitValue(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Characters at 0-based `i`, or nothing past the end of the text.
QString CharAt(const QString& text, int i) { return i < text.size() ? QString(text[i]) : QString(); }

}  // namespace

const char* const kFtdiEntryPoints[10] = {"FT_OpenEx",      "FT_Close",       "FT_Read",        "FT_Write",
                                          "FT_SetBaudRate", "FT_SetTimeouts", "FT_ResetDevice", "FT_Purge",
                                          "FT_SetRts",      "FT_ClrRts"};

int HexToByte(const QString& text) {
  // A hexadecimal integer of at most 32 bits; anything else is 0.
  if (text.isEmpty()) return 0;
  quint64 value = 0;
  for (QChar c : text) {
    const int d = DigitValue(c);
    if (d < 0) return 0;
    value = value * 16 + quint64(d);
    if (value > 0xFFFFFFFFull) return 0;
  }
  return int(qint32(quint32(value)));
}

QString ByteToHexSwapped(quint8 value) {
  static const char digits[] = "0123456789ABCDEF";
  QString s(2, QChar('0'));
  s[0] = QChar(digits[value & 0x0F]);
  s[1] = QChar(digits[value >> 4]);
  return s;
}

bool CardTextToHex(const QString& text, QString* hex) {
  quint32 slowo = 0;
  if (!zasady::KartaStacji(text, &slowo)) return false;
  if (hex) *hex = QStringLiteral("%1").arg(slowo, 8, 16, QChar('0')).toUpper();
  return true;
}

QString CardBytesToText(const quint8* bytes) {
  const quint32 raw =
      (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | quint32(bytes[3]);
  const qint32 value = qint32(raw);
  if (value == -1) return QString();
  return QString::number(value);
}

void PackDigits(const QString& text, quint8* first, quint8* second) {
  // d1 d2 d3 d4 -> HexToByte("d2d1"), HexToByte("d4d3"): the first digit of a pair
  // lands in the low nibble. A short text gives shorter pairs, as the station's
  // own tool did.
  *first = quint8(HexToByte(CharAt(text, 1) + CharAt(text, 0)));
  *second = quint8(HexToByte(CharAt(text, 3) + CharAt(text, 2)));
}

// ---------------------------------------------------------------------------

TQAVFTDI::TQAVFTDI() : TQAVFTDI(CreateDriver(), LinkClock()) {}

TQAVFTDI::TQAVFTDI(std::shared_ptr<TFtdiDriver> driver, TLinkClock& clock)
    : DLL(std::move(driver)), Zegar(clock) {
  std::memset(buf_in, 0, sizeof buf_in);
  std::memset(buf_out, 0, sizeof buf_out);
  F_Opened = false;
  F_RTS = false;
  if (!DLL) return;
  const std::optional<quint32> version = DLL->Version();
  bool usable = version.has_value() && *version > kOldestUnusableVersion;
  // Every entry point is looked up whatever the version said; one missing makes
  // the driver unusable, so no operation can ever reach an absent entry point.
  for (const char* name : kFtdiEntryPoints)
    if (!DLL->HasEntryPoint(name)) usable = false;
  F_DriverPresent = usable;
}

TQAVFTDI::~TQAVFTDI() {
  // Every user closes the link after its exchange; a link still open here would
  // otherwise keep the cable busy for the next user.
  if (F_DriverPresent && F_Opened) DLL->FT_Close(FT_Uchwyt);
}

bool TQAVFTDI::Open() {
  if (!F_DriverPresent) {
    F_OpenError = {QString(), TBladOtwarcia::BrakSterownika, QString()};
    return false;
  }
  FT_HANDLE handle = 0;
  const FT_STATUS status = DLL->FT_OpenEx(kCableDescription, FT_OPEN_BY_DESCRIPTION, &handle);
  F_OpenError = DLL->OstatnieOtwarcie();
  if (status != FT_OK) {
    if (F_OpenError.Blad == TBladOtwarcia::Brak)
      F_OpenError.Blad = status == FT_DEVICE_NOT_FOUND ? TBladOtwarcia::BrakUrzadzenia : TBladOtwarcia::Inny;
    return false;
  }
  F_OpenError.Blad = TBladOtwarcia::Brak;
  F_OpenError.Powod.clear();
  FT_Uchwyt = handle;
  F_Opened = true;
  const bool configured = DLL->FT_ResetDevice(FT_Uchwyt) == FT_OK &&
                          DLL->FT_Purge(FT_Uchwyt, FT_PURGE_RX | FT_PURGE_TX) == FT_OK &&
                          DLL->FT_SetBaudRate(FT_Uchwyt, 9600) == FT_OK &&
                          DLL->FT_SetTimeouts(FT_Uchwyt, kReadTimeoutMs, kReadTimeoutMs) == FT_OK;
  if (configured) return true;
  F_OpenError.Blad = TBladOtwarcia::Inny;
  F_OpenError.Powod = QStringLiteral("the serial line could not be configured");
  Close();
  return false;
}

QString TQAVFTDI::OpenErrorString() const {
  const TOpisOtwarcia& e = F_OpenError;
  QString powod = e.Powod;
  if (powod.isEmpty()) {
    switch (e.Blad) {
      case TBladOtwarcia::Brak: return QString();
      case TBladOtwarcia::BrakSterownika: powod = QStringLiteral("no usable driver"); break;
      case TBladOtwarcia::BrakUrzadzenia: powod = QStringLiteral("no such device"); break;
      case TBladOtwarcia::BrakUprawnien: powod = QStringLiteral("permission denied"); break;
      case TBladOtwarcia::Inny: powod = QStringLiteral("cannot be opened"); break;
    }
  }
  return e.Urzadzenie.isEmpty() ? powod : e.Urzadzenie + QStringLiteral(": ") + powod;
}

bool TQAVFTDI::Close() {
  if (!F_DriverPresent || !F_Opened) return false;
  if (DLL->FT_Close(FT_Uchwyt) != FT_OK) return false;
  F_Opened = false;
  return true;
}

bool TQAVFTDI::SetRTS() {
  if (!F_DriverPresent || !F_Opened) return false;
  if (DLL->FT_SetRts(FT_Uchwyt) != FT_OK) return false;
  F_RTS = true;
  return true;
}

bool TQAVFTDI::ClrRTS() {
  if (!F_DriverPresent || !F_Opened) return false;
  if (DLL->FT_ClrRts(FT_Uchwyt) != FT_OK) return false;
  F_RTS = false;
  return true;
}

bool TQAVFTDI::Read(quint32 dwBytesToRead, quint32& dwBytesReturned) {
  if (!F_DriverPresent) return false;
  dwBytesReturned = 0;
  if (!F_Opened || dwBytesToRead > sizeof buf_out) return false;
  quint32 got = 0;
  const FT_STATUS status = DLL->FT_Read(FT_Uchwyt, buf_out, dwBytesToRead, &got);
  dwBytesReturned = qMin(got, dwBytesToRead);
  return status == FT_OK;
}

bool TQAVFTDI::Write(quint32 dwBytesToWrite, quint32& dwBytesWritten) {
  if (!F_DriverPresent) return false;
  dwBytesWritten = 0;
  if (!F_Opened || dwBytesToWrite > sizeof buf_in) return false;
  quint32 put = 0;
  const FT_STATUS status = DLL->FT_Write(FT_Uchwyt, buf_in, dwBytesToWrite, &put);
  dwBytesWritten = qMin(put, dwBytesToWrite);
  return status == FT_OK;
}

void TQAVFTDI::ClearBufIn() { std::memset(buf_in, 0, sizeof buf_in); }

void TQAVFTDI::ClearBufOut() { std::memset(buf_out, 0, sizeof buf_out); }

void TQAVFTDI::BuildFrame(quint8 command, quint8 address, const quint8* data8, quint8 pass1, quint8 pass2) {
  std::memset(buf_in, 0, kFrameLength);
  buf_in[0] = kStartByte;
  buf_in[1] = command;
  buf_in[2] = address;
  if (data8) std::memcpy(buf_in + 3, data8, 8);
  buf_in[15] = pass1;
  buf_in[16] = pass2;
  quint8 check = 0;
  for (int i = 1; i <= 16; ++i) check ^= buf_in[i];
  buf_in[17] = check;
}

bool TQAVFTDI::SendFrame() {
  quint32 written = 0;
  return Write(kFrameLength, written) && written == kFrameLength;
}

bool TQAVFTDI::ReadRow(quint8 nr, const QString& pass) {
  if (!F_DriverPresent) return false;
  quint8 p1, p2;
  PackDigits(pass, &p1, &p2);
  BuildFrame(kCmdReadRow, nr, nullptr, p1, p2);
  if (!SendFrame()) return false;
  Zegar.SleepMs(kPauseBeforeReplyMs);
  quint32 got = 0;
  const bool ok = Read(kRowReplyLength, got);
  return ok && got == kRowReplyLength && buf_out[0] == kReplyMarker;
}

bool TQAVFTDI::Write8(quint8 nr, const QString& pass, const QString& numbers) {
  if (!F_DriverPresent) return false;
  if (numbers.size() < 16) return false;  // eight bytes of two digits each, or nothing
  quint8 data[8];
  for (int i = 0; i < 8; ++i) data[i] = quint8(HexToByte(numbers.mid(2 * i, 2)));
  quint8 p1, p2;
  PackDigits(pass, &p1, &p2);
  BuildFrame(kCmdWrite, nr, data, p1, p2);
  const bool sent = SendFrame();
  // The station needs this pause to store the bytes, whatever the send did.
  // Its answer, if any, is never read here; the next Open purges it.
  Zegar.SleepMs(kPauseAfterWriteMs);
  return sent;
}

bool TQAVFTDI::Write2Cards(quint8 nr, const QString& pass, const QString& no1, const QString& no2) {
  if (!F_DriverPresent) return false;
  QString hex1, hex2;
  if (!CardTextToHex(no1, &hex1) || !CardTextToHex(no2, &hex2)) return false;
  return Write8(nr, pass, hex1 + hex2);
}

bool TQAVFTDI::Write4Codes(const QString& pass, const QString& no1, const QString& no2, const QString& no3,
                           const QString& no4) {
  if (!F_DriverPresent) return false;
  QString numbers;
  for (const QString* code : {&no1, &no2, &no3, &no4}) {
    if (code->size() != 4) return false;
    // c1 c2 c3 c4 -> c2 c1 c4 c3: each pair's first digit in the low nibble.
    numbers += (*code)[1];
    numbers += (*code)[0];
    numbers += (*code)[3];
    numbers += (*code)[2];
  }
  return Write8(0x20, pass, numbers);
}

bool TQAVFTDI::Read4Cards(quint8 nr, const QString& pass, QString& ed1, QString& ed2, QString& ed3,
                          QString& ed4) {
  if (!ReadRow(nr, pass)) return false;
  ed1 = CardBytesToText(buf_out + 1);
  ed2 = CardBytesToText(buf_out + 5);
  ed3 = CardBytesToText(buf_out + 9);
  ed4 = CardBytesToText(buf_out + 13);
  return true;
}

bool TQAVFTDI::Read4Codes(const QString& pass, QString& ed1, QString& ed2, QString& ed3, QString& ed4) {
  if (!ReadRow(0x20, pass)) return false;
  ed1 = ByteToHexSwapped(buf_out[1]) + ByteToHexSwapped(buf_out[2]);
  ed2 = ByteToHexSwapped(buf_out[3]) + ByteToHexSwapped(buf_out[4]);
  ed3 = ByteToHexSwapped(buf_out[5]) + ByteToHexSwapped(buf_out[6]);
  ed4 = ByteToHexSwapped(buf_out[7]) + ByteToHexSwapped(buf_out[8]);
  return true;
}

QString TQAVFTDI::OdczytajKarte(const QString& pass, bool* valid) {
  if (valid) *valid = false;
  if (!F_DriverPresent) return QString();
  quint8 p1, p2;
  PackDigits(pass, &p1, &p2);
  BuildFrame(kCmdCapture, 0, nullptr, p1, p2);
  if (!SendFrame()) return QString();
  TLinkClock& clock = Zegar;
  clock.SleepMs(kPauseBeforeReplyMs);
  const qint64 start = clock.NowMs();
  // The station answers once a card is held to its reader; until then each read
  // waits out the read timeout. A driver that gives up sooner (a read error)
  // is paced to the same step, so the wait always ends after about six seconds.
  for (;;) {
    ClearBufOut();
    const qint64 before = clock.NowMs();
    quint32 got = 0;
    Read(kCaptureReplyLength, got);
    if (got == kCaptureReplyLength && buf_out[0] == kReplyMarker) {
      if (valid) *valid = true;
      break;
    }
    const qint64 spent = clock.NowMs() - before;
    if (spent < kReadTimeoutMs) clock.SleepMs(int(kReadTimeoutMs - spent));
    if (clock.NowMs() - start > kCaptureWaitMs) break;
  }
  // After a silent wait the cleared buffer gives "0"; FF FF FF FF gives "".
  return CardBytesToText(buf_out + 1);
}

bool TQAVFTDI::ZapiszHaslo(const QString& passold, const QString& passnew) {
  if (!F_DriverPresent) return false;
  // A password the keypad cannot type would lock the installer out of the station.
  if (!zasady::HasloStacji(passnew)) return false;
  if (!ReadRow(0, passold)) return false;
  quint8 data[8];
  std::memcpy(data, buf_out + 1, 8);  // memory 0x00..0x07 as the station holds it
  PackDigits(passnew, &data[1], &data[2]);
  quint8 p1, p2;
  PackDigits(passold, &p1, &p2);
  BuildFrame(kCmdWrite, 0x00, data, p1, p2);
  const bool sent = SendFrame();
  Zegar.SleepMs(kPauseAfterWriteMs);
  return sent;
}

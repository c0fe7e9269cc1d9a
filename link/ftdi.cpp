#include "link/ftdi.h"

#include <cstring>

#include "link/clock.h"
#include "link/protocol.h"
#include "link/serial_driver.h"

using namespace protokol;

namespace {

constexpr int kPauseBeforeReplyMs = 20;
constexpr int kPauseAfterWriteMs = 50;
constexpr int kPauseBeforeIdentityMs = 50;
constexpr int kReadTimeoutMs = 200;
constexpr qint64 kCaptureWaitMs = 6000;
// Drivers of version 3.0 and older are not used.
constexpr quint32 kOldestUnusableVersion = 0x00030000;

}  // namespace

const char* const kFtdiEntryPoints[10] = {"FT_OpenEx",      "FT_Close",       "FT_Read",        "FT_Write",
                                          "FT_SetBaudRate", "FT_SetTimeouts", "FT_ResetDevice", "FT_Purge",
                                          "FT_SetRts",      "FT_ClrRts"};

// ---------------------------------------------------------------------------

TQAVFTDI::TQAVFTDI() : TQAVFTDI(CreateDriver(), LinkClock()) {}

TQAVFTDI::TQAVFTDI(std::shared_ptr<TFtdiDriver> driver, TLinkClock& clock)
    : DLL(std::move(driver)), Zegar(clock) {
  std::memset(F_Zapytanie, 0, sizeof F_Zapytanie);
  std::memset(F_Odpowiedz, 0, sizeof F_Odpowiedz);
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
    F_OpenError = {QString(), TOpenError::NoDriver, QString()};
    return false;
  }
  FT_HANDLE handle = 0;
  const FT_STATUS status = DLL->FT_OpenEx(kCableDescription, FT_OPEN_BY_DESCRIPTION, &handle);
  F_OpenError = DLL->LastOpen();
  if (status != FT_OK) {
    if (F_OpenError.Error == TOpenError::None)
      F_OpenError.Error = status == FT_DEVICE_NOT_FOUND ? TOpenError::NoDevice : TOpenError::Other;
    return false;
  }
  F_OpenError.Error = TOpenError::None;
  F_OpenError.Reason.clear();
  FT_Uchwyt = handle;
  F_Opened = true;
  const bool configured = DLL->FT_ResetDevice(FT_Uchwyt) == FT_OK &&
                          DLL->FT_Purge(FT_Uchwyt, FT_PURGE_RX | FT_PURGE_TX) == FT_OK &&
                          DLL->FT_SetBaudRate(FT_Uchwyt, 9600) == FT_OK &&
                          DLL->FT_SetTimeouts(FT_Uchwyt, kReadTimeoutMs, kReadTimeoutMs) == FT_OK;
  if (configured) {
    // The last session's last request may still be answered: the new
    // session starts once that answer's time has passed and the line is
    // quiet, so that nothing of it stands in front of the first reply.
    CzekajNaPozne(F_OdpowiedzDo);
    return true;
  }
  F_OpenError.Error = TOpenError::Other;
  F_OpenError.Reason = QStringLiteral("the serial line could not be configured");
  Close();
  return false;
}

QString TQAVFTDI::OpenErrorString() const {
  const TOpenReport& e = F_OpenError;
  QString powod = e.Reason;
  if (powod.isEmpty()) {
    switch (e.Error) {
      case TOpenError::None: return QString();
      case TOpenError::NoDriver: powod = QStringLiteral("no usable driver"); break;
      case TOpenError::NoDevice: powod = QStringLiteral("no such device"); break;
      case TOpenError::NoPermission: powod = QStringLiteral("permission denied"); break;
      case TOpenError::Other: powod = QStringLiteral("cannot be opened"); break;
    }
  }
  return e.Device.isEmpty() ? powod : e.Device + QStringLiteral(": ") + powod;
}

void TQAVFTDI::CzekajNaPozne(qint64 doMs) {
  const qint64 reszta = doMs - Zegar.NowMs();
  if (reszta <= 0) return;
  Zegar.SleepMs(int(reszta));
  UciszLinie();
}

bool TQAVFTDI::Close() {
  if (!F_DriverPresent || !F_Opened) return false;
  // A write may be answered late, after this session: the answer is let come
  // and go now, not into whatever opens the cable next.
  CzekajNaPozne(F_OdpowiedzNaZapisDo);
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
  if (!F_Opened || dwBytesToRead > sizeof F_Odpowiedz) return false;
  quint32 got = 0;
  const FT_STATUS status = DLL->FT_Read(FT_Uchwyt, F_Odpowiedz, dwBytesToRead, &got);
  dwBytesReturned = qMin(got, dwBytesToRead);
  return status == FT_OK;
}

bool TQAVFTDI::Write(quint32 dwBytesToWrite, quint32& dwBytesWritten) {
  if (!F_DriverPresent) return false;
  dwBytesWritten = 0;
  if (!F_Opened || dwBytesToWrite > sizeof F_Zapytanie) return false;
  quint32 put = 0;
  const FT_STATUS status = DLL->FT_Write(FT_Uchwyt, F_Zapytanie, dwBytesToWrite, &put);
  dwBytesWritten = qMin(put, dwBytesToWrite);
  return status == FT_OK;
}

void TQAVFTDI::ClearBufIn() { std::memset(F_Zapytanie, 0, sizeof F_Zapytanie); }

void TQAVFTDI::ClearBufOut() { std::memset(F_Odpowiedz, 0, sizeof F_Odpowiedz); }

void TQAVFTDI::BuildFrame(quint8 command, quint8 address, const quint8* data8, quint8 pass1, quint8 pass2) {
  std::memset(F_Zapytanie, 0, kDlugoscRamki);
  F_Zapytanie[0] = kPoczatekRamki;
  F_Zapytanie[kPozycjaRozkazu] = command;
  F_Zapytanie[kPozycjaAdresu] = address;
  if (data8) std::memcpy(F_Zapytanie + kPozycjaDanych, data8, kDanychWZapisie);
  F_Zapytanie[kPozycjaHasla] = pass1;
  F_Zapytanie[kPozycjaHasla + 1] = pass2;
  F_Zapytanie[kPozycjaSumy] = Suma(F_Zapytanie, 1, kPozycjaSumy - 1);
}

bool TQAVFTDI::PurgeIncoming() {
  if (!F_DriverPresent || !F_Opened) return false;
  return DLL->FT_Purge(FT_Uchwyt, FT_PURGE_RX) == FT_OK;
}

bool TQAVFTDI::SendFrame() {
  // Whatever came in since the last reply (a late answer, the bytes a station
  // may send after a write, noise) is thrown away first, so the next read
  // starts at this request's reply. A purge that fails sends nothing.
  if (!PurgeIncoming()) return false;
  F_OdpowiedzDo = Zegar.NowMs() + kPoznaOdpowiedzMs;
  quint32 written = 0;
  return Write(kDlugoscRamki, written) && written == kDlugoscRamki;
}

std::optional<TIdentyfikacja> TQAVFTDI::Identyfikuj() {
  BuildFrame(kIdentyfikacja, 0, nullptr, 0, 0);
  for (int proba = 0; proba < 2; ++proba) {
    if (proba > 0 && !UciszLinie()) return std::nullopt;
    // A failed send shows up as a missing reply: the pause and the read follow all the same.
    SendFrame();
    Zegar.SleepMs(kPauseBeforeIdentityMs);
    ClearBufOut();
    quint32 got = 0;
    const bool ok = Odbierz(kDlugoscIdentyfikacji, got);
    if (got == kDlugoscIdentyfikacji && F_Odpowiedz[0] == kZnacznikOdpowiedzi) {
      const quint8* r = F_Odpowiedz + kPozycjaDanychOdpowiedzi;
      return TIdentyfikacja{r[0], r[1], r[2], r[3]};
    }
    if (!ok || got == 0) break;  // nothing came: no station
  }
  return std::nullopt;
}

std::array<quint8, 16> TQAVFTDI::DaneWiersza() const {
  std::array<quint8, 16> wiersz;
  std::memcpy(wiersz.data(), F_Odpowiedz + kPozycjaDanychOdpowiedzi, wiersz.size());
  return wiersz;
}

bool TQAVFTDI::ReadRow(quint8 nr, const QString& pass) {
  if (!F_DriverPresent) return false;
  quint8 p1, p2;
  PackDigits(pass, &p1, &p2);
  BuildFrame(kOdczytWiersza, nr, nullptr, p1, p2);
  return Zapytaj(kDlugoscWiersza, kPauseBeforeReplyMs);
}

bool TQAVFTDI::Zapytaj(quint32 dlugosc, int pauzaMs) {
  for (int proba = 0; proba < 2; ++proba) {
    if (proba > 0 && !UciszLinie()) return false;
    if (!SendFrame()) return false;
    Zegar.SleepMs(pauzaMs);
    quint32 got = 0;
    const bool ok = Odbierz(dlugosc, got);
    if (ok && got == dlugosc && F_Odpowiedz[0] == kZnacznikOdpowiedzi) return true;
    if (!ok || got == 0) return false;
  }
  return false;
}

bool TQAVFTDI::Odbierz(quint32 dlugosc, quint32& got) {
  got = 0;
  if (!F_DriverPresent || !F_Opened || dlugosc > sizeof F_Odpowiedz) return false;
  // A cable hands the bytes over as they come, in pieces; the reply is whole
  // once the expected count is in, and the read's timeout bounds the whole
  // gathering, not each piece.
  const qint64 start = Zegar.NowMs();
  bool skrocony = false;
  bool ok = true;
  while (got < dlugosc) {
    quint32 part = 0;
    if (DLL->FT_Read(FT_Uchwyt, F_Odpowiedz + got, dlugosc - got, &part) != FT_OK) {
      ok = false;
      break;
    }
    got += qMin(part, dlugosc - got);
    if (got >= dlugosc || part == 0) break;
    const qint64 zostalo = kReadTimeoutMs - (Zegar.NowMs() - start);
    if (zostalo <= 0) break;
    if (DLL->FT_SetTimeouts(FT_Uchwyt, quint32(zostalo), kReadTimeoutMs) != FT_OK) break;
    skrocony = true;
  }
  if (skrocony) DLL->FT_SetTimeouts(FT_Uchwyt, kReadTimeoutMs, kReadTimeoutMs);
  return ok;
}

bool TQAVFTDI::UciszLinie() {
  if (!F_DriverPresent || !F_Opened) return false;
  if (DLL->FT_SetTimeouts(FT_Uchwyt, kCiszaMs, kReadTimeoutMs) != FT_OK) return false;
  const qint64 start = Zegar.NowMs();
  bool ok = true;
  for (;;) {
    // Whatever comes is no reply to anything still to be asked: it goes.
    quint8 smieci[256];
    quint32 got = 0;
    if (DLL->FT_Read(FT_Uchwyt, smieci, sizeof smieci, &got) != FT_OK) {
      ok = false;
      break;
    }
    if (got == 0) break;  // kCiszaMs without a byte: the line is quiet
    if (Zegar.NowMs() - start >= kNajdluzszaCiszaMs) break;
  }
  ok = DLL->FT_SetTimeouts(FT_Uchwyt, kReadTimeoutMs, kReadTimeoutMs) == FT_OK && ok;
  return PurgeIncoming() && ok;
}

void TQAVFTDI::PoZapisie() {
  // The station needs this pause to store the bytes, whatever the send did.
  // It may answer a write, late, with any number of bytes or none; the end
  // of the pause is spent letting the line go quiet, so that the next
  // request's reply is the first thing to come after it.
  const qint64 start = Zegar.NowMs();
  F_OdpowiedzNaZapisDo = start + kPoznaOdpowiedzMs;
  Zegar.SleepMs(kPauseAfterWriteMs - kCiszaMs);
  if (UciszLinie()) return;
  const qint64 reszta = kPauseAfterWriteMs - (Zegar.NowMs() - start);
  if (reszta > 0) Zegar.SleepMs(int(reszta));
}

bool TQAVFTDI::Write8(quint8 nr, const QString& pass, const QString& numbers) {
  if (!F_DriverPresent) return false;
  if (numbers.size() < 2 * kDanychWZapisie) return false;  // eight bytes of two digits each, or nothing
  quint8 data[kDanychWZapisie];
  for (int i = 0; i < kDanychWZapisie; ++i) data[i] = quint8(HexToByte(numbers.mid(2 * i, 2)));
  quint8 p1, p2;
  PackDigits(pass, &p1, &p2);
  BuildFrame(kZapis, nr, data, p1, p2);
  const bool sent = SendFrame();
  PoZapisie();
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
  return Write8(kAdresKodow, pass, numbers);
}

bool TQAVFTDI::Read4Cards(quint8 nr, const QString& pass, QString& ed1, QString& ed2, QString& ed3,
                          QString& ed4) {
  if (!ReadRow(nr, pass)) return false;
  const quint8* r = F_Odpowiedz + kPozycjaDanychOdpowiedzi;
  ed1 = CardBytesToText(r);
  ed2 = CardBytesToText(r + kBajtowKarty);
  ed3 = CardBytesToText(r + 2 * kBajtowKarty);
  ed4 = CardBytesToText(r + 3 * kBajtowKarty);
  return true;
}

bool TQAVFTDI::Read4Codes(const QString& pass, QString& ed1, QString& ed2, QString& ed3, QString& ed4) {
  if (!ReadRow(kAdresKodow, pass)) return false;
  const quint8* r = F_Odpowiedz + kPozycjaDanychOdpowiedzi;
  ed1 = ByteToHexSwapped(r[0]) + ByteToHexSwapped(r[1]);
  ed2 = ByteToHexSwapped(r[2]) + ByteToHexSwapped(r[3]);
  ed3 = ByteToHexSwapped(r[4]) + ByteToHexSwapped(r[5]);
  ed4 = ByteToHexSwapped(r[6]) + ByteToHexSwapped(r[7]);
  return true;
}

QString TQAVFTDI::OdczytajKarte(const QString& pass, bool* valid) {
  if (valid) *valid = false;
  if (!F_DriverPresent) return QString();
  quint8 p1, p2;
  PackDigits(pass, &p1, &p2);
  BuildFrame(kOdczytKarty, 0, nullptr, p1, p2);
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
    Odbierz(kDlugoscKarty, got);
    if (got == kDlugoscKarty && F_Odpowiedz[0] == kZnacznikOdpowiedzi) {
      if (valid) *valid = true;
      break;
    }
    const qint64 spent = clock.NowMs() - before;
    if (spent < kReadTimeoutMs) clock.SleepMs(int(kReadTimeoutMs - spent));
    if (clock.NowMs() - start > kCaptureWaitMs) break;
  }
  // After a silent wait the cleared buffer gives "0"; FF FF FF FF gives "".
  return CardBytesToText(F_Odpowiedz + kPozycjaDanychOdpowiedzi);
}

bool TQAVFTDI::ZapiszHaslo(const QString& passold, const QString& passnew) {
  if (!F_DriverPresent) return false;
  // A password the keypad cannot type would lock the installer out of the station.
  if (!zasady::HasloStacji(passnew)) return false;
  if (!ReadRow(kWierszUstawien, passold)) return false;
  quint8 data[kDanychWZapisie];
  // memory 0x00..0x07 as the station holds it
  std::memcpy(data, F_Odpowiedz + kPozycjaDanychOdpowiedzi, kDanychWZapisie);
  PackDigits(passnew, &data[kAdresHasla - kWierszUstawien], &data[kAdresHasla - kWierszUstawien + 1]);
  quint8 p1, p2;
  PackDigits(passold, &p1, &p2);
  BuildFrame(kZapis, kWierszUstawien, data, p1, p2);
  const bool sent = SendFrame();
  PoZapisie();
  return sent;
}

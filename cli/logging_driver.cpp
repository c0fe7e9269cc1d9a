#include "cli/logging_driver.h"

#include <QStringList>
#include <cstring>

#include "link/protocol.h"
#include "link/station_formats.h"

namespace cli {

using namespace protokol;

namespace {

QString Zlacz(const quint8* bytes, quint32 count, const std::function<bool(quint32)>& ukryj) {
  QStringList parts;
  for (quint32 i = 0; i < count; ++i) parts << (ukryj(i) ? QStringLiteral("**") : ByteToHex(bytes[i]));
  return parts.join(QLatin1Char(' '));
}

QString Status(FT_STATUS st) {
  return st == FT_OK ? QStringLiteral("ok") : QStringLiteral("status %1").arg(st);
}

}  // namespace

QString ZapytanieDoDziennika(const quint8* bytes, quint32 count) {
  const bool zapis = count > kPozycjaAdresu && bytes[0] == kPoczatekRamki && bytes[kPozycjaRozkazu] == kZapis;
  const int adres = count > kPozycjaAdresu ? bytes[kPozycjaAdresu] : 0;
  return Zlacz(bytes, count, [&](quint32 i) {
    const int pos = static_cast<int>(i);
    if (pos >= kPozycjaHasla) return true;  // the password bytes and the check byte, in every request
    // A write of the settings row carries the stored password among its data bytes.
    if (zapis && pos >= kPozycjaDanych && pos < kPozycjaDanych + kDanychWZapisie)
      return AdresHasla(adres + pos - kPozycjaDanych);
    return false;
  });
}

QString OdpowiedzDoDziennika(const quint8* request, const quint8* bytes, quint32 count, quint32 offset) {
  const bool odczyt = request && request[0] == kPoczatekRamki && request[kPozycjaRozkazu] == kOdczytWiersza;
  const int adres = odczyt ? request[kPozycjaAdresu] : 0;
  // A row that covers the stored password: its bytes and the check byte go.
  const bool zHaslem = odczyt && adres <= kAdresHasla + 1 && adres + kBajtowWWierszu - 1 >= kAdresHasla;
  return Zlacz(bytes, count, [&](quint32 i) {
    const int pos = static_cast<int>(offset + i);
    if (!zHaslem) return false;
    constexpr int kPierwszy = kPozycjaDanychOdpowiedzi;
    if (pos >= kPierwszy && pos < kPierwszy + kBajtowWWierszu) return AdresHasla(adres + pos - kPierwszy);
    return pos >= kPierwszy + kBajtowWWierszu;
  });
}

TDriverZDziennikiem::TDriverZDziennikiem(std::shared_ptr<TFtdiDriver> inner, TWpis wpis)
    : inner_(std::move(inner)), wpis_(std::move(wpis)) {}

std::optional<quint32> TDriverZDziennikiem::Version() const { return inner_->Version(); }

bool TDriverZDziennikiem::HasEntryPoint(const char* name) const { return inner_->HasEntryPoint(name); }

FT_STATUS TDriverZDziennikiem::FT_OpenEx(const char* arg, quint32 flags, FT_HANDLE* handle) {
  const FT_STATUS st = inner_->FT_OpenEx(arg, flags, handle);
  // The device really opened (or tried); the description only when no device was found.
  const TOpenReport o = inner_->LastOpen();
  const QString co = o.Device.isEmpty()
                         ? QStringLiteral("by description \"%1\"").arg(QString::fromLatin1(arg ? arg : ""))
                         : o.Device;
  QString wynik = Status(st);
  if (st != FT_OK && !o.Reason.isEmpty()) wynik += QStringLiteral(" (%1)").arg(o.Reason);
  wpis_(QStringLiteral("-- open %1: %2").arg(co, wynik));
  return st;
}

TOpenReport TDriverZDziennikiem::LastOpen() const { return inner_->LastOpen(); }

FT_STATUS TDriverZDziennikiem::FT_Close(FT_HANDLE handle) {
  const FT_STATUS st = inner_->FT_Close(handle);
  wpis_(QStringLiteral("-- close: %1").arg(Status(st)));
  return st;
}

FT_STATUS TDriverZDziennikiem::FT_Read(FT_HANDLE handle, void* buffer, quint32 bytesToRead,
                                       quint32* bytesReturned) {
  const FT_STATUS st = inner_->FT_Read(handle, buffer, bytesToRead, bytesReturned);
  const quint32 n = (st == FT_OK && bytesReturned) ? qMin(*bytesReturned, bytesToRead) : 0;
  if (n == 0) {
    wpis_(st == FT_OK ? QStringLiteral("<- (nothing)") : QStringLiteral("<- (%1)").arg(Status(st)));
  } else {
    wpis_(QStringLiteral("<- ") + OdpowiedzDoDziennika(haveRequest_ ? request_ : nullptr,
                                                       static_cast<const quint8*>(buffer), n, replyOffset_));
    replyOffset_ += n;
  }
  return st;
}

FT_STATUS TDriverZDziennikiem::FT_Write(FT_HANDLE handle, const void* buffer, quint32 bytesToWrite,
                                        quint32* bytesWritten) {
  const auto* b = static_cast<const quint8*>(buffer);
  if (b && bytesToWrite > 0) {
    std::memset(request_, 0, sizeof request_);
    std::memcpy(request_, b, qMin<quint32>(bytesToWrite, sizeof request_));
    haveRequest_ = true;
    replyOffset_ = 0;
    wpis_(QStringLiteral("-> ") + ZapytanieDoDziennika(b, bytesToWrite));
  }
  return inner_->FT_Write(handle, buffer, bytesToWrite, bytesWritten);
}

FT_STATUS TDriverZDziennikiem::FT_SetBaudRate(FT_HANDLE handle, quint32 baudRate) {
  return inner_->FT_SetBaudRate(handle, baudRate);
}

FT_STATUS TDriverZDziennikiem::FT_SetTimeouts(FT_HANDLE handle, quint32 readTimeoutMs,
                                              quint32 writeTimeoutMs) {
  return inner_->FT_SetTimeouts(handle, readTimeoutMs, writeTimeoutMs);
}

FT_STATUS TDriverZDziennikiem::FT_ResetDevice(FT_HANDLE handle) { return inner_->FT_ResetDevice(handle); }

FT_STATUS TDriverZDziennikiem::FT_Purge(FT_HANDLE handle, quint32 mask) {
  replyOffset_ = 0;
  return inner_->FT_Purge(handle, mask);
}

FT_STATUS TDriverZDziennikiem::FT_SetRts(FT_HANDLE handle) { return inner_->FT_SetRts(handle); }

FT_STATUS TDriverZDziennikiem::FT_ClrRts(FT_HANDLE handle) { return inner_->FT_ClrRts(handle); }

}  // namespace cli

#include "cli/logging_driver.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

#include "cli/cli.h"
#include "config/configuration.h"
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

namespace {

// Whether memory `adres` holds a secret the trace does not show: the
// installer password always, the opening codes and the cards unless asked.
bool Tajny(int adres, bool pokazTajne) {
  adres &= 0xFF;  // the station's address counter wraps past 0xFF
  if (AdresHasla(adres)) return true;
  if (pokazTajne) return false;
  const bool kod = adres >= kAdresKodow && adres < kAdresKodow + 2 * LiczbaWlascicieli;
  const bool karta = adres >= kAdresKart && adres < kAdresKart + kBajtowKarty * LiczbaKart;
  return kod || karta;
}

}  // namespace

QString ZapytanieDoDziennika(const quint8* bytes, quint32 count, bool pokazTajne) {
  const bool zapis = count > kPozycjaAdresu && bytes[0] == kPoczatekRamki && bytes[kPozycjaRozkazu] == kZapis;
  const int adres = count > kPozycjaAdresu ? bytes[kPozycjaAdresu] : 0;
  return Zlacz(bytes, count, [&](quint32 i) {
    const int pos = static_cast<int>(i);
    if (pos >= kPozycjaHasla) return true;  // the password bytes and the check byte, in every request
    // A write carries what it stores among its data bytes: the password of
    // the settings row, codes, cards.
    if (zapis && pos >= kPozycjaDanych && pos < kPozycjaDanych + kDanychWZapisie)
      return Tajny(adres + pos - kPozycjaDanych, pokazTajne);
    return false;
  });
}

QString OdpowiedzDoDziennika(const quint8* request, const quint8* bytes, quint32 count, quint32 offset,
                             bool pokazTajne, std::span<const quint8> hasla) {
  const bool ramka = request && request[0] == kPoczatekRamki;
  const quint8 rozkaz = ramka ? request[kPozycjaRozkazu] : 0;
  const int adres = rozkaz == kOdczytWiersza ? request[kPozycjaAdresu] : 0;
  constexpr int kPierwszy = kPozycjaDanychOdpowiedzi;
  return Zlacz(bytes, count, [&](quint32 i) {
    const int pos = static_cast<int>(offset + i);
    const quint8 bajt = bytes[i];
    // A password byte the session has sent may come back anywhere: a station
    // may answer a write with what it received, and such an answer may stand
    // where a reply is expected.
    if (std::find(hasla.begin(), hasla.end(), bajt) != hasla.end() && pos >= kPierwszy) return true;
    switch (rozkaz) {
      case kIdentyfikacja: return pos >= static_cast<int>(kDlugoscIdentyfikacji);  // no secret in it
      case kOdczytKarty:
        // The card held to the reader, and the check byte.
        if (pos == 0) return bajt != kZnacznikOdpowiedzi;
        return !pokazTajne || pos >= static_cast<int>(kDlugoscKarty);
      case kOdczytWiersza:
        // The reply's payload is the station's memory: unless asked, only its
        // marker shows, since bytes of something else (a late answer to a
        // write) may stand in its place. Asked, the memory shows but for the
        // stored password and the check byte, which would give it away.
        if (pos == 0) return bajt != kZnacznikOdpowiedzi;
        if (!pokazTajne || pos >= kPierwszy + kBajtowWWierszu) return true;
        return AdresHasla((adres + pos - kPierwszy) & 0xFF);
      default:
        // After a write, or with no request: whatever the station sends may
        // echo what the write carried.
        return true;
    }
  });
}

TDriverZDziennikiem::TDriverZDziennikiem(std::shared_ptr<TFtdiDriver> inner, TWpis wpis, bool pokazTajne)
    : inner_(std::move(inner)), wpis_(std::move(wpis)), pokazTajne_(pokazTajne) {}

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
  wpis_(QStringLiteral("-- open %1: %2").arg(DoTerminala(co), DoTerminala(wynik)));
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
                                                       static_cast<const quint8*>(buffer), n, replyOffset_,
                                                       pokazTajne_, hasla_));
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
    ZapamietajHasla(b, bytesToWrite);
    wpis_(QStringLiteral("-> ") + ZapytanieDoDziennika(b, bytesToWrite, pokazTajne_));
  }
  return inner_->FT_Write(handle, buffer, bytesToWrite, bytesWritten);
}

void TDriverZDziennikiem::ZapamietajHasla(const quint8* b, quint32 n) {
  if (n < kDlugoscRamki || b[0] != kPoczatekRamki || b[kPozycjaRozkazu] == kIdentyfikacja) return;
  auto dodaj = [this](quint8 v) {
    if (std::find(hasla_.begin(), hasla_.end(), v) == hasla_.end()) hasla_.push_back(v);
  };
  dodaj(b[kPozycjaHasla]);
  dodaj(b[kPozycjaHasla + 1]);
  // A password change carries the new password among its data bytes.
  if (b[kPozycjaRozkazu] == kZapis)
    for (int i = 0; i < kDanychWZapisie; ++i)
      if (AdresHasla((b[kPozycjaAdresu] + i) & 0xFF)) dodaj(b[kPozycjaDanych + i]);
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

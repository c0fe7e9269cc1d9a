// A driver that passes everything to another driver and writes every frame
// sent and received as hexadecimal text. Bytes are masked by what they are,
// never by where they happen to fall in the stream. The installer password
// never shows: the two password bytes of a request and its check byte (which,
// being the exclusive-or over them, would give them away), the stored
// password's bytes in a written row, and any received byte that has the
// value of a password byte the session sent. Unless asked to show them, the
// opening codes and the cards in a written row are masked, and so is every
// byte received but a reply's marker and the identify reply: a read reply's
// payload is the station's memory, and what a station sends after a write
// may echo what the write carried. Asked, a read reply shows but for the
// stored password and the check byte, and a capture's reply shows the card.
// What is left (the frame's start, command and address, the settings
// written, the identify reply) is enough to follow an exchange in a bug
// report.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "link/ftdi_driver.h"
#include "link/protocol.h"

namespace cli {

// "55 35 00 ... ** ** **": the request as the log shows it; `pokazTajne`
// shows the codes and cards.
QString ZapytanieDoDziennika(const quint8* bytes, quint32 count, bool pokazTajne = false);
// The reply bytes `bytes` that arrive at offset `offset` of the reply to the
// request `request` (18 bytes, or nullptr when none was sent); `hasla` the
// password byte values the session has sent.
QString OdpowiedzDoDziennika(const quint8* request, const quint8* bytes, quint32 count, quint32 offset,
                             bool pokazTajne = false, std::span<const quint8> hasla = {});

class TDriverZDziennikiem : public TFtdiDriver {
 public:
  using TWpis = std::function<void(const QString&)>;
  TDriverZDziennikiem(std::shared_ptr<TFtdiDriver> inner, TWpis wpis, bool pokazTajne = false);

  std::shared_ptr<TFtdiDriver> Wewnetrzny() const { return inner_; }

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

 private:
  // Keeps the password byte values a request carries.
  void ZapamietajHasla(const quint8* bytes, quint32 count);

  std::shared_ptr<TFtdiDriver> inner_;
  TWpis wpis_;
  bool pokazTajne_ = false;
  quint8 request_[protokol::kDlugoscRamki] = {};
  bool haveRequest_ = false;
  quint32 replyOffset_ = 0;    // bytes of the current reply logged so far
  std::vector<quint8> hasla_;  // password byte values sent in this session
};

}  // namespace cli

// A driver that passes everything to another driver and writes every frame
// sent and received as hexadecimal text. The installer password never shows:
// the two password bytes of a request and its check byte (which, being the
// exclusive-or over them, would give them away) are masked, and so are the
// memory bytes of the stored password (protokol::AdresHasla) wherever a written or read
// memory row carries them, together with the check byte of that frame.
// Unless asked to show them, the opening codes and the cards are masked the
// same way: their bytes in a written or read row, the card of a capture's
// reply, and the check byte of each such frame. What is left (the frame's
// start, command and address, the settings, the identify reply) is enough to
// follow an exchange in a bug report.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "link/ftdi_driver.h"
#include "link/protocol.h"

namespace cli {

// "55 35 00 ... ** ** **": the request as the log shows it; `pokazTajne`
// shows the codes and cards.
QString ZapytanieDoDziennika(const quint8* bytes, quint32 count, bool pokazTajne = false);
// The reply bytes `bytes` that arrive at offset `offset` of the reply to the
// request `request` (18 bytes, or nullptr when none was sent).
QString OdpowiedzDoDziennika(const quint8* request, const quint8* bytes, quint32 count, quint32 offset,
                             bool pokazTajne = false);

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
  std::shared_ptr<TFtdiDriver> inner_;
  TWpis wpis_;
  bool pokazTajne_ = false;
  quint8 request_[protokol::kDlugoscRamki] = {};
  bool haveRequest_ = false;
  quint32 replyOffset_ = 0;  // bytes of the current reply logged so far
};

}  // namespace cli

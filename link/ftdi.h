// The link to the door station: the cable's driver, the 18-byte command frame
// and the station's commands. No widgets here: results are reported through
// return values only.
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

#include "link/ftdi_driver.h"

class TLinkClock;

class TQAVFTDI {
 public:
  // A link on `driver`, pausing and timing with `clock` (not owned; it must
  // outlive the link). No driver, a version of 3.0 or older, or a missing
  // entry point leaves DriverPresent() false.
  TQAVFTDI(std::shared_ptr<TFtdiDriver> driver, TLinkClock& clock);
  // The same with the driver from CreateDriver() and the clock in use now.
  TQAVFTDI();
  ~TQAVFTDI();
  TQAVFTDI(const TQAVFTDI&) = delete;
  TQAVFTDI& operator=(const TQAVFTDI&) = delete;

  quint8 buf_in[1024];   // the request being sent (what goes into the station)
  quint8 buf_out[1024];  // the reply received

  bool Opened() const { return F_Opened; }
  bool RTS() const { return F_RTS; }
  bool DriverPresent() const { return F_DriverPresent; }
  // The clock the link pauses with (callers that pause between exchanges use it too).
  TLinkClock& Clock() const { return Zegar; }

  bool Open();
  bool Close();
  // The device the last Open meant and why it failed (Blad is Brak after a
  // successful one), and the same as one line: "/dev/ttyUSB0: Permission denied".
  const TOpisOtwarcia& OpenError() const { return F_OpenError; }
  QString OpenErrorString() const;
  bool SetRTS();
  bool ClrRTS();
  bool Read(quint32 dwBytesToRead, quint32& dwBytesReturned);
  bool Write(quint32 dwBytesToWrite, quint32& dwBytesWritten);
  void ClearBufIn();
  void ClearBufOut();

  // Station commands.
  bool ReadRow(quint8 nr, const QString& pass);
  bool Write8(quint8 nr, const QString& pass, const QString& numbers);
  bool Write2Cards(quint8 nr, const QString& pass, const QString& no1, const QString& no2);
  bool Write4Codes(const QString& pass, const QString& no1, const QString& no2, const QString& no3,
                   const QString& no4);
  // Fill the four texts only on success.
  bool Read4Cards(quint8 nr, const QString& pass, QString& ed1, QString& ed2, QString& ed3, QString& ed4);
  bool Read4Codes(const QString& pass, QString& ed1, QString& ed2, QString& ed3, QString& ed4);
  // The captured card's text. `valid` (when given) tells whether a valid reply
  // came: false for a failed send and for a wait that ran out, whose text is
  // then the empty or the "0" the station's own tool gave.
  QString OdczytajKarte(const QString& pass, bool* valid = nullptr);
  bool ZapiszHaslo(const QString& passold, const QString& passnew);

 private:
  // Builds the 18-byte request in buf_in (start byte, command, address, eight
  // data bytes, four zeros, the two password bytes, the check byte).
  void BuildFrame(quint8 command, quint8 address, const quint8* data8, quint8 pass1, quint8 pass2);
  // One request of 18 bytes; true when all 18 left the computer.
  bool SendFrame();

  bool F_DriverPresent = false;
  bool F_Opened = false;
  bool F_RTS = false;
  TOpisOtwarcia F_OpenError;
  FT_HANDLE FT_Uchwyt = 0;
  std::shared_ptr<TFtdiDriver> DLL;
  TLinkClock& Zegar;
};

// The ten entry points a driver must offer.
extern const char* const kFtdiEntryPoints[10];

// "ff" -> 255, "0A" -> 10; anything that is not a hexadecimal number -> 0.
int HexToByte(const QString& text);
// 0xA5 -> "5A": low nibble first, upper case.
QString ByteToHexSwapped(quint8 value);

// The card rule (zasady::KartaStacji). Text to the 8 hexadecimal digits
// stored in the station: empty -> "FFFFFFFF"; a decimal integer in the signed
// 32-bit range other than -1 -> its 8 upper-case hex digits; anything else ->
// false (nothing can be written).
bool CardTextToHex(const QString& text, QString* hex);
// Four bytes, most significant first, to the text a card box shows: -1 -> "".
QString CardBytesToText(const quint8* bytes);
// Packs four digits d1 d2 d3 d4 into the two bytes 16*d2+d1 and 16*d4+d3.
// A character that is not a hexadecimal digit makes its whole byte 0.
void PackDigits(const QString& text, quint8* first, quint8* second);

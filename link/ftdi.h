// The link to the door station: the cable's driver, the 18-byte command frame
// and the station's commands. No widgets here: results are reported through
// return values only.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>
#include <optional>
#include <span>

#include "link/ftdi_driver.h"
#include "link/station_formats.h"

class TLinkClock;

// What the identify exchange found: the reply's bytes 1 to 4.
struct TIdentyfikacja {
  quint8 Id1 = 0;  // both zero for this kind of station
  quint8 Id2 = 0;
  quint8 B3 = 0;  // the firmware version
  quint8 B4 = 0;
  // A device that is not this kind of station answered.
  bool ObceUrzadzenie() const { return Id1 != 0 || Id2 != 0; }
  // The firmware is one the program serves.
  bool WersjaObslugiwana() const { return B4 == 0; }
};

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

  bool Opened() const { return F_Opened; }
  bool RTS() const { return F_RTS; }
  bool DriverPresent() const { return F_DriverPresent; }
  // The clock the link pauses with (callers that pause between exchanges use it too).
  TLinkClock& Clock() const { return Zegar; }

  bool Open();
  bool Close();
  // The device the last Open meant and why it failed (Error is None after a
  // successful one), and the same as one line: "/dev/ttyUSB0: Permission denied".
  const TOpenReport& OpenError() const { return F_OpenError; }
  QString OpenErrorString() const;
  bool SetRTS();
  bool ClrRTS();
  // Raw reads and writes: Write sends the first bytes of the request buffer,
  // Read puts what arrives at the head of the reply buffer.
  bool Read(quint32 dwBytesToRead, quint32& dwBytesReturned);
  bool Write(quint32 dwBytesToWrite, quint32& dwBytesWritten);
  void ClearBufIn();
  void ClearBufOut();
  // The request buffer (what the next Write sends) and the reply buffer (what
  // the last Read received), 1024 bytes each.
  std::span<quint8> Zapytanie() { return F_Zapytanie; }
  std::span<quint8> Odpowiedz() { return F_Odpowiedz; }
  std::span<const quint8> Odpowiedz() const { return F_Odpowiedz; }

  // Station commands.
  // Identify: the request with no address, data or password, a 50 ms pause and
  // a reply of six bytes. Nothing when no valid reply came (a failed send
  // shows up as a missing reply).
  std::optional<TIdentyfikacja> Identyfikuj();
  bool ReadRow(quint8 nr, const QString& pass);
  // The sixteen memory bytes the last ReadRow's reply carried (the cleared
  // buffer's zeros, or what part of a reply came, when it failed).
  std::array<quint8, 16> DaneWiersza() const;
  bool Write8(quint8 nr, const QString& pass, const QString& numbers);
  bool Write2Cards(quint8 nr, const QString& pass, const QString& no1, const QString& no2);
  bool Write4Codes(const QString& pass, const QString& no1, const QString& no2, const QString& no3,
                   const QString& no4);
  // Fill the four texts only on success.
  bool Read4Cards(quint8 nr, const QString& pass, QString& ed1, QString& ed2, QString& ed3, QString& ed4);
  bool Read4Codes(const QString& pass, QString& ed1, QString& ed2, QString& ed3, QString& ed4);
  // The captured card's text. `valid` (when given) tells whether a valid reply
  // came: false for a failed send and for a wait that ran out, whose text is
  // then empty (a failed send) or "0" (the cleared reply buffer).
  QString OdczytajKarte(const QString& pass, bool* valid = nullptr);
  bool ZapiszHaslo(const QString& passold, const QString& passnew);

  // Lets the line go quiet: takes in and drops whatever the station still
  // sends until no byte has come for kCiszaMs (at most kNajdluzszaCiszaMs in
  // all), then purges the incoming bytes. Run after every write, before the
  // next request, and after a reply that does not fit.
  bool UciszLinie();
  static constexpr int kCiszaMs = 40;
  static constexpr int kNajdluzszaCiszaMs = 600;
  // How long after its request a reply, or a write's answer, may still come:
  // a session that wrote waits until then (and lets the line go quiet)
  // before it closes, and a link opened again sooner after its last request
  // waits the same way before its first, so that nothing late of one session
  // stands in front of a reply of the next.
  static constexpr int kPoznaOdpowiedzMs = 250;

 private:
  // Builds the 18-byte request in the request buffer (start byte, command,
  // address, eight data bytes, four zeros, the two password bytes, the check byte).
  void BuildFrame(quint8 command, quint8 address, const quint8* data8, quint8 pass1, quint8 pass2);
  // One request of 18 bytes, after the incoming bytes were purged; true when
  // the purge succeeded and all 18 left the computer.
  bool SendFrame();
  bool PurgeIncoming();
  // Gathers `dlugosc` reply bytes into the reply buffer from as many pieces
  // as arrive within the read timeout; `got` tells how many came. False when
  // the driver failed.
  bool Odbierz(quint32 dlugosc, quint32& got);
  // Sends the request in the request buffer, pauses `pauzaMs` and gathers a
  // reply of `dlugosc` bytes with the marker. A reply that came but does not
  // fit (too short, a wrong marker: bytes of something else in front of it)
  // is dropped, the line let go quiet and the request sent once more. Nothing
  // at all is no reply (a silent station, a refused password).
  bool Zapytaj(quint32 dlugosc, int pauzaMs);
  // The pause after a write, spent letting the line go quiet.
  void PoZapisie();

  quint8 F_Zapytanie[1024];  // the request being sent (what goes into the station)
  quint8 F_Odpowiedz[1024];  // the reply received
  bool F_DriverPresent = false;
  bool F_Opened = false;
  bool F_RTS = false;
  TOpenReport F_OpenError;
  // Until when an answer to the last request, and to the last write, may
  // still come (link clock, ms).
  qint64 F_OdpowiedzDo = 0;
  qint64 F_OdpowiedzNaZapisDo = 0;
  void CzekajNaPozne(qint64 doMs);
  FT_HANDLE FT_Uchwyt = 0;
  std::shared_ptr<TFtdiDriver> DLL;
  TLinkClock& Zegar;
};

// The ten entry points a driver must offer.
extern const char* const kFtdiEntryPoints[10];

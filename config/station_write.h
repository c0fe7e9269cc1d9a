// Writing a configuration into the station so that it is known to be there,
// and changing the installer password so that the change is known to have
// taken. Both run on an OPEN link (the caller opens and closes it) and return
// plain values; the window's jobs and the command-line tool call them.
//
// Whatever the station sends after a write (late, any number of bytes, or
// nothing) says nothing, so a write is only known to be stored once a
// trusted read gives its bytes back. The write therefore reads the station
// first (the copy kept before every write), sends only the 8-byte rows whose
// bytes differ, reads back every row it sent, and sends a row that does not
// read back as written once more before it gives up on it.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "config/configuration.h"
#include "link/protocol.h"

class TQAVFTDI;

// What a read of the station found: its memory, as far as the rows read reach.
struct TObrazStacji {
  std::array<quint8, protokol::kRozmiarPamieci> Pamiec{};
  std::array<bool, protokol::kWierszy> Odczytane{};  // which 16-byte rows came
};

// One 8-byte row a write sends: its address and the bytes the station is to hold there.
struct TWierszZapisu {
  quint8 Adres = 0;
  std::array<quint8, protokol::kDanychWZapisie> Bajty{};
  bool operator==(const TWierszZapisu&) const = default;
};

// Reads the rows a configuration occupies (the settings row, the codes' row
// and the ten card rows: twelve reads) into `obraz`, stopping at the first
// that fails. A reply counts only when its last byte is the XOR of its
// payload, or when a second read of the row gives the same bytes.
bool OdczytajObrazStacji(TQAVFTDI& link, const QString& haslo, TObrazStacji& obraz);
// The configuration those rows hold, as the read into the window decodes it.
TKonfiguracja KonfiguracjaZObrazu(const TObrazStacji& obraz);

// The twenty-two rows that hold `k`: the settings row (0x00), the codes' row
// (0x20) and the twenty card-pair rows from 0x30. The settings row carries
// `bajt0` at 0x00 (the byte the station holds there, kept as it is), the
// installer password `haslo` at 0x01..0x02 (the one the station has just
// accepted: never bytes taken from a reply), the settings byte and the INPUT
// delay, and 0xFF at 0x05..0x07. `k` must pass MoznaZapisac.
std::vector<TWierszZapisu> WierszeKonfiguracji(const TKonfiguracja& k, const QString& haslo, quint8 bajt0);

// The settings file's entries ("Param/Typ", "Lokal2/Kod", "Admin/Karta9") a
// row of WierszeKonfiguracji holds.
QStringList WpisyWiersza(quint8 adres);

// One entry of the settings file whose value a write changes on the station,
// its values as a read of the station gives them.
struct TZmianaWpisu {
  QString Wpis;   // "Lokal2/Karta3"
  QString Stara;  // what the station holds ("" for a free card slot)
  QString Nowa;   // what it holds once the write is done
  // The station's value is not the one the window last read from it: it was
  // changed at the station since, and the write undoes that change.
  bool ZmienionaNaStacji = false;
  bool operator==(const TZmianaWpisu&) const = default;
};

// What writing a configuration would change on the station, found before
// anything is sent.
struct TPlanZapisu {
  TObrazStacji Stacja;               // what the read before the write found
  std::vector<TZmianaWpisu> Zmiany;  // in the order of the settings file
  int Wiersze = 0;                   // 8-byte rows whose bytes differ: what the write sends
  // The station holds every byte the write would give it: nothing to send.
  bool Pusty() const { return Wiersze == 0; }
};

// What writing `k` under the password `haslo` changes on a station that holds
// `stacja` (every row of the configuration read). The entries are compared as
// the station would give them back, so an entry shows as changed exactly when
// its bytes change. `odczytana`: what the window last read from the station
// (nothing when it has not read it); an entry whose value at the station
// differs from it is marked as changed at the station since. `k` must pass
// MoznaZapisac.
TPlanZapisu PlanZapisu(const TObrazStacji& stacja, const TKonfiguracja& k, const QString& haslo,
                       const std::optional<TKonfiguracja>& odczytana);

struct TZlecenieZapisu {
  TKonfiguracja K;      // what the station is to hold
  QString Haslo;        // the installer password in use
  bool ZKopia = true;   // read the station and keep a copy before writing
  QString FolderKopii;  // where the copy goes (ZKopia)
  QDateTime Kiedy;      // the copy's moment (ZKopia)
  // What a read on this same open link has just found (the command-line tool
  // reads the station to lay a file's values over it): the write then reads
  // nothing before it starts, and the copy (ZKopia) is made from this.
  std::optional<TObrazStacji> Stacja;
  // What the user was shown the write would change: the station as a read
  // found it then. When the write's own read (ZKopia, no Stacja) finds the
  // station holding something else now, nothing is sent and nothing kept,
  // and the result says so (Zmieniona, with what it holds now).
  std::optional<TObrazStacji> Pokazana;
};

struct TWynikZapisuStacji {
  enum class TKopia { Bez, Zachowana, NieOdczytana, NieZapisana };
  TKopia Kopia = TKopia::Bez;
  QString SciezkaKopii;           // Zachowana: where the copy is
  QString BladKopii;              // NieZapisana: why not
  bool Zapisano = false;          // true only when every row written reads back as written
  bool Rozpoczeto = false;        // the configuration could be written and the station was reached
  int WierszeRozne = 0;           // rows whose bytes differed from the station's (all 22 without a read)
  int Wyslane = 0;                // write frames sent, resends included
  int Ponowione = 0;              // rows sent a second time
  std::vector<quint8> Niezgodne;  // rows not known to be stored (ZapiszKonfiguracjeStacji)
  // The station changed since the read the user was shown (Pokazana):
  // nothing was sent; Stacja is what it holds now.
  bool Zmieniona = false;
  TObrazStacji Stacja;
};

// The whole write on an OPEN link (the caller opens and closes it): checks the
// configuration can be written whole (MoznaZapisac) before any frame; with
// ZKopia reads the station and keeps the copy (ZachowajKopieStacji) and stops
// with NieOdczytana/NieZapisana when it cannot; compares row by row and sends
// only the 8-byte rows that differ (every row when there is no copy); reads
// back every row it wrote, resends once a row that does not read back as
// written and reads it again. Niezgodne names the rows that then still do not
// read back as written; when the cable refuses a frame, every row of that
// round of sends (those sent before it were never read back).
TWynikZapisuStacji ZapiszKonfiguracjeStacji(TQAVFTDI& link, const TZlecenieZapisu& z);

struct TWynikZmianyHasla {
  bool Wyslano = false;       // the station took the old password and the new row went out
  bool Potwierdzono = false;  // a read under the new password gave the row back as written
  // The password the station takes at the end: the new one when confirmed;
  // otherwise the new or the old one, as a read under each (new first)
  // found; empty when it takes neither, and when nothing was sent.
  QString WMocy;
};

// The password change on an OPEN link, confirmed by a read under the new
// password that gives back the row as written (all sixteen bytes: the rest as
// the read before found them). The row keeps 0x00 and 0x03..0x07 as the
// station holds them and carries `nowe` at 0x01..0x02. When it is not
// confirmed, the password the station takes (the new, then the old) is
// found, the row sent once more under it and read again; WMocy tells which
// password is in force at the end.
TWynikZmianyHasla ZmienHasloStacji(TQAVFTDI& link, const QString& stare, const QString& nowe);

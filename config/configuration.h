// A door station's configuration as plain values, shared by the window, the
// settings files and the command-line tool.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <vector>

class TQAVFTDI;

constexpr int LiczbaWlascicieli = 4;  // apartments 1..3 and the administrator
constexpr int LiczbaSlotow = 10;      // card slots per owner
constexpr int LiczbaKart = 40;        // card index k = 10 * owner + slot

struct TKonfiguracja {
  int Wyjscie = 0;                              // output type: 0 normal, 1 reverse
  int Sterowanie = 1;                           // output control: 0 relay, 1 electric lock
  int Otwieranie = 4;                           // opening time 0..15
  int Opoznienie = 0;                           // INPUT delay 0..25
  bool Blokada = false;                         // restoring the factory codes and cards is blocked
  std::array<QString, LiczbaWlascicieli> Kody;  // four-character code texts
  std::array<QString, LiczbaKart> Karty;        // card texts, "" for a free slot

  bool operator==(const TKonfiguracja&) const = default;
};

// The four opening codes the boxes hold before anything is read or loaded.
TKonfiguracja KonfiguracjaStartowa();

// ---- the station's settings row ---------------------------------------------
// The settings byte (protokol::kAdresUstawien) from the five settings.
quint8 BajtUstawien(const TKonfiguracja& k);
// Decodes the settings byte `s` and the INPUT delay byte `d` into the five settings.
void DekodujUstawienia(quint8 s, quint8 d, TKonfiguracja& k);

// Whether the whole configuration can be written to the station: every code
// and every card one the station can hold (link/station_formats.h).
bool MoznaZapisac(const TKonfiguracja& k, QString* powod = nullptr);

// ---- exchanges with the station (the link must be open) ---------------------
// Each step stops at the first failure and keeps in `k` what was read before it.
bool OdczytajUstawienia(TQAVFTDI& link, const QString& pass, TKonfiguracja& k);  // the settings row
bool OdczytajKody(TQAVFTDI& link, const QString& pass, TKonfiguracja& k);        // the codes' row
// the ten rows of cards; `wiersze` (if given) gets how many of them were read
bool OdczytajKarty(TQAVFTDI& link, const QString& pass, TKonfiguracja& k, int* wiersze = nullptr);
// Settings, codes and cards, stopping at the first that fails.
bool OdczytajKonfiguracje(TQAVFTDI& link, const QString& pass, TKonfiguracja& k);
bool ZapiszUstawienia(TQAVFTDI& link, const QString& pass, const TKonfiguracja& k);
bool ZapiszKody(TQAVFTDI& link, const QString& pass, const TKonfiguracja& k);
bool ZapiszKarty(TQAVFTDI& link, const QString& pass, const TKonfiguracja& k);

// ---- settings files -----------------------------------------------------------
// Files are written in UTF-8, without a byte-order mark unless the file
// already starts with one. A file that starts with a UTF-16 byte-order mark
// (little- or big-endian) is read as UTF-16; everything else as UTF-8.

// Writes the 49 entries into `path` (created when missing; other lines of an
// existing file kept). The old file stays byte for byte when this fails.
// An existing UTF-16 file is rewritten whole in UTF-8, its byte-order mark
// replaced by UTF-8's.
bool ZapiszPlikUstawien(const QString& path, const TKonfiguracja& k, QString* blad = nullptr);
// The bytes ZapiszPlikUstawien writes into a file that holds `dotychczasowe`
// (empty for a new file).
QByteArray BajtyPlikuUstawien(const QByteArray& dotychczasowe, const TKonfiguracja& k);

// One entry of a settings file as it stands there.
struct TWpisPliku {
  QString Sekcja;
  QString Klucz;
  QString Tekst;
  bool operator==(const TWpisPliku&) const = default;
};

// What loading a settings file found.
struct TWynikWczytania {
  bool Otwarty = false;  // the file was there and could be read
  QString Powod;         // when not: the system's reason ("No such file or directory")
  // false: the file holds bytes no text file has (binary data), or is a
  // UTF-16 file with an odd number of bytes (then nothing of it is taken)
  bool Tekstowy = true;
  int Przyjete = 0;  // entries taken into the configuration
  // Entries of the format whose value was refused: the field kept its value.
  std::vector<TWpisPliku> Odrzucone;
  // Entries the format does not name (in any section): nothing reads them.
  std::vector<TWpisPliku> Nieznane;
};

// Loads value by value; a missing value or one that fails its test leaves its
// field. The result says what was taken and what was refused.
TWynikWczytania WczytajPlikUstawien(const QString& path, TKonfiguracja& k);
// The same from a file's bytes (WczytajPlikUstawien reads the file and hands
// its bytes here); the result counts as opened.
TWynikWczytania WczytajUstawieniaZBajtow(const QByteArray& bytes, TKonfiguracja& k);

// vestino-cli: the door station from a shell. The same link, settings files
// and English catalogue texts as the window, no widgets.
//
//   vestino-cli [--port DEVICE] [--password PIN] [--demo] [--debug] [--show-password] COMMAND
//
// Results (the status, the differences, the memory table) go to the standard
// output; every message goes to the standard error.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "config/configuration.h"
#include "link/ftdi_driver.h"

class QTextStream;

namespace cli {

// Exit codes.
enum Wynik : int {
  kSukces = 0,
  kRoznice = 1,      // compare found differences
  kUzycie = 2,       // wrong command line
  kBrakStacji = 3,   // no cable, no station, or not a station this tool serves
  kZleHaslo = 4,     // the station refused the password
  kBladWymiany = 5,  // an exchange with the station failed
  kBladPliku = 6,    // a settings file could not be read or written, or holds a value that cannot be written
};

struct TOpcje {
  QString Port;                  // a device path; empty = find the cable by its description
  std::optional<QString> Haslo;  // --password
  bool Demo = false;
  bool Debug = false;
  bool PokazHaslo = false;  // --show-password: the dump shows the stored password
  bool BezKopii = false;    // --no-backup: write keeps no copy of what the station held
  QString Polecenie;        // status, read, write, compare, dump, password, cards, backups
  QString Argument;         // FILE or NEW
};

// Parses the arguments after the program name. On failure returns nothing and
// sets `blad` to the reason.
std::optional<TOpcje> CzytajArgumenty(const QStringList& args, QString* blad);

// The usage text.
QString Uzycie();

// One field where two configurations differ, named as in a settings file
// ("Param/Typ", "Lokal2/Kod", "Admin/Karta9") and as the window shows it
// ("Output Type", "Button 2, opening code", "Admin, card 10").
struct TRoznica {
  QString Pole;
  QString Okno;
  QString Stacja;
  QString Plik;
};
std::vector<TRoznica> Roznice(const TKonfiguracja& stacja, const TKonfiguracja& plik);

// The 256 bytes as a 16 x 16 table with the memory view's headers: "0".."F"
// across, "00".."F0" down. The stored installer password (protokol::AdresHasla) shows
// as "**" unless `zHaslem`.
QString TabelaPamieci(const std::array<quint8, 256>& pamiec, bool zHaslem = false);

// Where the tool takes its driver from. The default makes the serial layer
// (the port named by --port, or the cable found by description) or, with
// --demo, the demo station; tests put their own station here.
using TZrodloSterownika = std::function<std::shared_ptr<TFtdiDriver>(const TOpcje&)>;
std::shared_ptr<TFtdiDriver> DomyslnySterownik(const TOpcje& o);

// Runs one command line. `args` without the program name.
int Uruchom(const QStringList& args, QTextStream& out, QTextStream& err,
            const TZrodloSterownika& zrodlo = DomyslnySterownik);

}  // namespace cli

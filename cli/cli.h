// vestino-cli: the door station from a shell. The same link, settings files
// and English catalogue texts as the window, no widgets.
//
//   vestino-cli [--port DEVICE] [--password-file FILE] [--demo] [--debug] ... COMMAND
//
// Results (the status, the differences, the memory table) go to the standard
// output; every message goes to the standard error. Text that comes from a
// file or the command line is printed with its control characters escaped.
//
// The installer password is never needed on the command line, where every
// user of the computer sees it: it comes from VESTINO_PASSWORD, from the first
// line of --password-file FILE, or, when the station refuses the factory
// password, from a prompt with echo off on a terminal. The new password of
// "password" likewise from VESTINO_NEW_PASSWORD, --new-password-file FILE or
// a prompt (asked twice). --password PIN and "password NEW" still work, with
// a warning.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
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

// Where a password came from.
enum class TZrodloHasla {
  Brak,        // none given: the factory password, then the prompt
  Argument,    // --password PIN, or "password NEW": seen by every user
  Plik,        // --password-file / --new-password-file
  Srodowisko,  // VESTINO_PASSWORD / VESTINO_NEW_PASSWORD
  Zapytanie    // typed at the prompt
};

// The environment variables the passwords may come from.
inline constexpr char kZmiennaHasla[] = "VESTINO_PASSWORD";
inline constexpr char kZmiennaNowegoHasla[] = "VESTINO_NEW_PASSWORD";

struct TOpcje {
  QString Port;                  // a device path; empty = find the cable by its description
  std::optional<QString> Haslo;  // the installer password, from wherever it came
  TZrodloHasla SkadHaslo = TZrodloHasla::Brak;
  QString PlikHasla;  // --password-file
  bool Demo = false;
  bool Debug = false;
  bool PokazHaslo = false;  // --show-password: the dump shows the stored password
  bool PokazTajne = false;  // --show-secrets: the debug trace shows codes and cards
  bool BezKopii = false;    // --no-backup: write keeps no copy of what the station held
  QString Polecenie;        // status, read, write, compare, dump, password, cards, backups
  // FILE; for password the new password, from wherever it came (settled by
  // UstalHasla before the station is touched).
  QString Argument;
  TZrodloHasla SkadNoweHaslo = TZrodloHasla::Brak;
  QString PlikNowegoHasla;  // --new-password-file
};

// The terminal the passwords may be typed at. The default is the process's
// standard input; tests put their own here.
class TTerminal {
 public:
  virtual ~TTerminal() = default;
  // Whether the standard input is a terminal a user types at.
  virtual bool Interaktywny() const;
  // Shows `zacheta` on the standard error and reads one line with echo off;
  // nothing at the end of the input.
  virtual std::optional<QString> CzytajUkryte(const QString& zacheta);
};

// Parses the arguments after the program name. On failure returns nothing and
// sets `blad` to the reason. The passwords of files, the environment and the
// prompt are not looked at here (UstalHasla does that).
std::optional<TOpcje> CzytajArgumenty(const QStringList& args, QString* blad);

// Takes the installer password and the new password of "password" from
// where the options say, or from the environment, or (the new one) from the
// prompt. Warnings (a password given as an argument, a password file others
// can read) go to `err`. Returns kSukces, or the exit code of the failure
// with its reason in `blad`.
int UstalHasla(TOpcje& o, TTerminal& terminal, QTextStream& err, QString* blad);

// `tekst` fit for a terminal: control characters (C0, DEL, C1) and the
// characters that turn the direction of text are written as \xHH or \uHHHH,
// so that nothing a file holds can move the cursor, recolour or retitle the
// terminal, or hide what follows.
QString DoTerminala(QStringView tekst);

// What a printout shows in place of an opening code or a card.
inline constexpr char kUkryte[] = "***";

// The value `wartosc` of a settings file's entry with the key `klucz`
// ("Kod", "Karta4", "Typ") fit for a terminal: an opening code or a card
// that is not empty shows as kUkryte unless `pokazTajne` (--show-secrets);
// anything else as DoTerminala writes it.
QString WartoscDoTerminala(QStringView klucz, QStringView wartosc, bool pokazTajne);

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
            const TZrodloSterownika& zrodlo = DomyslnySterownik, TTerminal* terminal = nullptr);

}  // namespace cli

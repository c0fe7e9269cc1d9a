// Settings files: the configuration as an INI-form text file, what such a file
// may carry and the names of its entries. The file holds the configuration in
// five sections: "Param" with the five settings, then one section per owner
// with the opening code and the ten card slots.
#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <vector>

#include "config/configuration.h"

namespace zasady {

// Everything saving writes is taken back on loading, so a backup restores the
// station's own bytes.
// An opening code: four characters "0".."9" or "A".."F": decimal digits as a
// user typed them, upper-case hexadecimal as read from a blank code.
bool KodWPliku(QStringView t);
// A card: what the station can hold, whatever the length of its text.
bool KartaWPliku(QStringView t);

inline constexpr QLatin1String kSekcjaParam{"Param"};
inline constexpr QLatin1String kKluczTyp{"Typ"};
inline constexpr QLatin1String kKluczSterowanie{"Sterowanie"};
inline constexpr QLatin1String kKluczOtwieranie{"Otwieranie"};
inline constexpr QLatin1String kKluczInput{"Input"};
inline constexpr QLatin1String kKluczBlokada{"Blokada"};
inline constexpr QLatin1String kKluczKod{"Kod"};
// What the owners' sections and the card keys are made of.
inline constexpr QLatin1String kPrzedrostekLokalu{"Lokal"};
inline constexpr QLatin1String kSekcjaAdmina{"Admin"};
inline constexpr QLatin1String kPrzedrostekKarty{"Karta"};
// The section of owner o (0..2 the apartments, 3 the administrator):
// "Lokal1".."Lokal3", "Admin".
QString SekcjaWlasciciela(int o);
// The key of card slot 0..9: "Karta0".."Karta9".
QString KluczKarty(int slot);
// Whether an entry with the key `klucz` holds an opening code or a card (a
// key that starts like "Kod" or "Karta", in any letter case, blanks around it
// ignored): what a printout masks unless it is asked to show them.
bool KluczTajny(QStringView klucz);

}  // namespace zasady

// Files are written in UTF-8, without a byte-order mark unless the file
// already starts with one. A file that starts with a UTF-16 byte-order mark
// (little- or big-endian) is read as UTF-16; everything else as UTF-8.

// Writes the 49 entries into `path` (created when missing; other lines of an
// existing file kept). The old file stays byte for byte when this fails.
// An existing UTF-16 file is rewritten whole in UTF-8, its byte-order mark
// replaced by UTF-8's. The file is the user's alone (0600), also when it
// replaces a file others could use: `zawezony` (when given) tells whether it
// did, so that the user can be told once.
bool ZapiszPlikUstawien(const QString& path, const TKonfiguracja& k, QString* blad = nullptr,
                        bool* zawezony = nullptr);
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

// The 49 entries of `k` as a settings file holds them, in the order the
// program writes them: "Param" with the five settings, then each owner's
// section with its code and its ten cards.
std::vector<TWpisPliku> WpisyKonfiguracji(const TKonfiguracja& k);

// What loading a settings file found.
struct TWynikWczytania {
  bool Otwarty = false;  // the file was there and could be read
  QString Powod;         // when not: the system's reason ("No such file or directory")
  // Refused before it was read: not a regular file, or larger than
  // kNajwiekszyPlikIni (Powod says which).
  bool NiePlikUstawien = false;
  // false: the file holds bytes no text file has (binary data), or is a
  // UTF-16 file with an odd number of bytes (then nothing of it is taken)
  bool Tekstowy = true;
  int Przyjete = 0;  // entries taken into the configuration
  // Entries of the format whose value was refused: the field kept its value.
  std::vector<TWpisPliku> Odrzucone;
  // Entries the format does not name (in any section): nothing reads them.
  std::vector<TWpisPliku> Nieznane;
  // The file holds at least one of the 49 entries, taken or refused; a file
  // that holds none of them is not a settings file.
  bool ZawieraWpisy() const { return Przyjete > 0 || !Odrzucone.empty(); }
};

// Loads value by value; a missing value or one that fails its test leaves its
// field. The result says what was taken and what was refused. Only a regular
// file of at most kNajwiekszyPlikIni bytes (1 MiB) is read at all.
TWynikWczytania WczytajPlikUstawien(const QString& path, TKonfiguracja& k);
// The same from a file's bytes (WczytajPlikUstawien reads the file and hands
// its bytes here); the result counts as opened.
TWynikWczytania WczytajUstawieniaZBajtow(const QByteArray& bytes, TKonfiguracja& k);

// A text from a file as the user may be shown it: characters that show
// nothing or move the text around (control characters, line and paragraph
// separators, the invisible formatting characters such as the ones that turn
// the writing direction) are written as escapes ("\x1B", "\u202E"), and a
// text longer than `maks` characters (escapes counted as written) is cut and
// ends in "…".
QString TekstDoPokazania(QStringView tekst, int maks);

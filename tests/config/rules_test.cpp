// What the station can hold (link/station_formats.h) against what a settings
// file may carry (config/settings_file.h): each rule in one place, and a file
// never carries what the station cannot hold.
#include <gtest/gtest.h>

#include <QString>
#include <optional>

#include "config/settings_file.h"
#include "link/station_formats.h"

namespace {

// One text with the verdict expected from each of the three predicates, so a row shows where they
// differ: "12a4" is no password, is a code the station holds, and is refused in a file.
struct TPrzypadek {
  const char* tekst;
  bool haslo;     // HasloStacji
  bool kod;       // KodStacji
  bool kodPliku;  // KodWPliku
};

}  // namespace

// The rows pin three nested rules for exactly four characters: decimal digits for a password,
// hexadecimal digits of either case for a station code, and upper case only for a code in a file.
TEST(Zasady, PasswordsAndCodes) {
  const TPrzypadek przypadki[] = {
      {"0000", true, true, true},    {"9876", true, true, true},    {"FFFF", false, true, true},
      {"12A4", false, true, true},   {"12a4", false, true, false},  {"ffff", false, true, false},
      {"12G4", false, false, false}, {"123", false, false, false},  {"12345", false, false, false},
      {"", false, false, false},     {"-123", false, false, false}, {"1 34", false, false, false},
      {"+123", false, false, false},
  };
  for (const TPrzypadek& p : przypadki) {
    SCOPED_TRACE(p.tekst);
    const QString t = QString::fromLatin1(p.tekst);
    EXPECT_EQ(zasady::HasloStacji(t), p.haslo);
    EXPECT_EQ(zasady::KodStacji(t), p.kod);
    EXPECT_EQ(zasady::KodWPliku(t), p.kodPliku);
    // A file never carries a code the station cannot hold.
    if (p.kodPliku) {
      // The implication runs one way only: "ffff" is a station code that a file may not carry.
      EXPECT_TRUE(zasady::KodStacji(t));
    }
  }
}

// Negative numbers are stored in two's complement, so "-2" gives 0xFFFFFFFE. Empty text gives
// 0xFFFFFFFF, the word "-1" would also produce, which is why "-1" has to be refused.
TEST(Zasady, CardsTheStationHoldsAndTheFourBytesStored) {
  struct Karta {
    const char* tekst;
    std::optional<quint32> slowo;  // nothing: refused
  };
  const Karta przypadki[] = {
      {"", 0xFFFFFFFFu},
      {"0", 0u},
      {"123456789", 123456789u},
      {"000000042", 42u},
      {"0000000000000042", 42u},  // length alone refuses nothing
      {"2147483647", 0x7FFFFFFFu},
      {"1234567890", 1234567890u},
      {"-2", 0xFFFFFFFEu},
      {"-2147483648", 0x80000000u},
      {"-1", std::nullopt},  // the free-slot mark
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"-", std::nullopt},
      {"--5", std::nullopt},
      {"+5", std::nullopt},
      {"12 34", std::nullopt},
      {" 12", std::nullopt},
      {"0x1F", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const Karta& p : przypadki) {
    SCOPED_TRACE(p.tekst);
    const QString t = QString::fromLatin1(p.tekst);
    // No row expects this value, so an accepted card whose word was never written fails the
    // comparison below.
    quint32 slowo = 0x12345678u;
    EXPECT_EQ(zasady::KartaStacji(t, &slowo), p.slowo.has_value());
    if (p.slowo) {
      EXPECT_EQ(slowo, *p.slowo);
    }
    // Unlike codes, cards follow the same rule in a file as in the station, in both directions.
    EXPECT_EQ(zasady::KartaWPliku(t), p.slowo.has_value());
  }
}

TEST(Zasady, TheFilesNames) {
  // Owners count from 0 but their section names from 1, and index 3 breaks the pattern with its
  // own name.
  EXPECT_EQ(zasady::SekcjaWlasciciela(0), QStringLiteral("Lokal1"));
  EXPECT_EQ(zasady::SekcjaWlasciciela(2), QStringLiteral("Lokal3"));
  EXPECT_EQ(zasady::SekcjaWlasciciela(3), QStringLiteral("Admin"));
  // Card keys keep the zero-based slot number unchanged.
  EXPECT_EQ(zasady::KluczKarty(0), QStringLiteral("Karta0"));
  EXPECT_EQ(zasady::KluczKarty(9), QStringLiteral("Karta9"));
}

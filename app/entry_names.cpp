/*
 * Splits a settings entry at its first slash, matches section and key exactly against the known
 * names, and builds the wording from catalogue texts looked up on each call; an entry that matches
 * nothing comes back unchanged.
 */
#include "app/entry_names.h"

#include "config/configuration.h"
#include "config/settings_file.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"

namespace {

// Owner o (0..2 the apartments, 3 the administrator) as the window names it.
QString NazwaWlasciciela(int o) {
  // The last index is the administrator; the others count from one, so o = 1 is shown as 2.
  return o < LiczbaWlascicieli - 1 ? FormatujKomunikat(Komunikat(kom::WpisLokalu), o + 1)
                                   : Komunikat(kom::WpisAdministratora);
}

}  // namespace

QString NazwaWpisuWOknie(const QString& wpis) {
  using namespace zasady;
  const QString sekcja = wpis.section(QLatin1Char('/'), 0, 0);
  // The key is everything after the first slash, and empty when there is none.
  const QString klucz = wpis.section(QLatin1Char('/'), 1);
  if (sekcja == kSekcjaParam) {
    // The five settings under the captions their controls carry.
    const struct {
      QLatin1String klucz;
      int komunikat;
    } ustawienia[] = {{kKluczTyp, kom::TypWyjscia},
                      {kKluczSterowanie, kom::SterowanieWyjscia},
                      {kKluczOtwieranie, kom::CzasWyjscia},
                      {kKluczInput, kom::CzasOpoznieniaInput},
                      {kKluczBlokada, kom::BlokadaPrzywracania}};
    for (const auto& u : ustawienia)
      if (klucz == u.klucz) return Komunikat(u.komunikat).trimmed();
    return wpis;
  }
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    if (sekcja != SekcjaWlasciciela(o)) continue;
    if (klucz == kKluczKod) return Komunikat(kom::WpisKodu).replace(QLatin1String("%s"), NazwaWlasciciela(o));
    // For Lokal2/Karta3, o is 1 and d is 3: the owner's name, its own number already filled in,
    // replaces %s first, then the formatting puts in card number 4.
    for (int d = 0; d < LiczbaSlotow; ++d)
      // Karta0 is the window's card "1.".
      if (klucz == KluczKarty(d))
        return FormatujKomunikat(Komunikat(kom::WpisKarty).replace(QLatin1String("%s"), NazwaWlasciciela(o)),
                                 d + 1);
    return wpis;
  }
  return wpis;
}

// The message catalogue: every language-dependent text of the program is a
// numbered message, held in six languages and read at the moment of use.
#pragma once

#include <QString>
#include <array>

constexpr int LiczbaKomunikatow = 411;  // message numbers 0..410
constexpr int LiczbaJezykow = 6;        // 0 Polish, 1 English, 2 German, 3 Test, 4 Czech, 5 Slovak

// The texts of one language.
struct TWJ {
  std::array<QString, LiczbaKomunikatow> FM;
};

// The catalogue, indexed by the language number.
extern std::array<TWJ, LiczbaJezykow> WJ;

// The current language number, 0..5. Only the language selection writes it.
extern int Nr_Jezyka;

// Fills the whole catalogue from the texts built into the program.
void Wczytaj_WJ_do_tablicy();

// Empties every text again (program end).
void Zwolnij_WJ();

// Message n of the current language (no fallback: empty and "?n" are shown as they are).
QString Komunikat(int n);

// Message n of language `jezyk`.
QString Komunikat(int n, int jezyk);

// `text` with its first "%d" replaced by `value` in decimal; a text without the
// marker is returned unchanged.
QString FormatujKomunikat(const QString& text, int value);

// The number of message numbers that carry a text (the same in every language).
int LiczbaTekstowWbudowanych();

/*
 * Holds the message texts in one table, by language and then message number, and looks them up.
 */
#include "lang/catalogue.h"

std::array<TWJ, LiczbaJezykow> WJ;

int Nr_Jezyka = 1;

void Zwolnij_WJ() {
  for (TWJ& jezyk : WJ) {
    for (QString& tekst : jezyk.FM) tekst = QString();
  }
}

QString Komunikat(int n) { return Komunikat(n, Nr_Jezyka); }

QString Komunikat(int n, int jezyk) {
  // Both indexes are checked here because operator[] checks neither; a bad number gives an empty
  // text.
  if (n < 0 || n >= LiczbaKomunikatow || jezyk < 0 || jezyk >= LiczbaJezykow) return QString();
  return WJ[jezyk].FM[n];
}

QString FormatujKomunikat(const QString& text, int value) {
  const qsizetype at = text.indexOf(QLatin1String("%d"));
  if (at < 0) return text;
  QString wynik = text;
  wynik.replace(at, 2, QString::number(value));
  return wynik;
}

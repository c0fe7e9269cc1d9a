#include "config/card_duplicates.h"

#include "config/settings_file.h"
#include "link/ftdi.h"

namespace {

// What identifies a card: the station's stored form when the card rule takes
// the text, else the text itself.
QString KluczKarty(const QString& text) {
  QString hex;
  if (CardTextToHex(text, &hex)) return hex;
  return QLatin1Char('=') + text;  // never equal to eight hexadecimal digits
}

}  // namespace

bool TaSamaKarta(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  if (a == b) return true;
  return KluczKarty(a) == KluczKarty(b);
}

std::vector<int> InneMiejscaKarty(const std::array<QString, LiczbaKart>& karty, int k, const QString& numer) {
  std::vector<int> r;
  if (numer.isEmpty()) return r;
  const QString klucz = KluczKarty(numer);
  for (int i = 0; i < LiczbaKart; ++i) {
    const QString& t = karty[static_cast<size_t>(i)];
    if (i == k || t.isEmpty()) continue;
    if (t == numer || KluczKarty(t) == klucz) r.push_back(i);
  }
  return r;
}

std::vector<TDuplikatKarty> DuplikatyKart(const std::array<QString, LiczbaKart>& karty) {
  std::vector<TDuplikatKarty> r;
  std::array<bool, LiczbaKart> ujete{};  // already part of a listed duplicate
  for (int i = 0; i < LiczbaKart; ++i) {
    const QString& t = karty[static_cast<size_t>(i)];
    if (ujete[static_cast<size_t>(i)] || t.isEmpty()) continue;
    std::vector<int> inne = InneMiejscaKarty(karty, i, t);
    if (inne.empty()) continue;
    TDuplikatKarty d{t, {i}};
    for (int j : inne) {
      ujete[static_cast<size_t>(j)] = true;
      d.Miejsca.push_back(j);  // all of them lie after i: an earlier one would have listed i
    }
    r.push_back(std::move(d));
  }
  return r;
}

QString NazwaMiejscaKarty(int k) {
  // The names the settings file gives the slot's section and key.
  return zasady::SekcjaWlasciciela(k / LiczbaSlotow) + QLatin1Char('/') +
         zasady::KluczKarty(k % LiczbaSlotow);
}

QString OpisDuplikatu(const TDuplikatKarty& d) {
  QString miejsca;
  const size_t n = d.Miejsca.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) miejsca += i + 1 == n ? QStringLiteral(" and ") : QStringLiteral(", ");
    miejsca += NazwaMiejscaKarty(d.Miejsca[i]);
  }
  return QStringLiteral("card %1 in %2").arg(d.Numer, miejsca);
}

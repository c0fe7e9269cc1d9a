// Cards that sit in more than one slot. A station opens for any card it
// holds, whatever slot holds it: a card left in a second slot still opens the
// door after it was removed from the first. Plain values, shared by the
// window and the command-line tool.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "config/configuration.h"

// One card held by two or more slots: its number as the first of those slots
// holds it, and the card indices (k = 10 * owner + slot) in ascending order.
struct TDuplikatKarty {
  QString Numer;
  std::vector<int> Miejsca;

  bool operator==(const TDuplikatKarty&) const = default;
};

// Whether two card texts name the same card for the station. An empty text
// is a free slot and never a card. Texts the card rule converts compare by the
// number the station stores ("0300" and "300" are one card); other texts
// compare as they are.
bool TaSamaKarta(const QString& a, const QString& b);

// The slots other than `k` that hold the card `numer`, ascending; none for an
// empty `numer`.
std::vector<int> InneMiejscaKarty(const std::array<QString, LiczbaKart>& karty, int k, const QString& numer);

// Every card held by more than one slot, in the order of its first slot.
std::vector<TDuplikatKarty> DuplikatyKart(const std::array<QString, LiczbaKart>& karty);

// The slot of card index k as a settings file names it: "Lokal2/Karta4", "Admin/Karta9".
QString NazwaMiejscaKarty(int k);

// "card 300 in Lokal1/Karta0 and Lokal2/Karta4" (with three or more slots:
// "in A, B and C").
QString OpisDuplikatu(const TDuplikatKarty& d);

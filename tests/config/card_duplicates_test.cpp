// Cards held by more than one slot: when two texts are the same card, which
// slots hold a card again, and how a duplicate is named.
#include "config/card_duplicates.h"

#include <gtest/gtest.h>

#include <QString>
#include <array>
#include <vector>

namespace {

using TKarty = std::array<QString, LiczbaKart>;

// Every slot holding a card of its own.
TKarty Rozne() {
  TKarty k;
  for (int i = 0; i < LiczbaKart; ++i) k[static_cast<size_t>(i)] = QString::number(7000 + i);
  return k;
}

}  // namespace

TEST(SameCard, ComparesTheNumberTheStationStoresAndNeverAFreeSlot) {
  struct Przypadek {
    const char* a;
    const char* b;
    bool ta_sama;
  };
  const Przypadek cases[] = {
      {"300", "300", true},
      {"0300", "300", true},  // one number for the station
      {"-0", "0", true},
      {"-2", "-2", true},
      {"2147483647", "2147483647", true},
      {"300", "301", false},
      {"-2", "2", false},
      {"", "", false},  // a free slot is no card
      {"300", "", false},
      {"", "0", false},
      {"12x", "12x", true},  // a text the card rule refuses compares as it is
      {"12x", "12", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.a << "\" \"" << c.b << '"');
    EXPECT_EQ(TaSamaKarta(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.ta_sama);
    EXPECT_EQ(TaSamaKarta(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), c.ta_sama);
  }
}

TEST(OtherSlots, ListsEverySlotButTheOwnOneThatHoldsTheCard) {
  TKarty k = Rozne();
  k[3] = QStringLiteral("300");
  k[14] = QStringLiteral("0300");
  k[39] = QStringLiteral("300");
  EXPECT_EQ(InneMiejscaKarty(k, 3, QStringLiteral("300")), (std::vector<int>{14, 39}));
  EXPECT_EQ(InneMiejscaKarty(k, 14, QStringLiteral("300")), (std::vector<int>{3, 39}));
  // A number about to enter a box is looked for in every other slot, also
  // when the box itself holds something else.
  EXPECT_EQ(InneMiejscaKarty(k, 0, QStringLiteral("7005")), (std::vector<int>{5}));
  EXPECT_TRUE(InneMiejscaKarty(k, 5, QStringLiteral("7005")).empty());
  EXPECT_TRUE(InneMiejscaKarty(k, 0, QStringLiteral("123")).empty());

  // An empty text is never looked for, however many free slots there are.
  TKarty puste;
  EXPECT_TRUE(InneMiejscaKarty(puste, 0, QString()).empty());
}

TEST(Duplicates, NoneWhenEveryCardHasOneSlotOrTheSlotsAreFree) {
  EXPECT_TRUE(DuplikatyKart(Rozne()).empty());
  EXPECT_TRUE(DuplikatyKart(TKarty{}).empty());
  TKarty k;
  k[0] = QStringLiteral("1");
  k[39] = QStringLiteral("2");
  EXPECT_TRUE(DuplikatyKart(k).empty());
}

TEST(Duplicates, GroupsEachCardOnceInTheOrderOfItsFirstSlot) {
  TKarty k = Rozne();
  k[20] = QStringLiteral("555");
  k[4] = QStringLiteral("0300");  // the first slot of card 300 gives the number shown
  k[14] = QStringLiteral("300");
  k[21] = QStringLiteral("555");
  k[35] = QStringLiteral("300");
  k[30].clear();
  k[31].clear();

  const std::vector<TDuplikatKarty> d = DuplikatyKart(k);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0], (TDuplikatKarty{QStringLiteral("0300"), {4, 14, 35}}));
  EXPECT_EQ(d[1], (TDuplikatKarty{QStringLiteral("555"), {20, 21}}));
}

TEST(Duplicates, NamedAsInASettingsFile) {
  struct Przypadek {
    int k;
    const char* nazwa;
  };
  const Przypadek cases[] = {{0, "Lokal1/Karta0"},
                             {14, "Lokal2/Karta4"},
                             {29, "Lokal3/Karta9"},
                             {30, "Admin/Karta0"},
                             {39, "Admin/Karta9"}};
  for (const auto& c : cases) EXPECT_EQ(NazwaMiejscaKarty(c.k), QString::fromLatin1(c.nazwa)) << c.k;

  EXPECT_EQ(OpisDuplikatu({QStringLiteral("300"), {0, 14}}),
            QStringLiteral("card 300 in Lokal1/Karta0 and Lokal2/Karta4"));
  EXPECT_EQ(OpisDuplikatu({QStringLiteral("7"), {1, 20, 39}}),
            QStringLiteral("card 7 in Lokal1/Karta1, Lokal3/Karta0 and Admin/Karta9"));
}

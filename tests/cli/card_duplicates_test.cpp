// The command-line tool and a card held by more than one slot: the warnings of
// read, write and compare, and the cards command's listing.
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "config/settings_file.h"
#include "tests/cli/cli_fixture.h"

namespace {

// A station configuration in which card 300 sits in apartment 1, position 4
// and apartment 2, position 5 (Lokal1/Karta3 and Lokal2/Karta4), and card 55
// in three slots.
TKonfiguracja ZDuplikatami() {
  TKonfiguracja k = KonfiguracjaStartowa();
  k.Karty[3] = QStringLiteral("300");
  // Karty runs through the slots ten to a group, in the order Lokal1, Lokal2, Lokal3, Admin: index
  // 14 is Lokal2/Karta4 and index 39 is Admin/Karta9.
  k.Karty[14] = QStringLiteral("300");
  k.Karty[20] = QStringLiteral("55");
  k.Karty[21] = QStringLiteral("55");
  k.Karty[39] = QStringLiteral("55");
  // Card 1 has a single slot, so it has to appear in a listing but in no warning.
  k.Karty[7] = QStringLiteral("1");
  return k;
}

// The warnings expected for ZDuplikatami(), in the order of each card's first slot: 300 starts at
// index 3 and 55 at index 20, so 300 comes first although it is the larger number.
const QStringList& OstrzezeniaZDuplikatami() {
  static const QStringList w{QStringLiteral("card 300 in Lokal1/Karta3 and Lokal2/Karta4"),
                             QStringLiteral("card 55 in Lokal3/Karta0, Lokal3/Karta1 and Admin/Karta9")};
  return w;
}

// The lines of the standard error that warn about a card in several slots.
QStringList Ostrzezenia(const QString& err) {
  QStringList r;
  // Both parts are looked for because a write also reports where the former configuration "is kept
  // in", a line with " in " that warns of no card.
  for (const QString& line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (line.contains(QLatin1String("card ")) && line.contains(QLatin1String(" in "))) r << line;
  return r;
}

// Puts the side a warning belongs to in front of it, since compare looks at two configurations and
// may find the same duplicate in both.
QStringList Przedrostek(const QString& p, const QStringList& lines) {
  QStringList r;
  for (const QString& l : lines) r << p + l;
  return r;
}

}  // namespace

// The six cases share one panel, so each puts its own configuration into the station first;
// otherwise a case would start from the cards the one before it left there.
TEST_F(TCliTest, ReadWriteAndCompareWarnOncePerDuplicateAndKeepTheirExitCodes) {
  struct Przypadek {
    const char* polecenie;
    bool duplikat;
    int rc;
  };
  const Przypadek cases[] = {
      {"read", true, cli::kSukces},   {"read", false, cli::kSukces},   {"write", true, cli::kSukces},
      {"write", false, cli::kSukces}, {"compare", true, cli::kSukces}, {"compare", false, cli::kSukces},
  };
  TKonfiguracja bez = PrzykladowaKonfiguracja();  // every card in a slot of its own
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.polecenie << (c.duplikat ? " with" : " without") << " duplicates");
    const QString polecenie = QString::fromLatin1(c.polecenie);
    const TKonfiguracja k = c.duplikat ? ZDuplikatami() : bez;
    // The name depends on the command alone, so the second read case finds the file of the first
    // and has to replace its contents for the card comparison below to hold.
    const QString plik = Plik(polecenie + QStringLiteral(".txt"));
    // read: the station holds k; write: the file holds k over a station
    // without it; compare: both hold k.
    UmiescWStacji(panel_->Station, polecenie == QLatin1String("write") ? KonfiguracjaStartowa() : k);
    if (polecenie != QLatin1String("read")) {
      ASSERT_TRUE(ZapiszPlikUstawien(plik, k));
    }

    const TWynikCli r = Uruchom({polecenie, plik});
    EXPECT_EQ(r.rc, c.rc) << r.err.toStdString();
    QStringList oczekiwane;
    if (c.duplikat) {
      if (polecenie == QLatin1String("compare")) {
        // The lists are compared in order, so all the station's warnings have to come before those
        // of the file.
        oczekiwane = Przedrostek(QStringLiteral("station: "), OstrzezeniaZDuplikatami()) +
                     Przedrostek(QStringLiteral("file: "), OstrzezeniaZDuplikatami());
      } else if (polecenie == QLatin1String("write")) {
        // write shows no card without --show-secrets.
        for (QString w : OstrzezeniaZDuplikatami())
          oczekiwane << w.replace(QRegularExpression(QStringLiteral("^card \\d+")),
                                  QStringLiteral("card ***"));
      } else {
        oczekiwane = OstrzezeniaZDuplikatami();
      }
    }
    // Without duplicates oczekiwane stays empty, so this also checks that no warning appears; as
    // the lengths must match too, a warning given twice fails.
    EXPECT_EQ(Ostrzezenia(r.err), oczekiwane) << r.err.toStdString();
    EXPECT_TRUE(Ostrzezenia(r.out).isEmpty()) << r.out.toStdString();

    // What was read is the configuration itself, duplicates and all.
    if (polecenie == QLatin1String("read")) {
      TKonfiguracja w = KonfiguracjaStartowa();
      WczytajPlikUstawien(plik, w);
      EXPECT_EQ(w.Karty, k.Karty);
    }
  }
}

// A round trip through the station: its factory memory has every card slot free, so the cards in
// back.txt can only have come from the write.
TEST_F(TCliTest, WriteSendsACardInTwoSlotsAsTheFileHoldsIt) {
  ASSERT_TRUE(ZapiszPlikUstawien(Plik(QStringLiteral("dup.txt")), ZDuplikatami()));
  const TWynikCli r = Uruchom({QStringLiteral("write"), Plik(QStringLiteral("dup.txt"))});
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  const TWynikCli z = Uruchom({QStringLiteral("read"), Plik(QStringLiteral("back.txt"))});
  ASSERT_EQ(z.rc, cli::kSukces);
  TKonfiguracja w = KonfiguracjaStartowa();
  WczytajPlikUstawien(Plik(QStringLiteral("back.txt")), w);
  EXPECT_EQ(w.Karty, ZDuplikatami().Karty);
  // Unlike write, read names the card numbers in its warnings, so the list is compared unmasked.
  EXPECT_EQ(Ostrzezenia(z.err), OstrzezeniaZDuplikatami());
}

// ---- cards ---------------------------------------------------------------------

TEST_F(TCliTest, CardsListsEveryCardOfTheStationWithItsSlot) {
  UmiescWStacji(panel_->Station, PrzykladowaKonfiguracja());
  const TWynikCli r = Uruchom({QStringLiteral("cards")});
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  // Only occupied slots are listed, in slot order. The -2 is stored as 0xFFFFFFFE, one below the
  // 0xFFFFFFFF of a free slot, and must come back as a signed number rather than be taken for a
  // free slot.
  EXPECT_EQ(r.out, QStringLiteral("slot\tcard\n"
                                  "Lokal1/Karta0\t123456789\n"
                                  "Lokal1/Karta9\t42\n"
                                  "Lokal2/Karta5\t-2\n"
                                  "Admin/Karta9\t300\n"));
  EXPECT_TRUE(Ostrzezenia(r.err).isEmpty()) << r.err.toStdString();
  // Only identify and reads reach the station.
  for (const QByteArray& f : panel_->Frames) EXPECT_TRUE(quint8(f[1]) == 0x33 || quint8(f[1]) == 0x35);

  // Free slots are written as well, so 123456789 disappears from Lokal1/Karta0 and the second
  // listing holds nothing of the first.
  UmiescWStacji(panel_->Station, ZDuplikatami());
  const TWynikCli d = Uruchom({QStringLiteral("cards")});
  ASSERT_EQ(d.rc, cli::kSukces);
  EXPECT_EQ(d.out, QStringLiteral("slot\tcard\n"
                                  "Lokal1/Karta3\t300\n"
                                  "Lokal1/Karta7\t1\n"
                                  "Lokal2/Karta4\t300\n"
                                  "Lokal3/Karta0\t55\n"
                                  "Lokal3/Karta1\t55\n"
                                  "Admin/Karta9\t55\n"));
  EXPECT_EQ(Ostrzezenia(d.err), OstrzezeniaZDuplikatami());
}

// The file names three slots and leaves Karta1 empty: an empty value gives no row, and neither do
// the slots the file does not mention.
TEST_F(TCliTest, CardsWithAFileListsTheFileAndLeavesTheStationAlone) {
  ZapiszPlik(QStringLiteral("some.txt"), "[Lokal2]\r\nKarta4=300\r\n[Admin]\r\nKarta0=300\r\nKarta1=\r\n");
  const TWynikCli r = Uruchom({QStringLiteral("cards"), Plik(QStringLiteral("some.txt"))});
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("slot\tcard\nLokal2/Karta4\t300\nAdmin/Karta0\t300\n"));
  EXPECT_EQ(Ostrzezenia(r.err), QStringList{QStringLiteral("card 300 in Lokal2/Karta4 and Admin/Karta0")});
  EXPECT_TRUE(panel_->Frames.empty());

  struct Przypadek {
    const char* opis;
    QStringList args;
    int rc;
  };
  ZapiszPlik(QStringLiteral("other.txt"), "just some text\r\n");
  // The last case passes a readable file first and still expects the usage code, so the surplus
  // argument alone decides the result.
  const Przypadek bledy[] = {
      {"a missing file", {QStringLiteral("cards"), Plik(QStringLiteral("missing.txt"))}, cli::kBladPliku},
      {"not a settings file", {QStringLiteral("cards"), Plik(QStringLiteral("other.txt"))}, cli::kBladPliku},
      {"two files",
       {QStringLiteral("cards"), Plik(QStringLiteral("some.txt")), QStringLiteral("x")},
       cli::kUzycie},
  };
  for (const auto& c : bledy) {
    SCOPED_TRACE(c.opis);
    const TWynikCli e = Uruchom(c.args);
    EXPECT_EQ(e.rc, c.rc) << e.err.toStdString();
    // A failed command prints not even the "slot, card" heading, so its output cannot be mistaken
    // for an empty listing.
    EXPECT_TRUE(e.out.isEmpty()) << e.out.toStdString();
    EXPECT_TRUE(panel_->Frames.empty());
  }
}

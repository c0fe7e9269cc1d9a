// The verified write and the confirmed password change, run on a link to a
// virtual station: which rows go out, what is read back, what a station that
// loses or spoils a write ends up holding, and what is reported.
#include "config/station_write.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "config/configuration.h"
#include "config/settings_file.h"
#include "config/station_backup.h"
#include "config/station_jobs.h"
#include "link/clock.h"
#include "link/ftdi.h"
#include "link/virtual_panel.h"
#include "tests/common/frames.h"

// An entry of a plan as a failed check shows it.
void PrintTo(const TZmianaWpisu& z, std::ostream* os) {
  *os << z.Wpis.toStdString() << ": \"" << z.Stara.toStdString() << "\" -> \"" << z.Nowa.toStdString() << '"'
      << (z.ZmienionaNaStacji ? " (changed at the station)" : "");
}

namespace {

const QString kHaslo = QStringLiteral("1234");  // packed 0x21 0x43

using testy::IleRamek;
using testy::Ustaw;

constexpr quint8 kZapis = 0x36;
constexpr quint8 kOdczyt = 0x35;

// The addresses of the write frames (command 0x36) the station received.
std::vector<int> AdresyZapisow(const std::vector<QByteArray>& frames) {
  std::vector<int> a;
  for (const QByteArray& f : frames)
    if (f.size() == 18 && quint8(f[1]) == kZapis) a.push_back(quint8(f[2]));
  return a;
}

class ZapisStacjiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLinkClock(&clock_);
    panel_ = std::make_shared<TVirtualPanel>();
    auto p = panel_;
    SetDriverSource([p] { return p; });
    panel_->Station.SetPassword(kHaslo);
    // Something unusual at 0x00 and in the unused bytes after the settings:
    // the write keeps the first and fills the others.
    Ustaw(panel_->Station.Memory, 0x00, {0x5C});
    Ustaw(panel_->Station.Memory, 0x05, {0x01, 0x02, 0x03});
    link_ = std::make_unique<TQAVFTDI>();
    ASSERT_TRUE(link_->Open());
  }
  void TearDown() override {
    link_.reset();
    SetDriverSource({});
    SetLinkClock(nullptr);
  }

  // What the station holds now, read the way the window reads it.
  TKonfiguracja NaStacji() {
    const TWynikOdczytu w = OdczytajWszystko(*link_, kHaslo, KonfiguracjaStartowa());
    EXPECT_TRUE(w.Calosc());
    return w.K;
  }

  TZlecenieZapisu Zlecenie(const TKonfiguracja& k, bool zKopia = true) {
    TZlecenieZapisu z;
    z.K = k;
    z.Haslo = kHaslo;
    z.ZKopia = zKopia;
    z.FolderKopii = dir_.filePath(QStringLiteral("kopie"));
    z.Kiedy = QDateTime(QDate(2026, 12, 17), QTime(8, 0, 0));
    return z;
  }

  // The station's configuration with every field different from the factory one.
  static TKonfiguracja Inna() {
    TKonfiguracja k;
    k.Wyjscie = 1;
    k.Sterowanie = 0;
    k.Otwieranie = 7;
    k.Opoznienie = 3;
    k.Blokada = true;
    k.Kody = {QStringLiteral("9876"), QStringLiteral("5432"), QStringLiteral("1098"), QStringLiteral("7654")};
    for (int i = 0; i < LiczbaKart; ++i) k.Karty[static_cast<size_t>(i)] = QString::number(500 + i);
    return k;
  }

  TManualClock clock_;
  QTemporaryDir dir_;
  std::shared_ptr<TVirtualPanel> panel_;
  std::unique_ptr<TQAVFTDI> link_;
};

// ---- only the rows that differ ----------------------------------------------------

TEST_F(ZapisStacjiTest, OneChangeSendsOneWriteFrameAtItsRowAndReadsThatRowBack) {
  struct Przypadek {
    const char* co;
    void (*zmien)(TKonfiguracja&);
    int wiersz;  // the one row that must go out
  };
  const Przypadek przypadki[] = {
      {"first card", [](TKonfiguracja& k) { k.Karty[0] = QStringLiteral("77"); }, 0x30},
      {"second card of a pair", [](TKonfiguracja& k) { k.Karty[13] = QStringLiteral("-5"); }, 0x60},
      {"last card freed", [](TKonfiguracja& k) { k.Karty[39] = QString(); }, 0xC8},
      {"a code", [](TKonfiguracja& k) { k.Kody[2] = QStringLiteral("4444"); }, 0x20},
      {"a setting", [](TKonfiguracja& k) { k.Otwieranie = 2; }, 0x00},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.co);
    // The station holds Inna(), with 0xFF in 0x05..0x07 as a write leaves it.
    ASSERT_TRUE(ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna(), false)).Zapisano);
    TKonfiguracja k = Inna();
    p.zmien(k);
    panel_->Frames.clear();
    const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(k));
    EXPECT_TRUE(w.Zapisano);
    EXPECT_EQ(w.Kopia, TWynikZapisuStacji::TKopia::Zachowana);
    EXPECT_EQ(AdresyZapisow(panel_->Frames), std::vector<int>{p.wiersz});
    EXPECT_EQ(w.WierszeRozne, 1);
    EXPECT_EQ(w.Wyslane, 1);
    EXPECT_EQ(w.Ponowione, 0);
    // The copy's twelve reads, then one read back, at the written row.
    ASSERT_EQ(IleRamek(panel_->Frames, kOdczyt), 13);
    EXPECT_EQ(quint8(panel_->Frames.back()[1]), kOdczyt);
    EXPECT_EQ(quint8(panel_->Frames.back()[2]), p.wiersz);
    EXPECT_EQ(NaStacji(), k);
  }
}

TEST_F(ZapisStacjiTest, AWriteOfWhatTheStationHoldsSendsNoWriteFrame) {
  const TKonfiguracja k = NaStacji();
  // The factory station holds 0x01..0x03 at 0x05..0x07, which a write fills
  // with 0xFF: the settings row differs although the five settings do not.
  TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(k));
  EXPECT_TRUE(w.Zapisano);
  EXPECT_EQ(AdresyZapisow(panel_->Frames), std::vector<int>{0x00});
  panel_->Frames.clear();
  w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(k));
  EXPECT_TRUE(w.Zapisano);
  EXPECT_EQ(w.Wyslane, 0);
  EXPECT_EQ(IleRamek(panel_->Frames, kZapis), 0);
  EXPECT_EQ(IleRamek(panel_->Frames, kOdczyt), 12);  // the copy's reads only
}

TEST_F(ZapisStacjiTest, AFullChangeSendsTheTwentyTwoRowsAndReadsEachBackInTwelveReads) {
  const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna()));
  ASSERT_TRUE(w.Zapisano);
  std::vector<int> wiersze{0x00, 0x20};
  for (int a = 0x30; a < 0xD0; a += 8) wiersze.push_back(a);
  EXPECT_EQ(AdresyZapisow(panel_->Frames), wiersze);
  EXPECT_EQ(IleRamek(panel_->Frames, kOdczyt), 12 + 12);
  // The settings row: 0x00 as the station held it, the password in use, the
  // settings, 0xFF in the unused bytes.
  const auto& m = panel_->Station.Memory;
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(m.data()), 8).toHex(), QByteArray("5c2143e703ffffff"));
  EXPECT_EQ(NaStacji(), Inna());
}

TEST_F(ZapisStacjiTest, WithoutACopyEveryRowGoesOutAfterTheReadThatProvesThePassword) {
  ASSERT_TRUE(ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna(), false)).Zapisano);
  panel_->Frames.clear();
  const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna(), false));
  EXPECT_TRUE(w.Zapisano);
  EXPECT_EQ(w.Kopia, TWynikZapisuStacji::TKopia::Bez);
  EXPECT_EQ(IleRamek(panel_->Frames, kZapis), 22);
  EXPECT_EQ(IleRamek(panel_->Frames, kOdczyt), 1 + 12);
  EXPECT_EQ(quint8(panel_->Frames.front()[1]), kOdczyt);
  EXPECT_FALSE(QDir(dir_.filePath(QStringLiteral("kopie"))).exists());
}

// ---- success means stored -----------------------------------------------------------

TEST_F(ZapisStacjiTest, AWriteTheStationLosesOnceIsSentAgainAndTheWriteSucceeds) {
  // Three rows differ: one code and two card pairs. Each in turn is lost once.
  for (int zgubiony : {0x20, 0x40, 0xA8}) {
    SCOPED_TRACE(zgubiony);
    ASSERT_TRUE(ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna(), false)).Zapisano);
    TKonfiguracja k = Inna();
    k.Kody[0] = QStringLiteral("1357");
    k.Karty[4] = QStringLiteral("11");
    k.Karty[31] = QStringLiteral("12");
    panel_->Frames.clear();
    panel_->DropOnceAt = static_cast<quint8>(zgubiony);
    const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(k));
    EXPECT_TRUE(w.Zapisano);
    EXPECT_EQ(w.Ponowione, 1);
    EXPECT_EQ(w.Wyslane, 4);
    EXPECT_TRUE(w.Niezgodne.empty());
    std::vector<int> wiersze{0x20, 0x40, 0xA8, zgubiony};
    EXPECT_EQ(AdresyZapisow(panel_->Frames), wiersze);
    EXPECT_EQ(NaStacji(), k);
  }
}

TEST_F(ZapisStacjiTest, ARowStoredWithABitWrongIsSentAgainAndTheWriteSucceeds) {
  panel_->FlipWrites = 1;
  panel_->FlipByte = 6;
  panel_->FlipBit = 2;
  const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna()));
  EXPECT_TRUE(w.Zapisano);
  EXPECT_EQ(w.Ponowione, 1);
  EXPECT_EQ(AdresyZapisow(panel_->Frames).size(), 23u);
  EXPECT_EQ(AdresyZapisow(panel_->Frames).back(), 0x00);  // the first row went wrong
  EXPECT_EQ(NaStacji(), Inna());
}

TEST_F(ZapisStacjiTest, ARowTheStationNeverStoresIsAFailureNamingThatRow) {
  struct Przypadek {
    const char* co;
    bool zKopia;
    int wierszeOdczytu;  // reads before the write
  };
  for (const Przypadek& p : {Przypadek{"with a copy", true, 12}, Przypadek{"without", false, 1}}) {
    SCOPED_TRACE(p.co);
    panel_->Frames.clear();
    panel_->NeverStoresRow = 0x50;
    TKonfiguracja k = Inna();
    k.Karty[8] = QString::number(p.zKopia ? 8 : 9);  // cards 8 and 9: the row at 0x50
    const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(k, p.zKopia));
    EXPECT_FALSE(w.Zapisano);
    EXPECT_EQ(w.Niezgodne, std::vector<quint8>{0x50});
    EXPECT_EQ(w.Ponowione, 1);
    // The row went out twice; each time its read back was asked three times
    // (a read that does not show the row is asked again after the line went
    // quiet). Nothing else was repeated.
    const std::vector<int> zapisy = AdresyZapisow(panel_->Frames);
    EXPECT_EQ(std::count(zapisy.begin(), zapisy.end(), 0x50), 2);
    EXPECT_EQ(IleRamek(panel_->Frames, kOdczyt), p.wierszeOdczytu + 11 + 3 + 3);
    // Every other row holds what was sent.
    TKonfiguracja naStacji = NaStacji();
    naStacji.Karty[8] = k.Karty[8];
    naStacji.Karty[9] = k.Karty[9];
    EXPECT_EQ(naStacji, k);
    panel_->NeverStoresRow.reset();
  }
  EXPECT_EQ(WpisyWiersza(0x50), (QStringList{"Lokal1/Karta8", "Lokal1/Karta9"}));
  EXPECT_EQ(WpisyWiersza(0x58), (QStringList{"Lokal2/Karta0", "Lokal2/Karta1"}));
  EXPECT_EQ(WpisyWiersza(0x20), (QStringList{"Lokal1/Kod", "Lokal2/Kod", "Lokal3/Kod", "Admin/Kod"}));
  EXPECT_EQ(WpisyWiersza(0xC8), (QStringList{"Admin/Karta8", "Admin/Karta9"}));
  EXPECT_EQ(WpisyWiersza(0x00).size(), 5);
}

TEST_F(ZapisStacjiTest, AStationThatStopsAnsweringAfterTheWritesIsAFailure) {
  panel_->PullCableAfterFrames = 12 + 22;  // the copy and every write arrive, then the cable is gone
  const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna()));
  EXPECT_FALSE(w.Zapisano);
  EXPECT_EQ(w.Niezgodne.size(), 22u);
}

// The cable goes while the rows are being sent, the first time or in the
// resend: the rows already sent were never read back, so they count as not
// stored along with those that did not go out.
TEST_F(ZapisStacjiTest, RowsSentBeforeTheCableWentCountAsNotStored) {
  // The station holds the starting configuration, the cable is in and nothing spoils a write.
  auto odNowa = [this] {
    link_.reset();
    panel_->PullCableAfterFrames = -1;
    panel_->FlipWrites = 0;
    panel_->Plugged = true;
    link_ = std::make_unique<TQAVFTDI>();
    ASSERT_TRUE(link_->Open());
    ASSERT_TRUE(ZapiszKonfiguracjeStacji(*link_, Zlecenie(KonfiguracjaStartowa(), false)).Zapisano);
    panel_->Frames.clear();
    panel_->FlipByte = 6;
    panel_->FlipBit = 2;
  };
  // A first run finds where the resends begin when the first two rows sent go wrong.
  odNowa();
  panel_->FlipWrites = 2;
  const TWynikZapisuStacji probny = ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna()));
  ASSERT_TRUE(probny.Zapisano);
  ASSERT_EQ(probny.Ponowione, 2);
  const std::vector<int> adresy = AdresyZapisow(panel_->Frames);
  ASSERT_EQ(adresy.size(), static_cast<size_t>(probny.WierszeRozne + 2));
  int pierwszePonowienie = -1;
  for (size_t i = 0, zapisy = 0; i < panel_->Frames.size(); ++i) {
    const QByteArray& f = panel_->Frames[i];
    if (f.size() == 18 && quint8(f[1]) == kZapis && ++zapisy == adresy.size() - 1) {
      pierwszePonowienie = static_cast<int>(i);
      break;
    }
  }
  ASSERT_GT(pierwszePonowienie, 0);
  std::vector<quint8> wyslane;
  for (int i = 0; i < probny.WierszeRozne; ++i) wyslane.push_back(static_cast<quint8>(adresy[size_t(i)]));
  ASSERT_GT(wyslane.size(), 5u);

  struct Przypadek {
    const char* co;
    int ramki;  // frames that reach the station before the cable goes
    int flip;
    std::vector<quint8> niezgodne;
  };
  const Przypadek przypadki[] = {
      {"after five of the first sends", 12 + 5, 0, wyslane},
      {"after the first resend", pierwszePonowienie + 1, 2, {wyslane[0], wyslane[1]}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.co);
    odNowa();
    panel_->FlipWrites = p.flip;
    panel_->PullCableAfterFrames = p.ramki;
    const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna()));
    EXPECT_FALSE(w.Zapisano);
    EXPECT_EQ(w.Niezgodne, p.niezgodne);
  }
}

// ---- the installer password is never taken from a reply ---------------------------

// Each read of the settings row comes back with one bit flipped in both
// password bytes: the check byte still fits, so only the rule that the
// password is built from the one in use keeps it.
TEST_F(ZapisStacjiTest, AReplyWithCorruptedPasswordBytesLeavesTheStationsPasswordAsItWas) {
  for (bool zKopia : {true, false}) {
    SCOPED_TRACE(zKopia);
    panel_->CorruptReply = QByteArray::fromHex("00001010");  // marker, 0x00 as sent, 0x01 and 0x02 bit 4
    panel_->CorruptReplies = 1;                              // the first read: the settings row
    TKonfiguracja k = Inna();
    k.Otwieranie = zKopia ? 9 : 10;
    const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(k, zKopia));
    EXPECT_TRUE(w.Zapisano);
    EXPECT_EQ(panel_->Station.Password(), kHaslo);
    EXPECT_EQ(panel_->Station.Memory[0], 0x5C);
    EXPECT_EQ(NaStacji(), k);
    // Every frame carried the password in use; the settings row too.
    for (const QByteArray& f : panel_->Frames) {
      if (quint8(f[1]) == kZapis && f[2] == 0) {
        EXPECT_EQ(f.mid(4, 2).toHex(), QByteArray("2143"));
      }
    }
  }
}

// A reply changed on its way in one byte no longer fits its check byte: it
// does not stand for what the station holds. The row is read again, and the
// reply that fits is taken.
TEST_F(ZapisStacjiTest, AReplyWhoseCheckByteDoesNotFitIsReadAgain) {
  ASSERT_TRUE(ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna(), false)).Zapisano);
  TKonfiguracja k = Inna();
  k.Karty[0] = QStringLiteral("1");
  panel_->Frames.clear();
  // The copy's first read comes with its last memory byte changed.
  panel_->CorruptReplies = 1;
  panel_->CorruptReply = QByteArray::fromHex("0000000000000000000000000000000040");
  const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(k));
  EXPECT_TRUE(w.Zapisano);
  EXPECT_EQ(w.Kopia, TWynikZapisuStacji::TKopia::Zachowana);
  EXPECT_EQ(IleRamek(panel_->Frames, kOdczyt), 13 + 1);
  EXPECT_EQ(AdresyZapisow(panel_->Frames), std::vector<int>{0x30});
  // The copy holds what the station held.
  TKonfiguracja kopia = KonfiguracjaStartowa();
  ASSERT_TRUE(WczytajPlikUstawien(w.SciezkaKopii, kopia).Otwarty);
  EXPECT_EQ(kopia, Inna());
}

// A station whose replies do not end in the XOR of their payload: a reply is
// trusted once a second read of the same row gives the same bytes, so a reply
// changed on its way never stands for the station's memory.
TEST_F(ZapisStacjiTest, OnAStationWithoutXorAReadIsTrustedWhenTwoRepliesAgree) {
  for (auto ostatni : {TVirtualStation::LastByte::Constant, TVirtualStation::LastByte::Random}) {
    SCOPED_TRACE(int(ostatni));
    ASSERT_TRUE(ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna(), false)).Zapisano);
    panel_->Station.ReplyLastByte = ostatni;
    panel_->Station.LastByteValue = 0x00;
    TKonfiguracja k = Inna();
    k.Karty[5] = QStringLiteral("4242");
    panel_->Frames.clear();
    // One reply of the copy comes with a card byte changed, the check byte as it was.
    panel_->CorruptReplies = 1;
    panel_->CorruptReply = QByteArray::fromHex("0000000000000000000000000000000001");
    const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(k));
    EXPECT_TRUE(w.Zapisano);
    EXPECT_EQ(w.Ponowione, 0);
    // Twelve rows read twice, the spoilt one a third time; one row (cards 4
    // and 5) written and read back twice.
    // (Fewer when a last byte happens to be the XOR of its payload.)
    const int odczyty = IleRamek(panel_->Frames, kOdczyt);
    EXPECT_GE(odczyty, 12 + 1);
    EXPECT_LE(odczyty, 12 * 2 + 1 + 2);
    EXPECT_EQ(AdresyZapisow(panel_->Frames), std::vector<int>{0x40});
    TKonfiguracja kopia = KonfiguracjaStartowa();
    ASSERT_TRUE(WczytajPlikUstawien(w.SciezkaKopii, kopia).Otwarty);
    EXPECT_EQ(kopia, Inna());
    EXPECT_EQ(NaStacji(), k);
    panel_->Station.ReplyLastByte = TVirtualStation::LastByte::Xor;
  }
}

// Every station the protocol allows: whatever it puts last in a reply,
// whether and when it answers a write, in how many pieces and how late its
// replies come, a write and a password change succeed and the station holds
// them.
TEST_F(ZapisStacjiTest, EveryStationTheProtocolAllowsTakesAWriteAndAPasswordChange) {
  struct Stacja {
    const char* co;
    void (*ustaw)(TVirtualPanel&);
  };
  const Stacja stacje[] = {
      {"replies end in 0x00",
       [](TVirtualPanel& p) { p.Station.ReplyLastByte = TVirtualStation::LastByte::Constant; }},
      {"replies end in a random byte",
       [](TVirtualPanel& p) { p.Station.ReplyLastByte = TVirtualStation::LastByte::Random; }},
      {"writes answered 80 ms late with one byte",
       [](TVirtualPanel& p) {
         p.Station.WriteAnswerBytes = 1;
         p.Station.WriteAnswerDelayMs = 80;
       }},
      {"writes answered 120 ms late with 18 bytes",
       [](TVirtualPanel& p) {
         p.Station.WriteAnswerBytes = 18;
         p.Station.WriteAnswerDelayMs = 120;
       }},
      {"replies in two halves 60 ms apart",
       [](TVirtualPanel& p) {
         p.Station.ReplyGapMs = 60;
         p.HandsOverPieces = true;
       }},
      {"reads answered 170 ms late", [](TVirtualPanel& p) { p.Station.ReplyDelayMs = 170; }},
      {"all of it: no XOR, writes answered late, replies late in pieces",
       [](TVirtualPanel& p) {
         p.Station.ReplyLastByte = TVirtualStation::LastByte::Random;
         p.Station.WriteAnswerBytes = 18;
         p.Station.WriteAnswerDelayMs = 40;
         p.Station.ReplyGapMs = 30;
         p.Station.ReplyDelayMs = 100;
         p.HandsOverPieces = true;
       }},
  };
  for (const Stacja& st : stacje) {
    for (bool linia : {false, true}) {
      SCOPED_TRACE(testing::Message() << st.co << (linia ? ", line timing" : ""));
      panel_ = std::make_shared<TVirtualPanel>();
      auto p = panel_;
      SetDriverSource([p] { return p; });
      panel_->Station.SetPassword(kHaslo);
      panel_->LineTiming = linia;
      st.ustaw(*panel_);
      link_ = std::make_unique<TQAVFTDI>();
      ASSERT_TRUE(link_->Open());

      // A full change, then one card.
      TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna()));
      EXPECT_TRUE(w.Zapisano);
      EXPECT_TRUE(w.Niezgodne.empty());
      TKonfiguracja k = Inna();
      k.Karty[21] = QStringLiteral("2121");
      w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(k));
      EXPECT_TRUE(w.Zapisano);
      EXPECT_TRUE(w.Niezgodne.empty());
      EXPECT_EQ(w.WierszeRozne, 1);

      const TWynikZmianyHasla h = ZmienHasloStacji(*link_, kHaslo, QStringLiteral("4321"));
      EXPECT_TRUE(h.Potwierdzono);
      EXPECT_EQ(h.WMocy, QStringLiteral("4321"));
      EXPECT_EQ(panel_->Station.Password(), QStringLiteral("4321"));
      panel_->Station.SetPassword(kHaslo);
      ASSERT_TRUE(link_->Close());
      ASSERT_TRUE(link_->Open());
      EXPECT_EQ(NaStacji(), k);
    }
  }
}

// A station that answers each write with an echo of it (the marker, what it
// stored, the password, the XOR: a reply in every way but what it holds), at
// any moment up to 150 ms later: the echo never passes for the station's
// memory, and a row that was stored is never reported as not stored.
TEST_F(ZapisStacjiTest, AnEchoOfAWriteNeverPassesForTheStationsMemory) {
  for (bool linia : {false, true}) {
    for (int opoznienie = 0; opoznienie <= 150; opoznienie += 10) {
      SCOPED_TRACE(testing::Message() << opoznienie << " ms" << (linia ? ", line timing" : ""));
      panel_->LineTiming = linia;
      panel_->Station.WriteAnswerBytes = 18;
      panel_->Station.WriteAnswerDelayMs = opoznienie;
      TKonfiguracja k = Inna();
      k.Otwieranie = opoznienie % 16;
      k.Karty[opoznienie % 40] = QString::number(opoznienie + 1000 * linia);
      const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(k));
      EXPECT_TRUE(w.Zapisano);
      EXPECT_TRUE(w.Niezgodne.empty());
      const TWynikZmianyHasla h = ZmienHasloStacji(*link_, kHaslo, QStringLiteral("4321"));
      EXPECT_TRUE(h.Potwierdzono);
      panel_->Station.WriteAnswerBytes = 0;
      EXPECT_TRUE(ZmienHasloStacji(*link_, QStringLiteral("4321"), kHaslo).Potwierdzono);
      EXPECT_EQ(NaStacji(), k);
    }
  }
}

// ---- before the first frame -------------------------------------------------------

TEST_F(ZapisStacjiTest, NothingIsWrittenWhenTheConfigurationOrTheCopyCannotBeHad) {
  const auto przed = panel_->Station.Memory;
  {
    SCOPED_TRACE("a card the station cannot hold");
    TKonfiguracja k = Inna();
    k.Karty[5] = QStringLiteral("12ab");
    const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(k));
    EXPECT_FALSE(w.Zapisano);
    EXPECT_FALSE(w.Rozpoczeto);
    EXPECT_TRUE(panel_->Frames.empty());
  }
  {
    SCOPED_TRACE("a station that does not answer");
    panel_->Station.Answers = false;
    const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna()));
    EXPECT_EQ(w.Kopia, TWynikZapisuStacji::TKopia::NieOdczytana);
    EXPECT_FALSE(w.Zapisano);
    panel_->Station.Answers = true;
  }
  {
    SCOPED_TRACE("a copy that cannot be written");
    QFile plik(dir_.filePath(QStringLiteral("plik")));
    ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
    plik.close();
    TZlecenieZapisu z = Zlecenie(Inna());
    z.FolderKopii = dir_.filePath(QStringLiteral("plik/kopie"));  // under a file: no folder can be made
    const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, z);
    EXPECT_EQ(w.Kopia, TWynikZapisuStacji::TKopia::NieZapisana);
    EXPECT_FALSE(w.BladKopii.isEmpty());
    EXPECT_FALSE(w.Zapisano);
  }
  {
    SCOPED_TRACE("a refused password");
    TZlecenieZapisu z = Zlecenie(Inna(), false);
    z.Haslo = QStringLiteral("9999");
    const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, z);
    EXPECT_FALSE(w.Zapisano);
    EXPECT_FALSE(w.Rozpoczeto);
  }
  EXPECT_EQ(IleRamek(panel_->Frames, kZapis), 0);
  EXPECT_EQ(panel_->Station.Memory, przed);
}

TEST_F(ZapisStacjiTest, TheCopyHoldsWhatTheStationHeldBeforeTheWrite) {
  ASSERT_TRUE(ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna(), false)).Zapisano);
  TKonfiguracja k = Inna();
  k.Karty[17] = QStringLiteral("3");
  const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, Zlecenie(k));
  ASSERT_EQ(w.Kopia, TWynikZapisuStacji::TKopia::Zachowana);
  const std::vector<TKopiaStacji> kopie = KopieStacji(dir_.filePath(QStringLiteral("kopie")));
  ASSERT_EQ(kopie.size(), 1u);
  EXPECT_EQ(kopie.front().Sciezka, w.SciezkaKopii);
  TKonfiguracja kopia = KonfiguracjaStartowa();
  ASSERT_TRUE(WczytajPlikUstawien(w.SciezkaKopii, kopia).Otwarty);
  EXPECT_EQ(kopia, Inna());
}

// ---- what a write would change, before anything is sent ------------------------------

TEST_F(ZapisStacjiTest, ThePlanNamesEachEntryTheWriteChangesWithTheStationsValueAndTheNewOne) {
  ASSERT_TRUE(ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna(), false)).Zapisano);
  TObrazStacji obraz;
  ASSERT_TRUE(OdczytajObrazStacji(*link_, kHaslo, obraz));
  struct Przypadek {
    const char* co;
    void (*zmien)(TKonfiguracja&);
    std::vector<TZmianaWpisu> zmiany;
    int wiersze;
  };
  const Przypadek przypadki[] = {
      {"nothing", [](TKonfiguracja&) {}, {}, 0},
      {"a card into a free slot",
       [](TKonfiguracja& k) { k.Karty[13] = QString(); },
       {{QStringLiteral("Lokal2/Karta3"), QStringLiteral("513"), QString(), false}},
       1},
      {"the opening time and a code",
       [](TKonfiguracja& k) {
         k.Otwieranie = 4;
         k.Kody[3] = QStringLiteral("1111");
       },
       {{QStringLiteral("Param/Otwieranie"), QStringLiteral("7"), QStringLiteral("4"), false},
        {QStringLiteral("Admin/Kod"), QStringLiteral("7654"), QStringLiteral("1111"), false}},
       2},
      // Two cards of one 8-byte row: one row, two entries.
      {"both cards of a row",
       [](TKonfiguracja& k) {
         k.Karty[0] = QStringLiteral("1");
         k.Karty[1] = QStringLiteral("2");
       },
       {{QStringLiteral("Lokal1/Karta0"), QStringLiteral("500"), QStringLiteral("1"), false},
        {QStringLiteral("Lokal1/Karta1"), QStringLiteral("501"), QStringLiteral("2"), false}},
       1},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.co);
    TKonfiguracja k = Inna();
    p.zmien(k);
    panel_->Frames.clear();
    const TPlanZapisu plan = PlanZapisu(obraz, k, kHaslo, std::nullopt);
    EXPECT_EQ(plan.Zmiany, p.zmiany);
    EXPECT_EQ(plan.Wiersze, p.wiersze);
    EXPECT_EQ(plan.Pusty(), p.wiersze == 0);
    EXPECT_TRUE(panel_->Frames.empty());  // the plan is made from the read alone
    // The plan's rows are the ones the write sends.
    TZlecenieZapisu z = Zlecenie(k);
    z.Stacja = obraz;
    const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, z);
    EXPECT_TRUE(w.Zapisano);
    EXPECT_EQ(w.WierszeRozne, p.wiersze);
    ASSERT_TRUE(ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna(), false)).Zapisano);
  }
}

TEST_F(ZapisStacjiTest, ThePlanMarksTheEntriesChangedAtTheStationSinceTheWindowReadIt) {
  ASSERT_TRUE(ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna(), false)).Zapisano);
  const TKonfiguracja przeczytana = NaStacji();
  // Another tool changes the second apartment's code at the station.
  TKonfiguracja inne = Inna();
  inne.Kody[1] = QStringLiteral("2222");
  ASSERT_TRUE(ZapiszKonfiguracjeStacji(*link_, Zlecenie(inne, false)).Zapisano);
  TObrazStacji obraz;
  ASSERT_TRUE(OdczytajObrazStacji(*link_, kHaslo, obraz));
  // The window changed one card, and still holds the code as it read it.
  TKonfiguracja okno = przeczytana;
  okno.Karty[4] = QStringLiteral("1234567");
  const TPlanZapisu plan = PlanZapisu(obraz, okno, kHaslo, przeczytana);
  const std::vector<TZmianaWpisu> oczekiwane{
      {QStringLiteral("Lokal1/Karta4"), QStringLiteral("504"), QStringLiteral("1234567"), false},
      {QStringLiteral("Lokal2/Kod"), QStringLiteral("2222"), QStringLiteral("5432"), true}};
  EXPECT_EQ(plan.Zmiany, oczekiwane);
  // Without a read of the window's, nothing is marked.
  for (const TZmianaWpisu& z : PlanZapisu(obraz, okno, kHaslo, std::nullopt).Zmiany)
    EXPECT_FALSE(z.ZmienionaNaStacji) << z.Wpis.toStdString();
}

TEST_F(ZapisStacjiTest, OnlyBytesNoEntryShowsDifferingIsAPlanWithARowAndNoEntry) {
  // The factory station holds 0x01..0x03 at 0x05..0x07, which a write fills with 0xFF.
  const TKonfiguracja k = NaStacji();
  TObrazStacji obraz;
  ASSERT_TRUE(OdczytajObrazStacji(*link_, kHaslo, obraz));
  const TPlanZapisu plan = PlanZapisu(obraz, k, kHaslo, k);
  EXPECT_TRUE(plan.Zmiany.empty());
  EXPECT_EQ(plan.Wiersze, 1);
  EXPECT_FALSE(plan.Pusty());
}

TEST_F(ZapisStacjiTest, AStationChangedSinceTheUserWasShownThePlanGetsNothingAndKeepsNoCopy) {
  ASSERT_TRUE(ZapiszKonfiguracjeStacji(*link_, Zlecenie(Inna(), false)).Zapisano);
  TObrazStacji pokazana;
  ASSERT_TRUE(OdczytajObrazStacji(*link_, kHaslo, pokazana));
  // Meanwhile a card is added at the station.
  TKonfiguracja inne = Inna();
  inne.Karty[30] = QStringLiteral("99");
  ASSERT_TRUE(ZapiszKonfiguracjeStacji(*link_, Zlecenie(inne, false)).Zapisano);
  const auto przed = panel_->Station.Memory;
  panel_->Frames.clear();
  TKonfiguracja k = Inna();
  k.Kody[0] = QStringLiteral("3333");
  TZlecenieZapisu z = Zlecenie(k);
  z.Pokazana = pokazana;
  const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, z);
  EXPECT_TRUE(w.Zmieniona);
  EXPECT_FALSE(w.Zapisano);
  EXPECT_EQ(IleRamek(panel_->Frames, kZapis), 0);
  EXPECT_EQ(panel_->Station.Memory, przed);
  EXPECT_FALSE(QDir(dir_.filePath(QStringLiteral("kopie"))).exists());
  // What it holds now comes with the result: a plan from it names the card.
  const TPlanZapisu plan = PlanZapisu(w.Stacja, k, kHaslo, std::nullopt);
  ASSERT_EQ(plan.Zmiany.size(), 2u);
  EXPECT_EQ(plan.Zmiany[1].Wpis, QStringLiteral("Admin/Karta0"));
  EXPECT_EQ(plan.Zmiany[1].Stara, QStringLiteral("99"));
  // Shown what it holds now, the write goes on.
  z.Pokazana = w.Stacja;
  EXPECT_TRUE(ZapiszKonfiguracjeStacji(*link_, z).Zapisano);
  EXPECT_EQ(NaStacji(), k);
}

// ---- the password change ------------------------------------------------------------

TEST_F(ZapisStacjiTest, APasswordChangeIsConfirmedByAReadUnderTheNewPassword) {
  const auto przed = panel_->Station.Memory;
  const TWynikZmianyHasla w = ZmienHasloStacji(*link_, kHaslo, QStringLiteral("4321"));
  EXPECT_TRUE(w.Wyslano);
  EXPECT_TRUE(w.Potwierdzono);
  EXPECT_EQ(panel_->Station.Password(), QStringLiteral("4321"));
  // The rest of the row is as the station held it.
  auto po = panel_->Station.Memory;
  po[1] = przed[1];
  po[2] = przed[2];
  EXPECT_EQ(po, przed);
  // Read under the old, write under the old, read under the new.
  ASSERT_EQ(panel_->Frames.size(), 3u);
  EXPECT_EQ(panel_->Frames[2].mid(15, 2).toHex(), QByteArray("3412"));
}

TEST_F(ZapisStacjiTest, APasswordChangeTheStationLosesOnceIsSentAgainUnderTheOldPassword) {
  panel_->DropWrites = 1;
  const TWynikZmianyHasla w = ZmienHasloStacji(*link_, kHaslo, QStringLiteral("4321"));
  EXPECT_TRUE(w.Wyslano);
  EXPECT_TRUE(w.Potwierdzono);
  EXPECT_EQ(panel_->Station.Password(), QStringLiteral("4321"));
  EXPECT_EQ(IleRamek(panel_->Frames, kZapis), 2);
}

TEST_F(ZapisStacjiTest, APasswordChangeThatIsNeverStoredIsNotConfirmedAndTheOldStaysInForce) {
  panel_->NeverStoresRow = 0x00;
  const TWynikZmianyHasla w = ZmienHasloStacji(*link_, kHaslo, QStringLiteral("4321"));
  EXPECT_TRUE(w.Wyslano);
  EXPECT_FALSE(w.Potwierdzono);
  EXPECT_EQ(w.WMocy, kHaslo);
  EXPECT_EQ(panel_->Station.Password(), kHaslo);
  EXPECT_EQ(IleRamek(panel_->Frames, kZapis), 2);
}

// The station takes the new password but spoils a settings byte each time:
// not confirmed, and the new password is the one in force.
TEST_F(ZapisStacjiTest, APasswordChangeThatIsTakenButReadsBackWrongLeavesTheNewInForce) {
  panel_->FlipWrites = 2;
  panel_->FlipByte = 3;
  panel_->FlipBit = 0;
  const TWynikZmianyHasla w = ZmienHasloStacji(*link_, kHaslo, QStringLiteral("4321"));
  EXPECT_TRUE(w.Wyslano);
  EXPECT_FALSE(w.Potwierdzono);
  EXPECT_EQ(w.WMocy, QStringLiteral("4321"));
  EXPECT_EQ(panel_->Station.Password(), QStringLiteral("4321"));
  // The second time under the password the station took then: the new one.
  ASSERT_EQ(IleRamek(panel_->Frames, kZapis), 2);
  std::vector<QByteArray> zapisy;
  for (const QByteArray& f : panel_->Frames)
    if (quint8(f[1]) == kZapis) zapisy.push_back(f);
  EXPECT_EQ(zapisy[1].mid(15, 2).toHex(), QByteArray("3412"));
}

TEST_F(ZapisStacjiTest, APasswordChangeSendsNothingUnlessTheOldPasswordIsTakenAndTheRowReadsWhole) {
  struct Przypadek {
    const char* co;
    QString stare, nowe;
    QByteArray zepsucie;  // not empty: every reply comes short
  };
  const Przypadek przypadki[] = {
      {"a wrong old password", QStringLiteral("9999"), QStringLiteral("4321"), {}},
      {"a new password the keypad cannot type", kHaslo, QStringLiteral("12a4"), {}},
      {"a settings row that never comes whole", kHaslo, QStringLiteral("4321"), QByteArray("short")},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.co);
    panel_->Frames.clear();
    panel_->Fault =
        p.zepsucie.isEmpty() ? TVirtualPanel::ReplyFault::None : TVirtualPanel::ReplyFault::ShortReply;
    const TWynikZmianyHasla w = ZmienHasloStacji(*link_, p.stare, p.nowe);
    EXPECT_FALSE(w.Wyslano);
    EXPECT_FALSE(w.Potwierdzono);
    EXPECT_EQ(IleRamek(panel_->Frames, kZapis), 0);
    EXPECT_EQ(panel_->Station.Password(), kHaslo);
  }
}

// The row the change writes keeps 0x00 and the settings from the station's
// reply; its password bytes are the new password's, whatever the reply held.
TEST_F(ZapisStacjiTest, APasswordChangeBuildsThePasswordBytesFromTheNewPasswordNotFromTheReply) {
  panel_->CorruptReply =
      QByteArray::fromHex("00000101");  // bit 0 of both password bytes: the check still fits
  panel_->CorruptReplies = 1;
  const TWynikZmianyHasla w = ZmienHasloStacji(*link_, kHaslo, QStringLiteral("4321"));
  EXPECT_TRUE(w.Potwierdzono);
  EXPECT_EQ(panel_->Station.Password(), QStringLiteral("4321"));
}

}  // namespace

// The steps of reading the configuration and the read of the station's whole
// memory, run on a link to a virtual station: what lands in the configuration
// or the memory table, what the station receives, and where a failure stops
// the sequence; and what the one write makes of what they read.
#include "config/panel_exchange.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <array>
#include <memory>
#include <vector>

#include "config/configuration.h"
#include "config/memory_dump.h"
#include "config/settings_file.h"
#include "config/station_write.h"
#include "link/clock.h"
#include "link/ftdi.h"
#include "link/ftdi_driver.h"
#include "link/virtual_panel.h"
#include "tests/common/frames.h"

namespace {

// "1234" packed: 16 * 2 + 1 and 16 * 4 + 3.
constexpr quint8 kHaslo1 = 0x21;
constexpr quint8 kHaslo2 = 0x43;
const QString kHaslo = QStringLiteral("1234");

// A request frame as the station must receive it.
QByteArray Ramka(quint8 cmd, quint8 addr, const std::array<quint8, 8>& data = {}) {
  return testy::Ramka(cmd, addr, data, kHaslo1, kHaslo2);
}

using testy::Ustaw;

class WymianaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLinkClock(&clock_);
    panel_ = std::make_shared<TVirtualPanel>();
    auto p = panel_;
    SetDriverSource([p] { return p; });
    panel_->Station.Memory.fill(0xFF);
    panel_->Station.SetPassword(kHaslo);
    link_ = std::make_unique<TQAVFTDI>();
    ASSERT_TRUE(link_->DriverPresent());
    ASSERT_TRUE(link_->Open());
  }
  void TearDown() override {
    link_.reset();
    SetDriverSource({});
    SetLinkClock(nullptr);
  }

  // A configuration whose every value differs from anything a station below holds.
  static TKonfiguracja Stara() {
    TKonfiguracja k;
    k.Wyjscie = 0;
    k.Sterowanie = 0;
    k.Otwieranie = 9;
    k.Opoznienie = 11;
    k.Blokada = true;
    k.Kody = {QStringLiteral("0000"), QStringLiteral("0000"), QStringLiteral("0000"), QStringLiteral("0000")};
    for (auto& c : k.Karty) c = QStringLiteral("old");
    return k;
  }

  // A station with settings 0x3F / 5, four codes and forty distinct cards (card k = 1000 + k).
  void WypelnijStacje() {
    auto& m = panel_->Station.Memory;
    Ustaw(m, 0x03, {0x7F, 5});
    Ustaw(m, 0x20, {0x21, 0x43, 0x65, 0x87, 0xFF, 0xFF, 0x5A, 0x0B});
    for (int k = 0; k < LiczbaKart; ++k) Ustaw(m, 0x30 + 4 * k, {0, 0, (1000 + k) >> 8, (1000 + k) & 0xFF});
  }

  // The one write, without a copy kept first.
  bool Zapisz(const TKonfiguracja& k) {
    TZlecenieZapisu z;
    z.K = k;
    z.Haslo = kHaslo;
    z.ZKopia = false;
    return ZapiszKonfiguracjeStacji(*link_, z).Zapisano;
  }

  TManualClock clock_;
  std::shared_ptr<TVirtualPanel> panel_;
  std::unique_ptr<TQAVFTDI> link_;
};

// ---------------------------------------------------------------------------
// reading

TEST_F(WymianaTest, ReadingFillsTheWholeConfigurationFromTwelveRowsInMemoryOrder) {
  WypelnijStacje();
  TKonfiguracja k = Stara();
  ASSERT_TRUE(OdczytajUstawienia(*link_, kHaslo, k));
  ASSERT_TRUE(OdczytajKody(*link_, kHaslo, k));
  ASSERT_TRUE(OdczytajKarty(*link_, kHaslo, k));

  EXPECT_EQ(k.Wyjscie, 1);
  EXPECT_EQ(k.Sterowanie, 1);
  EXPECT_EQ(k.Otwieranie, 15);
  EXPECT_EQ(k.Opoznienie, 5);
  EXPECT_FALSE(k.Blokada);
  EXPECT_EQ(k.Kody, (std::array<QString, 4>{"1234", "5678", "FFFF", "A5B0"}));
  for (int i = 0; i < LiczbaKart; ++i)
    EXPECT_EQ(k.Karty[static_cast<size_t>(i)], QString::number(1000 + i)) << i;

  std::vector<QByteArray> expected{Ramka(0x35, 0x00), Ramka(0x35, 0x20)};
  for (int j = 0; j < 10; ++j) expected.push_back(Ramka(0x35, static_cast<quint8>(0x30 + 16 * j)));
  EXPECT_EQ(panel_->Frames, expected);
}

struct Ustawienia {
  quint8 s, d;
  int wyjscie, sterowanie, otwieranie, opoznienie;
  bool blokada;
};

TEST_F(WymianaTest, SettingsByteAndDelayDecodeIntoTheFiveSettings) {
  const Ustawienia cases[] = {
      {0x7F, 30, 1, 1, 15, 0, false},  // delay above 25 counts as none
      {0x05, 5, 0, 0, 5, 0, false},    // bit 6 clear: the delay byte does not count
      {0xC3, 25, 0, 0, 3, 25, true},   // the largest delay, the block ticked
      {0x90, 0, 0, 1, 0, 0, true},
  };
  for (const auto& c : cases) {
    Ustaw(panel_->Station.Memory, 0x03, {c.s, c.d});
    TKonfiguracja k = Stara();
    ASSERT_TRUE(OdczytajUstawienia(*link_, kHaslo, k));
    SCOPED_TRACE(testing::Message() << "s=" << int(c.s) << " d=" << int(c.d));
    EXPECT_EQ(k.Wyjscie, c.wyjscie);
    EXPECT_EQ(k.Sterowanie, c.sterowanie);
    EXPECT_EQ(k.Otwieranie, c.otwieranie);
    EXPECT_EQ(k.Opoznienie, c.opoznienie);
    EXPECT_EQ(k.Blokada, c.blokada);
    EXPECT_EQ(k.Kody, Stara().Kody);  // the settings read touches nothing else
    EXPECT_EQ(k.Karty, Stara().Karty);
  }
}

TEST_F(WymianaTest, CardBytesBecomeTheTextsOfTheBoxes) {
  auto& m = panel_->Station.Memory;
  Ustaw(m, 0x30, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x2C, 0xFF, 0xFF, 0xFF, 0xFE});
  Ustaw(m, 0x40, {0x80, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0x3B, 0x9A, 0xC9, 0xFF});
  TKonfiguracja k = Stara();
  ASSERT_TRUE(OdczytajKarty(*link_, kHaslo, k));
  EXPECT_EQ(k.Karty[0], "0");
  EXPECT_EQ(k.Karty[1], "");
  EXPECT_EQ(k.Karty[2], "300");
  EXPECT_EQ(k.Karty[3], "-2");
  EXPECT_EQ(k.Karty[4], "-2147483648");
  EXPECT_EQ(k.Karty[5], "2147483647");
  EXPECT_EQ(k.Karty[6], "999999999");
}

TEST_F(WymianaTest, AFailedReadStopsAndKeepsWhatWasReadBefore) {
  struct Przypadek {
    int cableFrames;       // frames that reach the station; the last of them gets no answer
    bool ustawienia;       // the settings read came through
    bool kody;             // the codes read came through
    int kartyPrzeczytane;  // cards read before the failing row
  };
  const Przypadek cases[] = {{0, false, false, 0}, {1, false, false, 0}, {2, true, false, 0},
                             {3, true, true, 0},   {6, true, true, 12},  {12, true, true, 36}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cable pulled after " << c.cableFrames << " frames");
    panel_ = std::make_shared<TVirtualPanel>();
    auto p = panel_;
    SetDriverSource([p] { return p; });
    panel_->Station.SetPassword(kHaslo);
    WypelnijStacje();
    link_ = std::make_unique<TQAVFTDI>();
    ASSERT_TRUE(link_->Open());
    panel_->PullCableAfterFrames = c.cableFrames;

    TKonfiguracja k = Stara();
    const bool ok = OdczytajUstawienia(*link_, kHaslo, k) && OdczytajKody(*link_, kHaslo, k) &&
                    OdczytajKarty(*link_, kHaslo, k);
    EXPECT_FALSE(ok);
    EXPECT_EQ(k.Otwieranie, c.ustawienia ? 15 : 9);
    EXPECT_EQ(k.Kody[0], c.kody ? "1234" : "0000");
    for (int i = 0; i < LiczbaKart; ++i) {
      EXPECT_EQ(k.Karty[static_cast<size_t>(i)], i < c.kartyPrzeczytane ? QString::number(1000 + i) : "old")
          << i;
    }
    // Nothing is repeated: the failing request is the last one sent.
    EXPECT_EQ(static_cast<int>(panel_->Frames.size()), c.cableFrames);
  }
}

// ---------------------------------------------------------------------------
// what the one write (ZapiszKonfiguracjeStacji, tests/config/station_write_test.cpp)
// makes of what the steps read

TEST_F(WymianaTest, NoDelayClearsBitSixAndWritesZeroDelay) {
  TKonfiguracja k = KonfiguracjaStartowa();
  k.Wyjscie = 1;
  k.Sterowanie = 1;
  k.Otwieranie = 15;
  k.Opoznienie = 0;
  k.Blokada = false;
  ASSERT_TRUE(Zapisz(k));
  EXPECT_EQ(panel_->Station.Memory[0x03], 0x3F);
  EXPECT_EQ(panel_->Station.Memory[0x04], 0x00);
}

TEST_F(WymianaTest, AConfigurationThatCannotBeWrittenWholeSendsNothing) {
  struct Przypadek {
    const char* opis;
    int karta;  // -1: no card changed
    QString tekst;
    int kod;  // -1: no code changed
    QString tekstKodu;
  };
  const Przypadek cases[] = {
      {"letters in the last card", 39, QStringLiteral("12a"), -1, {}},
      {"a card beyond 32 bits", 5, QStringLiteral("99999999999"), -1, {}},
      {"a blank in a card", 0, QStringLiteral(" 12"), -1, {}},
      {"a code of three characters", -1, {}, 2, QStringLiteral("123")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opis);
    panel_->Frames.clear();
    TKonfiguracja k = KonfiguracjaStartowa();
    if (c.karta >= 0) k.Karty[static_cast<size_t>(c.karta)] = c.tekst;
    if (c.kod >= 0) k.Kody[static_cast<size_t>(c.kod)] = c.tekstKodu;
    EXPECT_FALSE(MoznaZapisac(k));
    EXPECT_FALSE(Zapisz(k));
    EXPECT_TRUE(panel_->Frames.empty());
  }
}

TEST_F(WymianaTest, AReadFollowedByAWriteGivesTheStationItsBytesBack) {
  auto& m = panel_->Station.Memory;
  for (size_t i = 0; i < m.size(); ++i) m[i] = static_cast<quint8>(i * 37 + 11);
  panel_->Station.SetPassword(kHaslo);
  Ustaw(m, 0x03, {0xD7, 12, 0xFF, 0xFF, 0xFF});  // delay in use; 0x05..0x07 as a write leaves them
  Ustaw(m, 0x20, {0xFF, 0xFF, 0xA0, 0x0F, 0x99, 0x99, 0xC3, 0x5E});  // nibbles above 9
  Ustaw(m, 0x30, {0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x01});  // a free slot, the top bit set
  Ustaw(m, 0xCC, {0xFF, 0xFF, 0xFF, 0xFE});
  const auto before = m;

  TKonfiguracja k = Stara();
  ASSERT_TRUE(OdczytajUstawienia(*link_, kHaslo, k));
  ASSERT_TRUE(OdczytajKody(*link_, kHaslo, k));
  ASSERT_TRUE(OdczytajKarty(*link_, kHaslo, k));
  ASSERT_TRUE(MoznaZapisac(k));
  ASSERT_TRUE(Zapisz(k));
  for (size_t i = 0; i < m.size(); ++i) EXPECT_EQ(int(m[i]), int(before[i])) << "address " << i;
}

}  // namespace

// ---------------------------------------------------------------------------
// a backup restores the station's own bytes

// Read, save to a file, load it over another configuration, write: the
// station ends up with the bytes it started with, also a blank code (FF FF,
// "FFFF"), cards with the top bit set and cards of ten digits.
TEST_F(WymianaTest, ReadSaveLoadWriteGivesTheStationItsOwnBytes) {
  WypelnijStacje();
  auto& m = panel_->Station.Memory;
  Ustaw(m, 0x20, {0xFF, 0xFF, 0x21, 0x43, 0x5A, 0x0B, 0x00, 0x00});
  Ustaw(m, 0x30, {0x80, 0x00, 0x00, 0x00});  // -2147483648
  Ustaw(m, 0x34, {0x7F, 0xFF, 0xFF, 0xFF});  // 2147483647
  Ustaw(m, 0x38, {0xC4, 0x65, 0x36, 0x00});  // -1000000000
  Ustaw(m, 0xCC, {0xFF, 0xFF, 0xFF, 0xFF});  // a free slot
  const auto przed = m;

  TKonfiguracja k = KonfiguracjaStartowa();
  ASSERT_TRUE(OdczytajUstawienia(*link_, kHaslo, k) && OdczytajKody(*link_, kHaslo, k) &&
              OdczytajKarty(*link_, kHaslo, k));
  EXPECT_EQ(k.Kody[0], QStringLiteral("FFFF"));
  EXPECT_EQ(k.Kody[2], QStringLiteral("A5B0"));
  EXPECT_EQ(k.Karty[0], QStringLiteral("-2147483648"));
  EXPECT_EQ(k.Karty[2], QStringLiteral("-1000000000"));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("backup.txt"));
  ASSERT_TRUE(ZapiszPlikUstawien(path, k));
  TKonfiguracja z = Stara();
  const TWynikWczytania w = WczytajPlikUstawien(path, z);
  EXPECT_EQ(w.Przyjete, 49);
  EXPECT_TRUE(w.Odrzucone.empty());
  EXPECT_EQ(z, k);
  QString powod;
  ASSERT_TRUE(MoznaZapisac(z, &powod)) << powod.toStdString();

  // The configuration's bytes are lost on the station; the backup brings them back.
  for (int a : {0x03, 0x04}) m[static_cast<size_t>(a)] = 0;
  for (int a = 0x20; a < 0x28; ++a) m[static_cast<size_t>(a)] = 0;
  for (int a = 0x30; a < 0xD0; ++a) m[static_cast<size_t>(a)] = 0;
  ASSERT_TRUE(Zapisz(z));
  EXPECT_EQ(m, przed);
}

// ---- the whole memory ------------------------------------------------------------

namespace {

// Every byte differs from its neighbours and from the byte a row above it;
// the password stays "1234".
void WypelnijWzorem(TVirtualStation& stacja) {
  for (int a = 0; a < 256; ++a) stacja.Memory[static_cast<size_t>(a)] = static_cast<quint8>(a ^ 0x5A);
  stacja.SetPassword(kHaslo);
}

}  // namespace

TEST_F(WymianaTest, TheMemoryReadFillsTheSixteenRowsInAddressOrder) {
  WypelnijWzorem(panel_->Station);
  const TOdczytPamieci pamiec = OdczytajPamiec(*link_, kHaslo, false);
  ASSERT_TRUE(pamiec.Otwarto);
  ASSERT_TRUE(pamiec.Wszystkie);
  EXPECT_EQ(pamiec.Bajty, panel_->Station.Memory);
  std::vector<QByteArray> expected;
  for (int r = 0; r < 16; ++r) expected.push_back(Ramka(0x35, static_cast<quint8>(16 * r)));
  EXPECT_EQ(panel_->Frames, expected);
}

TEST_F(WymianaTest, AFailedRowEndsTheMemoryReadUnlessTheCallerGoesOnToTheLastRow) {
  WypelnijWzorem(panel_->Station);
  const std::array<quint8, 256> m = panel_->Station.Memory;
  // Every reply comes half: the marker and the first eight bytes of the row.
  panel_->Fault = TVirtualPanel::ReplyFault::ShortReply;
  for (const bool doKonca : {false, true}) {
    SCOPED_TRACE(doKonca ? "to the last row" : "stopping at the first failure");
    panel_->Frames.clear();
    const TOdczytPamieci pamiec = OdczytajPamiec(*link_, kHaslo, doKonca);
    EXPECT_TRUE(pamiec.Otwarto);
    EXPECT_FALSE(pamiec.Wszystkie);
    const int wiersze = doKonca ? 16 : 1;
    // A reply that comes short is asked for once more.
    EXPECT_EQ(panel_->Frames.size(), static_cast<size_t>(2 * wiersze));
    // A row asked for holds what part of its reply came and zeros after it;
    // a row never asked for holds zeros.
    for (int a = 0; a < 256; ++a) {
      const quint8 oczekiwany = a / 16 >= wiersze ? 0 : a % 16 < 8 ? m[static_cast<size_t>(a)] : 0;
      ASSERT_EQ(pamiec.Bajty[static_cast<size_t>(a)], oczekiwany) << "address " << a;
    }
  }
}

TEST_F(WymianaTest, AMemoryRowWithoutAReplyHoldsZerosNotTheRowBeforeIt) {
  WypelnijWzorem(panel_->Station);
  const std::array<quint8, 256> m = panel_->Station.Memory;
  // The fifth frame reaches the station, its reply is lost, then the cable goes.
  panel_->PullCableAfterFrames = 5;
  const TOdczytPamieci pamiec = OdczytajPamiec(*link_, kHaslo, true);
  EXPECT_FALSE(pamiec.Wszystkie);
  for (int a = 0; a < 256; ++a)
    ASSERT_EQ(pamiec.Bajty[static_cast<size_t>(a)], a < 4 * 16 ? m[static_cast<size_t>(a)] : 0)
        << "address " << a;
}

TEST_F(WymianaTest, AMemoryReadOnALinkThatIsNotOpenSendsNothing) {
  link_->Close();
  const TOdczytPamieci pamiec = OdczytajPamiec(*link_, kHaslo, true);
  EXPECT_FALSE(pamiec.Otwarto);
  EXPECT_FALSE(pamiec.Wszystkie);
  EXPECT_TRUE(panel_->Frames.empty());
}

TEST(NaglowkiPamieci, AcrossTheHexDigitsDownTheAddressEachRowStartsAt) {
  const struct {
    int i;
    const char* kolumna;
    const char* wiersz;
  } cases[] = {{0, "0", "00"}, {1, "1", "10"}, {9, "9", "90"}, {10, "A", "A0"}, {15, "F", "F0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(NaglowekKolumny(c.i), QString::fromLatin1(c.kolumna)) << c.i;
    EXPECT_EQ(NaglowekWiersza(c.i), QString::fromLatin1(c.wiersz)) << c.i;
  }
}

// The command-line tool against the virtual station: each command's result on
// the station and in the files, the frames it sends, and its exit codes.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTextStream>

#include "cli/logging_driver.h"
#include "config/settings_file.h"
#include "link/ftdi.h"
#include "tests/cli/cli_fixture.h"
#include "tests/common/files.h"

namespace {

QByteArray Przeczytaj(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Linie(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

// The commands of the frames the station received.
QList<int> Polecenia(const std::vector<QByteArray>& frames) {
  QList<int> c;
  for (const QByteArray& f : frames) c << (f.size() > 1 ? quint8(f[1]) : -1);
  return c;
}

}  // namespace

// ---- read -------------------------------------------------------------------

TEST_F(TCliTest, ReadSavesTheWholeConfigurationSendingOnlyReads) {
  const TKonfiguracja k = PrzykladowaKonfiguracja();
  UmiescWStacji(panel_->Station, k);

  const TWynikCli r = Uruchom({QStringLiteral("read"), Plik(QStringLiteral("backup.txt"))});
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_TRUE(r.err.contains(QStringLiteral("Reading succeeded")));

  // All 49 entries, and loading them gives back what the station holds.
  const QByteArray file = Przeczytaj(Plik(QStringLiteral("backup.txt")));
  EXPECT_EQ(file.count('='), 49);
  EXPECT_TRUE(file.startsWith("[Param]\r\nTyp=1\r\n"));
  TKonfiguracja z = KonfiguracjaStartowa();
  const TWynikWczytania w = WczytajPlikUstawien(Plik(QStringLiteral("backup.txt")), z);
  EXPECT_EQ(z, k);
  EXPECT_TRUE(w.Odrzucone.empty());
  EXPECT_TRUE(w.Nieznane.empty());
  EXPECT_EQ(w.Przyjete, 49);

  for (int c : Polecenia(panel_->Frames)) EXPECT_TRUE(c == 0x33 || c == 0x35) << c;
}

// ---- compare ------------------------------------------------------------------

TEST_F(TCliTest, CompareListsTheFieldsWhereStationAndFileDiffer) {
  const TKonfiguracja k = PrzykladowaKonfiguracja();
  UmiescWStacji(panel_->Station, k);
  ASSERT_EQ(Uruchom({QStringLiteral("read"), Plik(QStringLiteral("full.txt"))}).rc, 0);

  struct Przypadek {
    const char* plik;
    QByteArray tresc;  // empty: the backup just read
    int rc;
    QStringList out;
  };
  const Przypadek przypadki[] = {
      {"full.txt", {}, cli::kSukces, {}},
      {"same.txt", "[Param]\r\nTyp=1\r\n[lokal2]\r\nkarta5=-2\r\n", cli::kSukces, {}},
      {"codes.txt",
       "[Param]\r\nBlokada=0\r\nOtwieranie=4\r\n[Lokal1]\r\nKod=FFFF\r\nKarta0=-2147483648\r\n",
       cli::kRoznice,
       {QStringLiteral("Param/Otwieranie (Output time): station \"12\", file \"4\""),
        QStringLiteral("Param/Blokada (Disable recovery factory codes and cards): station \"1\", file \"0\""),
        QStringLiteral("Lokal1/Kod (Button 1, opening code): station \"4711\", file \"FFFF\""),
        QStringLiteral("Lokal1/Karta0 (Button 1, card 1): station \"123456789\", file \"-2147483648\"")}},
      {"diff.txt",
       "; a "
       "comment\r\n[Param]\r\nTyp=0\r\nBlokada=1\r\n[Lokal2]\r\nKarta5=777\r\n[Admin]\r\nKod=2468\r\nKarta9="
       "\r\n",
       cli::kRoznice,
       {QStringLiteral("Param/Typ (Output Type): station \"1\", file \"0\""),
        QStringLiteral("Lokal2/Karta5 (Button 2, card 6): station \"-2\", file \"777\""),
        QStringLiteral("Admin/Karta9 (Admin, card 10): station \"300\", file \"\"")}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.plik);
    if (!p.tresc.isEmpty()) ZapiszPlik(QString::fromLatin1(p.plik), p.tresc);
    panel_->Frames.clear();
    const TWynikCli r = Uruchom({QStringLiteral("compare"), Plik(QString::fromLatin1(p.plik))});
    EXPECT_EQ(r.rc, p.rc) << r.err.toStdString();
    EXPECT_EQ(Linie(r.out), p.out);
    for (int c : Polecenia(panel_->Frames)) EXPECT_TRUE(c == 0x33 || c == 0x35) << c;
  }
}

// ---- write --------------------------------------------------------------------

TEST_F(TCliTest, WriteOfAPartialFileChangesOnlyTheNamedValues) {
  const TKonfiguracja k = PrzykladowaKonfiguracja();
  UmiescWStacji(panel_->Station, k);
  TVirtualStation oczekiwana = panel_->Station;
  TKonfiguracja k2 = k;
  k2.Otwieranie = 3;
  k2.Kody[0] = QStringLiteral("1357");
  k2.Karty[4] = QStringLiteral("99");
  k2.Karty[39] = QString();
  UmiescWStacji(oczekiwana, k2);

  ZapiszPlik(QStringLiteral("part.txt"),
             "[Param]\r\nOtwieranie=3\r\n[Admin]\r\nKarta9=\r\n[Lokal1]\r\nKod=1357\r\nKarta4=99\r\n");
  const TWynikCli r = Uruchom({QStringLiteral("write"), Plik(QStringLiteral("part.txt"))});
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("4 values changed"))) << r.err.toStdString();
  EXPECT_EQ(panel_->Station.Memory, oczekiwana.Memory);
  EXPECT_TRUE(Polecenia(panel_->Frames).contains(0x36));

  // The station now agrees with the file.
  EXPECT_EQ(Uruchom({QStringLiteral("compare"), Plik(QStringLiteral("part.txt"))}).rc, cli::kSukces);
}

// A backup saved by Windows Notepad as "Unicode" (UTF-16 LE with its
// byte-order mark) is written and compared like any other.
TEST_F(TCliTest, WriteAndCompareTakeAUtf16File) {
  const TKonfiguracja k = PrzykladowaKonfiguracja();
  UmiescWStacji(panel_->Station, k);
  TVirtualStation oczekiwana = panel_->Station;
  TKonfiguracja k2 = k;
  k2.Kody[0] = QStringLiteral("1357");
  k2.Karty[39] = QString();
  UmiescWStacji(oczekiwana, k2);

  QStringEncoder utf16(QStringConverter::Utf16LE);
  const QByteArray tekst = utf16(
      QStringLiteral("; klatka B \u2013 wej\u015Bcie\r\n[Admin]\r\nKarta9=\r\n[Lokal1]\r\nKod=1357\r\n"));
  ZapiszPlik(QStringLiteral("notepad.txt"), "\xFF\xFE" + tekst);
  const TWynikCli r = Uruchom({QStringLiteral("write"), Plik(QStringLiteral("notepad.txt"))});
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("2 values changed"))) << r.err.toStdString();
  EXPECT_EQ(panel_->Station.Memory, oczekiwana.Memory);
  EXPECT_EQ(Uruchom({QStringLiteral("compare"), Plik(QStringLiteral("notepad.txt"))}).rc, cli::kSukces);

  // The same file cut in its last character is no text: nothing is sent.
  ZapiszPlik(QStringLiteral("cut.txt"), "\xFF\xFE" + tekst.chopped(1));
  panel_->Frames.clear();
  const TWynikCli cut = Uruchom({QStringLiteral("write"), Plik(QStringLiteral("cut.txt"))});
  EXPECT_EQ(cut.rc, cli::kBladPliku);
  EXPECT_TRUE(cut.err.contains(QStringLiteral("is not a text file"))) << cut.err.toStdString();
  EXPECT_TRUE(panel_->Frames.empty());
  EXPECT_EQ(panel_->Station.Memory, oczekiwana.Memory);
}

TEST_F(TCliTest, WriteRefusesAFileWithAnUnusableValueBeforeSendingAnything) {
  UmiescWStacji(panel_->Station, PrzykladowaKonfiguracja());
  const auto przed = panel_->Station.Memory;
  // Every file also holds a good value, which must not reach the station either.
  const QByteArray dobra = "[Lokal2]\r\nKarta0=555\r\n";
  struct Przypadek {
    QByteArray zla;
    const char* pole;
  };
  const Przypadek przypadki[] = {
      {"[Param]\r\nTyp=2\r\n", "Param/Typ"},
      {"[Param]\r\nBlokada=true\r\n", "Param/Blokada"},
      {"[Param]\r\nInput=26\r\n", "Param/Input"},
      {"[Lokal1]\r\nKod=12a4\r\n", "Lokal1/Kod"},
      {"[Lokal3]\r\nKarta0=2147483648\r\n", "Lokal3/Karta0"},
      {"[Lokal3]\r\nKod=ffff\r\n", "Lokal3/Kod"},
      {"[Admin]\r\nKarta1=12x\r\n", "Admin/Karta1"},
      {"[Admin]\r\nKarta2=-\r\n", "Admin/Karta2"},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.pole);
    ZapiszPlik(QStringLiteral("bad.txt"), dobra + p.zla);
    panel_->Frames.clear();
    const TWynikCli r = Uruchom({QStringLiteral("write"), Plik(QStringLiteral("bad.txt"))});
    EXPECT_EQ(r.rc, cli::kBladPliku);
    EXPECT_TRUE(r.err.contains(QString::fromLatin1(p.pole))) << r.err.toStdString();
    EXPECT_TRUE(panel_->Frames.empty());
    EXPECT_EQ(panel_->Station.Memory, przed);
  }

  // Files that give nothing to work with, each with its own reason.
  ZapiszPlik(QStringLiteral("other.txt"), "[Network]\r\nHost=example\r\n");
  ZapiszPlik(QStringLiteral("random.bin"), QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16));
  ZapiszPlik(QStringLiteral("empty.txt"), "");
  QDir(dir_.path()).mkdir(QStringLiteral("folder.txt"));
  // A settings file of 2 MiB whose first lines are good ones.
  ZapiszPlik(QStringLiteral("big.txt"), "[Param]\r\nTyp=1\r\n" + QByteArray(2 << 20, ';'));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Plik(QStringLiteral("fifo.txt"))).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Plik(QStringLiteral("zero.txt"))));
  struct TPlik {
    const char* name;       // in the test's folder, or a path of its own
    QStringList komunikat;  // texts the standard error holds
  };
  const QString nieUstawien = QStringLiteral(" is not a settings file: ");
  const TPlik pliki[] = {
      {"missing.txt",
       {QStringLiteral("cannot open "), QStringLiteral("missing.txt: No such file or directory")}},
      // Refused at once, before anything is read: no folder, device, pipe or
      // file of more than 1 MiB is a settings file.
      {"folder.txt", {QStringLiteral("Wrong file: "), QStringLiteral("folder.txt") + nieUstawien}},
      {"/dev/zero", {QStringLiteral("/dev/zero") + nieUstawien + QStringLiteral("it is not a regular file")}},
      {"zero.txt", {QStringLiteral("zero.txt") + nieUstawien + QStringLiteral("it is not a regular file")}},
      {"fifo.txt", {QStringLiteral("fifo.txt") + nieUstawien + QStringLiteral("it is not a regular file")}},
      {"big.txt", {QStringLiteral("big.txt") + nieUstawien + QStringLiteral("it is larger than 1 MiB")}},
      {"random.bin", {QStringLiteral("Wrong file: "), QStringLiteral("random.bin is not a text file")}},
      {"other.txt",
       {QStringLiteral("Wrong file: "),
        QStringLiteral("other.txt holds none of the settings file's entries")}},
      {"empty.txt", {QStringLiteral("empty.txt holds none of the settings file's entries")}},
  };
  for (const TPlik& p : pliki) {
    SCOPED_TRACE(p.name);
    for (const char* polecenie : {"write", "compare"}) {
      panel_->Frames.clear();
      const QString nazwa = QString::fromLatin1(p.name);
      const TWynikCli r =
          Uruchom({QString::fromLatin1(polecenie), nazwa.startsWith(QLatin1Char('/')) ? nazwa : Plik(nazwa)});
      EXPECT_EQ(r.rc, cli::kBladPliku);
      for (const QString& t : p.komunikat) EXPECT_TRUE(r.err.contains(t)) << r.err.toStdString();
      EXPECT_TRUE(panel_->Frames.empty());
      EXPECT_TRUE(r.out.isEmpty());
    }
  }
}

// A comparison never reports a match it did not check: an entry it cannot
// take is named, and nothing is compared.
TEST_F(TCliTest, CompareRefusesAFileWithAnEntryItCannotTake) {
  UmiescWStacji(panel_->Station, PrzykladowaKonfiguracja());
  const QByteArray pliki[] = {
      "[Lokal1]\r\nKod=12a4\r\n",
      "[Param]\r\nTyp=1\r\nOtwieranie=16\r\n",
      "[Admin]\r\nKarta3=-1\r\n[Lokal2]\r\nKarta5=-2\r\n",
  };
  const char* pola[] = {"Lokal1/Kod=12a4", "Param/Otwieranie=16", "Admin/Karta3=-1"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(pola[i]);
    ZapiszPlik(QStringLiteral("bad.txt"), pliki[i]);
    panel_->Frames.clear();
    const TWynikCli r = Uruchom({QStringLiteral("compare"), Plik(QStringLiteral("bad.txt"))});
    EXPECT_EQ(r.rc, cli::kBladPliku);
    EXPECT_TRUE(r.err.contains(QString::fromLatin1(pola[i]))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("No differences"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(panel_->Frames.empty());
  }
}

// An entry the format does not name is a warning on the standard error; the
// rest of the file is used.
TEST_F(TCliTest, UnknownEntriesAreWarnedAboutAndTheRestIsWritten) {
  UmiescWStacji(panel_->Station, PrzykladowaKonfiguracja());
  ZapiszPlik(QStringLiteral("notes.txt"),
             "[Lokal2]\r\nNote=stair B\r\nKarta10=5\r\nKarta1=31337\r\n[Lokal 3]\r\nKod=1212\r\n");
  const TWynikCli r = Uruchom({QStringLiteral("write"), Plik(QStringLiteral("notes.txt"))});
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_TRUE(r.out.isEmpty());
  // Values of keys that name a code or a card show as *** (write shows them with --show-secrets).
  for (const char* t : {"warning: unknown entry Lokal2/Note=stair B (ignored)",
                        "warning: unknown entry Lokal2/Karta10=*** (ignored)",
                        "warning: unknown entry Lokal 3/Kod=*** (ignored)", "1 value changed"})
    EXPECT_TRUE(r.err.contains(QString::fromLatin1(t))) << t << "\n" << r.err.toStdString();
  TKonfiguracja oczekiwana = PrzykladowaKonfiguracja();
  oczekiwana.Karty[11] = QStringLiteral("31337");
  TVirtualStation s;
  s.Memory = panel_->Station.Memory;
  UmiescWStacji(s, oczekiwana);
  EXPECT_EQ(panel_->Station.Memory, s.Memory);
}

// A backup the tool wrote restores the station's own bytes, also a blank code
// and a card with the top bit set.
TEST_F(TCliTest, ReadThenWriteGivesTheStationItsOwnBytes) {
  UmiescWStacji(panel_->Station, PrzykladowaKonfiguracja());
  {
    auto& m = panel_->Station.Memory;
    m[0x22] = 0xFF;  // owner 2's code: blank, "FFFF"
    m[0x23] = 0xFF;
    for (int b = 0; b < 4; ++b) m[static_cast<size_t>(0x30 + 4 * 7 + b)] = b == 0 ? 0x80 : 0x00;
  }
  const auto przed = panel_->Station.Memory;
  ASSERT_EQ(Uruchom({QStringLiteral("read"), Plik(QStringLiteral("b.txt"))}).rc, cli::kSukces);
  const QByteArray plik = testy::CzytajPlik(Plik(QStringLiteral("b.txt")));
  EXPECT_TRUE(plik.contains("[Lokal2]\r\nKod=FFFF\r\n")) << plik.toStdString();
  EXPECT_TRUE(plik.contains("\r\nKarta7=-2147483648\r\n")) << plik.toStdString();

  // Another configuration on the station; the backup brings the first back.
  TVirtualStation inna;
  UmiescWStacji(inna, KonfiguracjaStartowa());
  for (int a = 0x03; a < 0xD0; ++a)
    panel_->Station.Memory[static_cast<size_t>(a)] = inna.Memory[static_cast<size_t>(a)];
  const TWynikCli r = Uruchom({QStringLiteral("write"), Plik(QStringLiteral("b.txt"))});
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_EQ(panel_->Station.Memory, przed);
}

// ---- the verified write ------------------------------------------------------

// The write reads the station once, sends only the rows the file changes and
// reads each back; a station that loses a write gets it again, one that never
// stores a row is a failure that names the row's entries.
TEST_F(TCliTest, WriteSendsOnlyChangedRowsAndReportsRowsTheStationDoesNotStore) {
  struct Przypadek {
    const char* co;
    int zgub;   // the next write to this row is lost (-1: none)
    int nigdy;  // this row is never stored (-1: none)
    int rc;
    int zapisy;       // write frames
    QStringList err;  // lines the standard error holds
  };
  const Przypadek przypadki[] = {
      {"a clean write", -1, -1, cli::kSukces, 2, {"2 values changed, 2 rows written and read back"}},
      {"one write lost once", 0x48, -1, cli::kSukces, 3, {"2 values changed, 2 rows written and read back"}},
      {"a row never stored",
       -1,
       0x48,
       cli::kBladWymiany,
       3,
       {"not stored: Lokal1/Karta6 (Button 1, card 7)", "not stored: Lokal1/Karta7 (Button 1, card 8)",
        "Error while writing to the panel!"}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.co);
    UmiescWStacji(panel_->Station, PrzykladowaKonfiguracja());
    for (int a = 5; a < 8; ++a) panel_->Station.Memory[static_cast<size_t>(a)] = 0xFF;
    TVirtualStation oczekiwana = panel_->Station;
    TKonfiguracja k = PrzykladowaKonfiguracja();
    k.Karty[7] = QStringLiteral("4711");  // the row at 0x48
    k.Kody[3] = QStringLiteral("1357");   // the codes' row
    UmiescWStacji(oczekiwana, k);
    ZapiszPlik(QStringLiteral("dwa.txt"), "[Lokal1]\r\nKarta7=4711\r\n[Admin]\r\nKod=1357\r\n");
    if (p.zgub >= 0) panel_->DropOnceAt = static_cast<quint8>(p.zgub);
    if (p.nigdy >= 0) panel_->NeverStoresRow = static_cast<quint8>(p.nigdy);
    panel_->Frames.clear();
    const TWynikCli r = Uruchom({QStringLiteral("write"), Plik(QStringLiteral("dwa.txt"))});
    EXPECT_EQ(r.rc, p.rc) << r.err.toStdString();
    for (const QString& linia : p.err)
      EXPECT_TRUE(r.err.contains(linia)) << linia.toStdString() << "\n" << r.err.toStdString();
    EXPECT_EQ(Polecenia(panel_->Frames).count(0x36), p.zapisy);
    if (p.rc == cli::kSukces) {
      EXPECT_EQ(panel_->Station.Memory, oczekiwana.Memory);
    } else {
      EXPECT_FALSE(r.err.contains(QStringLiteral("Writing succeeded"))) << r.err.toStdString();
      EXPECT_EQ(Uruchom({QStringLiteral("compare"), Plik(QStringLiteral("dwa.txt"))}).rc, cli::kRoznice);
    }
    panel_->NeverStoresRow.reset();
    panel_->DropOnceAt.reset();
  }
}

// The cable goes after the first row of the write reached the station: that
// row was never read back, so its entries are listed as not stored along
// with those of the row that never went out.
TEST_F(TCliTest, WriteListsRowsSentBeforeTheCableWentAsNotStored) {
  auto przygotuj = [this] {
    panel_->Plugged = true;
    panel_->PullCableAfterFrames = -1;
    UmiescWStacji(panel_->Station, PrzykladowaKonfiguracja());
    for (int a = 5; a < 8; ++a) panel_->Station.Memory[static_cast<size_t>(a)] = 0xFF;
    ZapiszPlik(QStringLiteral("dwa.txt"), "[Lokal1]\r\nKarta7=4711\r\n[Admin]\r\nKod=1357\r\n");
    panel_->Frames.clear();
  };
  // A clean run shows how many frames come before the first write.
  przygotuj();
  ASSERT_EQ(Uruchom({QStringLiteral("write"), Plik(QStringLiteral("dwa.txt"))}).rc, cli::kSukces);
  int pierwszyZapis = -1;
  for (size_t i = 0; i < panel_->Frames.size() && pierwszyZapis < 0; ++i)
    if (Polecenia({panel_->Frames[i]}).count(0x36) == 1) pierwszyZapis = static_cast<int>(i);
  ASSERT_GE(pierwszyZapis, 0);

  przygotuj();
  panel_->PullCableAfterFrames = pierwszyZapis + 1;
  const TWynikCli r = Uruchom({QStringLiteral("write"), Plik(QStringLiteral("dwa.txt"))});
  EXPECT_EQ(r.rc, cli::kBladWymiany) << r.err.toStdString();
  for (const char* linia :
       {"not stored: Admin/Kod (Admin, opening code)", "not stored: Lokal1/Kod (Button 1, opening code)",
        "not stored: Lokal1/Karta6 (Button 1, card 7)", "not stored: Lokal1/Karta7 (Button 1, card 8)",
        "Error while writing to the panel!"})
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(linia))) << linia << "\n" << r.err.toStdString();
  EXPECT_FALSE(r.err.contains(QStringLiteral("Writing succeeded"))) << r.err.toStdString();
  panel_->Plugged = true;
  panel_->PullCableAfterFrames = -1;
}

// ---- dump ------------------------------------------------------------------------

TEST_F(TCliTest, DumpShowsAllBytesUnderTheMemoryViewsHeaders) {
  for (int i = 0; i < 256; ++i)
    if (i != 0x01 && i != 0x02) panel_->Station.Memory[static_cast<size_t>(i)] = quint8((i * 7 + 3) & 0xFF);
  panel_->Station.SetPassword(QStringLiteral("2468"));

  // The stored installer password (0x01..0x02) is masked unless asked for.
  for (const bool pokaz : {false, true}) {
    SCOPED_TRACE(pokaz ? "--show-password" : "masked");
    QStringList args{QStringLiteral("--password"), QStringLiteral("2468"), QStringLiteral("dump")};
    if (pokaz) args.prepend(QStringLiteral("--show-password"));
    const TWynikCli r = Uruchom(args);
    ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
    const QStringList l = Linie(r.out);
    ASSERT_EQ(l.size(), 17);
    EXPECT_EQ(l[0], QStringLiteral("    0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F"));
    for (int row = 0; row < 16; ++row) {
      const QStringList t = l[row + 1].split(QLatin1Char(' '));
      ASSERT_EQ(t.size(), 17);
      EXPECT_EQ(t[0], QStringLiteral("%1").arg(row * 16, 2, 16, QLatin1Char('0')).toUpper());
      for (int c = 0; c < 16; ++c) {
        const int a = 16 * row + c;
        if (!pokaz && (a == 0x01 || a == 0x02))
          EXPECT_EQ(t[c + 1], QStringLiteral("**"));
        else
          EXPECT_EQ(t[c + 1].toUInt(nullptr, 16), panel_->Station.Memory[static_cast<size_t>(a)])
              << "row " << row << " column " << c;
      }
    }
    EXPECT_EQ(l[1].split(QLatin1Char(' '))[2], pokaz ? QStringLiteral("42") : QStringLiteral("**"));
  }
}

// ---- password ---------------------------------------------------------------------

TEST_F(TCliTest, PasswordChangesOnlyThePassword) {
  UmiescWStacji(panel_->Station, PrzykladowaKonfiguracja());
  auto oczekiwana = panel_->Station.Memory;
  PackDigits(QStringLiteral("4321"), &oczekiwana[1], &oczekiwana[2]);

  const TWynikCli r = Uruchom({QStringLiteral("password"), QStringLiteral("4321")});
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_EQ(panel_->Station.Password(), QStringLiteral("4321"));
  EXPECT_EQ(panel_->Station.Memory, oczekiwana);

  // The factory password no longer opens the station; the new one does.
  EXPECT_EQ(Uruchom({QStringLiteral("status")}).rc, cli::kZleHaslo);
  EXPECT_EQ(Uruchom({QStringLiteral("--password"), QStringLiteral("4321"), QStringLiteral("status")}).rc,
            cli::kSukces);
}

// The change counts once a read under the new password gives the row back:
// a write the station loses once is sent again; one it never stores is
// reported as not taken, with the old password said to be in force.
TEST_F(TCliTest, PasswordChangeIsConfirmedOrReportedAsNotConfirmed) {
  struct Przypadek {
    const char* co;
    int zgubione;  // write frames the station takes without storing
    int rc;
    const char* komunikat;
    const char* haslo;  // what the station then holds
  };
  const Przypadek przypadki[] = {
      {"stored at once", 0, cli::kSukces, "Password has been saved to the panel!", "4321"},
      {"lost once", 1, cli::kSukces, "Password has been saved to the panel!", "4321"},
      {"never stored", 2, cli::kBladWymiany,
       "The panel did not take the new password. The old password is still in force.", "8396"},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.co);
    panel_->Station.SetPassword(QStringLiteral("8396"));
    panel_->DropWrites = p.zgubione;
    panel_->Frames.clear();
    const TWynikCli r = Uruchom({QStringLiteral("--password"), QStringLiteral("8396"),
                                 QStringLiteral("password"), QStringLiteral("4321")});
    EXPECT_EQ(r.rc, p.rc) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromLatin1(p.komunikat))) << r.err.toStdString();
    EXPECT_EQ(panel_->Station.Password(), QString::fromLatin1(p.haslo));
    EXPECT_EQ(Polecenia(panel_->Frames).count(0x36), p.zgubione > 0 ? 2 : 1);
  }
}

// A station may answer a write with bytes nobody reads; they must not stand in
// for the reply to the confirming read. Here the line changes the password
// on its way (the station stores another one) and the station answers the
// write with a row-like reply: the new password must be found not to work,
// and the change is reported as not confirmed.
TEST_F(TCliTest, PasswordIsConfirmedOnAFreshlyOpenedLinkNotByLeftovers) {
  class TZmienionyZapis : public cli::TDriverZDziennikiem {
   public:
    explicit TZmienionyZapis(std::shared_ptr<TVirtualPanel> p)
        : TDriverZDziennikiem(std::move(p), [](const QString&) {}) {}
    FT_STATUS FT_Write(FT_HANDLE h, const void* buffer, quint32 n, quint32* written) override {
      QByteArray f(static_cast<const char*>(buffer), static_cast<qsizetype>(n));
      if (n == 18 && quint8(f[0]) == 0x55 && quint8(f[1]) == 0x36 && f[2] == 0) {
        f[4] = static_cast<char>(f[4] ^ 0x11);  // memory 0x01, the first password byte
        quint8 c = 0;
        for (int i = 1; i <= 16; ++i) c ^= quint8(f[i]);
        f[17] = static_cast<char>(c);
      }
      return TDriverZDziennikiem::FT_Write(h, f.constData(), n, written);
    }
  };
  QByteArray wiersz(18, '\0');
  wiersz[0] = static_cast<char>(0xAA);
  panel_->StrayAfterWrite = wiersz;

  auto sterownik = std::make_shared<TZmienionyZapis>(panel_);
  QString out, err;
  QTextStream o(&out), e(&err);
  const int rc = cli::Uruchom({QStringLiteral("password"), QStringLiteral("4321")}, o, e,
                              [sterownik](const cli::TOpcje&) { return sterownik; });
  e.flush();
  EXPECT_EQ(rc, cli::kBladWymiany) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("could not confirm it"))) << err.toStdString();
  EXPECT_FALSE(err.contains(QStringLiteral("Password has been saved"))) << err.toStdString();
  EXPECT_NE(panel_->Station.Password(), QStringLiteral("4321"));

  // Without the fault the same station, still answering writes, confirms it.
  panel_ = std::make_shared<TVirtualPanel>();
  panel_->StrayAfterWrite = wiersz;
  const TWynikCli r = Uruchom({QStringLiteral("password"), QStringLiteral("4321")});
  EXPECT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_EQ(panel_->Station.Password(), QStringLiteral("4321"));
}

TEST_F(TCliTest, UsageErrorsTouchNothing) {
  const QList<QStringList> przypadki = {
      {},
      {QStringLiteral("reboot")},
      {QStringLiteral("read")},
      {QStringLiteral("password")},
      {QStringLiteral("password"), QStringLiteral("123")},
      {QStringLiteral("password"), QStringLiteral("12345")},
      {QStringLiteral("password"), QStringLiteral("12a4")},
      {QStringLiteral("--password"), QStringLiteral("83"), QStringLiteral("status")},
      {QStringLiteral("--password")},
      {QStringLiteral("--verbose"), QStringLiteral("status")},
      {QStringLiteral("status"), QStringLiteral("extra")},
      {QStringLiteral("--demo"), QStringLiteral("--port"), QStringLiteral("/dev/ttyUSB0"),
       QStringLiteral("status")},
  };
  for (const QStringList& args : przypadki) {
    SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
    const TWynikCli r = Uruchom(args);
    EXPECT_EQ(r.rc, cli::kUzycie);
    EXPECT_TRUE(r.out.isEmpty());
    // One line that says what is wrong and where to look, not the whole help.
    EXPECT_EQ(Linie(r.err).size(), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("vestino-cli: "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith(QStringLiteral(" (try --help)\n"))) << r.err.toStdString();
    EXPECT_TRUE(panel_->Calls.isEmpty()) << panel_->Calls.join(QLatin1Char(',')).toStdString();
  }
}

// ---- connection outcomes and exit codes -----------------------------------------------

TEST_F(TCliTest, EachFailureHasItsExitCodeAndMessage) {
  struct Przypadek {
    const char* nazwa;
    std::function<void(TVirtualPanel&)> ustaw;
    QStringList args;
    int rc;
    const char* komunikat;  // on the standard error
  };
  const Przypadek przypadki[] = {
      {"no driver",
       [](TVirtualPanel& p) { p.DriverVersion = 0x00030000; },
       {QStringLiteral("dump")},
       3,
       "Install the USB driver!"},
      {"no cable",
       [](TVirtualPanel& p) { p.Plugged = false; },
       {QStringLiteral("dump")},
       3,
       "USB cable not connected"},
      {"silent station",
       [](TVirtualPanel& p) { p.Station.Answers = false; },
       {QStringLiteral("dump")},
       3,
       "No connection with panel!"},
      {"foreign device",
       [](TVirtualPanel& p) { p.Station.Identity[0] = 1; },
       {QStringLiteral("dump")},
       3,
       "Device is not a Vestino-PRO panel!"},
      {"unsupported version",
       [](TVirtualPanel& p) { p.Station.Firmware[0] = 0x21, p.Station.Firmware[1] = 1; },
       {QStringLiteral("dump")},
       3,
       "(Version 2.1.3, rev.2) This program is not suitable for this version of panel."},
      {"password refused",
       [](TVirtualPanel&) {},
       {QStringLiteral("--password"), QStringLiteral("0000"), QStringLiteral("dump")},
       4,
       "Incorrect password!"},
      {"cable pulled while reading",
       [](TVirtualPanel& p) { p.PullCableAfterFrames = 3; },
       {QStringLiteral("read"), QStringLiteral("@")},
       5,
       "Error while reading from the panel!"},
      {"cable pulled while writing",
       [](TVirtualPanel& p) { p.PullCableAfterFrames = 16; },
       {QStringLiteral("write"), QStringLiteral("@")},
       5,
       "Error while writing to the panel!"},
      {"cable pulled during the dump",
       [](TVirtualPanel& p) { p.PullCableAfterFrames = 6; },
       {QStringLiteral("dump")},
       5,
       "Error while reading from the panel!"},
      {"cable there, opening refused",
       [](TVirtualPanel& p) {
         p.RefusedOpen = TOpenReport{QStringLiteral("/dev/ttyUSB0"), TOpenError::NoPermission,
                                     QStringLiteral("Permission denied")};
       },
       {QStringLiteral("dump")},
       3,
       "cannot open /dev/ttyUSB0: Permission denied\nThis user may not open the cable's device: add the user "
       "to "
       "the group that owns it (usually dialout)"},
      {"named device that is no serial line",
       [](TVirtualPanel& p) {
         p.RefusedOpen = TOpenReport{QStringLiteral("/dev/null"), TOpenError::Other,
                                     QStringLiteral("Inappropriate ioctl for device")};
       },
       {QStringLiteral("read"), QStringLiteral("@")},
       3,
       "cannot open /dev/null: Inappropriate ioctl for device"},
      {"unwritable backup",
       [](TVirtualPanel&) {},
       {QStringLiteral("read"), QStringLiteral("@/no/such/dir/b.txt")},
       6,
       "Unable to write to"},
  };
  ZapiszPlik(QStringLiteral("some.txt"), "[Param]\r\nTyp=1\r\n");
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    panel_ = std::make_shared<TVirtualPanel>();
    p.ustaw(*panel_);
    QStringList args = p.args;
    for (QString& a : args)
      if (a.startsWith(QLatin1Char('@')))
        a = a == QLatin1String("@") ? Plik(QStringLiteral("some.txt")) : Plik(a.mid(2));
    const TWynikCli r = Uruchom(args);
    EXPECT_EQ(r.rc, p.rc) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(p.komunikat))) << r.err.toStdString();
    EXPECT_FALSE(panel_->IsOpen());  // the link is closed whatever happened
  }
}

TEST_F(TCliTest, StatusReportsCableStationVersionAndPassword) {
  TWynikCli r = Uruchom({QStringLiteral("status")});
  EXPECT_EQ(r.rc, cli::kSukces);
  EXPECT_EQ(Linie(r.out), (QStringList{QStringLiteral("cable: USB cable connected"),
                                       QStringLiteral("station: Connected with panel (Version 1.1.1, rev.6)"),
                                       QStringLiteral("kind: Vestino PRO door station, generation 1"),
                                       QStringLiteral("password: accepted")}));

  // The generation follows the third number of the version.
  panel_->Station.Firmware[0] = 0x21;
  panel_->Station.SetPassword(QStringLiteral("5917"));
  r = Uruchom({QStringLiteral("status")});
  EXPECT_EQ(r.rc, cli::kSukces);
  EXPECT_TRUE(
      r.out.contains(QStringLiteral("station: Connected with panel (Version 1.1.3, rev.2)\n"
                                    "kind: Vestino PRO door station, generation 2\n")))
      << r.out.toStdString();

  panel_->RefusedOpen = TOpenReport{QStringLiteral("/dev/ttyUSB0"), TOpenError::NoPermission,
                                    QStringLiteral("Permission denied")};
  r = Uruchom({QStringLiteral("status")});
  EXPECT_EQ(r.rc, cli::kBrakStacji);
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("cable: cannot open /dev/ttyUSB0: Permission denied\n")))
      << r.out.toStdString();
  panel_->RefusedOpen.reset();

  panel_->Plugged = false;
  r = Uruchom({QStringLiteral("status")});
  EXPECT_EQ(r.rc, cli::kBrakStacji);
  EXPECT_EQ(Linie(r.out), QStringList{QStringLiteral("cable: USB cable not connected")});
}

TEST_F(TCliTest, WithoutAPasswordTheDefaultOfTheStationsGenerationIsUsed) {
  struct Przypadek {
    quint8 firmware;
    const char* haslo;
    int rc;
  };
  const Przypadek przypadki[] = {
      {0x05, "8396", cli::kSukces},   {0x10, "5917", cli::kSukces},   {0x21, "5917", cli::kSukces},
      {0x10, "8396", cli::kZleHaslo}, {0x05, "5917", cli::kZleHaslo},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.haslo);
    panel_ = std::make_shared<TVirtualPanel>();
    panel_->Station.Firmware[0] = p.firmware;
    panel_->Station.SetPassword(QString::fromLatin1(p.haslo));
    EXPECT_EQ(Uruchom({QStringLiteral("status")}).rc, p.rc);
  }
}

// ---- --debug --------------------------------------------------------------------------

// Whether memory `a` holds an opening code or a card.
bool KodLubKarta(int a) { return (a >= 0x20 && a < 0x28) || (a >= 0x30 && a < 0xD0); }

// Every frame is logged, byte for byte, except the password bytes, the check
// bytes that would give them away, and the stored password inside memory rows;
// the codes and cards written, and every byte received but a marker, unless
// --show-secrets is given.
TEST_F(TCliTest, DebugLogsEveryFrameButNeverThePasswordNorUnaskedCodesAndCards) {
  for (const bool pokaz : {false, true}) {
    SCOPED_TRACE(pokaz ? "--show-secrets" : "masked");
    panel_ = std::make_shared<TVirtualPanel>();
    UmiescWStacji(panel_->Station, PrzykladowaKonfiguracja());
    panel_->Station.SetPassword(QStringLiteral("2468"));
    ZapiszPlik(QStringLiteral("part.txt"),
               "[Param]\r\nOtwieranie=3\r\n[Lokal1]\r\nKod=7531\r\nKarta4=99\r\n");

    const QList<QStringList> przebiegi = {
        {QStringLiteral("status")},
        {QStringLiteral("read"), Plik(QStringLiteral("b.txt"))},
        {QStringLiteral("write"), Plik(QStringLiteral("part.txt"))},
        {QStringLiteral("dump")},
        {QStringLiteral("cards")},
        {QStringLiteral("password"), QStringLiteral("1357")},
    };
    QString haslo = QStringLiteral("2468");
    for (const QStringList& args : przebiegi) {
      SCOPED_TRACE(args.first().toStdString());
      panel_->Frames.clear();
      const auto przed = panel_->Station.Memory;
      QStringList wywolanie{QStringLiteral("--debug"), QStringLiteral("--password"), haslo};
      if (pokaz) wywolanie << QStringLiteral("--show-secrets");
      const TWynikCli r = Uruchom(wywolanie + args);
      ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
      if (args.first() == QLatin1String("password")) haslo = args[1];

      // The open names what was really opened, not the description searched for.
      EXPECT_TRUE(r.err.contains(QStringLiteral("-- open virtual station: ok\n"))) << r.err.toStdString();

      std::vector<QStringList> wyslane;
      QStringList zapytanie;
      int odpowiedziOdczytuZera = 0, odpowiedziZTajnymi = 0;
      for (const QString& line : Linie(r.err)) {
        const QStringList t = line.mid(3).split(QLatin1Char(' '));
        if (line.startsWith(QLatin1String("-> "))) {
          zapytanie = t;
          wyslane.push_back(t);
          continue;
        }
        if (!line.startsWith(QLatin1String("<- ")) || zapytanie.size() != 18 ||
            zapytanie[1] != QLatin1String("35") || t.size() != 18)
          continue;
        // A row read: byte j holds memory (address + j - 1). Unless asked,
        // only the marker shows; asked, everything but the stored password,
        // the check byte and any byte of a password's value the run sent.
        const int adres = static_cast<int>(zapytanie[2].toUInt(nullptr, 16));
        EXPECT_EQ(t[0], QStringLiteral("AA"));
        for (int j = 1; j <= 16; ++j) {
          const int a = (adres + j - 1) & 0xFF;
          const bool ukryty = !pokaz || a == 0x01 || a == 0x02;
          // What the station held before the run or after it (a write reads before and may read after).
          const auto i = static_cast<size_t>(a);
          if (ukryty) {
            EXPECT_EQ(t[j], QStringLiteral("**")) << "row " << adres << " byte " << j;
          } else if (t[j] == QLatin1String("**")) {
            const quint8 b = panel_->Station.Memory[i];
            EXPECT_TRUE(b == 0x42 || b == 0x86 || b == 0x31 || b == 0x75 || przed[i] != b)
                << "row " << adres << " byte " << j;
          } else {
            const uint v = t[j].toUInt(nullptr, 16);
            EXPECT_TRUE(v == przed[i] || v == panel_->Station.Memory[i])
                << "row " << adres << " byte " << j << ": " << t[j].toStdString();
          }
        }
        EXPECT_EQ(t[17], QStringLiteral("**")) << "row " << adres;
        if (adres == 0) ++odpowiedziOdczytuZera;
        if (adres >= 0x20 && adres < 0xD0) ++odpowiedziZTajnymi;
      }
      EXPECT_GE(odpowiedziOdczytuZera, 1);
      if (args.first() == QLatin1String("read") || args.first() == QLatin1String("cards")) {
        EXPECT_GE(odpowiedziZTajnymi, 1);
      }
      ASSERT_EQ(wyslane.size(), panel_->Frames.size());
      for (size_t i = 0; i < wyslane.size(); ++i) {
        const QByteArray& f = panel_->Frames[i];
        const QStringList& t = wyslane[i];
        ASSERT_EQ(t.size(), 18);
        const bool zapis = quint8(f[1]) == 0x36;
        for (int b = 0; b < 18; ++b) {
          const int a = (quint8(f[2]) + b - 3) & 0xFF;
          const bool dane = zapis && b >= 3 && b < 11;
          const bool ukryty = b >= 15 || (dane && (a == 0x01 || a == 0x02 || (!pokaz && KodLubKarta(a))));
          if (ukryty)
            EXPECT_EQ(t[b], QStringLiteral("**")) << "frame " << i << " byte " << b;
          else
            EXPECT_EQ(t[b].toUInt(nullptr, 16), quint8(f[b])) << "frame " << i << " byte " << b;
        }
      }
    }
  }
}

// What the trace of a read shows at most: no byte of the station's codes and
// cards appears anywhere in it.
TEST_F(TCliTest, TheTraceOfAReadHoldsNoCodeOrCardByte) {
  // Codes and cards of bytes that appear nowhere else in the memory.
  TKonfiguracja k = PrzykladowaKonfiguracja();
  k.Kody = {QStringLiteral("9797"), QStringLiteral("9797"), QStringLiteral("9797"), QStringLiteral("9797")};
  for (QString& karta : k.Karty) karta = QString::number(0x3C3C3C3C);
  UmiescWStacji(panel_->Station, k);
  const TWynikCli r =
      Uruchom({QStringLiteral("--debug"), QStringLiteral("read"), Plik(QStringLiteral("r.txt"))});
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains(QStringLiteral(" 79"))) << r.err.toStdString();  // 9797 packs as 79 79
  EXPECT_FALSE(r.err.contains(QStringLiteral(" 3C"))) << r.err.toStdString();
}

// A station that answers each write late with an echo of it (marker, what it
// stored, the password, the XOR): wherever those bytes land in the stream, the
// trace of a write and a password change shows no code, card or password byte.
TEST_F(TCliTest, TheTraceAgainstAStationThatEchoesWritesShowsNoSecret) {
  TKonfiguracja k = PrzykladowaKonfiguracja();
  UmiescWStacji(panel_->Station, k);
  panel_->Station.SetPassword(QStringLiteral("5858"));  // packed 85 85
  panel_->Station.WriteAnswerBytes = 18;
  for (int opoznienie : {0, 30, 60, 90, 120, 150}) {
    SCOPED_TRACE(opoznienie);
    panel_->Station.WriteAnswerDelayMs = opoznienie;
    // Codes and cards of bytes that appear nowhere else.
    ZapiszPlik(QStringLiteral("w.txt"),
               QByteArray("[Lokal1]\r\nKod=9797\r\nKarta3=1010580540\r\n[Admin]\r\nKod=") +
                   QByteArray::number(9797) + "\r\n");
    TWynikCli r = Uruchom({QStringLiteral("--debug"), QStringLiteral("--password"), QStringLiteral("5858"),
                           QStringLiteral("write"), Plik(QStringLiteral("w.txt"))});
    ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
    QString slad = r.err;
    r = Uruchom({QStringLiteral("--debug"), QStringLiteral("--password"), QStringLiteral("5858"),
                 QStringLiteral("password"), QStringLiteral("5858")});
    ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
    slad += r.err;
    for (const QString& line : Linie(slad)) {
      if (!line.startsWith(QLatin1String("<- ")) && !line.startsWith(QLatin1String("-> "))) continue;
      for (const QString& t : line.mid(3).split(QLatin1Char(' ')))
        EXPECT_TRUE(t != QLatin1String("79") && t != QLatin1String("3C") && t != QLatin1String("85"))
            << line.toStdString();
    }
    // The station holds the file's values all the same.
    EXPECT_EQ(panel_->Station.Memory[0x20], 0x79);
    EXPECT_EQ(panel_->Station.Memory[0x30 + 4 * 3], 0x3C);
  }
}

TEST(TDziennikTest, AReplyIsMaskedByWhatItIsNotByWhereItFalls) {
  quint8 req[18] = {0x55, 0x35, 0x00};
  quint8 reply[18] = {0xAA};
  for (int i = 1; i < 18; ++i) reply[i] = quint8(0xA0 + i);
  // Unless asked, only the marker of a read reply shows, whatever the pieces.
  EXPECT_EQ(cli::OdpowiedzDoDziennika(req, reply, 3, 0), QStringLiteral("AA ** **"));
  EXPECT_EQ(cli::OdpowiedzDoDziennika(req, reply + 3, 15, 3),
            QStringList(15, QStringLiteral("**")).join(' '));
  // A byte in the marker's place that is not a marker is something else.
  EXPECT_EQ(cli::OdpowiedzDoDziennika(req, reply + 1, 2, 0), QStringLiteral("** **"));
  // Asked: the memory shows but for the stored password (reply bytes 2 and
  // 3 of the row at 0x00) and the check byte.
  EXPECT_EQ(cli::OdpowiedzDoDziennika(req, reply, 18, 0, true),
            QStringLiteral("AA A1 ** ** A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF B0 **"));
  // ... and but for any byte with the value of a password byte the run sent.
  const quint8 hasla[] = {0xA5, 0x11};
  EXPECT_EQ(cli::OdpowiedzDoDziennika(req, reply, 18, 0, true, hasla),
            QStringLiteral("AA A1 ** ** A4 ** A6 A7 A8 A9 AA AB AC AD AE AF B0 **"));
  // A row whose address wraps past 0xFF into the password.
  req[2] = 0xF8;
  EXPECT_EQ(cli::OdpowiedzDoDziennika(req, reply, 18, 0, true).count(QStringLiteral("**")), 3);
  // Bytes past the reply's length, and whatever comes after a write, are masked even when asked.
  req[2] = 0xD0;
  EXPECT_EQ(cli::OdpowiedzDoDziennika(req, reply, 3, 18, true), QStringLiteral("** ** **"));
  const quint8 zapis[18] = {0x55, 0x36, 0x30};
  EXPECT_EQ(cli::OdpowiedzDoDziennika(zapis, reply, 4, 0, true), QStringLiteral("** ** ** **"));
  EXPECT_EQ(cli::OdpowiedzDoDziennika(nullptr, reply, 2, 0, true), QStringLiteral("** **"));
}

TEST(TDziennikTest, TheCardOfACaptureIsMaskedUnlessAsked) {
  const quint8 req[18] = {0x55, 0x34};
  const quint8 reply[6] = {0xAA, 0x00, 0x12, 0xD6, 0x87, 0x43};
  EXPECT_EQ(cli::OdpowiedzDoDziennika(req, reply, 6, 0), QStringLiteral("AA ** ** ** ** **"));
  EXPECT_EQ(cli::OdpowiedzDoDziennika(req, reply, 6, 0, true), QStringLiteral("AA 00 12 D6 87 43"));
  // The identify reply holds no secret.
  const quint8 id[18] = {0x55, 0x33};
  EXPECT_EQ(cli::OdpowiedzDoDziennika(id, reply, 6, 0), QStringLiteral("AA 00 12 D6 87 43"));
}

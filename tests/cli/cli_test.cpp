// The command-line tool against the virtual station: each command's result on
// the station and in the files, the frames it sends, and its exit codes.
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "cli/logging_driver.h"
#include "link/ftdi.h"
#include "tests/cli/cli_fixture.h"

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
  WczytajPlikUstawien(Plik(QStringLiteral("backup.txt")), z);
  EXPECT_EQ(z, k);
  int przyjete = 0;
  EXPECT_TRUE(cli::OdrzuconeWpisy(Plik(QStringLiteral("backup.txt")), &przyjete).empty());
  EXPECT_EQ(przyjete, 49);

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
      {"diff.txt",
       "; a "
       "comment\r\n[Param]\r\nTyp=0\r\nBlokada=1\r\n[Lokal2]\r\nKarta5=777\r\n[Admin]\r\nKod=2468\r\nKarta9="
       "\r\n",
       cli::kRoznice,
       {QStringLiteral("Param/Typ: station \"1\", file \"0\""),
        QStringLiteral("Lokal2/Karta5: station \"-2\", file \"777\""),
        QStringLiteral("Admin/Karta9: station \"300\", file \"\"")}},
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
      {"[Lokal3]\r\nKarta0=1234567890\r\n", "Lokal3/Karta0"},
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

  // A file that is not there, and one that names none of the entries.
  ZapiszPlik(QStringLiteral("other.txt"), "[Network]\r\nHost=example\r\n");
  for (const char* name : {"missing.txt", "other.txt"}) {
    SCOPED_TRACE(name);
    for (const char* polecenie : {"write", "compare"}) {
      panel_->Frames.clear();
      const TWynikCli r = Uruchom({QString::fromLatin1(polecenie), Plik(QString::fromLatin1(name))});
      EXPECT_EQ(r.rc, cli::kBladPliku);
      EXPECT_TRUE(r.err.contains(QStringLiteral("Wrong file"))) << r.err.toStdString();
      EXPECT_TRUE(panel_->Frames.empty());
    }
  }
}

// ---- dump ------------------------------------------------------------------------

TEST_F(TCliTest, DumpShowsAllBytesUnderTheMemoryViewsHeaders) {
  for (int i = 0; i < 256; ++i)
    if (i != 0x01 && i != 0x02) panel_->Station.Memory[static_cast<size_t>(i)] = quint8((i * 7 + 3) & 0xFF);

  const TWynikCli r = Uruchom({QStringLiteral("dump")});
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  const QStringList l = Linie(r.out);
  ASSERT_EQ(l.size(), 17);
  EXPECT_EQ(l[0], QStringLiteral("    0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F"));
  for (int row = 0; row < 16; ++row) {
    const QStringList t = l[row + 1].split(QLatin1Char(' '));
    ASSERT_EQ(t.size(), 17);
    EXPECT_EQ(t[0], QStringLiteral("%1").arg(row * 16, 2, 16, QLatin1Char('0')).toUpper());
    for (int c = 0; c < 16; ++c)
      EXPECT_EQ(t[c + 1].toUInt(nullptr, 16), panel_->Station.Memory[static_cast<size_t>(16 * row + c)])
          << "row " << row << " column " << c;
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
    EXPECT_TRUE(r.err.contains(QStringLiteral("Usage: vestino-cli")));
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
                                       QStringLiteral("password: accepted")}));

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

// Every frame is logged, byte for byte, except the password bytes, the check
// bytes that would give them away, and the stored password inside memory rows.
TEST_F(TCliTest, DebugLogsEveryFrameButNeverThePassword) {
  UmiescWStacji(panel_->Station, PrzykladowaKonfiguracja());
  panel_->Station.SetPassword(QStringLiteral("2468"));
  ZapiszPlik(QStringLiteral("part.txt"), "[Param]\r\nOtwieranie=3\r\n[Lokal1]\r\nKarta4=99\r\n");

  const QList<QStringList> przebiegi = {
      {QStringLiteral("status")},
      {QStringLiteral("read"), Plik(QStringLiteral("b.txt"))},
      {QStringLiteral("write"), Plik(QStringLiteral("part.txt"))},
      {QStringLiteral("dump")},
      {QStringLiteral("password"), QStringLiteral("1357")},
  };
  QString haslo = QStringLiteral("2468");
  for (const QStringList& args : przebiegi) {
    SCOPED_TRACE(args.first().toStdString());
    panel_->Frames.clear();
    const TWynikCli r =
        Uruchom(QStringList{QStringLiteral("--debug"), QStringLiteral("--password"), haslo} + args);
    ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
    if (args.first() == QLatin1String("password")) haslo = args[1];

    std::vector<QStringList> wyslane;
    QStringList zapytanie;
    int odpowiedziOdczytuZera = 0;
    for (const QString& line : Linie(r.err)) {
      const QStringList t = line.mid(3).split(QLatin1Char(' '));
      if (line.startsWith(QLatin1String("-> "))) {
        zapytanie = t;
        wyslane.push_back(t);
      } else if (line.startsWith(QLatin1String("<- ")) && zapytanie.size() == 18 &&
                 zapytanie[1] == QLatin1String("35") && zapytanie[2] == QLatin1String("00") &&
                 t.size() == 18) {
        // The row at 0x00 carries the stored password at 0x01..0x02.
        ++odpowiedziOdczytuZera;
        EXPECT_EQ(t[0], QStringLiteral("AA"));
        EXPECT_EQ(t[2], QStringLiteral("**"));
        EXPECT_EQ(t[3], QStringLiteral("**"));
        EXPECT_EQ(t[17], QStringLiteral("**"));
        EXPECT_NE(t[4], QStringLiteral("**"));  // the settings byte stays visible
      }
    }
    EXPECT_GE(odpowiedziOdczytuZera, 1);
    ASSERT_EQ(wyslane.size(), panel_->Frames.size());
    for (size_t i = 0; i < wyslane.size(); ++i) {
      const QByteArray& f = panel_->Frames[i];
      const QStringList& t = wyslane[i];
      ASSERT_EQ(t.size(), 18);
      const bool zapisZera = quint8(f[1]) == 0x36 && quint8(f[2]) == 0x00;
      for (int b = 0; b < 18; ++b) {
        const bool ukryty = b >= 15 || (zapisZera && (b == 4 || b == 5));
        if (ukryty)
          EXPECT_EQ(t[b], QStringLiteral("**")) << "frame " << i << " byte " << b;
        else
          EXPECT_EQ(t[b].toUInt(nullptr, 16), quint8(f[b])) << "frame " << i << " byte " << b;
      }
    }
  }
}

TEST(TDziennikTest, AReplyArrivingInPiecesIsMaskedByItsPosition) {
  quint8 req[18] = {0x55, 0x35, 0x00};
  quint8 reply[18];
  for (int i = 0; i < 18; ++i) reply[i] = quint8(0xA0 + i);
  // Reply byte j holds memory j - 1: the password at 0x01..0x02 is in bytes 2
  // and 3. Split between them, each piece masks its own.
  const QString a = cli::OdpowiedzDoDziennika(req, reply, 3, 0);
  const QString b = cli::OdpowiedzDoDziennika(req, reply + 3, 15, 3);
  EXPECT_EQ(a, QStringLiteral("A0 A1 **"));
  EXPECT_EQ(b, QStringLiteral("** A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF B0 **"));
  // A row elsewhere shows everything.
  req[2] = 0x30;
  EXPECT_FALSE(cli::OdpowiedzDoDziennika(req, reply, 18, 0).contains(QLatin1Char('*')));
}

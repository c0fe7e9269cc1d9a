// The tool on its real paths: through a pseudo-terminal with --port, on the
// persistent demo station with --demo, and as the built program; and where the
// preferences file lives.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

#include "config/settings_file.h"
#include "ini/preferences.h"
#include "link/demo_station.h"
#include "link/station_formats.h"
#include "tests/cli/cli_fixture.h"

// ---- through a pseudo-terminal ------------------------------------------------------

TEST_F(TCliTest, ReadCompareAndWriteThroughASerialPort) {
  SetLinkClock(nullptr);  // the serial layer waits on real time
  auto station = std::make_shared<TVirtualStation>();
  const TKonfiguracja k = PrzykladowaKonfiguracja();
  UmiescWStacji(*station, k);
  TPtyPanel pty(station);
  ASSERT_TRUE(pty.Start());
  const QString port = pty.DevicePath();

  TWynikCli r =
      Uruchom({QStringLiteral("--port"), port, QStringLiteral("read"), Plik(QStringLiteral("b.txt"))}, true);
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  TKonfiguracja z = KonfiguracjaStartowa();
  WczytajPlikUstawien(Plik(QStringLiteral("b.txt")), z);
  EXPECT_EQ(z, k);

  r = Uruchom({QStringLiteral("--port"), port, QStringLiteral("compare"), Plik(QStringLiteral("b.txt"))},
              true);
  EXPECT_EQ(r.rc, cli::kSukces) << r.err.toStdString();

  ZapiszPlik(QStringLiteral("p.txt"), "[Lokal3]\r\nKarta2=31337\r\n");
  r = Uruchom({QStringLiteral("--port"), port, QStringLiteral("compare"), Plik(QStringLiteral("p.txt"))},
              true);
  EXPECT_EQ(r.rc, cli::kRoznice);
  EXPECT_EQ(r.out, QStringLiteral("Lokal3/Karta2 (Button 3, card 3): station \"\", file \"31337\"\n"));

  // The debug log names the device that was opened.
  r = Uruchom({QStringLiteral("--debug"), QStringLiteral("--port"), port, QStringLiteral("status")}, true);
  EXPECT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_TRUE(r.err.startsWith(QStringLiteral("-- open %1: ok\n").arg(port))) << r.err.toStdString();

  const size_t przedZapisem = pty.Frames().size();
  r = Uruchom({QStringLiteral("--port"), port, QStringLiteral("write"), Plik(QStringLiteral("p.txt"))}, true);
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  {
    // One card changed: one write frame, at its pair's row (cards 22 and 23
    // at 0x88), and that row read back after it.
    const std::vector<QByteArray> ramki = pty.Frames();
    std::vector<int> zapisy;
    for (size_t i = przedZapisem; i < ramki.size(); ++i)
      if (quint8(ramki[i][1]) == 0x36) zapisy.push_back(quint8(ramki[i][2]));
    EXPECT_EQ(zapisy, std::vector<int>{0x88});
    ASSERT_FALSE(ramki.empty());
    EXPECT_EQ(quint8(ramki.back()[1]), 0x35);
    EXPECT_EQ(quint8(ramki.back()[2]), 0x88);
  }
  {
    std::lock_guard<std::mutex> lock(station->Mutex());
    const size_t a = 0x30 + 4 * 22;
    EXPECT_EQ(station->Memory[a + 2], 0x7A);  // 31337 = 0x00007A69
    EXPECT_EQ(station->Memory[a + 3], 0x69);
  }
  r = Uruchom({QStringLiteral("--port"), port, QStringLiteral("compare"), Plik(QStringLiteral("p.txt"))},
              true);
  EXPECT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  pty.Stop();
}

// Each station the protocol allows, through the serial layer on a
// pseudo-terminal at 9600 baud: read, a one-code write and a password change
// succeed, and the station holds what was written.
TEST_F(TCliTest, EveryStationTheProtocolAllowsWorksThroughASerialPort) {
  SetLinkClock(nullptr);  // the serial layer waits on real time
  struct Stacja {
    const char* co;
    void (*ustaw)(TVirtualStation&);
  };
  const Stacja stacje[] = {
      {"replies end in 0x00",
       [](TVirtualStation& s) { s.ReplyLastByte = TVirtualStation::LastByte::Constant; }},
      {"writes answered 80 ms late with one byte",
       [](TVirtualStation& s) {
         s.WriteAnswerBytes = 1;
         s.WriteAnswerDelayMs = 80;
       }},
      {"writes answered 120 ms late with 18 bytes",
       [](TVirtualStation& s) {
         s.WriteAnswerBytes = 18;
         s.WriteAnswerDelayMs = 120;
       }},
      {"replies in two halves 60 ms apart", [](TVirtualStation& s) { s.ReplyGapMs = 60; }},
      {"reads answered 170 ms late", [](TVirtualStation& s) { s.ReplyDelayMs = 170; }},
  };
  int n = 0;
  for (const Stacja& st : stacje) {
    SCOPED_TRACE(st.co);
    auto station = std::make_shared<TVirtualStation>();
    st.ustaw(*station);
    TPtyPanel pty(station);
    ASSERT_TRUE(pty.Start());
    const QString port = pty.DevicePath();
    TWynikCli r = Uruchom(
        {QStringLiteral("--port"), port, QStringLiteral("read"), Plik(QStringLiteral("r.txt"))}, true);
    EXPECT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
    const QString kod = QStringLiteral("%1").arg(1000 + 111 * ++n);
    ZapiszPlik(QStringLiteral("k.txt"), "[Lokal2]\r\nKod=" + kod.toLatin1() + "\r\n");
    r = Uruchom({QStringLiteral("--port"), port, QStringLiteral("--no-backup"), QStringLiteral("write"),
                 Plik(QStringLiteral("k.txt"))},
                true);
    EXPECT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
    qputenv(cli::kZmiennaNowegoHasla, "4826");
    r = Uruchom({QStringLiteral("--port"), port, QStringLiteral("password")}, true);
    qunsetenv(cli::kZmiennaNowegoHasla);
    EXPECT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
    pty.Stop();
    EXPECT_EQ(station->Password(), QStringLiteral("4826"));
    std::lock_guard<std::mutex> lock(station->Mutex());
    EXPECT_EQ(ByteToHexSwapped(station->Memory[0x22]) + ByteToHexSwapped(station->Memory[0x23]), kod);
  }
}

// A named device that cannot be opened is named, with the system's reason.
TEST_F(TCliTest, APortThatCannotBeOpenedIsNamedWithTheReason) {
  const QString nic = Plik(QStringLiteral("ttyNothing"));
  struct Przypadek {
    QString port;
    QString powod;
  };
  const Przypadek przypadki[] = {
      {nic, QStringLiteral("cable: cannot open %1: No such file or directory\n").arg(nic)},
      // A device that is no serial line.
      {QStringLiteral("/dev/null"), QStringLiteral("cable: cannot open /dev/null: ")},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.port.toStdString());
    const TWynikCli r = Uruchom({QStringLiteral("--port"), p.port, QStringLiteral("status")}, true);
    EXPECT_EQ(r.rc, cli::kBrakStacji);
    EXPECT_TRUE(r.out.startsWith(p.powod)) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("USB cable not connected"))) << r.out.toStdString();
  }
}

// ---- the demo station --------------------------------------------------------------------

TEST_F(TCliTest, DemoStationKeepsWhatWasWrittenAcrossRuns) {
  const QString pamiec = dir_.filePath(QStringLiteral("vestino-pro-demo.txt"));
  ASSERT_EQ(preferences::DemoMemoryPath(), pamiec);
  ASSERT_FALSE(QFileInfo::exists(pamiec));

  // A read changes nothing and leaves no file.
  TWynikCli r =
      Uruchom({QStringLiteral("--demo"), QStringLiteral("read"), Plik(QStringLiteral("a.txt"))}, true);
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(pamiec));

  ZapiszPlik(
      QStringLiteral("w.txt"),
      "[Param]\r\nTyp=1\r\nInput=9\r\n[Lokal2]\r\nKod=5555\r\nKarta7=100200300\r\n[Admin]\r\nKarta0=-5\r\n");
  r = Uruchom({QStringLiteral("--demo"), QStringLiteral("write"), Plik(QStringLiteral("w.txt"))}, true);
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(pamiec));

  // A new run is a new simulated station made from the file.
  r = Uruchom({QStringLiteral("--demo"), QStringLiteral("read"), Plik(QStringLiteral("b.txt"))}, true);
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  TKonfiguracja przed = KonfiguracjaStartowa();
  WczytajPlikUstawien(Plik(QStringLiteral("a.txt")), przed);
  TKonfiguracja oczekiwana = przed;
  oczekiwana.Wyjscie = 1;
  oczekiwana.Opoznienie = 9;
  oczekiwana.Kody[1] = QStringLiteral("5555");
  oczekiwana.Karty[17] = QStringLiteral("100200300");
  oczekiwana.Karty[30] = QStringLiteral("-5");
  TKonfiguracja po = KonfiguracjaStartowa();
  WczytajPlikUstawien(Plik(QStringLiteral("b.txt")), po);
  EXPECT_EQ(po, oczekiwana);

  r = Uruchom({QStringLiteral("--demo"), QStringLiteral("status")}, true);
  EXPECT_EQ(r.rc, cli::kSukces);
  // No cable is claimed for the simulated station.
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("cable: none, simulated station (demo), memory in ")))
      << r.out.toStdString();
  EXPECT_FALSE(r.out.contains(QStringLiteral("USB cable connected"))) << r.out.toStdString();

  // The debug log names the simulated station as what was opened.
  r = Uruchom({QStringLiteral("--demo"), QStringLiteral("--debug"), QStringLiteral("status")}, true);
  EXPECT_TRUE(r.err.startsWith(QStringLiteral("-- open simulated station (memory in ")))
      << r.err.toStdString();
}

TEST_F(TCliTest, AnUnreadableDemoMemoryIsReportedAndReplacedOnlyByAWrite) {
  const QString pamiec = preferences::DemoMemoryPath();
  ZapiszPlik(QFileInfo(pamiec).fileName(), "not a memory image");
  TWynikCli r = Uruchom({QStringLiteral("--demo"), QStringLiteral("status")}, true);
  EXPECT_EQ(r.rc, cli::kSukces);
  EXPECT_TRUE(r.err.contains(QStringLiteral("could not be read"))) << r.err.toStdString();
  QFile f(pamiec);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("not a memory image"));
}

// ---- the built program --------------------------------------------------------------------

TEST(TProgramCliTest, ExitCodesAndStreamsOfTheBuiltTool) {
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/vestino-cli");
  ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
  QTemporaryDir dir;
  struct Przypadek {
    QStringList args;
    int rc;
    const char* out;  // a text the standard output holds, or nullptr for an empty one
    const char* err;
  };
  const Przypadek przypadki[] = {
      {{}, 2, nullptr, "vestino-cli: no command given (try --help)\n"},
      {{QStringLiteral("--help")}, 0, "Usage: vestino-cli", nullptr},
      {{QStringLiteral("--version")}, 0, "vestino-cli " VESTINO_VERSION "\n", nullptr},
      {{QStringLiteral("--version"), QStringLiteral("status")}, 2, nullptr, "unknown option --version"},
      {{QStringLiteral("password"), QStringLiteral("12")}, 2, nullptr, "four digits"},
      {{QStringLiteral("--port"), dir.filePath(QStringLiteral("none")), QStringLiteral("dump")},
       3,
       nullptr,
       "cannot open "},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.args.join(QLatin1Char(' ')).toStdString());
    QProcess proc;
    proc.start(program, p.args);
    ASSERT_TRUE(proc.waitForFinished(60000));
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), p.rc);
    const QString out = QString::fromUtf8(proc.readAllStandardOutput());
    const QString err = QString::fromUtf8(proc.readAllStandardError());
    if (p.out)
      EXPECT_TRUE(out.contains(QString::fromLatin1(p.out))) << out.toStdString();
    else
      EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    if (p.err)
      EXPECT_TRUE(err.contains(QString::fromLatin1(p.err))) << err.toStdString();
    else
      EXPECT_TRUE(err.isEmpty()) << err.toStdString();
  }
}

// ---- where the preferences live ---------------------------------------------------------

// The tool reads the window program's preferences file: a copy of the tool in
// a folder of its own (writable, not installed) takes the port from the
// vestino-pro.ini beside it, not from a file named after itself nor from the
// user's configuration folder.
TEST(TPreferencjeTest, TheToolTakesThePortFromTheProgramsFileBesideIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString kopia = dir.filePath(QStringLiteral("vestino-cli"));
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/vestino-cli"), kopia));
  auto wpisz = [](const QString& sciezka, const QString& port) {
    QFile f(sciezka);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[Ves-Pro]\nport=%1\n").arg(port).toUtf8());
  };
  const QString portProgramu = dir.filePath(QStringLiteral("device-of-the-program"));
  wpisz(dir.filePath(QStringLiteral("vestino-pro.ini")), portProgramu);
  wpisz(dir.filePath(QStringLiteral("vestino-cli.ini")), dir.filePath(QStringLiteral("device-of-the-tool")));
  ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("config/vestino-pro"))));
  wpisz(dir.filePath(QStringLiteral("config/vestino-pro/vestino-pro.ini")),
        dir.filePath(QStringLiteral("device-of-the-user")));

  QProcess proc;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
  proc.setProcessEnvironment(env);
  proc.start(kopia, {QStringLiteral("status")});
  ASSERT_TRUE(proc.waitForFinished(60000));
  EXPECT_EQ(proc.exitCode(), cli::kBrakStacji);
  // The status report names the device it could not open.
  const QString out = QString::fromUtf8(proc.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QStringLiteral("cable: cannot open ") + portProgramu)) << out.toStdString();
}

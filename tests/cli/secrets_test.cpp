// The installer password kept off the command line (the environment, a file,
// a prompt), and text from files made safe for the terminal.
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>

#include "tests/cli/cli_fixture.h"
#include "tests/common/files.h"

namespace {

QStringList Linie(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

unsigned Tryb(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 01000000;
  return st.st_mode & 07777;
}

// ---- where the installer password comes from ----------------------------------------

TEST_F(TCliTest, ANonFactoryPasswordComesFromTheEnvironmentOrAFileWithoutAWarning) {
  panel_->Station.SetPassword(QStringLiteral("2468"));
  ZapiszPlik(QStringLiteral("pin"), "2468\n9999\n");  // only the first line counts
  ASSERT_TRUE(QFile::setPermissions(Plik(QStringLiteral("pin")), QFile::ReadOwner | QFile::WriteOwner));
  ZapiszPlik(QStringLiteral("pin-crlf"), "  2468\r\n");
  ASSERT_TRUE(QFile::setPermissions(Plik(QStringLiteral("pin-crlf")), QFile::ReadOwner));
  struct Przypadek {
    const char* nazwa;
    QString srodowisko;  // VESTINO_PASSWORD, empty: unset
    QStringList args;
  };
  const Przypadek przypadki[] = {
      {"environment", QStringLiteral("2468"), {}},
      {"file", QString(), {QStringLiteral("--password-file"), Plik(QStringLiteral("pin"))}},
      {"file, blanks and CR LF",
       QString(),
       {QStringLiteral("--password-file=") + Plik(QStringLiteral("pin-crlf"))}},
      // A file named on the command line is what the user meant: it wins over the environment.
      {"file over environment",
       QStringLiteral("1111"),
       {QStringLiteral("--password-file"), Plik(QStringLiteral("pin"))}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    if (p.srodowisko.isEmpty())
      qunsetenv(cli::kZmiennaHasla);
    else
      qputenv(cli::kZmiennaHasla, p.srodowisko.toLatin1());
    const TWynikCli r = Uruchom(p.args + QStringList{QStringLiteral("status")});
    EXPECT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("password: accepted"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_FALSE((r.out + r.err).contains(QStringLiteral("2468")));
  }
  qunsetenv(cli::kZmiennaHasla);
  EXPECT_EQ(Uruchom({QStringLiteral("status")}).rc, cli::kZleHaslo);  // the factory password is refused
}

TEST_F(TCliTest, APasswordOnTheCommandLineStillWorksButWarns) {
  panel_->Station.SetPassword(QStringLiteral("2468"));
  const TWynikCli r =
      Uruchom({QStringLiteral("--password"), QStringLiteral("2468"), QStringLiteral("status")});
  EXPECT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_TRUE(r.err.startsWith(
      QStringLiteral("warning: --password given on the command line can be seen by every user")))
      << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("VESTINO_PASSWORD, --password-file FILE or the prompt")));
}

// A password file the group or others may read is refused before the station
// is touched, naming the fix; a file of the user's alone, or a pipe (what
// --password-file <(...) names as /dev/fd/N), is taken.
TEST_F(TCliTest, APasswordFileOthersCanReadIsRefusedAndAPipeIsTaken) {
  panel_->Station.SetPassword(QStringLiteral("2468"));
  const QString pin = Plik(QStringLiteral("pin"));
  const QString spacja = Plik(QStringLiteral("my pin"));
  const QString link = Plik(QStringLiteral("link-to-pin"));
  ASSERT_TRUE(QFile::link(pin, link));
  int rura[2] = {-1, -1};
  ASSERT_EQ(::pipe(rura), 0);
  ASSERT_EQ(::write(rura[1], "2468\n", 5), 5);
  ::close(rura[1]);
  const QString fd = QStringLiteral("/dev/fd/%1").arg(rura[0]);
  struct Przypadek {
    const char* nazwa;
    QString plik;   // --password-file
    unsigned tryb;  // given to `plik` first (0: left as it is)
    int rc;
    QString err;  // what the standard error holds (empty: nothing at all)
  };
  const QString odmowa =
      QStringLiteral("vestino-cli: %1 can be read by other users; make it yours alone with: chmod 600 %2\n");
  const Przypadek przypadki[] = {
      {"yours alone", pin, 0600, cli::kSukces, QString()},
      {"read-only for you", pin, 0400, cli::kSukces, QString()},
      {"0644", pin, 0644, cli::kBladPliku, odmowa.arg(pin, pin)},
      {"group may read", pin, 0640, cli::kBladPliku, odmowa.arg(pin, pin)},
      {"others may read", pin, 0604, cli::kBladPliku, odmowa.arg(pin, pin)},
      {"through a link", link, 0644, cli::kBladPliku, odmowa.arg(link, link)},
      {"a name the shell splits", spacja, 0644, cli::kBladPliku,
       odmowa.arg(spacja, QLatin1Char('\'') + spacja + QLatin1Char('\''))},
      {"others may only write", pin, 0622, cli::kSukces,
       QStringLiteral("warning: other users may change %1 (chmod 600 %1).\n").arg(pin)},
      {"a pipe", fd, 0, cli::kSukces, QString()},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    if (p.tryb != 0) {
      const QString cel = p.plik == link ? pin : p.plik;
      ZapiszPlik(QFileInfo(cel).fileName(), "2468\n");
      ASSERT_EQ(::chmod(QFile::encodeName(cel).constData(), p.tryb), 0);
    }
    panel_->Calls.clear();
    const TWynikCli r = Uruchom({QStringLiteral("--password-file"), p.plik, QStringLiteral("status")});
    EXPECT_EQ(r.rc, p.rc) << r.err.toStdString();
    EXPECT_EQ(r.err, p.err);
    if (p.rc == cli::kSukces) {
      EXPECT_TRUE(r.out.contains(QStringLiteral("password: accepted"))) << r.out.toStdString();
    } else {
      EXPECT_TRUE(panel_->Calls.isEmpty()) << panel_->Calls.join(QLatin1Char(',')).toStdString();
    }
  }
  ::close(rura[0]);

  // The new password of "password" is refused the same way; the station keeps its password.
  ZapiszPlik(QStringLiteral("new"), "5678\n");
  ASSERT_EQ(::chmod(QFile::encodeName(Plik(QStringLiteral("new"))).constData(), 0644), 0);
  qputenv(cli::kZmiennaHasla, "2468");
  const TWynikCli r = Uruchom(
      {QStringLiteral("--new-password-file"), Plik(QStringLiteral("new")), QStringLiteral("password")});
  qunsetenv(cli::kZmiennaHasla);
  EXPECT_EQ(r.rc, cli::kBladPliku);
  EXPECT_TRUE(r.err.contains(QStringLiteral("chmod 600 %1").arg(Plik(QStringLiteral("new")))))
      << r.err.toStdString();
  EXPECT_EQ(panel_->Station.Password(), QStringLiteral("2468"));
}

TEST_F(TCliTest, AnUnusablePasswordSourceStopsBeforeTheStationIsTouched) {
  ZapiszPlik(QStringLiteral("letters"), "abcd\n");
  ZapiszPlik(QStringLiteral("empty"), "");
  for (const char* plik : {"letters", "empty"})  // what they hold is refused, not who may read them
    ASSERT_TRUE(QFile::setPermissions(Plik(QString::fromLatin1(plik)), QFile::ReadOwner | QFile::WriteOwner));
  struct Przypadek {
    const char* nazwa;
    QByteArray srodowisko;
    QStringList args;
    int rc;
    QString blad;
  };
  const Przypadek przypadki[] = {
      {"environment not four digits",
       "12345",
       {},
       cli::kUzycie,
       QStringLiteral("VESTINO_PASSWORD must hold")},
      {"file missing",
       {},
       {QStringLiteral("--password-file"), Plik(QStringLiteral("none"))},
       cli::kBladPliku,
       QStringLiteral("cannot open %1: ").arg(Plik(QStringLiteral("none")))},
      {"file of letters",
       {},
       {QStringLiteral("--password-file"), Plik(QStringLiteral("letters"))},
       cli::kUzycie,
       QStringLiteral("is not a password of four digits")},
      {"empty file",
       {},
       {QStringLiteral("--password-file"), Plik(QStringLiteral("empty"))},
       cli::kUzycie,
       QStringLiteral("is not a password of four digits")},
      {"both ways on the command line",
       {},
       {QStringLiteral("--password"), QStringLiteral("1234"), QStringLiteral("--password-file"),
        Plik(QStringLiteral("letters"))},
       cli::kUzycie,
       QStringLiteral("exclude each other")},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    if (p.srodowisko.isEmpty())
      qunsetenv(cli::kZmiennaHasla);
    else
      qputenv(cli::kZmiennaHasla, p.srodowisko);
    const TWynikCli r = Uruchom(p.args + QStringList{QStringLiteral("status")});
    EXPECT_EQ(r.rc, p.rc);
    // One line saying why (after a warning about the file, when there is one).
    EXPECT_TRUE(r.err.contains(QStringLiteral("vestino-cli: "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(p.blad)) << r.err.toStdString();
    EXPECT_TRUE(panel_->Calls.isEmpty()) << panel_->Calls.join(QLatin1Char(',')).toStdString();
  }
}

// The station refuses its factory password: on a terminal the user is asked
// (echo off), up to three times; elsewhere the tool stops with exit 4.
TEST_F(TCliTest, ARefusedFactoryPasswordIsAskedForOnlyAtATerminal) {
  panel_->Station.SetPassword(QStringLiteral("2468"));
  terminal_.Interaktywny_ = true;
  terminal_.Wiersze = {QStringLiteral("0000"), QStringLiteral("12"), QStringLiteral("2468")};
  TWynikCli r = Uruchom({QStringLiteral("read"), Plik(QStringLiteral("r.txt"))});
  EXPECT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_EQ(terminal_.Zachety, QStringList(3, QStringLiteral("Installer password: ")));
  EXPECT_TRUE(QFileInfo::exists(Plik(QStringLiteral("r.txt"))));
  EXPECT_TRUE(r.err.contains(QStringLiteral("The password must be four digits."))) << r.err.toStdString();

  // Three wrong answers, or the end of the input: refused.
  terminal_.Zachety.clear();
  terminal_.Wiersze = {QStringLiteral("0000"), QStringLiteral("1111"), QStringLiteral("2222"),
                       QStringLiteral("2468")};
  EXPECT_EQ(Uruchom({QStringLiteral("status")}).rc, cli::kZleHaslo);
  EXPECT_EQ(terminal_.Zachety.size(), 3);
  terminal_.Zachety.clear();
  terminal_.Wiersze.clear();
  EXPECT_EQ(Uruchom({QStringLiteral("status")}).rc, cli::kZleHaslo);
  EXPECT_EQ(terminal_.Zachety.size(), 1);

  // A password the user gave is not second-guessed, and without a terminal nobody is asked.
  terminal_.Zachety.clear();
  terminal_.Wiersze = {QStringLiteral("2468")};
  qputenv(cli::kZmiennaHasla, "1111");
  EXPECT_EQ(Uruchom({QStringLiteral("status")}).rc, cli::kZleHaslo);
  qunsetenv(cli::kZmiennaHasla);
  terminal_.Interaktywny_ = false;
  EXPECT_EQ(Uruchom({QStringLiteral("status")}).rc, cli::kZleHaslo);
  EXPECT_TRUE(terminal_.Zachety.isEmpty());
}

// ---- the new password of "password" ------------------------------------------------

TEST_F(TCliTest, TheNewPasswordComesFromTheEnvironmentAFileOrTwoMatchingPrompts) {
  ZapiszPlik(QStringLiteral("new"), "5678\n");
  ASSERT_TRUE(QFile::setPermissions(Plik(QStringLiteral("new")), QFile::ReadOwner | QFile::WriteOwner));
  struct Przypadek {
    const char* nazwa;
    QByteArray srodowisko;  // VESTINO_NEW_PASSWORD
    QStringList args;
    QStringList wpisane;  // typed at the prompts (the terminal is interactive)
    QString nowe;
  };
  const Przypadek przypadki[] = {
      {"environment", "4321", {}, {}, QStringLiteral("4321")},
      {"file",
       {},
       {QStringLiteral("--new-password-file"), Plik(QStringLiteral("new"))},
       {},
       QStringLiteral("5678")},
      {"prompt", {}, {}, {QStringLiteral("9753"), QStringLiteral("9753")}, QStringLiteral("9753")},
  };
  QString haslo = QStringLiteral("8396");
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    if (p.srodowisko.isEmpty())
      qunsetenv(cli::kZmiennaNowegoHasla);
    else
      qputenv(cli::kZmiennaNowegoHasla, p.srodowisko);
    qputenv(cli::kZmiennaHasla, haslo.toLatin1());
    terminal_.Interaktywny_ = true;
    terminal_.Wiersze = p.wpisane;
    terminal_.Zachety.clear();
    const TWynikCli r = Uruchom(p.args + QStringList{QStringLiteral("password")});
    EXPECT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
    EXPECT_EQ(panel_->Station.Password(), p.nowe);
    EXPECT_FALSE((r.out + r.err).contains(p.nowe)) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("warning"))) << r.err.toStdString();
    if (!p.wpisane.isEmpty()) {
      EXPECT_EQ(terminal_.Zachety, (QStringList{QStringLiteral("New installer password: "),
                                                QStringLiteral("Repeat the new password: ")}));
    } else {
      EXPECT_TRUE(terminal_.Zachety.isEmpty());
    }
    haslo = p.nowe;
  }
}

TEST_F(TCliTest, ANewPasswordThatIsNotSettledChangesNothing) {
  struct Przypadek {
    const char* nazwa;
    bool terminal;
    QStringList wpisane;
    QString blad;
  };
  const Przypadek przypadki[] = {
      {"two entries differ",
       true,
       {QStringLiteral("1234"), QStringLiteral("1243")},
       QStringLiteral("the two new passwords differ; nothing was changed")},
      {"not four digits",
       true,
       {QStringLiteral("123")},
       QStringLiteral("the new password must be four digits")},
      {"input ends", true, {}, QStringLiteral("no new password was typed")},
      {"no terminal", false, {}, QStringLiteral("password needs the new password: VESTINO_NEW_PASSWORD")},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    terminal_.Interaktywny_ = p.terminal;
    terminal_.Wiersze = p.wpisane;
    const TWynikCli r = Uruchom({QStringLiteral("password")});
    EXPECT_EQ(r.rc, cli::kUzycie);
    EXPECT_TRUE(r.err.contains(p.blad)) << r.err.toStdString();
    EXPECT_TRUE(panel_->Calls.isEmpty());
    EXPECT_EQ(panel_->Station.Password(), QStringLiteral("8396"));
  }
  // Given on the command line, it works as before, with a warning.
  const TWynikCli r = Uruchom({QStringLiteral("password"), QStringLiteral("4321")});
  EXPECT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_TRUE(r.err.startsWith(QStringLiteral("warning: a new password given on the command line")))
      << r.err.toStdString();
  EXPECT_EQ(panel_->Station.Password(), QStringLiteral("4321"));
}

// ---- codes and cards in what write prints -----------------------------------------------

// write lists each value it changes, old -> new; an opening code or a card
// shows only with --show-secrets: the output of a scheduled job ends up in
// mail and logs. So it is with a card in two slots and a value refused.
TEST_F(TCliTest, WriteShowsCodesAndCardsOnlyWithShowSecrets) {
  // Station: codes 4711 0815 9000 2468, cards 123456789 (Lokal1/Karta0), 42
  // (Lokal1/Karta9), -2 (Lokal2/Karta5), 300 (Admin/Karta9).
  ZapiszPlik(QStringLiteral("change.txt"),
             "[Param]\r\nOtwieranie=3\r\n[Lokal1]\r\nKod=5937\r\nKarta0=\r\n"
             "[Lokal2]\r\nKarta3=86420\r\n[Lokal3]\r\nKarta1=42\r\n[Admin]\r\nKarta9=77531\r\n");
  ZapiszPlik(QStringLiteral("refused.txt"), "[Lokal2]\r\nKarta3=98765432101\r\nkod=55\r\n");
  struct Przypadek {
    const char* nazwa;
    const char* plik;
    bool pokaz;
    int rc;
    QStringList linie;  // lines the standard error holds
  };
  const Przypadek przypadki[] = {
      {"masked",
       "change.txt",
       false,
       cli::kSukces,
       {"Param/Otwieranie (Output time): 12 -> 3", "Lokal1/Kod (Button 1, opening code): *** -> ***",
        "Lokal1/Karta0 (Button 1, card 1): *** -> ", "Lokal2/Karta3 (Button 2, card 4):  -> ***",
        "Lokal3/Karta1 (Button 3, card 2):  -> ***", "Admin/Karta9 (Admin, card 10): *** -> ***",
        "(codes and cards shown as ***; --show-secrets shows them)",
        "card *** in Lokal1/Karta9 and Lokal3/Karta1"}},
      {"shown",
       "change.txt",
       true,
       cli::kSukces,
       {"Param/Otwieranie (Output time): 12 -> 3", "Lokal1/Kod (Button 1, opening code): 4711 -> 5937",
        "Lokal1/Karta0 (Button 1, card 1): 123456789 -> ", "Lokal2/Karta3 (Button 2, card 4):  -> 86420",
        "Lokal3/Karta1 (Button 3, card 2):  -> 42", "Admin/Karta9 (Admin, card 10): 300 -> 77531",
        "card 42 in Lokal1/Karta9 and Lokal3/Karta1"}},
      {"refused, masked",
       "refused.txt",
       false,
       cli::kBladPliku,
       {"Not a valid value: Lokal2/Karta3=***", "Not a valid value: Lokal2/Kod=***"}},
      {"refused, shown",
       "refused.txt",
       true,
       cli::kBladPliku,
       {"Not a valid value: Lokal2/Karta3=98765432101", "Not a valid value: Lokal2/Kod=55"}},
  };
  const QStringList tajne = {QStringLiteral("4711"),  QStringLiteral("5937"),  QStringLiteral("123456789"),
                             QStringLiteral("86420"), QStringLiteral("77531"), QStringLiteral("98765432101")};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    UmiescWStacji(panel_->Station, PrzykladowaKonfiguracja());
    QStringList args{QStringLiteral("write"), Plik(QString::fromLatin1(p.plik))};
    if (p.pokaz) args.prepend(QStringLiteral("--show-secrets"));
    const TWynikCli r = Uruchom(args);
    EXPECT_EQ(r.rc, p.rc) << r.err.toStdString();
    const QStringList linie = Linie(r.err);
    for (const QString& l : p.linie)
      EXPECT_TRUE(linie.contains(l)) << l.toStdString() << "\n" << r.err.toStdString();
    if (!p.pokaz) {
      // No code or card of the station's or the file's, and no digit where a
      // code or a card stands.
      for (const QString& t : tajne) EXPECT_FALSE((r.out + r.err).contains(t)) << t.toStdString();
      static const QRegularExpression wpis(
          QStringLiteral("^(?:Lokal\\d|Admin)/(?:Kod|Karta\\d) \\([^)]*\\): (.*)$"));
      for (const QString& l : linie) {
        const QRegularExpressionMatch m = wpis.match(l);
        if (m.hasMatch()) {
          EXPECT_FALSE(m.captured(1).contains(QRegularExpression(QStringLiteral("\\d")))) << l.toStdString();
        }
      }
    }
    // Masked or not, the station now holds what the file says.
    if (p.rc == cli::kSukces) {
      EXPECT_EQ(Uruchom({QStringLiteral("compare"), Plik(QString::fromLatin1(p.plik))}).rc, cli::kSukces);
    }
  }
}

// ---- settings files saved over wider ones ---------------------------------------------

// read saves its file 0600, also over a file others could read, and says so
// once: the file it closed stays closed, so the next read says nothing.
TEST_F(TCliTest, ReadMakesTheFileTheUsersAloneAndSaysSoOnce) {
  UmiescWStacji(panel_->Station, PrzykladowaKonfiguracja());
  const QString plik = Plik(QStringLiteral("station 17.txt"));
  ZapiszPlik(QFileInfo(plik).fileName(), "; door 17\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(plik).constData(), 0644), 0);
  const QString komunikat =
      QStringLiteral(
          "Other users of this computer had access to the file %1. The file holds codes and cards, so "
          "from now on only you can read and change it.")
          .arg(plik);
  struct Krok {
    const char* nazwa;
    QString plik;
    bool powiedziane;
  };
  const Krok kroki[] = {
      {"over a 0644 file", plik, true},
      {"again", plik, false},
      {"a new file", Plik(QStringLiteral("new.txt")), false},
  };
  for (const Krok& k : kroki) {
    SCOPED_TRACE(k.nazwa);
    const TWynikCli r = Uruchom({QStringLiteral("read"), k.plik});
    ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
    EXPECT_EQ(Tryb(k.plik), 0600u);
    EXPECT_EQ(r.err.contains(QStringLiteral("Other users of this computer")), k.powiedziane)
        << r.err.toStdString();
    if (k.powiedziane) {
      EXPECT_TRUE(Linie(r.err).contains(komunikat)) << r.err.toStdString();
    }
  }
  EXPECT_TRUE(testy::CzytajPlik(plik).startsWith("; door 17\r\n"));
}

// ---- text from files on the terminal ----------------------------------------------------

TEST(TTerminalTest, ControlCharactersAreEscaped) {
  struct Przypadek {
    QString tekst;
    QString wynik;
  };
  const Przypadek przypadki[] = {
      {QStringLiteral("Lokal1/Karta0"), QStringLiteral("Lokal1/Karta0")},
      {QStringLiteral("\x1b]0;owned\x07"), QStringLiteral("\\x1B]0;owned\\x07")},
      {QStringLiteral("a\tb\r\nc"), QStringLiteral("a\\x09b\\x0D\\x0Ac")},
      {QString(QChar(0x7F)) + QChar(0x9B) + QStringLiteral("2J"), QStringLiteral("\\x7F\\x9B2J")},
      {QStringLiteral("abc") + QChar(0x202E) + QStringLiteral("txt.exe"),
       QStringLiteral("abc\\u202Etxt.exe")},
      {QStringLiteral("Türstation"), QStringLiteral("Türstation")},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.wynik.toStdString());
    EXPECT_EQ(cli::DoTerminala(p.tekst), p.wynik);
  }
}

// One good entry makes the file usable; the entries around it reach the
// terminal only escaped.
TEST_F(TCliTest, EntriesOfAFileReachTheTerminalEscaped) {
  ZapiszPlik(QStringLiteral("evil.txt"),
             "[Lokal1]\r\nKarta0=300\r\nKarta1=1\x1b[2J\r\nNote=\x1b]0;owned\x07\x1b[8m\r\n[Lok\x1b[31mal]"
             "\r\nx=1\r\n");
  const TWynikCli r = Uruchom({QStringLiteral("cards"), Plik(QStringLiteral("evil.txt"))});
  EXPECT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("slot\tcard\nLokal1/Karta0\t300\n"));
  EXPECT_FALSE(r.err.contains(QChar(0x1B))) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains(QChar(0x07)));
  EXPECT_TRUE(r.err.contains(QStringLiteral("Lokal1/Karta1=1\\x1B[2J"))) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("Lokal1/Note=\\x1B]0;owned\\x07\\x1B[8m")))
      << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("Lok\\x1B[31mal/x=1"))) << r.err.toStdString();
}

// ---- the prompt on a real terminal ----------------------------------------------------

// The built tool on a pseudo-terminal: what a user types at the prompt is not
// echoed, and a password changed that way lets the environment's password in.
class TTerminalProgramuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // A copy of the tool in a folder of its own keeps its preferences and the
    // demo station beside itself.
    program_ = dir_.filePath(QStringLiteral("vestino-cli"));
    ASSERT_TRUE(
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/vestino-cli"), program_));
  }

  // Starts the tool with `args` on a new pseudo-terminal (its standard input,
  // output and error), with `env` added to the environment.
  void Uruchom(const QStringList& args, const QList<QPair<QByteArray, QByteArray>>& env = {}) {
    // Everything the child needs is made before the fork: after it, only exec.
    std::vector<QByteArray> a{QFile::encodeName(program_)};
    for (const QString& s : args) a.push_back(s.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : a) argv.push_back(b.data());
    argv.push_back(nullptr);
    QProcessEnvironment srodowisko = QProcessEnvironment::systemEnvironment();
    srodowisko.remove(QString::fromLatin1(cli::kZmiennaHasla));
    srodowisko.remove(QString::fromLatin1(cli::kZmiennaNowegoHasla));
    for (const auto& [k, v] : env) srodowisko.insert(QString::fromLatin1(k), QString::fromLatin1(v));
    std::vector<QByteArray> e;
    for (const QString& s : srodowisko.toStringList()) e.push_back(s.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& b : e) envp.push_back(b.data());
    envp.push_back(nullptr);
    wyjscie_.clear();
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }

  // Reads from the terminal until `tekst` was shown (true) or 20 s passed.
  bool Czekaj(const QByteArray& tekst) {
    QDeadlineTimer limit(20000);
    while (!wyjscie_.contains(tekst) && !limit.hasExpired()) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char b[256];
      const ssize_t n = ::read(master_, b, sizeof b);
      if (n <= 0) break;
      wyjscie_.append(b, n);
    }
    return wyjscie_.contains(tekst);
  }

  void Pisz(const QByteArray& b) { ASSERT_EQ(::write(master_, b.constData(), b.size()), b.size()); }

  // The exit status, once the tool has ended.
  int Koniec() {
    Czekaj(QByteArray("\x01never"));  // drains what is left until the terminal closes
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == 0) {  // still waiting for something after 20 s
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
    ::close(master_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  QTemporaryDir dir_;
  QString program_;
  pid_t pid_ = -1;
  int master_ = -1;
  QByteArray wyjscie_;
};

TEST_F(TTerminalProgramuTest, APasswordTypedAtThePromptIsNotEchoed) {
  Uruchom({QStringLiteral("--demo"), QStringLiteral("password")});
  ASSERT_TRUE(Czekaj("New installer password: ")) << wyjscie_.constData();
  Pisz("4826\n");
  ASSERT_TRUE(Czekaj("Repeat the new password: ")) << wyjscie_.constData();
  Pisz("4826\n");
  EXPECT_EQ(Koniec(), cli::kSukces) << wyjscie_.constData();
  EXPECT_FALSE(wyjscie_.contains("4826")) << wyjscie_.constData();
  EXPECT_TRUE(wyjscie_.contains("Password has been saved")) << wyjscie_.constData();

  // The demo station now takes only the new password: from the environment without a prompt.
  Uruchom({QStringLiteral("--demo"), QStringLiteral("status")}, {{cli::kZmiennaHasla, "4826"}});
  EXPECT_EQ(Koniec(), cli::kSukces) << wyjscie_.constData();
  EXPECT_TRUE(wyjscie_.contains("password: accepted")) << wyjscie_.constData();
  EXPECT_FALSE(wyjscie_.contains("Installer password:")) << wyjscie_.constData();

  // Without one, the factory password is refused and the user is asked.
  Uruchom({QStringLiteral("--demo"), QStringLiteral("status")});
  ASSERT_TRUE(Czekaj("Installer password: ")) << wyjscie_.constData();
  Pisz("4826\n");
  EXPECT_EQ(Koniec(), cli::kSukces) << wyjscie_.constData();
  EXPECT_FALSE(wyjscie_.contains("4826")) << wyjscie_.constData();
}

}  // namespace

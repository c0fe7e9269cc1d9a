// What the tool takes from the user's terminal and gives back to it: the
// passwords (from the environment, a file or a prompt with echo off) and text
// made safe to print.
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <cerrno>
#include <iterator>

#include "cli/cli.h"
#include "config/settings_file.h"
#include "link/station_formats.h"

namespace cli {

namespace {

// The terminal's settings while echo is off, for the signal handler that
// gives them back when the user interrupts the prompt.
struct termios g_ustawienia;
volatile sig_atomic_t g_echoWylaczone = 0;

constexpr int kSygnaly[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void PrzywrocIZakoncz(int sygnal) {
  if (g_echoWylaczone) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_ustawienia);
  ::signal(sygnal, SIG_DFL);
  ::raise(sygnal);
}

void PiszNaBlad(const QByteArray& b) {
  const char* p = b.constData();
  qsizetype n = b.size();
  while (n > 0) {
    const ssize_t w = ::write(STDERR_FILENO, p, static_cast<size_t>(n));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= w;
  }
}

// The longest line read as a password: four digits, with room for a line end
// and blanks.
constexpr qint64 kNajdluzszyWiersz = 1024;

QString OstrzezenieArgumentu(const QString& co, const QString& zamiast) {
  return QStringLiteral(
             "warning: %1 given on the command line can be seen by every user of this computer "
             "(in the process list) and stays in the shell's history; %2 keep it to yourself.\n")
      .arg(co, zamiast);
}

// `path` as a shell takes it back as one word for a command's argument: in
// single quotes unless it is made only of characters no shell treats
// specially, and never starting with "-", which a command takes for an option.
QString DlaPowloki(const QString& path) {
  static const QRegularExpression zwykle(QStringLiteral("^[A-Za-z0-9_./,:+=@%-]+$"));
  QString t = path.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + path : path;
  if (zwykle.match(t).hasMatch()) return t;
  t.replace(QLatin1Char('\''), QLatin1String("'\\''"));
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// The first line of `path`, blanks around it removed. A regular file the
// group or others may read is refused before a byte of it is read, as ssh
// refuses such a key: the password in it is no secret any more, and a
// script that goes on would keep it so. Pipes (--password-file <(...), whose
// /dev/fd/N names one) and terminals are taken.
std::optional<QString> PierwszyWiersz(const QString& path, QTextStream& err, QString* powod) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    *powod = QStringLiteral("cannot open %1: %2").arg(DoTerminala(path), f.errorString());
    return std::nullopt;
  }
  // Judged by what was opened, so that a link or /dev/fd/N counts as what it leads to.
  struct stat st {};
  if (::fstat(f.handle(), &st) == 0 && S_ISREG(st.st_mode)) {
    if ((st.st_mode & (S_IRGRP | S_IROTH)) != 0) {
      *powod = QStringLiteral("%1 can be read by other users; make it yours alone with: chmod 600 %2")
                   .arg(DoTerminala(path), DoTerminala(DlaPowloki(path)));
      return std::nullopt;
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
      err << "warning: other users may change " << DoTerminala(path) << " (chmod 600 "
          << DoTerminala(DlaPowloki(path)) << ").\n";
  }
  const QByteArray wiersz = f.readLine(kNajdluzszyWiersz);
  if (f.error() != QFileDevice::NoError) {
    *powod = QStringLiteral("cannot read %1: %2").arg(DoTerminala(path), f.errorString());
    return std::nullopt;
  }
  return QString::fromLocal8Bit(wiersz).trimmed();
}

// The value of the environment variable `nazwa`, when it is set and not empty.
std::optional<QString> ZeSrodowiska(const char* nazwa) {
  const QString v = qEnvironmentVariable(nazwa);
  if (v.isEmpty()) return std::nullopt;
  return v;
}

}  // namespace

bool TTerminal::Interaktywny() const { return ::isatty(STDIN_FILENO) == 1; }

std::optional<QString> TTerminal::CzytajUkryte(const QString& zacheta) {
  // Echo goes off before the prompt shows, so nothing typed after it is seen;
  // what was typed ahead is thrown away.
  struct termios stare {};
  const bool terminal = ::tcgetattr(STDIN_FILENO, &stare) == 0;
  struct sigaction poprzednie[std::size(kSygnaly)] = {};
  if (terminal) {
    g_ustawienia = stare;
    struct sigaction nowa {};
    nowa.sa_handler = PrzywrocIZakoncz;
    sigemptyset(&nowa.sa_mask);
    for (size_t i = 0; i < std::size(kSygnaly); ++i) ::sigaction(kSygnaly[i], &nowa, &poprzednie[i]);
    struct termios bez = stare;
    bez.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    g_echoWylaczone = 1;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &bez);
  }
  PiszNaBlad(zacheta.toLocal8Bit());
  QByteArray wiersz;
  bool koniec = true;  // the input ended before a line did
  char c;
  while (wiersz.size() < kNajdluzszyWiersz) {
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (c == '\n') {
      koniec = false;
      break;
    }
    wiersz += c;
  }
  if (terminal) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &stare);
    g_echoWylaczone = 0;
    for (size_t i = 0; i < std::size(kSygnaly); ++i) ::sigaction(kSygnaly[i], &poprzednie[i], nullptr);
  }
  PiszNaBlad("\n");  // the user's Enter was not echoed either
  if (koniec && wiersz.isEmpty()) return std::nullopt;
  return QString::fromLocal8Bit(wiersz).trimmed();
}

int UstalHasla(TOpcje& o, TTerminal& terminal, QTextStream& err, QString* blad) {
  auto zle = [blad](int kod, const QString& tekst) {
    if (blad) *blad = tekst;
    return kod;
  };
  const QString gdzieIndziej =
      QStringLiteral("%1, --password-file FILE or the prompt").arg(QString::fromLatin1(kZmiennaHasla));

  // The installer password in use.
  if (o.SkadHaslo == TZrodloHasla::Argument) {
    err << OstrzezenieArgumentu(QStringLiteral("--password"), gdzieIndziej);
  } else if (!o.PlikHasla.isEmpty()) {
    QString powod;
    const std::optional<QString> h = PierwszyWiersz(o.PlikHasla, err, &powod);
    if (!h) return zle(kBladPliku, powod);
    if (!zasady::HasloStacji(*h))
      return zle(kUzycie, QStringLiteral("the first line of %1 is not a password of four digits")
                              .arg(DoTerminala(o.PlikHasla)));
    o.Haslo = *h;
    o.SkadHaslo = TZrodloHasla::Plik;
  } else if (const std::optional<QString> h = ZeSrodowiska(kZmiennaHasla)) {
    if (!zasady::HasloStacji(*h))
      return zle(
          kUzycie,
          QStringLiteral("%1 must hold the password's four digits").arg(QString::fromLatin1(kZmiennaHasla)));
    o.Haslo = *h;
    o.SkadHaslo = TZrodloHasla::Srodowisko;
  }

  if (o.Polecenie != QLatin1String("password")) return kSukces;

  // The new password of "password".
  if (o.SkadNoweHaslo == TZrodloHasla::Argument) {
    err << OstrzezenieArgumentu(QStringLiteral("a new password"),
                                QStringLiteral("%1, --new-password-file FILE or the prompt")
                                    .arg(QString::fromLatin1(kZmiennaNowegoHasla)));
    return kSukces;
  }
  const QString czteryCyfry = QStringLiteral("the new password must be four digits");
  if (!o.PlikNowegoHasla.isEmpty()) {
    QString powod;
    const std::optional<QString> h = PierwszyWiersz(o.PlikNowegoHasla, err, &powod);
    if (!h) return zle(kBladPliku, powod);
    if (!zasady::HasloStacji(*h))
      return zle(kUzycie, QStringLiteral("the first line of %1 is not a password of four digits")
                              .arg(DoTerminala(o.PlikNowegoHasla)));
    o.Argument = *h;
    o.SkadNoweHaslo = TZrodloHasla::Plik;
    return kSukces;
  }
  if (const std::optional<QString> h = ZeSrodowiska(kZmiennaNowegoHasla)) {
    if (!zasady::HasloStacji(*h))
      return zle(kUzycie, QStringLiteral("%1 must hold the new password's four digits")
                              .arg(QString::fromLatin1(kZmiennaNowegoHasla)));
    o.Argument = *h;
    o.SkadNoweHaslo = TZrodloHasla::Srodowisko;
    return kSukces;
  }
  if (!terminal.Interaktywny())
    return zle(kUzycie, QStringLiteral("password needs the new password: %1, --new-password-file FILE, "
                                       "or a terminal to type it at")
                            .arg(QString::fromLatin1(kZmiennaNowegoHasla)));
  // Typed twice, so that a slip of the finger does not lock the station.
  err.flush();
  const std::optional<QString> pierwsze = terminal.CzytajUkryte(QStringLiteral("New installer password: "));
  if (!pierwsze) return zle(kUzycie, QStringLiteral("no new password was typed"));
  if (!zasady::HasloStacji(*pierwsze)) return zle(kUzycie, czteryCyfry);
  const std::optional<QString> drugie = terminal.CzytajUkryte(QStringLiteral("Repeat the new password: "));
  if (!drugie || *drugie != *pierwsze)
    return zle(kUzycie, QStringLiteral("the two new passwords differ; nothing was changed"));
  o.Argument = *pierwsze;
  o.SkadNoweHaslo = TZrodloHasla::Zapytanie;
  return kSukces;
}

QString WartoscDoTerminala(QStringView klucz, QStringView wartosc, bool pokazTajne) {
  if (!pokazTajne && !wartosc.isEmpty() && zasady::KluczTajny(klucz)) return QString::fromLatin1(kUkryte);
  return DoTerminala(wartosc);
}

QString DoTerminala(QStringView tekst) {
  auto zmien = [](char16_t u) {
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x061C || u == 0x200E || u == 0x200F ||
           (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
  };
  bool cos = false;
  for (QChar c : tekst) cos = cos || zmien(c.unicode());
  if (!cos) return tekst.toString();
  QString wynik;
  wynik.reserve(tekst.size() + 16);
  for (QChar c : tekst) {
    const char16_t u = c.unicode();
    if (!zmien(u))
      wynik += c;
    else if (u <= 0xFF)
      wynik += QLatin1String("\\x") + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    else
      wynik += QLatin1String("\\u") + QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0'));
  }
  return wynik;
}

}  // namespace cli

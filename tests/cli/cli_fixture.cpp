/*
 * Runs the command-line tool inside the test process against a virtual panel that is new for each
 * test. SetUp redirects the preferences path and the link clock and clears the password variables,
 * all of them process-wide, and TearDown resets them. UmiescWStacji writes a configuration
 * straight into the station's memory, so panel_->Frames shows only what the commands sent.
 */
#include "tests/cli/cli_fixture.h"

#include <QFile>
#include <QTextStream>

#include "ini/preferences.h"
#include "link/ftdi.h"

void TCliTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  // The user's own environment does not reach the tests.
  qunsetenv(cli::kZmiennaHasla);
  qunsetenv(cli::kZmiennaNowegoHasla);
  preferences::SetPathOverride(dir_.filePath(QStringLiteral("vestino-pro.ini")));
  SetLinkClock(&clock_);
  panel_ = std::make_shared<TVirtualPanel>();
}

void TCliTest::TearDown() {
  qunsetenv(cli::kZmiennaHasla);
  qunsetenv(cli::kZmiennaNowegoHasla);
  SetDriverSource({});
  // The clock is a member of the fixture and dies with it, so the link must not keep the pointer.
  SetLinkClock(nullptr);
  preferences::SetPathOverride(QString());
}

TWynikCli TCliTest::Uruchom(const QStringList& args, bool domyslny) {
  TWynikCli w;
  QTextStream out(&w.out);
  QTextStream err(&w.err);
  auto panel = panel_;
  if (domyslny)
    w.rc = cli::Uruchom(args, out, err, cli::DomyslnySterownik, &terminal_);
  else
    w.rc = cli::Uruchom(
        args, out, err, [panel](const cli::TOpcje&) { return panel; }, &terminal_);
  out.flush();
  err.flush();
  return w;
}

void TCliTest::UmiescWStacji(TVirtualStation& s, const TKonfiguracja& k) {
  // The lock is not recursive: calling Handle(), Password() or SetPassword() in here would
  // deadlock.
  std::lock_guard<std::mutex> lock(s.Mutex());
  s.Memory[0x03] = BajtUstawien(k);
  s.Memory[0x04] = static_cast<quint8>(k.Opoznienie);
  for (int o = 0; o < 4; ++o)
    PackDigits(k.Kody[static_cast<size_t>(o)], &s.Memory[static_cast<size_t>(0x20 + 2 * o)],
               &s.Memory[static_cast<size_t>(0x21 + 2 * o)]);
  for (int i = 0; i < LiczbaKart; ++i) {
    const QString& t = k.Karty[static_cast<size_t>(i)];
    // An empty text marks a free slot, 0xFFFFFFFF. Other numbers are stored most significant byte
    // first: "300" at index 39 puts 00 00 01 2C at 0xCC to 0xCF.
    const quint32 v = t.isEmpty() ? 0xFFFFFFFFu : static_cast<quint32>(t.toInt());
    for (int b = 0; b < 4; ++b) s.Memory[static_cast<size_t>(0x30 + 4 * i + b)] = quint8(v >> (24 - 8 * b));
  }
}

TKonfiguracja TCliTest::PrzykladowaKonfiguracja() {
  TKonfiguracja k = KonfiguracjaStartowa();
  k.Wyjscie = 1;
  k.Sterowanie = 0;
  k.Otwieranie = 12;
  k.Opoznienie = 7;
  k.Blokada = true;
  k.Kody = {QStringLiteral("4711"), QStringLiteral("0815"), QStringLiteral("9000"), QStringLiteral("2468")};
  k.Karty[0] = QStringLiteral("123456789");
  k.Karty[9] = QStringLiteral("42");
  k.Karty[15] = QStringLiteral("-2");
  k.Karty[39] = QStringLiteral("300");
  return k;
}

void TCliTest::ZapiszPlik(const QString& name, const QByteArray& content) const {
  QFile f(Plik(name));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content);
}

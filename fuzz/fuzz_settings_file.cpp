// Fuzzes loading a settings file into a configuration. Whatever the file
// holds, the loaded configuration can still be written to the station, every
// value is either the one it had or the one the file names, and saving it and
// loading it back gives it again unchanged.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "config/configuration.h"
#include "ini/ini_file.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_settings_file: %s\n", what);
  std::abort();
}

#define CHECK(cond)                      \
  do {                                   \
    if (!(cond)) Fail("failed: " #cond); \
  } while (0)

// A folder of this process for the files it writes (memory-backed when there is one).
const std::string& Folder() {
  static const std::string folder = [] {
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string t = base + "/vestino-fuzz-XXXXXX";
    if (!mkdtemp(t.data())) Fail("no temporary folder");
    return t;
  }();
  return folder;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
  if (!f) Fail("cannot write the input file");
  if (!bytes.isEmpty() && std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f) !=
                              static_cast<size_t>(bytes.size()))
    Fail("short write of the input file");
  std::fclose(f);
}

QString Section(int owner) {
  return owner < 3 ? QStringLiteral("Lokal%1").arg(owner + 1) : QStringLiteral("Admin");
}

// A card text the station stores: empty or up to nine decimal digits.
QString SomeCard(FuzzedDataProvider& fdp) {
  const int digits = fdp.ConsumeIntegralInRange<int>(0, 9);
  QString t;
  for (int i = 0; i < digits; ++i) t += QChar(u'0' + fdp.ConsumeIntegralInRange<int>(0, 9));
  return t;
}

bool TakenOrKept(int now, int before, const std::optional<QString>& fileValue) {
  if (now == before) return true;
  if (!fileValue) return false;
  bool ok = false;
  const int v = fileValue->trimmed().toInt(&ok, 10);
  if (!ok) {
    // "$" and "0x" prefixed hexadecimal are integers in these files too.
    QString t = fileValue->trimmed();
    if (t.startsWith(QLatin1Char('$')))
      t = t.mid(1);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
      t = t.mid(2);
    else
      return false;
    return t.toInt(&ok, 16) == now && ok;
  }
  return v == now;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);

  // The configuration before the load: the start one, or a writable one with
  // some fuzzer-chosen values.
  TKonfiguracja start = KonfiguracjaStartowa();
  if (fdp.ConsumeBool()) {
    start.Wyjscie = fdp.ConsumeIntegralInRange<int>(0, 1);
    start.Sterowanie = fdp.ConsumeIntegralInRange<int>(0, 1);
    start.Otwieranie = fdp.ConsumeIntegralInRange<int>(0, 15);
    start.Opoznienie = fdp.ConsumeIntegralInRange<int>(0, 25);
    start.Blokada = fdp.ConsumeBool();
    for (int i = fdp.ConsumeIntegralInRange<int>(0, 6); i > 0; --i)
      start.Karty[fdp.ConsumeIntegralInRange<size_t>(0, LiczbaKart - 1)] = SomeCard(fdp);
  }
  CHECK(MoznaZapisac(start));

  const std::vector<uint8_t> rest = fdp.ConsumeRemainingBytes<uint8_t>();
  const QByteArray bytes(reinterpret_cast<const char*>(rest.data()), static_cast<qsizetype>(rest.size()));
  const QString input = QString::fromStdString(Folder() + "/input.txt");
  WriteFile(input, bytes);

  TKonfiguracja k = start;
  WczytajPlikUstawien(input, k);

  QString why;
  if (!MoznaZapisac(k, &why))
    Fail(qPrintable(QStringLiteral("the loaded configuration cannot be written: ") + why));
  CHECK(k.Wyjscie == 0 || k.Wyjscie == 1);
  CHECK(k.Sterowanie == 0 || k.Sterowanie == 1);
  CHECK(k.Otwieranie >= 0 && k.Otwieranie <= 15);
  CHECK(k.Opoznienie >= 0 && k.Opoznienie <= 25);

  // Every value is the one it had or the one the file holds.
  TIniFile ini(QString{});
  ini.FromBytes(bytes);
  const QString param = QStringLiteral("Param");
  CHECK(TakenOrKept(k.Wyjscie, start.Wyjscie, ini.Value(param, QStringLiteral("Typ"))));
  CHECK(TakenOrKept(k.Sterowanie, start.Sterowanie, ini.Value(param, QStringLiteral("Sterowanie"))));
  CHECK(TakenOrKept(k.Otwieranie, start.Otwieranie, ini.Value(param, QStringLiteral("Otwieranie"))));
  CHECK(TakenOrKept(k.Opoznienie, start.Opoznienie, ini.Value(param, QStringLiteral("Input"))));
  CHECK(TakenOrKept(k.Blokada ? 1 : 0, start.Blokada ? 1 : 0, ini.Value(param, QStringLiteral("Blokada"))));
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    const auto i = static_cast<size_t>(o);
    CHECK(k.Kody[i] == start.Kody[i] || k.Kody[i] == ini.Value(Section(o), QStringLiteral("Kod")));
    for (int s = 0; s < LiczbaSlotow; ++s) {
      const auto c = static_cast<size_t>(10 * o + s);
      CHECK(k.Karty[c] == start.Karty[c] ||
            k.Karty[c] == ini.Value(Section(o), QStringLiteral("Karta%1").arg(s)));
    }
  }

  // Loading again changes nothing more.
  TKonfiguracja twice = k;
  WczytajPlikUstawien(input, twice);
  CHECK(twice == k);

  // Saved into a new file and loaded over a different configuration, it comes back whole.
  const QString copy = QString::fromStdString(Folder() + "/copy.txt");
  std::remove(copy.toLocal8Bit().constData());
  CHECK(ZapiszPlikUstawien(copy, k, &why));
  TKonfiguracja back;
  back.Wyjscie = 1 - k.Wyjscie;
  back.Sterowanie = 1 - k.Sterowanie;
  back.Otwieranie = 15 - k.Otwieranie;
  back.Opoznienie = 25 - k.Opoznienie;
  back.Blokada = !k.Blokada;
  for (auto& c : back.Kody) c = QStringLiteral("9090");
  for (auto& c : back.Karty) c = QStringLiteral("77");
  WczytajPlikUstawien(copy, back);
  CHECK(back == k);
  return 0;
}

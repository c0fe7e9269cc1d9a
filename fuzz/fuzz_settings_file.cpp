// Fuzzes loading a settings file into a configuration, from the file's bytes
// (nothing touches the disk). Whatever the file holds, in whatever encoding,
// the loaded configuration can still be written to the station, every value
// is either the one it had or the one the file names, and saving it (into a
// new file or into the one it came from) and loading it back gives it again
// unchanged. A file of printable ASCII is read as the Windows profile API
// reads it (GetPrivateProfileString as wine implements it, modelled below;
// scripts/profile-api checks the program against the API itself).
#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "config/configuration.h"
#include "config/settings_file.h"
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

// The text the INI rules read, decoded here with Qt's own UTF-16 decoder: a
// file with a UTF-16 byte-order mark is UTF-16, any other file is read as it
// stands. Nothing when a UTF-16 file has an odd number of bytes.
std::optional<QByteArray> ReadableText(const QByteArray& bytes) {
  const bool le = bytes.startsWith("\xFF\xFE");
  if (!le && !bytes.startsWith("\xFE\xFF")) return bytes;
  if (bytes.size() % 2 != 0) return std::nullopt;
  QStringDecoder decode(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
  const QString text = decode(bytes);  // the leading byte-order mark is dropped
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Loads `bytes` over a configuration unlike `k` in every field; gives what loading made of it.
TKonfiguracja LoadedOverTheOpposite(const QByteArray& bytes, const TKonfiguracja& k) {
  TKonfiguracja back;
  back.Wyjscie = 1 - k.Wyjscie;
  back.Sterowanie = 1 - k.Sterowanie;
  back.Otwieranie = 15 - k.Otwieranie;
  back.Opoznienie = 25 - k.Opoznienie;
  back.Blokada = !k.Blokada;
  for (auto& c : back.Kody) c = QStringLiteral("9090");
  for (auto& c : back.Karty) c = QStringLiteral("77");
  WczytajUstawieniaZBajtow(bytes, back);
  return back;
}

// The names the checks look up, spelled out here and made once: the owners'
// sections, and the card keys of a section.
const std::array<QString, LiczbaWlascicieli> kSections = {QStringLiteral("Lokal1"), QStringLiteral("Lokal2"),
                                                          QStringLiteral("Lokal3"), QStringLiteral("Admin")};
const std::array<QString, LiczbaSlotow> kCardKeys = [] {
  std::array<QString, LiczbaSlotow> keys;
  for (int s = 0; s < LiczbaSlotow; ++s) keys[static_cast<size_t>(s)] = QStringLiteral("Karta%1").arg(s);
  return keys;
}();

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

// ---- the Windows profile API's reading, written out plainly -----------------

bool ApiBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A'; }

QByteArray ApiTrimmed(const QByteArray& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && ApiBlank(s[b])) ++b;
  while (e > b && ApiBlank(s[e - 1])) --e;
  return s.mid(b, e - b);
}

// A file as the API holds it: its sections in order, each with its keys in
// order, a key without "=" having no value.
struct ApiKey {
  QByteArray name;
  std::optional<QByteArray> value;
};
struct ApiSection {
  QByteArray name;
  std::vector<ApiKey> keys;
};

std::vector<ApiSection> ApiParse(const QByteArray& doc) {
  std::vector<ApiSection> sections(1);  // the lines before any header
  qsizetype at = 0;
  while (at < doc.size()) {
    qsizetype end = at;
    while (end < doc.size() && doc[end] != '\r' && doc[end] != '\n') ++end;
    const QByteArray line = ApiTrimmed(doc.mid(at, end - at));
    at = end + 1;
    if (line.isEmpty()) continue;
    const qsizetype close = line.lastIndexOf(']');
    if (line[0] == '[' && close > 0) {
      sections.push_back({ApiTrimmed(line.mid(1, close - 1)), {}});
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
      sections.back().keys.push_back({line, std::nullopt});
    else
      sections.back().keys.push_back({ApiTrimmed(line.left(eq)), ApiTrimmed(line.mid(eq + 1))});
  }
  return sections;
}

// GetPrivateProfileString: the first section of the name, the first key of
// the name in it; nothing for a key without a value; one pair of matching
// quotes taken off.
std::optional<QString> ApiValue(const std::vector<ApiSection>& file, const QString& section,
                                const QString& key) {
  const auto same = [](const QByteArray& a, const QString& b) {
    return QString::fromLatin1(a).compare(b, Qt::CaseInsensitive) == 0;
  };
  for (const ApiSection& s : file) {
    if (!same(s.name, section)) continue;
    for (const ApiKey& k : s.keys) {
      if (!same(k.name, key)) continue;
      if (!k.value) return std::nullopt;
      QByteArray v = *k.value;
      if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.mid(1, v.size() - 2);
      return QString::fromLatin1(v);
    }
    return std::nullopt;
  }
  return std::nullopt;
}

bool PrintableAscii(const QByteArray& bytes) {
  for (char c : bytes)
    if ((c < 0x20 || c > 0x7E) && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);

  // The configuration before the load: the start one, or a writable one with
  // some fuzzer-chosen values. These choices are taken from the end of the
  // input, the file's bytes from its front: a seed is a file with one NUL
  // byte added at its end (the start configuration), so that a UTF-16 seed
  // keeps its even length.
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

  TKonfiguracja k = start;
  const TWynikWczytania w = WczytajUstawieniaZBajtow(bytes, k);
  CHECK(w.Otwarty);
  const std::optional<QByteArray> text = ReadableText(bytes);
  if (!text) {  // a UTF-16 file cut in a character: not text, nothing taken
    CHECK(!w.Tekstowy);
    CHECK(w.Przyjete == 0 && w.Odrzucone.empty() && w.Nieznane.empty());
    CHECK(k == start);
  } else if (text->contains('\0')) {
    CHECK(!w.Tekstowy);  // NUL is no text, also when it came from UTF-16
  }

  QString why;
  if (!MoznaZapisac(k, &why))
    Fail(qPrintable(QStringLiteral("the loaded configuration cannot be written: ") + why));
  CHECK(k.Wyjscie == 0 || k.Wyjscie == 1);
  CHECK(k.Sterowanie == 0 || k.Sterowanie == 1);
  CHECK(k.Otwieranie >= 0 && k.Otwieranie <= 15);
  CHECK(k.Opoznienie >= 0 && k.Opoznienie <= 25);

  // Every value is the one it had or the one the file holds.
  TIniFile ini(QString{});
  if (text) ini.FromBytes(*text);
  const QString param = QStringLiteral("Param");

  // What the file holds is what the profile API reads there.
  if (PrintableAscii(bytes)) {
    const std::vector<ApiSection> api = ApiParse(bytes);
    static const std::array<QString, 5> kSettings = {QStringLiteral("Typ"), QStringLiteral("Sterowanie"),
                                                     QStringLiteral("Otwieranie"), QStringLiteral("Input"),
                                                     QStringLiteral("Blokada")};
    for (const QString& key : kSettings) CHECK(ini.Value(param, key) == ApiValue(api, param, key));
    for (const QString& section : kSections) {
      CHECK(ini.Value(section, QStringLiteral("Kod")) == ApiValue(api, section, QStringLiteral("Kod")));
      for (const QString& key : kCardKeys) CHECK(ini.Value(section, key) == ApiValue(api, section, key));
    }
  }
  CHECK(TakenOrKept(k.Wyjscie, start.Wyjscie, ini.Value(param, QStringLiteral("Typ"))));
  CHECK(TakenOrKept(k.Sterowanie, start.Sterowanie, ini.Value(param, QStringLiteral("Sterowanie"))));
  CHECK(TakenOrKept(k.Otwieranie, start.Otwieranie, ini.Value(param, QStringLiteral("Otwieranie"))));
  CHECK(TakenOrKept(k.Opoznienie, start.Opoznienie, ini.Value(param, QStringLiteral("Input"))));
  CHECK(TakenOrKept(k.Blokada ? 1 : 0, start.Blokada ? 1 : 0, ini.Value(param, QStringLiteral("Blokada"))));
  const QString code = QStringLiteral("Kod");
  for (size_t o = 0; o < kSections.size(); ++o) {
    CHECK(k.Kody[o] == start.Kody[o] || k.Kody[o] == ini.Value(kSections[o], code));
    for (size_t s = 0; s < kCardKeys.size(); ++s) {
      const size_t c = kCardKeys.size() * o + s;
      CHECK(k.Karty[c] == start.Karty[c] || k.Karty[c] == ini.Value(kSections[o], kCardKeys[s]));
    }
  }

  // Loading again changes nothing more.
  TKonfiguracja twice = k;
  WczytajUstawieniaZBajtow(bytes, twice);
  CHECK(twice == k);

  // Saved into a new file and loaded over a different configuration, it comes back whole.
  const QByteArray fresh = BajtyPlikuUstawien(QByteArray(), k);
  CHECK(LoadedOverTheOpposite(fresh, k) == k);

  // Saved into the file it came from, it comes back whole as well, and a
  // UTF-16 file has become UTF-8 as a whole.
  const QByteArray into = BajtyPlikuUstawien(bytes, k);
  CHECK(LoadedOverTheOpposite(into, k) == k);
  // A UTF-16 file is saved into as its UTF-8 text would be (a lone last byte dropped).
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
    CHECK(into == BajtyPlikuUstawien(*ReadableText(bytes.left(bytes.size() & ~qsizetype{1})), k));
  return 0;
}

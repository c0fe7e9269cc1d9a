// Fuzzes the INI module: any bytes are read as a document, read back
// unchanged, and entries written into it land where a reader finds them
// without disturbing any other line, alone or several at once.
#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "ini/ini_file.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_ini: %s\n", what);
  std::abort();
}

#define CHECK(cond)                      \
  do {                                   \
    if (!(cond)) Fail("failed: " #cond); \
  } while (0)

const char* const kNames[] = {"Param", "Lokal1", "Lokal2", "Admin", "Ves-Pro",  "Typ", "Input",
                              "Kod",   "Karta0", "Karta9", "Jezyk", "memstate", "x",   "A b"};

// A section or key name: one of the names the program uses, or a short
// fuzzer-made one, in any letter case. Names never hold characters that
// would change how their line is read ("[", "]", "=", ";", "#", line breaks).
QString Name(FuzzedDataProvider& fdp) {
  QByteArray n;
  if (fdp.ConsumeBool()) {
    n = kNames[fdp.ConsumeIntegralInRange<size_t>(0, std::size(kNames) - 1)];
  } else {
    const std::string raw = fdp.ConsumeRandomLengthString(8);
    for (char c : raw)
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
        n += c;
    if (n.isEmpty()) n = "k";
  }
  const quint8 caseBits = fdp.ConsumeIntegral<quint8>();
  for (qsizetype i = 0; i < n.size(); ++i) {
    const char c = n[i];
    if ((caseBits >> (i % 8)) & 1)
      n[i] = (c >= 'a' && c <= 'z') ? char(c - 32) : (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  }
  return QString::fromLatin1(n);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A'; }

// What a reader gets back for a value written with WriteString: line breaks
// become blanks, blanks around it are not part of it, it ends at a NUL byte,
// and one pair of matching quotes around what is left is not part of it.
QString ExpectedValue(const QString& written) {
  QByteArray v = written.toUtf8();
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  qsizetype b = 0, e = v.size();
  while (b < e && IsBlank(v[b])) ++b;
  while (e > b && IsBlank(v[e - 1])) --e;
  v = v.mid(b, e - b);
  if (const qsizetype nul = v.indexOf('\0'); nul >= 0) v.truncate(nul);
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.mid(1, v.size() - 2);
  return QString::fromUtf8(v);
}

// Integer reading, worked out independently: decimal with an optional sign,
// or hexadecimal after "$" / "0x"; the value must fit a signed 32-bit integer.
std::optional<int> ReferenceInteger(const QString& text) {
  const QByteArray t = text.trimmed().toLatin1();
  if (text.trimmed().size() != t.size() || t.isEmpty()) return std::nullopt;
  int base = 10;
  qsizetype i = 0;
  bool negative = false;
  if (t.startsWith('$')) {
    base = 16, i = 1;
  } else if (t.startsWith("0x") || t.startsWith("0X")) {
    base = 16, i = 2;
  } else if (t[0] == '+' || t[0] == '-') {
    negative = t[0] == '-', i = 1;
  }
  if (i >= t.size()) return std::nullopt;
  long long v = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return std::nullopt;
    v = v * base + d;
    if (v > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return std::nullopt;
  return static_cast<int>(v);
}

struct Line {
  QByteArray raw, eol;
};

std::vector<Line> Lines(const QByteArray& bytes) {
  std::vector<Line> out;
  qsizetype s = 0;
  while (s < bytes.size()) {
    qsizetype i = s;
    while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') ++i;
    Line l{bytes.mid(s, i - s), {}};
    if (i < bytes.size()) {
      const qsizetype w = (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
      l.eol = bytes.mid(i, w);
      i += w;
    }
    out.push_back(l);
    s = i;
  }
  return out;
}

// One write changes at most one existing line and adds at most two (a
// section header and the entry); every other line keeps its bytes. The only
// other change allowed is a line end given to a last line that had none.
void CheckOneWriteChange(const QByteArray& before, const QByteArray& after) {
  const std::vector<Line> a = Lines(before), b = Lines(after);
  CHECK(b.size() >= a.size() && b.size() <= a.size() + 2);
  auto same = [](const Line& x, const Line& y) {
    return x.raw == y.raw && (x.eol == y.eol || x.eol.isEmpty());
  };
  size_t p = 0;
  while (p < a.size() && p < b.size() && same(a[p], b[p])) ++p;
  size_t s = 0;
  while (s < a.size() - p && s < b.size() - p && same(a[a.size() - 1 - s], b[b.size() - 1 - s])) ++s;
  CHECK(a.size() - p - s <= 1);
  CHECK(b.size() - p - s <= 2);
  for (size_t i = 0; i + 1 < a.size(); ++i)
    if (i < p) CHECK(a[i].eol == b[i].eol);  // only the last line may gain a line end
}

void CheckReads(const TIniFile& ini, const QString& section, const QString& key) {
  const std::optional<QString> v = ini.Value(section, key);
  CHECK(ini.ReadString(section, key, QStringLiteral("\x01")) == v.value_or(QStringLiteral("\x01")));
  const int got = ini.ReadInteger(section, key, -12345);
  const std::optional<int> ref = v ? ReferenceInteger(*v) : std::nullopt;
  CHECK(got == ref.value_or(-12345));
  const bool b = ini.ReadBool(section, key, true);
  CHECK(b == (ref ? *ref != 0 : true));
  if (v) {
    CHECK(*v == v->trimmed() || v->trimmed().size() < v->size());  // never more than was there
    CHECK(!v->contains(QLatin1Char('\n')) && !v->contains(QLatin1Char('\r')));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  struct Op {
    QString section, key, value;
  };
  std::vector<Op> ops(fdp.ConsumeIntegralInRange<int>(0, 4));
  for (Op& op : ops) {
    op.section = Name(fdp);
    op.key = Name(fdp);
    op.value = QString::fromUtf8(fdp.ConsumeRandomLengthString(24));
  }
  const std::vector<uint8_t> rest = fdp.ConsumeRemainingBytes<uint8_t>();
  const QByteArray document(reinterpret_cast<const char*>(rest.data()), static_cast<qsizetype>(rest.size()));

  TIniFile ini(QString{});
  ini.FromBytes(document);
  CHECK(ini.ToBytes() == document);  // reading keeps every byte

  std::vector<std::pair<QString, QString>> probes = {{QStringLiteral("Param"), QStringLiteral("Typ")},
                                                     {QStringLiteral("Ves-Pro"), QStringLiteral("Jezyk")},
                                                     {QStringLiteral("Lokal1"), QStringLiteral("Karta0")}};
  for (const Op& op : ops) probes.emplace_back(op.section, op.key);
  for (const auto& [s, k] : probes) CheckReads(ini, s, k);

  // Writing the keys all at once into the first write's section gives what
  // writing them one by one gives.
  if (!ops.empty()) {
    std::vector<std::pair<QString, QString>> batch;
    TIniFile oneByOne(QString{});
    oneByOne.FromBytes(document);
    for (const Op& op : ops) {
      batch.emplace_back(op.key, op.value);
      oneByOne.WriteString(ops[0].section, op.key, op.value);
    }
    TIniFile atOnce(QString{});
    atOnce.FromBytes(document);
    atOnce.WriteStrings(ops[0].section, batch);
    CHECK(atOnce.ToBytes() == oneByOne.ToBytes());
  }

  for (const Op& op : ops) {
    std::vector<std::optional<QString>> others;
    for (const auto& [s, k] : probes) others.push_back(ini.Value(s, k));

    const QByteArray before = ini.ToBytes();
    ini.WriteString(op.section, op.key, op.value);
    const QByteArray after = ini.ToBytes();
    CheckOneWriteChange(before, after);

    const std::optional<QString> got = ini.Value(op.section, op.key);
    CHECK(got.has_value());
    CHECK(*got == ExpectedValue(op.value));

    // Writing the same value again changes nothing.
    ini.WriteString(op.section, op.key, op.value);
    CHECK(ini.ToBytes() == after);

    // No other entry moves; the document reads the same after a round trip.
    TIniFile again(QString{});
    again.FromBytes(after);
    for (size_t i = 0; i < probes.size(); ++i) {
      const auto& [s, k] = probes[i];
      CHECK(again.Value(s, k) == ini.Value(s, k));
      const bool written =
          s.compare(op.section, Qt::CaseInsensitive) == 0 && k.compare(op.key, Qt::CaseInsensitive) == 0;
      if (!written) CHECK(ini.Value(s, k) == others[i]);
      CheckReads(ini, s, k);
    }
  }
  return 0;
}

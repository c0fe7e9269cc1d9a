// The program's side of the comparison with the Windows profile API: reads and
// writes settings files with the program's own code, driven by the commands
// profile_probe (built for Windows, run under wine) takes, and prints the same
// report (see probe_commands.h).
//
//   get    the value as a reader of the settings file gets it (TIniFile on the
//          file's text, UTF-16 decoded as the settings file decodes it); for
//          one of the 49 entries of the format, loading the file must agree:
//          a value it takes is that text, a value it refuses answers
//          "<refused: TEXT>", and a file it does not take as text answers
//          "<not a text file>"
//   set    one entry of the configuration a save writes
//   save   writes the configuration of the sets before it with the settings
//          file's own save (ZapiszPlikUstawien), as File / Save does
//   put    one entry written with TIniFile, as the preferences are
//   bom    which byte-order mark the file starts with
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringDecoder>
#include <array>
#include <cstdio>
#include <optional>

#include "config/configuration.h"
#include "config/settings_file.h"
#include "ini/ini_file.h"
#include "tests/profile_api/probe_commands.h"

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text the INI rules read in a settings file: UTF-16 decoded (its
// byte-order mark becomes UTF-8's), anything else as its bytes stand.
QByteArray SettingsText(const QByteArray& bytes) {
  const bool le = bytes.startsWith("\xFF\xFE");
  if (!le && !bytes.startsWith("\xFE\xFF")) return bytes;
  QStringDecoder decode(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
  const QString text = decode(bytes.left(bytes.size() & ~qsizetype{1}));
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// The entry of the format (section, key) names, numbered as loading takes
// them: the five settings, the four codes, then the cards owner by owner; -1
// for any other.
const std::array<QLatin1String, 5> kSettings = {zasady::kKluczTyp, zasady::kKluczSterowanie,
                                                zasady::kKluczOtwieranie, zasady::kKluczInput,
                                                zasady::kKluczBlokada};
int EntryNumber(const QString& section, const QString& key) {
  if (section.compare(zasady::kSekcjaParam, Qt::CaseInsensitive) == 0) {
    for (int i = 0; i < 5; ++i)
      if (key.compare(kSettings[static_cast<size_t>(i)], Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    if (section.compare(zasady::SekcjaWlasciciela(o), Qt::CaseInsensitive) != 0) continue;
    if (key.compare(zasady::kKluczKod, Qt::CaseInsensitive) == 0) return 5 + o;
    for (int s = 0; s < LiczbaSlotow; ++s)
      if (key.compare(zasady::KluczKarty(s), Qt::CaseInsensitive) == 0) return 9 + LiczbaSlotow * o + s;
  }
  return -1;
}

// Entry n of a configuration as the text a file would hold.
QString EntryText(const TKonfiguracja& k, int n) {
  switch (n) {
    case 0: return QString::number(k.Wyjscie);
    case 1: return QString::number(k.Sterowanie);
    case 2: return QString::number(k.Otwieranie);
    case 3: return QString::number(k.Opoznienie);
    case 4: return QString::number(k.Blokada ? 1 : 0);
    default: break;
  }
  if (n < 9) return k.Kody[static_cast<size_t>(n - 5)];
  return k.Karty[static_cast<size_t>(n - 9)];
}

// Sets entry n of a configuration from the text of a save; false when the
// text is not what the entry holds.
bool SetEntry(TKonfiguracja& k, int n, const QString& text) {
  bool ok = true;
  const int v = n < 5 ? text.toInt(&ok) : 0;
  switch (n) {
    case 0: k.Wyjscie = v; break;
    case 1: k.Sterowanie = v; break;
    case 2: k.Otwieranie = v; break;
    case 3: k.Opoznienie = v; break;
    case 4: k.Blokada = v != 0; break;
    default:
      if (n < 9)
        k.Kody[static_cast<size_t>(n - 5)] = text;
      else
        k.Karty[static_cast<size_t>(n - 9)] = text;
  }
  return ok;
}

// Two configurations that differ in every field: an entry loading takes ends
// up the same in both, an entry it leaves keeps their difference.
std::array<TKonfiguracja, 2> Opposites() {
  TKonfiguracja a, b;
  a.Wyjscie = 0, b.Wyjscie = 1;
  a.Sterowanie = 0, b.Sterowanie = 1;
  a.Otwieranie = 0, b.Otwieranie = 15;
  a.Opoznienie = 0, b.Opoznienie = 25;
  a.Blokada = false, b.Blokada = true;
  for (auto& c : a.Kody) c = QStringLiteral("1357");
  for (auto& c : b.Kody) c = QStringLiteral("2468");
  for (auto& c : a.Karty) c = QStringLiteral("11");
  for (auto& c : b.Karty) c = QStringLiteral("22");
  return {a, b};
}

// What the settings file's loading makes of entry n against what a reader of
// its text found (`text`); the answer to print, which is that text when the
// two agree.
QString Checked(const QByteArray& bytes, int n, const std::optional<QString>& text) {
  std::array<TKonfiguracja, 2> k = Opposites();
  const TWynikWczytania first = WczytajUstawieniaZBajtow(bytes, k[0]);
  WczytajUstawieniaZBajtow(bytes, k[1]);
  if (!first.Tekstowy) return QStringLiteral("<not a text file>");
  const bool taken = EntryText(k[0], n) == EntryText(k[1], n);
  if (taken) {
    if (!text) return QStringLiteral("<loading took %1, a reader finds nothing>").arg(EntryText(k[0], n));
    const std::optional<int> v = n < 5 ? ParseIniInteger(*text) : std::nullopt;
    const bool same = n < 5 ? v && QString::number(n == 4 ? (*v != 0) : *v) == EntryText(k[0], n)
                            : *text == EntryText(k[0], n);
    if (!same) return QStringLiteral("<loading took %1>").arg(EntryText(k[0], n));
  } else if (text) {
    // A value the station cannot hold: the field keeps its value.
    return QStringLiteral("<refused: %1>").arg(*text);
  }
  return text.value_or(QString::fromLatin1(kMissing));
}

void Print(const QString& s) {
  const QByteArray b = s.toUtf8();
  PrintEscaped(b.constData(), static_cast<int>(b.size()));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: profile_probe_native COMMANDS\n");
    return 2;
  }
  QFile in(QString::fromLocal8Bit(argv[1]));
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "profile_probe_native: cannot open %s\n", argv[1]);
    return 2;
  }
  QString path;
  QHash<int, QString> sets;  // the entries of the save being gathered
  while (!in.atEnd()) {
    QByteArray line = in.readLine();
    line.append('\0');
    TCommand c;
    if (!ParseCommand(line.data(), &c)) {
      std::fprintf(stderr, "profile_probe_native: bad command: %s\n", line.constData());
      return 2;
    }
    EchoCommand(&c);
    const auto field = [&c](int f) { return QString::fromUtf8(c.field[f], c.length[f]); };
    switch (c.kind) {
      case kFile:
        path = field(0);
        std::printf("\n");
        break;
      case kGet: {
        const QByteArray bytes = ReadAll(path);
        TIniFile ini{QString()};
        ini.FromBytes(SettingsText(bytes));
        const std::optional<QString> text = ini.Value(field(0), field(1));
        const int n = EntryNumber(field(0).trimmed(), field(1).trimmed());
        Print(n < 0 ? text.value_or(QString::fromLatin1(kMissing)) : Checked(bytes, n, text));
        break;
      }
      case kSet: {
        const int n = EntryNumber(field(0), field(1));
        if (n < 0) {
          std::printf("not an entry of the format\n");
          return 2;
        }
        sets.insert(n, field(2));
        std::printf("ok\n");
        break;
      }
      case kSave: {
        TKonfiguracja k;
        bool whole = sets.size() == 49;
        for (auto it = sets.cbegin(); it != sets.cend(); ++it)
          whole = SetEntry(k, it.key(), it.value()) && whole;
        sets.clear();
        QString why;
        if (!whole)
          std::printf("a save needs each of the 49 entries once\n");
        else if (!ZapiszPlikUstawien(path, k, &why))
          std::printf("failed: %s\n", qPrintable(why));
        else
          std::printf("ok\n");
        break;
      }
      case kPut: {
        TIniFile ini(path);
        ini.Load();
        ini.WriteString(field(0), field(1), field(2));
        std::printf("%s\n", ini.Save() ? "ok" : "failed");
        break;
      }
      case kBom: {
        const QByteArray head = ReadAll(path).left(3);
        std::printf("%s\n", head.isEmpty() && !QFile::exists(path)
                                ? "missing"
                                : BomName(reinterpret_cast<const unsigned char*>(head.constData()),
                                          static_cast<unsigned long>(head.size())));
        break;
      }
    }
  }
  return 0;
}

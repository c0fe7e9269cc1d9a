#include "ini/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVarLengthArray>
#include <algorithm>
#include <climits>
#include <cstring>

#include "link/file_guard.h"

namespace {

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// A character of a name or value as a number: a byte of UTF-8 or a UTF-16 unit.
unsigned Unit(char c) { return static_cast<uchar>(c); }
unsigned Unit(QChar c) { return c.unicode(); }
unsigned Unit(QLatin1Char c) { return static_cast<uchar>(c.toLatin1()); }

// Blanks are space, tab, vertical tab, form feed and Ctrl-Z (which old DOS
// editors put at the end of a file). Nearly every character is above the
// space, and one comparison tells.
template <typename C>
bool IsBlank(C c) {
  const unsigned u = Unit(c);
  return u <= ' ' && (u == ' ' || u == '\t' || u == '\v' || u == '\f' || u == 0x1A);
}

// A name or value ends at a NUL byte: s[from, from + size) is cut there.
void CutAtNul(const QByteArray& s, qsizetype from, qsizetype& size) {
  if (const void* nul = std::memchr(s.constData() + from, 0, static_cast<size_t>(size)))
    size = static_cast<const char*>(nul) - (s.constData() + from);
}

// The part of s[from, from + size) without blanks at its start, or at its end.
void TrimFront(const QByteArray& s, qsizetype& from, qsizetype& size) {
  const char* const d = s.constData();
  while (size > 0 && IsBlank(d[from])) ++from, --size;
}
void TrimBack(const QByteArray& s, qsizetype from, qsizetype& size) {
  const char* const d = s.constData();
  while (size > 0 && IsBlank(d[from + size - 1])) --size;
}
void TrimBlanks(const QByteArray& s, qsizetype& from, qsizetype& size) {
  TrimFront(s, from, size);
  TrimBack(s, from, size);
}

template <typename View>
View TrimBlanks(View s) {
  while (!s.isEmpty() && IsBlank(s.front())) s = s.sliced(1);
  while (!s.isEmpty() && IsBlank(s.back())) s.chop(1);
  return s;
}

// Whether two different ASCII units are one letter in both cases.
bool OtherCase(unsigned x, unsigned y) { return (x ^ y) == 0x20 && (x | 0x20) - 'a' < 26; }

// Two names of one length compared unit by unit without regard to the case of
// ASCII letters, from the last unit back: names of one family differ in their
// last one ("Karta0", "Karta1"). kDiffer as soon as two ASCII units differ,
// else kSame when every unit was ASCII, else kNotAscii (Qt has to decide).
enum class Ascii { kDiffer, kSame, kNotAscii };
template <typename A, typename B>
Ascii CompareAscii(A a, B b) {
  unsigned seen = 0;  // the bits of every unit seen
  for (qsizetype i = a.size() - 1; i >= 0; --i) {
    const unsigned x = Unit(a[i]), y = Unit(b[i]);
    seen |= x | y;
    if (x != y && ((x | y) & ~0x7Fu) == 0 && !OtherCase(x, y)) return Ascii::kDiffer;
  }
  return (seen & ~0x7Fu) ? Ascii::kNotAscii : Ascii::kSame;
}

// Two names compared without regard to case the way QString compares them:
// unit by unit, so equal names have the same number of UTF-16 units. Names
// are nearly always ASCII, and those are compared here without making a
// string of them. Any other name is left to Qt.
//
// `in_file` is UTF-8, where each UTF-16 unit takes at least one byte and an
// ASCII byte always stands for itself. So when it has as many bytes as `name`
// has units, either its bytes and the name's units pair off one to one, or it
// decodes to fewer units than the name has: in both cases two ASCII
// characters that differ in one place mean the names differ.
template <typename Name>
bool SameNameInFile(QByteArrayView in_file, Name name) {
  const qsizetype n = name.size();
  const qsizetype bytes = in_file.size();
  if (bytes < n) return false;
  if (bytes == n) {
    const Ascii ascii = CompareAscii(in_file, name);
    if (ascii != Ascii::kNotAscii) return ascii == Ascii::kSame;
  } else if (QtPrivate::isAscii(QLatin1StringView(in_file.data(), bytes))) {
    return false;  // all ASCII, yet a length of its own
  }
  return QString::fromUtf8(in_file).compare(name, Qt::CaseInsensitive) == 0;
}

// Two names the caller gives, compared as SameNameInFile compares them.
bool SameName(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  const Ascii ascii = CompareAscii(a, b);
  if (ascii != Ascii::kNotAscii) return ascii == Ascii::kSame;
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Appends `s` to `out` in UTF-8; ASCII, as names and values nearly always
// are, without a string of its own on the way.
void AppendUtf8(QByteArray& out, QStringView s) {
  if (!QtPrivate::isAscii(s)) {
    out += s.toUtf8();
    return;
  }
  const qsizetype at = out.size();
  out.resize(at + s.size());
  char* p = out.data() + at;
  for (const QChar c : s) *p++ = static_cast<char>(c.unicode());
}

// A value must stay on its one line: line breaks inside it become blanks.
void AppendOneLine(QByteArray& out, QStringView value) {
  const qsizetype at = out.size();
  AppendUtf8(out, value);
  char* const end = out.data() + out.size();
  for (char* p = out.data() + at; p != end; ++p)
    if (*p == '\r' || *p == '\n') *p = ' ';
}

// Whether the value of an entry (as it stands in the file, blanks around it
// removed) is what writing `value` there puts.
bool Holds(QByteArrayView in_file, QStringView value) {
  if (QtPrivate::isAscii(value) && !value.contains(u'\r') && !value.contains(u'\n')) {
    return QLatin1StringView(in_file.data(), in_file.size()) == TrimBlanks(value);
  }
  QByteArray line;
  AppendOneLine(line, value);
  return in_file == TrimBlanks(QByteArrayView(line));
}

}  // namespace

bool SameIniName(QByteArrayView in_file, QStringView name) { return SameNameInFile(in_file, name); }
bool SameIniName(QByteArrayView in_file, QLatin1StringView name) { return SameNameInFile(in_file, name); }

bool SameIniNames(QByteArrayView a, QByteArrayView b) {
  if (a.size() == b.size()) {
    const Ascii ascii = CompareAscii(a, b);
    if (ascii != Ascii::kNotAscii) return ascii == Ascii::kSame;
  }
  return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

TIniFile::TIniFile(QString path) : path_(std::move(path)) {}

// What one line of the file means to a reader.
void TIniFile::Parse(size_t i) {
  Line& l = lines_[i];
  l.kind = Line::kOther;
  l.name_from = l.name_size = l.value_from = l.value_size = 0;
  const QByteArray& raw = l.raw;
  qsizetype from = (i == 0 && raw.startsWith(kUtf8Bom)) ? kUtf8Bom.size() : 0;
  qsizetype size = raw.size() - from;
  TrimBlanks(raw, from, size);
  if (size == 0 || raw[from] == ';' || raw[from] == '#') return;
  const qsizetype end = from + size;
  if (raw[from] == '[') {
    // The name runs to the last "]" of the line: "[a]b]" is the section "a]b".
    const void* bracket = memrchr(raw.constData() + from + 1, ']', static_cast<size_t>(end - from - 1));
    if (bracket) {
      const qsizetype close = static_cast<const char*>(bracket) - raw.constData();
      l.name_from = from + 1;
      l.name_size = close - l.name_from;
      TrimBlanks(raw, l.name_from, l.name_size);
      CutAtNul(raw, l.name_from, l.name_size);
      l.kind = Line::kSection;
      return;
    }
    // No closing bracket: not a header but a line like any other.
  }
  l.name_from = from;
  const void* sign = std::memchr(raw.constData() + from, '=', static_cast<size_t>(end - from));
  if (!sign) {
    // A name alone is a key without a value; it hides a later line of the
    // same key in its section.
    l.name_size = size;
    CutAtNul(raw, l.name_from, l.name_size);
    l.kind = Line::kBare;
    return;
  }
  const qsizetype eq = static_cast<const char*>(sign) - raw.constData();
  // The line is trimmed already: the key can only have blanks before the
  // "=" and the value only after it. "=5" is the empty key's entry.
  l.name_size = eq - from;
  TrimBack(raw, l.name_from, l.name_size);
  CutAtNul(raw, l.name_from, l.name_size);
  l.kind = Line::kEntry;
  l.value_from = eq + 1;
  l.value_size = end - l.value_from;
  TrimFront(raw, l.value_from, l.value_size);
  CutAtNul(raw, l.value_from, l.value_size);
}

bool TIniFile::Load() {
  lines_.clear();
  written_.clear();
  unreadable_ = false;
  // Only a regular file within the limit is read at all.
  pliki::TOdczyt odczyt = pliki::CzytajZwykly(path_, kNajwiekszyPlikIni);
  if (odczyt.Stan == pliki::TOdczyt::Brak) return false;
  if (odczyt.Stan != pliki::TOdczyt::Przeczytany) {
    unreadable_ = true;
    return false;
  }
  FromBytes(odczyt.Bajty);
  return true;
}

void TIniFile::FromBytes(const QByteArray& input) {
  lines_.clear();
  written_.clear();
  // The lines refer to these bytes instead of holding copies. Bytes of a
  // string of their own are shared; bytes only lent (QByteArray::fromRawData
  // gives no capacity) are copied, once for the whole document.
  read_ = input.capacity() > 0 || input.isEmpty() ? input : QByteArray(input.constData(), input.size());
  const QByteArray& bytes = read_;
  const qsizetype n = bytes.size();
  // The next carriage return and line feed, each found once with memchr
  // (n when there is none left).
  const char* const data = bytes.constData();
  const auto next = [data, n](char c, qsizetype from) {
    const void* p = from < n ? std::memchr(data + from, c, static_cast<size_t>(n - from)) : nullptr;
    return p ? static_cast<const char*>(p) - data : n;
  };
  // A line for every line feed and one after the last; lines that end in a
  // carriage return alone (rare) make the list grow as it must.
  qsizetype feeds = 0;
  for (qsizetype at = next('\n', 0); at < n; at = next('\n', at + 1)) ++feeds;
  lines_.reserve(static_cast<size_t>(feeds + 1));
  qsizetype cr = next('\r', 0), lf = next('\n', 0);
  qsizetype start = 0;
  while (start < n) {
    if (cr < start) cr = next('\r', start);
    if (lf < start) lf = next('\n', start);
    qsizetype i = std::min(cr, lf);
    Line line;
    line.raw = QByteArray::fromRawData(bytes.constData() + start, i - start);
    if (i < n) {
      if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
        line.eol = Line::kCrLf;
        i += 2;
      } else {
        line.eol = bytes[i] == '\r' ? Line::kCr : Line::kLf;
        ++i;
      }
    }
    lines_.push_back(std::move(line));
    Parse(lines_.size() - 1);
    start = i;
  }
}

QByteArray TIniFile::ToBytes() const {
  QByteArray out;
  qsizetype size = 0;
  for (const Line& l : lines_) size += l.raw.size() + l.End().size();
  out.reserve(size);
  for (const Line& l : lines_) {
    out += l.raw;
    out.append(l.End());
  }
  return out;
}

std::optional<QString> TIniFile::Value(const QString& section, const QString& key) const {
  const QString s = section.trimmed();
  const QString k = key.trimmed();
  // Only the first appearance of the section is read; the lines before any
  // header are the section with the empty name.
  bool in_section = s.isEmpty();
  for (const Line& l : lines_) {
    if (l.kind == Line::kSection) {
      if (in_section) return std::nullopt;
      in_section = SameIniName(l.Name(), s);
    } else if ((l.kind == Line::kEntry || l.kind == Line::kBare) && in_section && SameIniName(l.Name(), k)) {
      if (l.kind == Line::kBare) return std::nullopt;
      return QString::fromUtf8(Unquoted(l.Value()));
    }
  }
  return std::nullopt;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  return Value(section, key).value_or(def);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  const std::optional<QString> v = Value(section, key);
  if (!v) return def;
  return ParseIniInteger(*v).value_or(def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  const std::optional<QString> v = Value(section, key);
  if (!v) return def;
  const std::optional<int> i = ParseIniInteger(*v);
  return i ? *i != 0 : def;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  const std::pair<QString, QString> entry[] = {{key, value}};
  WriteStrings(section, entry);
}

void TIniFile::WriteStrings(const QString& section, std::span<const std::pair<QString, QString>> entries) {
  const qsizetype n = static_cast<qsizetype>(entries.size());
  // A section holds a few entries: the lists of this pass stay on the stack.
  QVarLengthArray<QString, 16> keys;
  for (const auto& e : entries) {
    const QString k = e.first.trimmed();
    // The same key twice: the second write sees the first one's line, so
    // the writes are done one by one.
    for (const QString& earlier : keys) {
      if (SameName(earlier, k)) {
        for (const auto& [key, value] : entries) WriteString(section, key, value);
        return;
      }
    }
    keys.push_back(k);
  }
  const QString s = section.trimmed();

  // For every key at once: the entry a reader finds, in the first
  // appearance of the section (a reader never looks further), and the last
  // entry of that appearance (or its header). The lines before any header
  // are the section with the empty name; `last` is -1 when it has no entry.
  QVarLengthArray<qsizetype, 16> found(n, -1);
  bool in_first = s.isEmpty();
  const bool have_first = in_first || std::any_of(lines_.begin(), lines_.end(), [&s](const Line& l) {
                            return l.kind == Line::kSection && SameIniName(l.Name(), s);
                          });
  qsizetype last = -1;
  for (size_t i = 0; have_first && i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if (l.kind == Line::kSection) {
      if (in_first) break;  // the first appearance ends here
      in_first = SameIniName(l.Name(), s);
      if (in_first) last = static_cast<qsizetype>(i);
      continue;
    }
    if (!in_first || (l.kind != Line::kEntry && l.kind != Line::kBare)) continue;
    for (qsizetype j = 0; j < n; ++j)
      if (found[j] < 0 && SameIniName(l.Name(), keys[j])) found[j] = static_cast<qsizetype>(i);
    last = static_cast<qsizetype>(i);
  }

  // Entries there are replaced in place (the file's own spelling of the key
  // and the line's own line end stay, blanks around "=" go), the others
  // follow one another after the section's last entry or in a new section
  // at the end of the file. The texts of the lines written (and of a new
  // header) stand one after another in one block the document keeps; each
  // line refers to its part of it. First: which entries are written, and
  // room for their texts.
  QVarLengthArray<bool, 16> writes(n);
  const bool new_section = !have_first;
  bool changes = false, adds = false;
  qsizetype room = new_section ? s.size() + 2 : 0;  // enough for ASCII
  for (qsizetype j = 0; j < n; ++j) {
    const QString& value = entries[static_cast<size_t>(j)].second;
    // A line of the key alone has no value yet, and one whose value a NUL
    // byte cut short holds more than a reader sees: both are always written.
    const Line* l = found[j] < 0 ? nullptr : &lines_[static_cast<size_t>(found[j])];
    writes[j] = !l || l->kind == Line::kBare || l->ValueCut() || !Holds(l->Value(), value);
    if (!writes[j]) continue;
    changes = true;
    adds = adds || found[j] < 0;
    room += (found[j] == 0 ? kUtf8Bom.size() : 0) + keys[j].size() + 1 + value.size();
  }
  if (!changes) return;

  QByteArray block;
  block.reserve(room);
  QVarLengthArray<std::pair<qsizetype, qsizetype>, 16> text(n);  // where line j's text stands in the block
  for (qsizetype j = 0; j < n; ++j) {
    if (!writes[j]) continue;
    text[j].first = block.size();
    if (found[j] < 0) {
      AppendUtf8(block, keys[j]);
    } else {
      const auto i = static_cast<size_t>(found[j]);
      const Line& l = lines_[i];
      if (i == 0 && l.raw.startsWith(kUtf8Bom)) block.append(kUtf8Bom);
      block.append(l.Name());
    }
    block += '=';
    AppendOneLine(block, entries[static_cast<size_t>(j)].second);
    text[j].second = block.size();
  }
  const qsizetype header_at = block.size();
  if (adds && new_section) {
    block += '[';
    AppendUtf8(block, s);
    block += ']';
  }
  const auto slice = [&block](qsizetype from, qsizetype to) {
    return QByteArray::fromRawData(block.constData() + from, to - from);
  };

  QVarLengthArray<Line, 16> new_lines;
  for (qsizetype j = 0; j < n; ++j) {
    if (!writes[j]) continue;
    QByteArray raw = slice(text[j].first, text[j].second);
    if (found[j] < 0) {
      new_lines.push_back(Line{std::move(raw), Line::kCrLf});
    } else {
      const auto i = static_cast<size_t>(found[j]);
      lines_[i].raw = std::move(raw);
      Parse(i);
    }
  }
  if (adds) {
    size_t at;
    if (new_section) {
      if (!lines_.empty() && lines_.back().eol == Line::kNone) lines_.back().eol = Line::kCrLf;
      lines_.push_back(Line{slice(header_at, block.size()), Line::kCrLf});
      Parse(lines_.size() - 1);
      at = lines_.size();
    } else if (last >= 0) {
      Line& before = lines_[static_cast<size_t>(last)];
      if (before.eol == Line::kNone) before.eol = Line::kCrLf;
      at = static_cast<size_t>(last) + 1;
    } else {
      at = 0;  // the first keys before any header: at the start of the document
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  std::make_move_iterator(new_lines.begin()), std::make_move_iterator(new_lines.end()));
    const size_t moved = at + new_lines.size();
    if (at == 0 && moved < lines_.size() && lines_[moved].raw.startsWith(kUtf8Bom)) {
      // The byte-order mark stays at the start of the document.
      QByteArray& old = lines_[moved].raw;
      old = old.sliced(kUtf8Bom.size());  // a copy: the line may hold the only reference to its bytes
      lines_[0].raw = kUtf8Bom + lines_[0].raw;
      Parse(moved);
    }
    for (size_t i = at; i < moved; ++i) Parse(i);
  }
  written_.push_back(std::move(block));  // the lines' bytes stay where they are
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

bool TIniFile::Save(QString* error) const { return SaveFile(false, error, nullptr); }

bool TIniFile::SavePrivate(QString* error, bool* narrowed) const { return SaveFile(true, error, narrowed); }

bool TIniFile::SaveFile(bool private_file, QString* error, bool* narrowed) const {
  if (narrowed) *narrowed = false;
  // `error` says why, in a sentence; the caller names the file in its own message.
  auto fail = [&](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  if (path_.isEmpty()) return fail(QStringLiteral("No file name was given."));

  // A link is written through: the file it points to is replaced, the link stays.
  QString target = QFileInfo(path_).absoluteFilePath();
  for (int hops = 0; QFileInfo(target).isSymLink(); ++hops) {
    if (hops > 32) return fail(QStringLiteral("The link points round in a circle."));
    target = QFileInfo(target).symLinkTarget();
  }

  const QFileInfo info(target);
  if (info.isDir()) return fail(QStringLiteral("A folder of that name is in the way."));
  if (unreadable_) return fail(QStringLiteral("The file could not be read, so it is left as it is."));
  if (!info.dir().exists())
    return fail(
        QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(info.absolutePath())));
  // The mode bits of the file (not what the current user may do with it).
  const QFile::Permissions mode_bits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  QFile::Permissions keep_permissions;
  if (info.exists()) {
    keep_permissions = info.permissions() & mode_bits;
    // A file without any write permission is read-only for everyone, also
    // for a user whom the system would let write it anyway.
    const QFile::Permissions any_write = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (!info.isWritable() || !(keep_permissions & any_write))
      return fail(QStringLiteral("The file is read-only."));
  }

  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return fail(out.errorString());
  // A file made new is the user's alone: a settings file holds the door codes
  // and cards of a building. So is a private file that replaces a wider one
  // (QSaveFile gave the old mode to the temporary file); any other existing
  // file keeps its mode.
  QString why;
  if ((private_file || !info.exists()) && !pliki::TylkoDlaWlasciciela(out, &why)) {
    out.cancelWriting();
    return fail(why);
  }
  const QByteArray bytes = ToBytes();
  // The bytes are on the disk before commit() puts the file in place: commit()
  // of this Qt does not notice a write that fails while it flushes its buffer
  // (a full disk), and without fsync a crash could leave an empty file where
  // the old one was.
  if (out.write(bytes) != bytes.size() || !pliki::NaDysk(out, &why)) {
    if (why.isEmpty()) why = out.errorString();
    out.cancelWriting();
    return fail(why);
  }
  if (!out.commit()) return fail(out.errorString());
  if (private_file) {
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (narrowed) *narrowed = info.exists() && (keep_permissions & others);
    return true;
  }
  if (info.exists() && (QFile::permissions(target) & mode_bits) != keep_permissions)
    QFile::setPermissions(target, keep_permissions);
  return true;
}

std::optional<int> ParseIniInteger(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  qsizetype i = 0;
  bool negative = false;
  int base = 10;
  if (t.startsWith(QLatin1Char('$'))) {
    base = 16;
    i = 1;
  } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    base = 16;
    i = 2;
  } else if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) {
    negative = t[0] == QLatin1Char('-');
    i = 1;
  }
  if (i >= t.size()) return std::nullopt;
  // Collect the magnitude; one beyond INT_MAX is allowed for a negative decimal.
  const long long limit = negative ? static_cast<long long>(INT_MAX) + 1 : INT_MAX;
  long long v = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    int d;
    if (c >= u'0' && c <= u'9') {
      d = c - u'0';
    } else if (base == 16 && c >= u'a' && c <= u'f') {
      d = c - u'a' + 10;
    } else if (base == 16 && c >= u'A' && c <= u'F') {
      d = c - u'A' + 10;
    } else {
      return std::nullopt;
    }
    v = v * base + d;
    if (v > limit) return std::nullopt;
  }
  return static_cast<int>(negative ? -v : v);
}

QString UnableToWrite(const QString& path) {
  return QStringLiteral("Unable to write to %1.").arg(QDir::toNativeSeparators(path));
}

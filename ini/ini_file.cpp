#include "ini/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <climits>

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");
const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

QByteArray TrimBlanks(const QByteArray& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.mid(b, e - b);
}

bool SameName(const QByteArray& utf8, const QString& name) {
  return QString::fromUtf8(utf8).compare(name.trimmed(), Qt::CaseInsensitive) == 0;
}

// What one line of the file means to a reader.
struct Parsed {
  enum Kind { kOther, kSection, kEntry } kind = kOther;
  QByteArray name;   // section name or key, blanks removed
  QByteArray value;  // entry value, blanks removed
};

Parsed ParseLine(QByteArray raw, bool first_line) {
  if (first_line && raw.startsWith(kUtf8Bom)) raw = raw.mid(kUtf8Bom.size());
  const QByteArray t = TrimBlanks(raw);
  Parsed p;
  if (t.isEmpty() || t[0] == ';' || t[0] == '#') return p;
  if (t[0] == '[') {
    const qsizetype close = t.indexOf(']');
    if (close < 0) return p;  // no closing bracket: not a header, ignored
    p.kind = Parsed::kSection;
    p.name = TrimBlanks(t.mid(1, close - 1));
    return p;
  }
  const qsizetype eq = t.indexOf('=');
  if (eq <= 0) return p;
  p.name = TrimBlanks(t.left(eq));
  if (p.name.isEmpty()) return p;
  p.kind = Parsed::kEntry;
  p.value = TrimBlanks(t.mid(eq + 1));
  return p;
}

// A value must stay on its one line: line breaks inside it become blanks.
QByteArray OneLine(const QString& value) {
  QByteArray v = value.toUtf8();
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  return v;
}

}  // namespace

TIniFile::TIniFile(QString path) : path_(std::move(path)) {}

bool TIniFile::Load() {
  lines_.clear();
  unreadable_ = false;
  QFile f(path_);
  if (!f.exists()) return false;
  if (QFileInfo(path_).isDir() || !f.open(QIODevice::ReadOnly)) {
    unreadable_ = true;
    return false;
  }
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    unreadable_ = true;
    return false;
  }
  FromBytes(bytes);
  return true;
}

void TIniFile::FromBytes(const QByteArray& bytes) {
  lines_.clear();
  const qsizetype n = bytes.size();
  qsizetype start = 0;
  while (start < n) {
    qsizetype i = start;
    while (i < n && bytes[i] != '\r' && bytes[i] != '\n') ++i;
    Line line;
    line.raw = bytes.mid(start, i - start);
    if (i < n) {
      if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
        line.eol = kCrLf;
        i += 2;
      } else {
        line.eol = QByteArray(1, bytes[i]);
        ++i;
      }
    }
    lines_.push_back(std::move(line));
    start = i;
  }
}

QByteArray TIniFile::ToBytes() const {
  QByteArray out;
  qsizetype size = 0;
  for (const Line& l : lines_) size += l.raw.size() + l.eol.size();
  out.reserve(size);
  for (const Line& l : lines_) {
    out += l.raw;
    out += l.eol;
  }
  return out;
}

std::vector<TIniFile::Entry> TIniFile::Entries() const {
  std::vector<Entry> out;
  QString section;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Parsed p = ParseLine(lines_[i].raw, i == 0);
    if (p.kind == Parsed::kSection)
      section = QString::fromUtf8(p.name);
    else if (p.kind == Parsed::kEntry)
      out.push_back({section, QString::fromUtf8(p.name), QString::fromUtf8(p.value)});
  }
  return out;
}

std::optional<QString> TIniFile::Value(const QString& section, const QString& key) const {
  bool in_section = false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Parsed p = ParseLine(lines_[i].raw, i == 0);
    if (p.kind == Parsed::kSection) {
      in_section = SameName(p.name, section);
    } else if (p.kind == Parsed::kEntry && in_section && SameName(p.name, key)) {
      return QString::fromUtf8(p.value);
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
  const QByteArray new_value = OneLine(value);

  // The entry itself (the one a reader finds), else the first occurrence of
  // its section and the last entry in that occurrence.
  bool in_section = false;
  bool in_first = false;
  qsizetype last = -1;  // header or last entry of the first occurrence
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Parsed p = ParseLine(lines_[i].raw, i == 0);
    if (p.kind == Parsed::kSection) {
      in_section = SameName(p.name, section);
      in_first = in_section && last < 0;
      if (in_first) last = static_cast<qsizetype>(i);
      continue;
    }
    if (p.kind != Parsed::kEntry || !in_section) continue;
    if (SameName(p.name, key)) {
      if (p.value == TrimBlanks(new_value)) return;  // already holds it: the line stays as it is
      // Replaced in place; the file's own spelling of the key and the line's
      // own line end stay, blanks around "=" go.
      QByteArray& raw = lines_[i].raw;
      const QByteArray bom = (i == 0 && raw.startsWith(kUtf8Bom)) ? kUtf8Bom : QByteArray();
      raw = bom + p.name + '=' + new_value;
      return;
    }
    if (in_first) last = static_cast<qsizetype>(i);
  }

  Line entry{key.trimmed().toUtf8() + '=' + new_value, kCrLf};
  if (last < 0) {  // no such section: it goes at the end of the file
    if (!lines_.empty() && lines_.back().eol.isEmpty()) lines_.back().eol = kCrLf;
    lines_.push_back(Line{'[' + section.trimmed().toUtf8() + ']', kCrLf});
    lines_.push_back(std::move(entry));
    return;
  }
  Line& before = lines_[static_cast<size_t>(last)];
  if (before.eol.isEmpty()) before.eol = kCrLf;
  lines_.insert(lines_.begin() + last + 1, std::move(entry));
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

bool TIniFile::Save(QString* error) const {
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
  const QByteArray bytes = ToBytes();
  // The bytes go to the disk before commit(): commit() of this Qt does not
  // notice a write that fails while it flushes its buffer (a full disk), and
  // would put a cut-off file in place of the old one.
  if (out.write(bytes) != bytes.size() || !out.flush()) {
    const QString why = out.errorString();
    out.cancelWriting();
    return fail(why);
  }
  if (!out.commit()) return fail(out.errorString());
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

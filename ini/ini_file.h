// Profile-style INI files: the preferences file and the settings files, read
// and written as the Windows profile API (GetPrivateProfileString,
// WritePrivateProfileString) reads and writes them.
//
// Reading: section and key names are compared without regard to case, blanks
// around names and values are ignored, comment lines and blank lines are
// ignored. A line ends at a carriage return, a line feed or both. A header's
// name runs to the last "]" of its line. Lines before the first header form
// the section with the empty name. Of a section that appears more than once
// (in any letter case) only the first appearance counts; a key in a later one
// is not found. Within it the first line of a key counts, also a line that is
// only the key without "=": that key has no value, and a reader gets its
// default. One pair of matching quotes around a value ("..." or '...') is not
// part of it. A name or value ends at a NUL byte. Ctrl-Z counts as a blank.
// Writing: the entry a reader finds is replaced in its place (a line with the
// key alone gets its "=" and value), a missing key is added at the end of the
// first appearance of its section, a missing section at the end of the file;
// every other line stays byte for byte. New lines end with CR LF. A file is
// only ever replaced as a whole (a temporary file beside it, then a rename), so
// a failed write leaves the earlier file exactly as it was.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The largest file an INI file is read from: settings files and the
// preferences are a few kilobytes. A larger file, or anything that is not a
// regular file (a folder, a device, a pipe), is not read at all.
constexpr qint64 kNajwiekszyPlikIni = 1 << 20;

// Whether two names as they stand in a file are one name to a reader.
bool SameIniNames(QByteArrayView a, QByteArrayView b);

// A value as a reader gets it from the text after "=": one pair of matching
// quotes around it ("..." or '...') taken off.
inline QByteArrayView Unquoted(QByteArrayView v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.sliced(1, v.size() - 2);
  return v;
}

class TIniFile {
 public:
  explicit TIniFile(QString path);

  const QString& FileName() const { return path_; }

  // Reads the file into memory. A missing file gives an empty document and
  // returns false; so does a file that cannot be read or is not a regular
  // file of at most kNajwiekszyPlikIni bytes, and Save() then refuses to
  // replace that file (its contents were never seen).
  bool Load();

  // Calls f(section, key, value) for every entry of the document a reader
  // can find, in file order: the section it stands in (empty before the
  // first header), its key, and its value as a reader gets it (nothing for a
  // line that is only the key), as UTF-8 views into the document that hold
  // until it changes. The entries of a section that repeats an earlier one
  // are left out; a key that appears twice in one section is passed twice,
  // and a reader takes the first.
  template <typename F>
  void ForEachEntry(F&& f) const {
    QByteArrayView section;
    bool repeated = false;
    QVarLengthArray<QByteArrayView, 8> seen{QByteArrayView()};  // the lines before any header
    for (const Line& l : lines_) {
      if (l.kind == Line::kSection) {
        section = l.Name();
        repeated = std::any_of(seen.begin(), seen.end(),
                               [section](QByteArrayView s) { return SameIniNames(s, section); });
        if (!repeated) seen.push_back(section);
      } else if (repeated) {
        continue;
      } else if (l.kind == Line::kEntry) {
        f(section, l.Name(), std::optional<QByteArrayView>(Unquoted(l.Value())));
      } else if (l.kind == Line::kBare) {
        f(section, l.Name(), std::optional<QByteArrayView>());
      }
    }
  }

  // The value of `key` in `section` as a reader gets it, or nothing when
  // either is missing or the key's line has no "=".
  std::optional<QString> Value(const QString& section, const QString& key) const;
  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  // Decimal, or hexadecimal with a "0x"/"0X" or "$" prefix; anything else gives `def`.
  int ReadInteger(const QString& section, const QString& key, int def) const;
  bool ReadBool(const QString& section, const QString& key, bool def) const;

  // Changes the document in memory; nothing reaches the disk before Save().
  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  // Makes room for `more` lines beyond those the document has, so that
  // writes adding that many lines do not move the document each time.
  void Reserve(qsizetype more) { lines_.reserve(lines_.size() + static_cast<size_t>(more)); }
  // The same as WriteString for each (key, value) of `entries` in turn, in one
  // pass over the document instead of one for each entry.
  void WriteStrings(const QString& section, std::span<const std::pair<QString, QString>> entries);

  // Writes the whole document (temporary file, then rename). On failure the
  // old file is untouched and `error` (when given) says why. A file made new
  // is 0600; a file replaced keeps its mode (the preferences file).
  bool Save(QString* error = nullptr) const;
  // The same for a file that holds codes or cards: the file is 0600 also when
  // it replaces one with a wider mode. `narrowed` (when given) tells whether
  // it did: the file replaced could be read, written or run by the group or
  // by others.
  bool SavePrivate(QString* error = nullptr, bool* narrowed = nullptr) const;

  // The document as it would be saved.
  QByteArray ToBytes() const;
  // Whether the document starts with `prefix`, which holds no line end.
  bool StartsWith(QByteArrayView prefix) const {
    return !lines_.empty() && lines_.front().raw.startsWith(prefix);
  }
  // Replaces the document with `bytes`: the settings file hands over the bytes
  // it has read (turned into UTF-8 first when the file is UTF-16); tests and
  // fuzzing start from a document of their own.
  void FromBytes(const QByteArray& bytes);

 private:
  struct Line {
    QByteArray raw;  // the line as it stands, without its line end
    // Its line end: none only for a last line without one.
    enum Eol : unsigned char { kNone, kCrLf, kLf, kCr } eol = kNone;
    // What the line means to a reader, worked out whenever `raw` is set, so
    // that finding an entry does not read every line again.
    // kBare: a line of a name alone, without "=": a key without a value.
    enum Kind : unsigned char { kOther, kSection, kEntry, kBare } kind = kOther;
    // Where in `raw` the section name or key and the entry value stand,
    // blanks removed and cut at a NUL byte.
    qsizetype name_from = 0, name_size = 0, value_from = 0, value_size = 0;
    QByteArrayView Name() const { return QByteArrayView(raw).sliced(name_from, name_size); }
    QByteArrayView Value() const { return QByteArrayView(raw).sliced(value_from, value_size); }
    // Whether a NUL byte cut the value short.
    bool ValueCut() const {
      return value_from + value_size < raw.size() && raw[value_from + value_size] == '\0';
    }
    QByteArrayView End() const {
      constexpr QByteArrayView kEnds[] = {{}, {"\r\n", 2}, {"\n", 1}, {"\r", 1}};
      return kEnds[eol];
    }
  };
  // Sets the meaning of lines_[i] from its raw text.
  void Parse(size_t i);
  // Save and SavePrivate: `private_file` makes the file 0600 whatever it was.
  bool SaveFile(bool private_file, QString* error, bool* narrowed) const;
  QString path_;
  // The bytes of the last FromBytes(): the lines read from them refer to
  // them instead of holding copies.
  QByteArray read_;
  // The blocks that hold the texts of the lines written since: a line that is
  // written again leaves its old text here until the document is read again.
  QVarLengthArray<QByteArray, 8> written_;
  std::vector<Line> lines_;
  bool unreadable_ = false;  // the last Load() found the file but could not read it
};

// Whether a name as it stands in a file (UTF-8, blanks around it removed) is
// `name` to a reader: the same without regard to case, as QString compares.
bool SameIniName(QByteArrayView in_file, QStringView name);
bool SameIniName(QByteArrayView in_file, QLatin1StringView name);

// Parses an integer the way the preferences are read: decimal, "0x"/"0X" or
// "$" hexadecimal, blanks around it ignored. Nothing for anything else.
std::optional<int> ParseIniInteger(const QString& text);

// How both programs say that a file they write (a settings file, the
// preferences file, the demo station's memory) could not be written:
// "Unable to write to <path>.", the path as the platform writes it, the same
// in every language. A caller that knows why adds the reason after it.
QString UnableToWrite(const QString& path);

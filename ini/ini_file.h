// Profile-style INI files: the preferences file and the settings files.
//
// Reading: section and key names are compared without regard to case, blanks
// around names and values are ignored, comment lines, blank lines and lines the
// program does not name are ignored.
// Writing: an existing entry is replaced in its place, a missing key is added at
// the end of its section, a missing section at the end of the file; every other
// line stays byte for byte. New lines end with CR LF. A file is only ever
// replaced as a whole (a temporary file beside it, then a rename), so a failed
// write leaves the earlier file exactly as it was.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The largest file an INI file is read from: settings files and the
// preferences are a few kilobytes. A larger file, or anything that is not a
// regular file (a folder, a device, a pipe), is not read at all.
constexpr qint64 kNajwiekszyPlikIni = 1 << 20;

class TIniFile {
 public:
  explicit TIniFile(QString path);

  const QString& FileName() const { return path_; }

  // Reads the file into memory. A missing file gives an empty document and
  // returns false; so does a file that cannot be read or is not a regular
  // file of at most kNajwiekszyPlikIni bytes, and Save() then refuses to
  // replace that file (its contents were never seen).
  bool Load();

  // Calls f(section, key, value) for every entry of the document in file
  // order, as a reader sees it: the section it stands in (empty before the
  // first header), its key and value, as UTF-8 views into the document that
  // hold until it changes.
  template <typename F>
  void ForEachEntry(F&& f) const {
    QByteArrayView section;
    for (const Line& l : lines_) {
      if (l.kind == Line::kSection)
        section = l.Name();
      else if (l.kind == Line::kEntry)
        f(section, l.Name(), l.Value());
    }
  }

  // The value of `key` in `section`, or nothing when either is missing.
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
  // old file is untouched and `error` (when given) says why.
  bool Save(QString* error = nullptr) const;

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
    enum Kind : unsigned char { kOther, kSection, kEntry } kind = kOther;
    // Where in `raw` the section name or key and the entry value stand,
    // blanks removed.
    qsizetype name_from = 0, name_size = 0, value_from = 0, value_size = 0;
    QByteArrayView Name() const { return QByteArrayView(raw).sliced(name_from, name_size); }
    QByteArrayView Value() const { return QByteArrayView(raw).sliced(value_from, value_size); }
    QByteArrayView End() const {
      constexpr QByteArrayView kEnds[] = {{}, {"\r\n", 2}, {"\n", 1}, {"\r", 1}};
      return kEnds[eol];
    }
  };
  // Sets the meaning of lines_[i] from its raw text.
  void Parse(size_t i);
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

/*
 * Locates the preferences file and reads or writes single values in its one section. Path()
 * decides the location, with a non-empty override going first, and every read or write loads the
 * file afresh, so nothing is cached and an outside edit shows at the next read. Settings with a
 * shipped value pass a check and fall back to that value when it fails. The demo memory and backup
 * folders follow from the same path, and the dialogs' folder from the same test for an installed
 * copy.
 */
#include "ini/preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "ini/ini_file.h"
#include "link/protocol.h"
#include "link/station_formats.h"

namespace preferences {

namespace {

// The static is built at the first call, and returning a reference lets SetPathOverride assign the
// very string that Path reads.
QString& PathOverride() {
  static QString path;
  return path;
}

// Text of `key`, or nothing when the key is missing or empty.
std::optional<QString> Stored(const QString& key) {
  // The result of Load() can be ignored: a missing or unreadable file leaves an empty document, in
  // which no key is found.
  TIniFile ini(Path());
  ini.Load();
  std::optional<QString> v = ini.Value(kSection, key);
  // A key with an empty value, such as "www=", counts as not stored, so the caller falls back to
  // its shipped value.
  if (v && v->isEmpty()) return std::nullopt;
  return v;
}

bool IsWebAddress(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
         !url.host().isEmpty();
}

bool IsMailAddress(const QString& text) {
  const qsizetype at = text.indexOf(QLatin1Char('@'));
  // The first test catches both a missing "@" (-1) and a leading one (0); "a@b@c" fails because
  // its first and last "@" differ.
  if (at <= 0 || at != text.lastIndexOf(QLatin1Char('@')) || at == text.size() - 1) return false;
  for (QChar c : text)
    if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('?') ||
        c == QLatin1Char('&'))
      return false;
  return true;
}

// A stored value that fails the check is silently treated as missing. `valid` is a plain function
// pointer, so a lambda passed here cannot capture anything.
QString Checked(const QString& key, const QString& shipped, bool (*valid)(const QString&)) {
  const std::optional<QString> v = Stored(key);
  return v && valid(*v) ? *v : shipped;
}

}  // namespace

QString Path() {
  if (!PathOverride().isEmpty()) return PathOverride();
  const QFileInfo program(QCoreApplication::applicationFilePath());
  if (program.fileName().isEmpty()) return QString();
  return PathOf(program.completeBaseName());
}

bool IsInstalledFolder(const QString& programDir) {
  if (programDir.isEmpty()) return false;
  // The folder as it really is: /bin is often a link to /usr/bin.
  QString dir = QFileInfo(programDir).canonicalFilePath();
  // canonicalFilePath() is empty for a folder that does not exist; the cleaned absolute path then
  // stands in, with links unresolved.
  if (dir.isEmpty()) dir = QDir::cleanPath(QDir(programDir).absolutePath());
  auto within = [&dir](const QString& root) {
    // The added slash keeps a sibling out: "/usr/bin" lies within "/usr", "/usrlocal" does not.
    return dir == root || dir.startsWith(root + QLatin1Char('/'));
  };
  if (within(QStringLiteral("/usr")) || within(QStringLiteral("/bin")) || within(QStringLiteral("/sbin")))
    return true;
#ifdef VESTINO_INSTALL_BINDIR
  const QString installed = QDir::cleanPath(QStringLiteral(VESTINO_INSTALL_BINDIR));
  const QString installedReal = QFileInfo(installed).canonicalFilePath();
  // `dir` normally has its links resolved, so the install folder is compared both as configured
  // and resolved. Only the folder itself matches here, not its subfolders.
  if (dir == installed || (!installedReal.isEmpty() && dir == installedReal)) return true;
#endif
  return false;
}

QString PathFor(const QString& programDir, bool programDirWritable, const QString& configHome,
                const QString& baseName) {
  const QString file = baseName + QStringLiteral(".ini");
  if (programDirWritable && !IsInstalledFolder(programDir)) return QDir(programDir).filePath(file);
  if (configHome.isEmpty()) return QString();
  return QDir(configHome).filePath(QStringLiteral("vestino-pro/") + file);
}

QString PathOf(const QString& baseName) {
  const QString dir = QCoreApplication::applicationDirPath();
  if (dir.isEmpty()) return QString();
  const bool portable = QFileInfo(dir).isWritable() && !IsInstalledFolder(dir);
  const QString path = PathFor(
      dir, portable, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), baseName);
  // Reading a value also comes through here, so a mere read may create the folder. Save() needs
  // it, as it puts its temporary file beside the target; a failed mkpath is not reported here.
  if (!portable && !path.isEmpty()) QDir().mkpath(QFileInfo(path).absolutePath());  // it may not exist yet
  return path;
}

void SetPathOverride(const QString& path) { PathOverride() = path; }

int ReadInteger(const QString& key, int def) {
  TIniFile ini(Path());
  ini.Load();
  return ini.ReadInteger(kSection, key, def);
}

bool ReadBool(const QString& key, bool def) {
  TIniFile ini(Path());
  ini.Load();
  return ini.ReadBool(kSection, key, def);
}

QString ReadString(const QString& key, const QString& def) {
  TIniFile ini(Path());
  ini.Load();
  return ini.ReadString(kSection, key, def);
}

bool WriteInteger(const QString& key, int value, QString* error) {
  return WriteString(key, QString::number(value), error);
}

bool WriteString(const QString& key, const QString& value, QString* error) {
  TIniFile ini(Path());
  // Must come before the change: Save() writes the whole document, so without loading first the
  // other entries would be lost.
  ini.Load();
  ini.WriteString(kSection, key, value);
  return ini.Save(error);
}

QString DefaultPasswordNew() {
  return Checked(QStringLiteral("Domyslne_haslo_nowe"), QString::fromLatin1(protokol::kHasloFabryczneNowe),
                 [](const QString& t) { return zasady::HasloStacji(t); });
}

QString DefaultPasswordOld() {
  return Checked(QStringLiteral("Domyslne_haslo_stare"), QString::fromLatin1(protokol::kHasloFabryczneStare),
                 [](const QString& t) { return zasady::HasloStacji(t); });
}

QString MakerWebAddress() {
  return Checked(QStringLiteral("www"), QStringLiteral("https://www.example.com"), IsWebAddress);
}

QString MakerOfficeMail() {
  return Checked(QStringLiteral("mail_biuro"), QStringLiteral("biuro@example.com"), IsMailAddress);
}

QString MakerServiceMail() {
  return Checked(QStringLiteral("mail_serwis"), QStringLiteral("serwis@example.com"), IsMailAddress);
}

QString UpdateServer() {
  // Scheme and host (and a port, if any); the query path is added by the caller.
  const std::optional<QString> v = Stored(QStringLiteral("update_server"));
  if (v && IsWebAddress(*v)) {
    QUrl url(*v);
    if ((url.path().isEmpty() || url.path() == QLatin1String("/")) && !url.hasQuery() && !url.hasFragment() &&
        url.userInfo().isEmpty()) {
      url.setPath(QString());
      return url.toString();
    }
  }
  return QStringLiteral("https://update.example.com");
}

QString SerialPort() { return ReadString(QStringLiteral("port"), QString()); }

bool DemoMode() { return ReadBool(QStringLiteral("demo"), false); }

QString DemoMemoryPath() {
  return QFileInfo(Path()).absolutePath() + QStringLiteral("/vestino-pro-demo.txt");
}

QString StationBackupFolder() {
  const QString prefs = Path();
  if (prefs.isEmpty()) return QString();
  const QString dir = QFileInfo(prefs).absolutePath();
  const QString konfiguracja = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // Judged by where the preferences file lies, not the program, so an override pointing outside
  // the configuration folder keeps the backups beside that file.
  const bool zainstalowany =
      !konfiguracja.isEmpty() &&
      QDir::cleanPath(dir) == QDir::cleanPath(QDir(konfiguracja).filePath(QStringLiteral("vestino-pro")));
  if (!zainstalowany) return QDir(dir).filePath(QStringLiteral("station-backups"));
  const QString dane = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return dane.isEmpty() ? QString() : QDir(dane).filePath(QStringLiteral("vestino-pro/station-backups"));
}

namespace {
const QString kLastFolder = QStringLiteral("last_folder");
}  // namespace

QString SettingsFileFolderFor(const QString& stored, const QString& programDir, const QString& documents,
                              const QString& home) {
  // A relative stored path is passed over, since its meaning would change with the current
  // directory; so is a folder that has since been removed.
  if (!stored.isEmpty() && QDir::isAbsolutePath(stored) && QFileInfo(stored).isDir())
    return QDir::cleanPath(stored);
  if (!IsInstalledFolder(programDir)) return programDir;
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return home;
}

QString SettingsFileFolder() {
  return SettingsFileFolderFor(ReadString(kLastFolder, QString()), QCoreApplication::applicationDirPath(),
                               QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                               QDir::homePath());
}

bool RememberSettingsFileFolder(const QString& file, QString* error) {
  const QString folder = QFileInfo(file).absolutePath();
  // With nothing stored the read gives an empty string, which differs from the absolute folder, so
  // the first folder is written.
  if (ReadString(kLastFolder, QString()) == folder) return true;
  return WriteString(kLastFolder, folder, error);
}

}  // namespace preferences

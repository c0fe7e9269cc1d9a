// The preferences file, section "Ves-Pro". It lies beside the program
// ("vestino-pro.ini") for a copy that is not installed and whose folder can be
// written, and in the user's configuration folder
// ("~/.config/vestino-pro/vestino-pro.ini") for an installed one (PathFor).
// The command-line tool points it at the window's file (SetPathOverride with
// PathOf("vestino-pro")); tests and benchmarks point it at a file of their own.
// Each call opens the file, reads or writes one value and closes it again.
#pragma once

#include <QString>

namespace preferences {

inline const QString kSection = QStringLiteral("Ves-Pro");

// Full path of the preferences file.
QString Path();
// Whether `programDir` is where installed programs live: /usr and everything
// under it, /bin, /sbin, and the folder this build installs its programs to.
// A build folder or an unpacked copy elsewhere is not.
bool IsInstalledFolder(const QString& programDir);
// Where the preferences file of the program `baseName` lives: beside the
// program (in `programDir`) for a copy that is not installed and whose folder
// can be written, as a build folder or an unpacked copy; otherwise in the
// user's configuration folder, "<configHome>/vestino-pro/<baseName>.ini".
// An installed copy never keeps it beside the program, not even when run by
// root: without a configuration folder the path is empty (nothing is kept).
QString PathFor(const QString& programDir, bool programDirWritable, const QString& configHome,
                const QString& baseName);
// The path the program `baseName` in this program's folder uses (the
// command-line tool shares the window's file this way).
QString PathOf(const QString& baseName);
// Points the file elsewhere (the command-line tool, tests, benchmarks); empty restores the default.
void SetPathOverride(const QString& path);

int ReadInteger(const QString& key, int def);
bool ReadBool(const QString& key, bool def);
QString ReadString(const QString& key, const QString& def);
// Writes one value; false with `error` set when the file cannot be written.
bool WriteInteger(const QString& key, int value, QString* error = nullptr);
bool WriteString(const QString& key, const QString& value, QString* error = nullptr);

// Settings with shipped values, read at the moment of use.
QString DefaultPasswordNew();  // key "Domyslne_haslo_nowe", shipped "5917"
QString DefaultPasswordOld();  // key "Domyslne_haslo_stare", shipped "8396"
QString MakerWebAddress();     // key "www"
QString MakerOfficeMail();     // key "mail_biuro"
QString MakerServiceMail();    // key "mail_serwis"
QString UpdateServer();        // key "update_server", scheme and host, https by default
QString SerialPort();          // key "port": a device path, empty = search by description
bool DemoMode();               // key "demo"

// The file that keeps the demo station's 256 bytes: beside the preferences
// file (beside the program for a portable build, the user's configuration
// folder for an installed one).
QString DemoMemoryPath();

// The folder of the copies of a station's configuration kept before each
// write: "station-backups" beside the preferences file, unless that file is
// in the user's configuration folder (an installed copy), then the user's
// data folder, "<XDG_DATA_HOME>/vestino-pro/station-backups". Empty when
// there is none.
QString StationBackupFolder();

// The folder the settings files' dialogs (Open, Save as) start in: the folder
// of the settings file last opened or saved (key "last_folder"), as long as it
// is there; else, as at the first start, the user's documents folder for an
// installed copy (the home folder when there is no documents folder) and the
// program's folder for a copy that is not installed.
QString SettingsFileFolder();
// The same from its parts: the stored folder (empty when none), the program's
// folder, the user's documents folder and home folder.
QString SettingsFileFolderFor(const QString& stored, const QString& programDir, const QString& documents,
                              const QString& home);
// Remembers the folder of the settings file `file` for the next dialog. The
// file is left as it is when it already holds that folder. false with `error`
// set when the preferences file cannot be written.
bool RememberSettingsFileFolder(const QString& file, QString* error = nullptr);

}  // namespace preferences

// The copies kept before each write, for a copy of the program that is
// installed (or whose folder it may not write): they go to the user's data
// folder, and every folder and file made on the way is the user's alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "config/configuration.h"
#include "config/station_backup.h"
#include "ini/preferences.h"

namespace {

// Sets or clears an environment variable for the life of the object.
class TZmienna {
 public:
  TZmienna(const char* nazwa, const QString& wartosc) : nazwa_(nazwa) {
    byla_ = qEnvironmentVariableIsSet(nazwa);
    stara_ = qgetenv(nazwa);
    if (wartosc.isNull())
      qunsetenv(nazwa);
    else
      qputenv(nazwa, QFile::encodeName(wartosc));
  }
  ~TZmienna() {
    if (byla_)
      qputenv(nazwa_, stara_);
    else
      qunsetenv(nazwa_);
  }

 private:
  const char* nazwa_;
  bool byla_ = false;
  QByteArray stara_;
};

unsigned Tryb(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0xFFFF;
  return st.st_mode & 07777;
}

// The folders from `path` up to (not including) `stop`.
QStringList FolderyPonizej(const QString& stop, const QString& path) {
  QStringList foldery;
  for (QString d = QDir::cleanPath(path); d.startsWith(stop + QLatin1Char('/')); d = QFileInfo(d).path())
    foldery << d;
  return foldery;
}

const QDateTime kChwila(QDate(2026, 12, 16), QTime(12, 30, 5));

TEST(KopieStacjiZainstalowanego, AnInstalledCopyKeepsThemInTheUsersDataFolderMadePrivate) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString home = dir.filePath(QStringLiteral("home/ann"));
  const QString xdgConfig = dir.filePath(QStringLiteral("xdg-config"));
  const QString xdgData = dir.filePath(QStringLiteral("xdg-data"));
  const QString build = dir.filePath(QStringLiteral("vestino/build/bin"));
  ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(build));
  const mode_t umaska = ::umask(022);

  struct Przypadek {
    const char* nazwa;
    QString program;               // the program's folder
    bool zapisywalny;              // whether the user may write it
    QString configHome, dataHome;  // $XDG_CONFIG_HOME, $XDG_DATA_HOME (null: not set)
    QString oczekiwany;            // the folder of the copies
    QString istnieje;              // the deepest folder there before the copy (made by the test)
  };
  const Przypadek przypadki[] = {
      {"installed, XDG folders set", QStringLiteral("/usr/bin"), false, xdgConfig, xdgData,
       xdgData + QStringLiteral("/vestino-pro/station-backups"), dir.path()},
      {"installed, run as root", QStringLiteral("/usr/bin"), true, xdgConfig, xdgData,
       xdgData + QStringLiteral("/vestino-pro/station-backups"), dir.path()},
      {"installed, no XDG folders", QStringLiteral("/usr/bin"), false, QString(), QString(),
       home + QStringLiteral("/.local/share/vestino-pro/station-backups"), home},
      {"an unpacked copy the user may not write", QStringLiteral("/opt/vestino-pro"), false, QString(),
       xdgData, xdgData + QStringLiteral("/vestino-pro/station-backups"), dir.path()},
      // Not installed: beside the preferences file, as every other test has it.
      {"a build folder", build, true, xdgConfig, xdgData, build + QStringLiteral("/station-backups"), build},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    ASSERT_TRUE(QDir(xdgData).removeRecursively());
    ASSERT_TRUE(QDir(home + QStringLiteral("/.local")).removeRecursively());
    ASSERT_TRUE(QDir(build + QStringLiteral("/station-backups")).removeRecursively());
    TZmienna h("HOME", home);
    TZmienna c("XDG_CONFIG_HOME", p.configHome);
    TZmienna d("XDG_DATA_HOME", p.dataHome);
    // The preferences file where the program itself puts it (preferences::PathOf).
    const QString prefs = preferences::PathFor(
        p.program, p.zapisywalny, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QStringLiteral("vestino-pro"));
    ASSERT_FALSE(prefs.isEmpty());
    preferences::SetPathOverride(prefs);

    const QString folder = preferences::StationBackupFolder();
    EXPECT_EQ(QDir::cleanPath(folder).toStdString(), QDir::cleanPath(p.oczekiwany).toStdString());

    QString blad;
    const QString kopia = ZachowajKopieStacji(folder, KonfiguracjaStartowa(), kChwila, &blad);
    ASSERT_FALSE(kopia.isEmpty()) << blad.toStdString();
    EXPECT_EQ(QFileInfo(kopia).absolutePath().toStdString(), QDir::cleanPath(p.oczekiwany).toStdString());
    EXPECT_EQ(Tryb(kopia), 0600u);
    // Every folder made on the way is 0700, whatever the umask lets through.
    const QStringList foldery = FolderyPonizej(p.istnieje, p.oczekiwany);
    ASSERT_FALSE(foldery.isEmpty());
    for (const QString& f : foldery) EXPECT_EQ(Tryb(f), 0700u) << f.toStdString();
    // What `vestino-cli backups` and the window's Station backups list.
    const std::vector<TKopiaStacji> kopie = KopieStacji(preferences::StationBackupFolder());
    ASSERT_EQ(kopie.size(), 1u);
    EXPECT_EQ(kopie[0].Sciezka, kopia);
  }
  preferences::SetPathOverride(QString());
  ::umask(umaska);
}

// An installed copy's folder that others could read is closed to them at the
// next copy; the folders above it stay as the user had them.
TEST(KopieStacjiZainstalowanego, AnExistingFolderOthersCouldReadIsClosedAtTheNextCopy) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString home = dir.filePath(QStringLiteral("home"));
  const QString dane = home + QStringLiteral("/.local/share");
  const QString folder = dane + QStringLiteral("/vestino-pro/station-backups");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(dane).constData(), 0755), 0);
  TZmienna h("HOME", home);
  TZmienna c("XDG_CONFIG_HOME", QString());
  TZmienna d("XDG_DATA_HOME", QString());
  preferences::SetPathOverride(
      preferences::PathFor(QStringLiteral("/usr/bin"), false,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                           QStringLiteral("vestino-pro")));
  ASSERT_EQ(QDir::cleanPath(preferences::StationBackupFolder()), folder);
  const QString kopia =
      ZachowajKopieStacji(preferences::StationBackupFolder(), KonfiguracjaStartowa(), kChwila);
  preferences::SetPathOverride(QString());
  ASSERT_FALSE(kopia.isEmpty());
  EXPECT_EQ(Tryb(folder), 0700u);
  EXPECT_EQ(Tryb(kopia), 0600u);
  EXPECT_EQ(Tryb(dane), 0755u);
}

}  // namespace

/*
 * Checks the settings kept in an INI file: what a read gives, which bytes a write leaves, where
 * the file lies, and in which folder the dialogs for settings files start. Tests on the fixture
 * aim the preferences code at a file in a temporary folder, put raw bytes there, and compare the
 * results of the read and write functions. The path override outlives a single test, so it has to
 * be cleared again before the tests that expect the program's own location. The table tests of
 * PathFor and SettingsFileFolderFor pass the folders in as arguments, so an installed copy can be
 * checked without installing one.
 */
#include "ini/preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "tests/common/files.h"
#include "tests/ini/qt_print.h"

namespace {

// GoogleTest builds a new fixture object for each test, so each starts with an empty folder and no
// preferences file. A test that needs stored values writes them to path_ itself.
class Preferences : public ::testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so no test goes on without its
  // temporary folder. The override names a file that does not exist yet.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath("vestino-pro.ini");
    preferences::SetPathOverride(path_);
  }
  // An empty path takes the override away. Without this, later tests of the default path would
  // still get a file in a folder that has been deleted.
  void TearDown() override { preferences::SetPathOverride(QString()); }
  QTemporaryDir dir_;
  QString path_;
};

struct Shipped {
  const char* name;
  // The getters share one signature, QString without arguments, so a single loop can call them all
  // from the table.
  std::function<QString()> read;
  const char* key;
  QString shipped;
};

// The value each getter must give when no file exists. SerialPort has no preset, so its row
// expects an empty string.
const Shipped kShipped[] = {
    {"DefaultPasswordNew", preferences::DefaultPasswordNew, "Domyslne_haslo_nowe", "5917"},
    {"DefaultPasswordOld", preferences::DefaultPasswordOld, "Domyslne_haslo_stare", "8396"},
    {"MakerWebAddress", preferences::MakerWebAddress, "www", "https://www.example.com"},
    {"MakerOfficeMail", preferences::MakerOfficeMail, "mail_biuro", "biuro@example.com"},
    {"MakerServiceMail", preferences::MakerServiceMail, "mail_serwis", "serwis@example.com"},
    {"UpdateServer", preferences::UpdateServer, "update_server", "https://update.example.com"},
    {"SerialPort", preferences::SerialPort, "port", ""},
};

TEST_F(Preferences, ShippedValuesWithoutAFileAndReadsCreateNothing) {
  for (const Shipped& s : kShipped) EXPECT_EQ(s.read(), s.shipped) << s.name;
  EXPECT_FALSE(preferences::DemoMode());
  // With no file, the caller's default comes back unchanged. The flag is asked for with both
  // defaults, so a read that always gave false would fail here.
  EXPECT_EQ(preferences::ReadInteger("Jezyk", 1), 1);
  EXPECT_FALSE(preferences::ReadBool("memstate", false));
  EXPECT_TRUE(preferences::ReadBool("memstate", true));
  EXPECT_EQ(preferences::ReadString("anything", "dflt"), "dflt");
  // Has to come after the reads, since it proves that none of them created the file.
  EXPECT_FALSE(QFileInfo::exists(path_));
}

// A stored value that breaks its key's rule is treated as if it were missing: the getter gives the
// shipped value, not an empty string or a repaired one.
TEST_F(Preferences, StoredValuesAreTakenOnlyWhenValid) {
  struct Case {
    const char* key;
    const char* stored;
    std::function<QString()> read;
    QString expected;
  };
  // Passwords are exactly four digits after trimming and stay text: " 0007 " gives "0007", while
  // "-123" has four characters but falls back to "8396". The web address may carry a path but not
  // the ftp scheme. The mail rows refuse a missing or second @ and a "?subject" part. The update
  // server needs its scheme and may have a port; one trailing slash is dropped, but a real path
  // brings back the shipped address.
  const Case cases[] = {
      {"Domyslne_haslo_nowe", "1234", preferences::DefaultPasswordNew, "1234"},
      {"Domyslne_haslo_nowe", " 0007 ", preferences::DefaultPasswordNew, "0007"},
      {"Domyslne_haslo_nowe", "123", preferences::DefaultPasswordNew, "5917"},
      {"Domyslne_haslo_nowe", "12345", preferences::DefaultPasswordNew, "5917"},
      {"Domyslne_haslo_nowe", "12a4", preferences::DefaultPasswordNew, "5917"},
      {"Domyslne_haslo_nowe", "", preferences::DefaultPasswordNew, "5917"},
      {"Domyslne_haslo_stare", "0000", preferences::DefaultPasswordOld, "0000"},
      {"Domyslne_haslo_stare", "-123", preferences::DefaultPasswordOld, "8396"},
      {"www", "https://vestino.example.org/pl", preferences::MakerWebAddress,
       "https://vestino.example.org/pl"},
      {"www", "ftp://vestino.example.org", preferences::MakerWebAddress, "https://www.example.com"},
      {"www", "not an address", preferences::MakerWebAddress, "https://www.example.com"},
      {"mail_biuro", "office@vestino.example.org", preferences::MakerOfficeMail,
       "office@vestino.example.org"},
      {"mail_biuro", "no-at-sign", preferences::MakerOfficeMail, "biuro@example.com"},
      {"mail_serwis", "a@b@c", preferences::MakerServiceMail, "serwis@example.com"},
      {"mail_serwis", "x@y?subject=z", preferences::MakerServiceMail, "serwis@example.com"},
      {"update_server", "http://updates.example.org:8080", preferences::UpdateServer,
       "http://updates.example.org:8080"},
      {"update_server", "https://updates.example.org/", preferences::UpdateServer,
       "https://updates.example.org"},
      {"update_server", "https://updates.example.org/update/chkupdate.php", preferences::UpdateServer,
       "https://update.example.com"},
      {"update_server", "updates.example.org", preferences::UpdateServer, "https://update.example.com"},
      {"port", " /dev/ttyUSB3 ", preferences::SerialPort, "/dev/ttyUSB3"},
  };
  for (const Case& c : cases) {
    // The key comes straight from the row, so one loop serves all getters. The spaces in a row
    // such as the port's reach the file and must be trimmed on reading.
    testy::PiszPlik(path_, QByteArray("[Ves-Pro]\r\n") + c.key + "=" + c.stored + "\r\n");
    EXPECT_EQ(c.read(), c.expected) << c.key << "=" << c.stored;
  }
}

TEST_F(Preferences, IntegersAndFlagsFollowTheReadingRules) {
  struct Case {
    const char* stored;
    int integer;  // default 1
    bool flag;    // default false
  };
  // Both 0x and $ mark hexadecimal, so "$10" is 16. A flag is true for any of the nonzero numbers
  // here, -1 included. Text that is no whole number, such as "abc", "1.5" or nothing, gives the
  // default: 1 for the integer, false for the flag.
  const Case cases[] = {
      {"2", 2, true},   {"0x2", 2, true},  {"$10", 16, true}, {"0", 0, false},
      {"-1", -1, true}, {"abc", 1, false}, {"", 1, false},    {"1.5", 1, false},
  };
  for (const Case& c : cases) {
    // Section and key are written in another case than the reads use, with spaces around the key,
    // so each row also checks that matching ignores both.
    testy::PiszPlik(path_, QByteArray("[ves-pro]\r\n JEZYK = ") + c.stored + "\r\ndemo=" + c.stored + "\r\n");
    EXPECT_EQ(preferences::ReadInteger("Jezyk", 1), c.integer) << c.stored;
    EXPECT_EQ(preferences::ReadBool("Jezyk", false), c.flag) << c.stored;
    EXPECT_EQ(preferences::DemoMode(), c.flag) << c.stored;
  }
}

TEST_F(Preferences, WriteCreatesTheFileAndSection) {
  QString error;
  ASSERT_TRUE(preferences::WriteInteger("Jezyk", 1, &error)) << error.toStdString();
  EXPECT_EQ(testy::CzytajPlik(path_), "[Ves-Pro]\r\nJezyk=1\r\n");
  // The default differs from the stored 1, so the result can only have come from the file.
  EXPECT_EQ(preferences::ReadInteger("Jezyk", 5), 1);
}

TEST_F(Preferences, WriteChangesOneValueAndKeepsTheRest) {
  // The same key also stands in another section, the first line ends in a bare LF, and one line is
  // commented out with #. A write has to leave all three alone.
  const QByteArray before =
      "; installer notes\n"
      "[Other]\r\nJezyk=9\r\n"
      "[Ves-Pro]\r\nmemstate=1\r\njezyk = 0x2\r\n#testlang=1\r\nport=/dev/ttyUSB0\r\n";
  testy::PiszPlik(path_, before);
  ASSERT_TRUE(preferences::WriteInteger("Jezyk", 0));
  // Only the value's own line changes: "jezyk = 0x2" becomes "jezyk=0", keeping the file's
  // spelling of the key but not the spaces around the equals sign.
  EXPECT_EQ(testy::CzytajPlik(path_),
            "; installer notes\n"
            "[Other]\r\nJezyk=9\r\n"
            "[Ves-Pro]\r\nmemstate=1\r\njezyk=0\r\n#testlang=1\r\nport=/dev/ttyUSB0\r\n");
  // This key is not in the file yet, so it is added as a new line at the end of the section, after
  // the port.
  ASSERT_TRUE(preferences::WriteString("www", "https://a.example.org"));
  EXPECT_EQ(testy::CzytajPlik(path_),
            "; installer notes\n"
            "[Other]\r\nJezyk=9\r\n"
            "[Ves-Pro]\r\nmemstate=1\r\njezyk=0\r\n#testlang=1\r\nport=/dev/ttyUSB0\r\nwww=https://"
            "a.example.org\r\n");
  EXPECT_EQ(preferences::MakerWebAddress(), "https://a.example.org");
  EXPECT_TRUE(preferences::ReadBool("memstate", false));
  // The line "#testlang=1" is a comment, so the flag keeps its default although the text holds a
  // 1.
  EXPECT_FALSE(preferences::ReadBool("testlang", false));
}

// The file is changed behind the module's back twice, first rewritten and then removed. Each read
// must show the file's present state, so after the removal the default 1 returns.
TEST_F(Preferences, NothingIsCachedBetweenCalls) {
  testy::PiszPlik(path_, "[Ves-Pro]\r\nJezyk=2\r\n");
  EXPECT_EQ(preferences::ReadInteger("Jezyk", 1), 2);
  testy::PiszPlik(path_, "[Ves-Pro]\r\nJezyk=3\r\n");
  EXPECT_EQ(preferences::ReadInteger("Jezyk", 1), 3);
  ASSERT_TRUE(QFile::remove(path_));
  EXPECT_EQ(preferences::ReadInteger("Jezyk", 1), 1);
}

TEST_F(Preferences, FailedWriteIsReportedAndChangesNothing) {
  const QString folder_in_the_way = dir_.filePath("in-the-way.ini");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("in-the-way.ini"));
  // Each target is paired with a fragment of the expected message, so rewording those errors means
  // changing this table too.
  const std::pair<QString, const char*> cases[] = {
      {dir_.filePath("missing/vestino-pro.ini"), "does not exist"},
      {folder_in_the_way, "folder of that name"},
  };
  for (const auto& [target, reason] : cases) {
    preferences::SetPathOverride(target);
    QString error;
    EXPECT_FALSE(preferences::WriteInteger("Jezyk", 2, &error)) << target.toStdString();
    EXPECT_TRUE(error.contains(reason)) << error.toStdString();
    // Called without an error pointer, which is optional; the failure must still show in the
    // return value.
    EXPECT_FALSE(preferences::WriteString("port", "x")) << target.toStdString();
    EXPECT_EQ(preferences::ReadInteger("Jezyk", 1), 1);
  }
  // The missing parent folder must not be created by a failed write, and the folder standing in
  // the file's place must still be a folder.
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("missing")));
  EXPECT_TRUE(QFileInfo(folder_in_the_way).isDir());
}

TEST(PreferencesPath, BesideTheProgramNamedLikeIt) {
  int argc = 1;
  char name[] = "test_ini";
  char* argv[] = {name, nullptr};
  // applicationDirPath and applicationFilePath need a living application object. It keeps
  // references to argc and argv, so these are declared before it and outlive it.
  QCoreApplication app(argc, argv);
  const QString beside = QCoreApplication::applicationDirPath() + "/" +
                         QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".ini";
  EXPECT_EQ(preferences::Path(), beside);
  // The file name follows the running executable, so this holds only while the test program is
  // called test_ini.
  EXPECT_TRUE(preferences::Path().endsWith("/test_ini.ini")) << preferences::Path().toStdString();
  preferences::SetPathOverride("/elsewhere/prefs.ini");
  EXPECT_EQ(preferences::Path(), "/elsewhere/prefs.ini");
  preferences::SetPathOverride(QString());
  EXPECT_EQ(preferences::Path(), beside);
}

TEST(PreferencesPath, AnInstalledCopyNeverWritesBesideItselfNotEvenAsRoot) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString build = tmp.filePath("vestino/build/bin");
  ASSERT_TRUE(QDir().mkpath(build));
  // A folder reached through a link into /usr is installed all the same.
  const QString link = tmp.filePath("linked-bin");
  ASSERT_TRUE(QFile::link("/usr/bin", link));

  struct Case {
    QString program;
    bool writable;  // root can write /usr/bin
    QString configHome;
    QString expected;
  };
  // Being installed is decided first: /usr/bin leads to the configuration folder even when
  // writable. Elsewhere, writability decides, so /opt/vestino-pro gives a file beside the program
  // when writable and one under the configuration folder when not. An empty result means there is
  // no place for the file. The /usrlocal row guards against comparing bare text prefixes, as
  // "/usrlocal" also starts with "/usr".
  const Case cases[] = {
      {build, true, "/home/ann/.config", build + "/vestino-pro.ini"},
      {"/opt/vestino-pro", true, "/home/ann/.config", "/opt/vestino-pro/vestino-pro.ini"},  // unpacked
      {"/opt/vestino-pro", false, "/home/ann/.config", "/home/ann/.config/vestino-pro/vestino-pro.ini"},
      {"/usr/bin", true, "/root/.config", "/root/.config/vestino-pro/vestino-pro.ini"},
      {"/usr/bin", false, "/home/ann/.config", "/home/ann/.config/vestino-pro/vestino-pro.ini"},
      {"/usr/local/bin", true, "/root/.config", "/root/.config/vestino-pro/vestino-pro.ini"},
      {"/usr/local/bin/", true, "/root/.config", "/root/.config/vestino-pro/vestino-pro.ini"},
      {"/bin", true, "/root/.config", "/root/.config/vestino-pro/vestino-pro.ini"},
      {link, true, "/root/.config", "/root/.config/vestino-pro/vestino-pro.ini"},
      {"/usr/bin", true, "", ""},  // no configuration folder: kept nowhere rather than beside
      {"/usrlocal/bin", true, "/root/.config", "/usrlocal/bin/vestino-pro.ini"},  // not under /usr
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.toStdString());
    EXPECT_EQ(preferences::PathFor(c.program, c.writable, c.configHome, "vestino-pro"), c.expected);
  }
  EXPECT_TRUE(preferences::IsInstalledFolder("/usr/bin"));
  EXPECT_TRUE(preferences::IsInstalledFolder(link));
  EXPECT_FALSE(preferences::IsInstalledFolder(build));
  // An empty folder name counts as not installed.
  EXPECT_FALSE(preferences::IsInstalledFolder(QString()));
}

}  // namespace

// ---- the folder the settings files' dialogs start in --------------------------------

// The folder last used while it is there; else an installed copy starts in the
// documents folder (the home folder without one) and any other copy beside
// the program.
TEST(SettingsFileFolder, LastFolderWhileItIsThereElseByWhereTheProgramIs) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString stored = dir.filePath("building-17");
  const QString documents = dir.filePath("Documents");
  const QString build = dir.filePath("build/bin");
  // The folders must really exist, because the choice depends on that. "gone" and "NoDocuments"
  // are deliberately not created.
  ASSERT_TRUE(QDir().mkpath(stored) && QDir().mkpath(documents) && QDir().mkpath(build));
  const QString home = dir.path();
  testy::PiszPlik(dir.filePath("a-file"), "x");
  struct Case {
    const char* what;
    QString stored, programDir, documents;
    QString expected;
  };
  // A stored folder wins only if it is an absolute path to an existing folder; a file, a missing
  // folder or a relative path is treated like nothing stored. The result has no trailing slash, as
  // the second row shows. An installed copy without a usable documents folder ends at home.
  const Case cases[] = {
      {"stored, installed", stored, "/usr/bin", documents, stored},
      {"stored, not installed", stored + "/", build, documents, stored},
      {"nothing stored, installed", "", "/usr/bin", documents, documents},
      {"nothing stored, installed under /usr/local", "", "/usr/local/bin", documents, documents},
      {"nothing stored, not installed", "", build, documents, build},
      {"stored folder gone, installed", dir.filePath("gone"), "/usr/bin", documents, documents},
      {"stored folder gone, not installed", dir.filePath("gone"), build, documents, build},
      {"stored path is a file", dir.filePath("a-file"), build, documents, build},
      {"stored path is relative", "building-17", build, documents, build},
      {"installed, no documents folder", "", "/usr/bin", dir.filePath("NoDocuments"), home},
      {"installed, documents folder unknown", "", "/usr/bin", "", home},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(preferences::SettingsFileFolderFor(c.stored, c.programDir, c.documents, home), c.expected);
  }
}

// Remembered in the preferences file, read back by the next start; a file that
// already holds the folder is not written again.
TEST_F(Preferences, TheSettingsFileFolderIsKeptInThePreferencesFile) {
  int argc = 1;
  char name[] = "test_ini";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  ASSERT_FALSE(QCoreApplication::applicationDirPath().isEmpty());
  const QString folder = dir_.filePath("site");
  ASSERT_TRUE(QDir().mkpath(folder));
  // First time, for this test program (not installed): beside the program.
  EXPECT_EQ(preferences::SettingsFileFolder(), QCoreApplication::applicationDirPath());
  testy::PiszPlik(path_, "; kept\r\n[Ves-Pro]\r\nJezyk=2\r\n");
  // Takes the path of a settings file and stores the folder part. The file itself need not exist:
  // backup.txt is never created here.
  ASSERT_TRUE(preferences::RememberSettingsFileFolder(folder + "/backup.txt"));
  EXPECT_EQ(preferences::SettingsFileFolder(), folder);
  EXPECT_EQ(preferences::ReadString("last_folder", ""), folder);
  EXPECT_EQ(preferences::ReadInteger("Jezyk", 1), 2);
  EXPECT_TRUE(testy::CzytajPlik(path_).startsWith("; kept\r\n"));

  // Remembering the same folder again leaves the file as it is (a write
  // replaces the file by a new one).
  struct stat before {};
  // The inode number tells whether the file was replaced. Comparing the contents would not, since
  // a rewrite with the same folder would leave equal bytes.
  ASSERT_EQ(stat(QFile::encodeName(path_).constData(), &before), 0);
  EXPECT_TRUE(preferences::RememberSettingsFileFolder(folder + "/other.txt"));
  struct stat after {};
  ASSERT_EQ(stat(QFile::encodeName(path_).constData(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);

  // A preferences file that cannot be written: said, and nothing is kept.
  preferences::SetPathOverride(dir_.filePath("missing/vestino-pro.ini"));
  QString error;
  EXPECT_FALSE(preferences::RememberSettingsFileFolder(folder + "/x.txt", &error));
  EXPECT_FALSE(error.isEmpty());
  // The remembered folder still exists on disk, so getting the program's folder here shows that it
  // was not held in memory after the failed write.
  EXPECT_EQ(preferences::SettingsFileFolder(), QCoreApplication::applicationDirPath());
}

// Saving a settings file when the disk, the rights or the folder get in the
// way: the save reports failure and the file that was there before stays byte
// for byte, with nothing half-written left beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>

#include "config/configuration.h"
#include "config/settings_file.h"
#include "tests/common/files.h"

namespace {

// A file the installer had: an earlier save with notes of their own around it.
const QByteArray kPrevious =
    "; door at the back\r\n[Param]\r\nTyp=0\r\nSterowanie=1\r\nOtwieranie=4\r\nInput=0\r\nBlokada=0\r\n"
    "[Lokal1]\r\nKod=1111\r\nKarta0=123\r\n[Notes]\r\nwho=caretaker\r\n";

TKonfiguracja Changed() {
  TKonfiguracja k = KonfiguracjaStartowa();
  k.Wyjscie = 1;
  k.Otwieranie = 9;
  k.Kody[0] = QStringLiteral("4321");
  for (int c = 0; c < LiczbaKart; ++c) k.Karty[static_cast<size_t>(c)] = QString::number(100000000 + c);
  return k;
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                QDir::Name);
}

// Runs `save` with the size of any file this process writes limited to
// `limit` bytes; the signal for a file grown too big is ignored, so the write
// itself fails as it does on a full disk.
bool WithFileSizeLimit(rlim_t limit, const std::function<bool()>& save) {
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit lower = old;
  lower.rlim_cur = limit;
  setrlimit(RLIMIT_FSIZE, &lower);
  const bool ok = save();
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &previous, nullptr);
  return ok;
}

class SaveFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    folder_ = dir_.path();
    path_ = dir_.filePath(QStringLiteral("panel.txt"));
  }
  // The file is as it was, and only it is in its folder.
  void ExpectUntouched(const QString& folder, const QString& path) {
    EXPECT_EQ(testy::CzytajPlik(path), kPrevious);
    EXPECT_EQ(Entries(folder), QStringList{QFileInfo(path).fileName()});
  }
  QTemporaryDir dir_;
  QString folder_, path_;
};

}  // namespace

// The whole file is more than this; a limit anywhere below it stops the save
// part way through, at the first byte or near the last.
TEST_F(SaveFaults, DiskFullAtAnyPointKeepsThePreviousFile) {
  const TKonfiguracja k = Changed();
  // How long the new file would be: save it once elsewhere.
  const QString probe = dir_.filePath(QStringLiteral("probe.txt"));
  testy::PiszPlik(probe, kPrevious);
  ASSERT_TRUE(ZapiszPlikUstawien(probe, k));
  const qint64 full = testy::CzytajPlik(probe).size();
  ASSERT_GT(full, kPrevious.size());
  QFile::remove(probe);

  std::vector<rlim_t> limits = {0, 1, 17, static_cast<rlim_t>(kPrevious.size()),
                                static_cast<rlim_t>(full - 1)};
  for (qint64 at = 64; at < full; at += 97) limits.push_back(static_cast<rlim_t>(at));
  for (rlim_t limit : limits) {
    SCOPED_TRACE(testing::Message() << "file size limit " << limit << " of " << full);
    testy::PiszPlik(path_, kPrevious);
    QString why;
    const bool ok = WithFileSizeLimit(limit, [&] { return ZapiszPlikUstawien(path_, k, &why); });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(why.isEmpty());
    ExpectUntouched(folder_, path_);
  }

  // With room enough the same save goes through (the limit is what stopped it).
  testy::PiszPlik(path_, kPrevious);
  EXPECT_TRUE(WithFileSizeLimit(static_cast<rlim_t>(full), [&] { return ZapiszPlikUstawien(path_, k); }));
  EXPECT_EQ(testy::CzytajPlik(path_).size(), full);
  TKonfiguracja back = KonfiguracjaStartowa();
  WczytajPlikUstawien(path_, back);
  EXPECT_EQ(back, k);
}

// A real full disk: a small memory file system filled up to its last bytes.
TEST_F(SaveFaults, FullFileSystemKeepsThePreviousFile) {
  const QString mountPoint = dir_.filePath(QStringLiteral("small"));
  ASSERT_TRUE(QDir().mkpath(mountPoint));
  if (geteuid() != 0 || mount("tmpfs", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "a small file system cannot be mounted here; the file size limit covers a full disk";
  const QString path = mountPoint + QStringLiteral("/panel.txt");
  testy::PiszPlik(path, kPrevious);
  {
    // Fill what is left.
    QFile filler(mountPoint + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
  }
  QString why;
  const bool ok = ZapiszPlikUstawien(path, Changed(), &why);
  const QByteArray after = testy::CzytajPlik(path);
  QStringList left = Entries(mountPoint);
  left.removeAll(QStringLiteral("filler"));
  umount(mountPoint.toLocal8Bit().constData());
  EXPECT_FALSE(ok);
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(after, kPrevious);
  EXPECT_EQ(left, QStringList{QStringLiteral("panel.txt")});
}

// No right to write: a read-only file, or a folder the user may not write in.
// Run as another user when the tests run as root (root may write anywhere).
TEST_F(SaveFaults, NoRightsKeepsThePreviousFile) {
  struct Case {
    const char* name;
    QFile::Permissions file;
    QFile::Permissions folder;
  };
  const QFile::Permissions rx = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                QFile::ReadOther | QFile::ExeOther;
  const QFile::Permissions r = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
  const QFile::Permissions w = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  // Each case leaves exactly one obstacle: a read-only file in a folder anyone
  // may write in (a rename over it would work), or a file anyone may write in
  // a folder nobody but its owner may change.
  const Case cases[] = {
      {"read-only file", r, rx | w},
      {"read-only folder", r | w, rx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    QFile::setPermissions(base.path(), rx | QFile::WriteOwner);
    const QString folder = base.filePath(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/panel.txt");
    testy::PiszPlik(path, kPrevious);
    QFile::setPermissions(path, c.file);
    QFile::setPermissions(folder, c.folder);

    bool ok = true;
    if (geteuid() == 0) {
      // As an ordinary user, in a child process.
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        _exit(ZapiszPlikUstawien(path, Changed()) ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_NE(WEXITSTATUS(status), 2) << "cannot become an ordinary user";
      ok = WEXITSTATUS(status) == 0;
    } else {
      ok = ZapiszPlikUstawien(path, Changed());
    }
    QFile::setPermissions(folder, rx | QFile::WriteOwner);
    EXPECT_FALSE(ok);
    EXPECT_EQ(testy::CzytajPlik(path), kPrevious);
    EXPECT_EQ(Entries(folder), QStringList{QStringLiteral("panel.txt")});
  }
}

// A folder where the file should be: the save fails and the folder with its
// contents stays; a file where a folder of the path should be: nothing is made.
TEST_F(SaveFaults, FolderInTheWay) {
  const QString asFolder = dir_.filePath(QStringLiteral("panel.txt"));
  ASSERT_TRUE(QDir().mkpath(asFolder));
  testy::PiszPlik(asFolder + QStringLiteral("/inside.txt"), kPrevious);
  QString why;
  EXPECT_FALSE(ZapiszPlikUstawien(asFolder, Changed(), &why));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_TRUE(QFileInfo(asFolder).isDir());
  EXPECT_EQ(Entries(asFolder), QStringList{QStringLiteral("inside.txt")});
  EXPECT_EQ(testy::CzytajPlik(asFolder + QStringLiteral("/inside.txt")), kPrevious);
  EXPECT_EQ(Entries(folder_), QStringList{QStringLiteral("panel.txt")});

  const QString plainFile = dir_.filePath(QStringLiteral("notes"));
  testy::PiszPlik(plainFile, kPrevious);
  EXPECT_FALSE(ZapiszPlikUstawien(plainFile + QStringLiteral("/panel.txt"), Changed(), &why));
  EXPECT_EQ(testy::CzytajPlik(plainFile), kPrevious);
}

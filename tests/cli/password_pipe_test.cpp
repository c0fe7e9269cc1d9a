// The built tool takes its installer password from a pipe, as a shell hands
// one over: a process substitution (/dev/fd/N), a named pipe, an inherited
// descriptor; a regular file others may read is refused before the station
// is asked. The demo station holds a password that is no factory one, so a
// password accepted came from the pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <thread>

#include "cli/cli.h"

namespace {

class TPotokHaslaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // A copy of the tool in a folder of its own keeps the demo station beside itself.
    program_ = dir_.filePath(QStringLiteral("vestino-cli"));
    const QString zbudowany = QCoreApplication::applicationDirPath() + QStringLiteral("/vestino-cli");
    ASSERT_TRUE(QFileInfo(zbudowany).isExecutable()) << zbudowany.toStdString();
    ASSERT_TRUE(QFile::copy(zbudowany, program_));
    // The demo station leaves the factory with 8396; it is given 2468.
    Wynik w = Uruchom(program_, {QStringLiteral("--demo"), QStringLiteral("password")},
                      {{QStringLiteral("VESTINO_NEW_PASSWORD"), QStringLiteral("2468")}});
    ASSERT_EQ(w.rc, cli::kSukces) << w.err.toStdString();
    w = Uruchom(program_, {QStringLiteral("--demo"), QStringLiteral("status")});
    ASSERT_EQ(w.rc, cli::kZleHaslo) << w.out.toStdString();
    ASSERT_FALSE(w.out.contains(QStringLiteral("password: accepted"))) << w.out.toStdString();
  }

  struct Wynik {
    int rc = -1;
    QString out, err;
  };

  static Wynik Uruchom(const QString& program, const QStringList& args,
                       const QList<QPair<QString, QString>>& env = {}) {
    QProcess proc;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove(QString::fromLatin1(cli::kZmiennaHasla));
    e.remove(QString::fromLatin1(cli::kZmiennaNowegoHasla));
    for (const auto& [k, v] : env) e.insert(k, v);
    proc.setProcessEnvironment(e);
    proc.start(program, args);
    Wynik w;
    if (!proc.waitForFinished(60000)) {
      proc.kill();
      proc.waitForFinished();
      return w;
    }
    if (proc.exitStatus() == QProcess::NormalExit) w.rc = proc.exitCode();
    w.out = QString::fromUtf8(proc.readAllStandardOutput());
    w.err = QString::fromUtf8(proc.readAllStandardError());
    return w;
  }

  QTemporaryDir dir_;
  QString program_;
};

TEST_F(TPotokHaslaTest, APasswordFromAProcessSubstitutionIsTaken) {
  // What `vestino-cli --password-file <(pass show door) status` hands the tool.
  const Wynik w =
      Uruchom(QStringLiteral("/bin/bash"),
              {QStringLiteral("-c"),
               QStringLiteral("exec \"$0\" --demo --password-file <(printf '2468\\n') status"), program_});
  EXPECT_EQ(w.rc, cli::kSukces) << w.err.toStdString();
  EXPECT_TRUE(w.out.contains(QStringLiteral("password: accepted"))) << w.out.toStdString();
  EXPECT_TRUE(w.err.isEmpty()) << w.err.toStdString();
}

TEST_F(TPotokHaslaTest, APasswordFromANamedPipeIsTaken) {
  const QString fifo = dir_.filePath(QStringLiteral("pin"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // The writer waits for the tool to open the pipe, within a limit: a tool
  // that never opens it leaves the writer to give up, not to hang.
  std::thread pisarz([fifo] {
    const QDeadlineTimer limit(30000);
    int fd = -1;
    while (fd < 0 && !limit.hasExpired()) {
      fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) std::this_thread::yield();
    }
    if (fd < 0) return;
    (void)!::write(fd, "2468\n", 5);
    ::close(fd);
  });
  const Wynik w = Uruchom(program_, {QStringLiteral("--demo"), QStringLiteral("--password-file"), fifo,
                                     QStringLiteral("status")});
  // Should the tool not have opened the pipe, one open here lets the writer end.
  const int czytelnik = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
  pisarz.join();
  if (czytelnik >= 0) ::close(czytelnik);
  EXPECT_EQ(w.rc, cli::kSukces) << w.err.toStdString();
  EXPECT_TRUE(w.out.contains(QStringLiteral("password: accepted"))) << w.out.toStdString();
}

TEST_F(TPotokHaslaTest, APasswordFromAnInheritedDescriptorIsTaken) {
  int rura[2] = {-1, -1};
  ASSERT_EQ(::pipe(rura), 0);  // without close-on-exec: the tool inherits it
  ASSERT_EQ(::write(rura[1], "2468\n", 5), 5);
  ::close(rura[1]);
  const Wynik w = Uruchom(program_, {QStringLiteral("--demo"), QStringLiteral("--password-file"),
                                     QStringLiteral("/dev/fd/%1").arg(rura[0]), QStringLiteral("status")});
  ::close(rura[0]);
  EXPECT_EQ(w.rc, cli::kSukces) << w.err.toStdString();
  EXPECT_TRUE(w.out.contains(QStringLiteral("password: accepted"))) << w.out.toStdString();
}

TEST_F(TPotokHaslaTest, ARegularFileOthersMayReadIsRefusedBeforeTheStationIsAsked) {
  const QString pin = dir_.filePath(QStringLiteral("pin.txt"));
  {
    QFile f(pin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("2468\n");
  }
  ASSERT_EQ(::chmod(QFile::encodeName(pin).constData(), 0644), 0);
  const Wynik w = Uruchom(
      program_, {QStringLiteral("--demo"), QStringLiteral("--password-file"), pin, QStringLiteral("status")});
  EXPECT_EQ(w.rc, cli::kBladPliku) << w.err.toStdString();
  EXPECT_TRUE(w.err.contains(QStringLiteral("can be read by other users"))) << w.err.toStdString();
  EXPECT_TRUE(w.err.contains(QStringLiteral("chmod 600 ") + pin)) << w.err.toStdString();
  EXPECT_TRUE(w.out.isEmpty()) << w.out.toStdString();  // no status: the station was not asked
  // The same file made the user's alone is taken.
  ASSERT_EQ(::chmod(QFile::encodeName(pin).constData(), 0600), 0);
  const Wynik dobry = Uruchom(
      program_, {QStringLiteral("--demo"), QStringLiteral("--password-file"), pin, QStringLiteral("status")});
  EXPECT_EQ(dobry.rc, cli::kSukces) << dobry.err.toStdString();
  EXPECT_TRUE(dobry.out.contains(QStringLiteral("password: accepted"))) << dobry.out.toStdString();
}

}  // namespace

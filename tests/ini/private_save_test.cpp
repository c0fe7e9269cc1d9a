// An INI file the program makes is the user's alone; one it finds keeps its
// mode; and only a regular file of at most 1 MiB is read, so that a device or
// a pipe in the file's place never holds the program up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ini/ini_file.h"

namespace {

unsigned Tryb(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 01000000;
  return st.st_mode & 07777;
}

class PrywatnyZapisIni : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    stara_ = ::umask(022);
  }
  void TearDown() override { ::umask(stara_); }
  QTemporaryDir dir_;
  mode_t stara_ = 0;
};

TEST_F(PrywatnyZapisIni, ANewFileIs0600AndAnExistingOneKeepsItsMode) {
  const QString nowy = dir_.filePath(QStringLiteral("new.ini"));
  TIniFile a(nowy);
  a.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
  ASSERT_TRUE(a.Save());
  EXPECT_EQ(Tryb(nowy), 0600u);

  for (unsigned tryb : {0644u, 0640u, 0600u}) {
    SCOPED_TRACE(tryb);
    ASSERT_EQ(::chmod(QFile::encodeName(nowy).constData(), tryb), 0);
    TIniFile b(nowy);
    ASSERT_TRUE(b.Load());
    b.WriteInteger(QStringLiteral("S"), QStringLiteral("n"), static_cast<int>(tryb));
    ASSERT_TRUE(b.Save());
    EXPECT_EQ(Tryb(nowy), tryb);
  }
}

// A file that holds codes or cards is the user's alone also when it replaces
// a wider one, and the caller learns whether that closed it to others.
TEST_F(PrywatnyZapisIni, APrivateSaveMakesEveryFile0600AndSaysWhenItNarrowedOne) {
  struct Przypadek {
    unsigned tryb;  // the file's mode before the save; 0: no file yet
    bool zawezony;
  };
  const Przypadek przypadki[] = {
      {0, false},   {0644, true}, {0640, true},  {0604, true},
      {0620, true}, {0602, true}, {0600, false}, {0700, false},
  };
  const QString path = dir_.filePath(QStringLiteral("settings.ini"));
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.tryb);
    QFile::remove(path);
    if (p.tryb != 0) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("; the user's note\r\n[S]\r\nk=1\r\n");
      f.close();
      ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), p.tryb), 0);
    }
    TIniFile ini(path);
    ini.Load();
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
    bool zawezony = !p.zawezony;
    QString blad;
    ASSERT_TRUE(ini.SavePrivate(&blad, &zawezony)) << blad.toStdString();
    EXPECT_EQ(Tryb(path), 0600u);
    EXPECT_EQ(zawezony, p.zawezony);
    TIniFile z(path);
    ASSERT_TRUE(z.Load());
    EXPECT_EQ(z.Value(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("2"));
  }
  // A file nobody may write stays refused; the private save does not open it up.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
  TIniFile ini(path);
  ini.Load();
  bool zawezony = true;
  EXPECT_FALSE(ini.SavePrivate(nullptr, &zawezony));
  EXPECT_FALSE(zawezony);
  EXPECT_EQ(Tryb(path), 0444u);
}

TEST_F(PrywatnyZapisIni, WhatIsNoRegularFileWithinTheLimitIsNeitherReadNorReplaced) {
  const QString fifo = dir_.filePath(QStringLiteral("fifo.ini"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString duzy = dir_.filePath(QStringLiteral("big.ini"));
  {
    QFile f(duzy);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[S]\nk=1\n");
    f.write(QByteArray(kNajwiekszyPlikIni, ';'));
  }
  const QString rowny = dir_.filePath(QStringLiteral("exact.ini"));
  {
    QFile f(rowny);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[S]\nk=1\n");
    f.write(QByteArray(kNajwiekszyPlikIni - 8, ';'));
  }
  for (const QString& path : {fifo, duzy, QStringLiteral("/dev/zero")}) {
    SCOPED_TRACE(path.toStdString());
    TIniFile ini(path);
    EXPECT_FALSE(ini.Load());
    EXPECT_FALSE(ini.Value(QStringLiteral("S"), QStringLiteral("k")).has_value());
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
    QString blad;
    EXPECT_FALSE(ini.Save(&blad));  // its content was never seen
    EXPECT_FALSE(blad.isEmpty());
  }
  EXPECT_EQ(QFileInfo(duzy).size(), 8 + kNajwiekszyPlikIni);
  TIniFile ini(rowny);
  EXPECT_TRUE(ini.Load());
  EXPECT_EQ(ini.Value(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("1"));
}

}  // namespace

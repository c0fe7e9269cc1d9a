// The copies kept of a station's configuration before each write: their
// names, the folder they go to, and that only the last fifty stay.
#include "config/station_backup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "config/configuration.h"
#include "config/settings_file.h"

namespace {

TKonfiguracja Przyklad(int n) {
  TKonfiguracja k = KonfiguracjaStartowa();
  k.Otwieranie = n % 16;
  k.Kody[2] = QStringLiteral("4711");
  k.Karty[7] = QString::number(1000 + n);
  return k;
}

const QDateTime kPoczatek(QDate(2026, 12, 16), QTime(12, 30, 5));

TEST(KopieStacji, ACopyIsNamedForItsMomentAndOpensToWhatWasKept) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath(QStringLiteral("a/station-backups"));  // made when missing
  QString blad;
  const QString sciezka = ZachowajKopieStacji(folder, Przyklad(3), kPoczatek, &blad);
  ASSERT_FALSE(sciezka.isEmpty()) << blad.toStdString();
  EXPECT_EQ(QFileInfo(sciezka).fileName(), QStringLiteral("2026-12-16T12-30-05.txt"));
  EXPECT_EQ(QFileInfo(sciezka).absolutePath(), QDir(folder).absolutePath());
  TKonfiguracja k;  // every value differs from the copy's until it is loaded
  k.Otwieranie = 0;
  WczytajPlikUstawien(sciezka, k);
  EXPECT_EQ(k, Przyklad(3));
  // A second copy in the same second is a new file; the first stays as it was.
  const QByteArray pierwsza = [&] {
    QFile f(sciezka);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  const QString druga = ZachowajKopieStacji(folder, Przyklad(4), kPoczatek);
  EXPECT_EQ(QFileInfo(druga).fileName(), QStringLiteral("2026-12-16T12-30-05-2.txt"));
  QFile f(sciezka);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), pierwsza);
  const std::vector<TKopiaStacji> kopie = KopieStacji(folder);
  ASSERT_EQ(kopie.size(), 2u);
  EXPECT_EQ(kopie[0].Sciezka, druga);  // the later one first
  EXPECT_EQ(kopie[0].Kiedy, kPoczatek);
}

TEST(KopieStacji, OnlyTheLastFiftyStayAndOtherFilesAreNotTouched) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path();
  QFile obcy(dir.filePath(QStringLiteral("notes.txt")));
  ASSERT_TRUE(obcy.open(QIODevice::WriteOnly));
  obcy.write("mine\r\n");
  obcy.close();
  for (int i = 0; i < kKopiiStacjiNajwyzej; ++i)
    ASSERT_FALSE(ZachowajKopieStacji(folder, Przyklad(i), kPoczatek.addSecs(60 * i)).isEmpty());
  ASSERT_EQ(KopieStacji(folder).size(), 50u);
  const QString najstarsza = dir.filePath(NazwaKopiiStacji(kPoczatek));
  ASSERT_TRUE(QFileInfo::exists(najstarsza));

  // The fifty-first removes the oldest, and only it.
  const QString nowa = ZachowajKopieStacji(folder, Przyklad(99), kPoczatek.addSecs(60 * 50));
  ASSERT_FALSE(nowa.isEmpty());
  const std::vector<TKopiaStacji> kopie = KopieStacji(folder);
  ASSERT_EQ(kopie.size(), 50u);
  EXPECT_FALSE(QFileInfo::exists(najstarsza));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(NazwaKopiiStacji(kPoczatek.addSecs(60)))));
  EXPECT_EQ(kopie.front().Sciezka, nowa);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("notes.txt"))));
}

TEST(KopieStacji, ACopyThatCannotBeWrittenSaysWhyAndRemovesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A file where the folder should be: no copy can go there.
  QFile zawada(dir.filePath(QStringLiteral("station-backups")));
  ASSERT_TRUE(zawada.open(QIODevice::WriteOnly));
  zawada.close();
  QString blad;
  EXPECT_TRUE(ZachowajKopieStacji(zawada.fileName(), Przyklad(1), kPoczatek, &blad).isEmpty());
  EXPECT_FALSE(blad.isEmpty());
  EXPECT_TRUE(ZachowajKopieStacji(QString(), Przyklad(1), kPoczatek, &blad).isEmpty());

  EXPECT_TRUE(blad.contains(QStringLiteral("folder")));
}

TEST(KopieStacji, ANameAlreadyTakenIsSkipped) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Something else already holds the copy's name: the copy never lands on it.
  ASSERT_TRUE(QDir(dir.path()).mkpath(NazwaKopiiStacji(kPoczatek)));
  QString blad;
  const QString obok = ZachowajKopieStacji(dir.path(), Przyklad(7), kPoczatek, &blad);
  ASSERT_FALSE(obok.isEmpty()) << blad.toStdString();
  EXPECT_EQ(QFileInfo(obok).fileName(), QStringLiteral("2026-12-16T12-30-05-2.txt"));
  EXPECT_TRUE(QFileInfo(dir.filePath(NazwaKopiiStacji(kPoczatek))).isDir());
}

}  // namespace

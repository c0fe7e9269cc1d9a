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

// A copy that would hold what the newest copy holds is not made again; the
// newest is named instead. One that differs from the newest is made, also
// when an older copy holds the same.
TEST(KopieStacji, ACopyTheSameAsTheNewestIsNotMadeAgain) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path();
  struct Krok {
    int przyklad;  // the configuration kept (Przyklad)
    int nazwana;   // the step whose copy is named (-1: this step's own)
    size_t kopii;  // copies in the folder afterwards
  };
  const Krok kroki[] = {
      {1, -1, 1},  // the first copy
      {1, 0, 1},   // a retry: the station holds the same
      {1, 0, 1},   // and again
      {2, -1, 2},  // the station changed
      {1, -1, 3},  // the same as an older copy, not as the newest
      {1, 4, 3},
  };
  std::vector<QString> sciezki;
  for (size_t i = 0; i < std::size(kroki); ++i) {
    SCOPED_TRACE(i);
    const Krok& k = kroki[i];
    QString blad;
    const QString sciezka =
        ZachowajKopieStacji(folder, Przyklad(k.przyklad), kPoczatek.addSecs(60 * static_cast<int>(i)), &blad);
    ASSERT_FALSE(sciezka.isEmpty()) << blad.toStdString();
    sciezki.push_back(sciezka);
    const QString oczekiwana =
        k.nazwana < 0 ? dir.filePath(NazwaKopiiStacji(kPoczatek.addSecs(60 * static_cast<int>(i))))
                      : sciezki[static_cast<size_t>(k.nazwana)];
    EXPECT_EQ(sciezka, oczekiwana);
    EXPECT_EQ(KopieStacji(folder).size(), k.kopii);
    EXPECT_EQ(KopieStacji(folder).front().Sciezka, oczekiwana);  // the newest
    TKonfiguracja w;
    w.Otwieranie = 0;
    WczytajPlikUstawien(sciezka, w);
    EXPECT_EQ(w, Przyklad(k.przyklad));
  }

  // A newest copy that no longer holds what the program wrote (the user
  // edited it) is not taken for the same: a copy is made.
  const QString najnowsza = KopieStacji(folder).front().Sciezka;
  QFile f(najnowsza);
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("; checked on site\r\n");
  f.close();
  const QString nowa = ZachowajKopieStacji(folder, Przyklad(1), kPoczatek.addSecs(3600));
  EXPECT_NE(nowa, najnowsza);
  EXPECT_EQ(KopieStacji(folder).size(), 4u);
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

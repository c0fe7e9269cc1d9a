// Files that hold codes or cards are the user's alone, copies are created
// only where no name was, pruning removes nothing but the program's own
// copies, and a settings file is refused before it is read whole unless it is
// a regular file of at most 1 MiB.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "config/settings_file.h"
#include "config/station_backup.h"
#include "link/demo_station.h"
#include "link/file_guard.h"
#include "link/protocol.h"
#include "tests/common/files.h"

namespace {

const QDateTime kChwila(QDate(2026, 12, 16), QTime(12, 30, 5));

// A configuration of its own for each n: copies of them are never the same.
TKonfiguracja Rozna(int n) {
  TKonfiguracja k = KonfiguracjaStartowa();
  k.Karty[0] = QString::number(1000 + n);
  return k;
}

// The mode bits of `path` itself (a link is not followed).
unsigned Tryb(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 01000000;
  return st.st_mode & 07777;
}

// Runs the test body under the umask most systems give their users: what the
// program makes must be private whatever the umask lets through.
class PrywatnePliki : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    stara_ = ::umask(022);
  }
  void TearDown() override { ::umask(stara_); }
  QString Sciezka(const QString& nazwa) const { return dir_.filePath(nazwa); }
  QTemporaryDir dir_;
  mode_t stara_ = 0;
};

TEST_F(PrywatnePliki, ACopyIsPrivateInAPrivateFolderMadeOnTheWay) {
  const QString folder = Sciezka(QStringLiteral("share/vestino-pro/station-backups"));
  QString blad;
  const QString kopia = ZachowajKopieStacji(folder, KonfiguracjaStartowa(), kChwila, &blad);
  ASSERT_FALSE(kopia.isEmpty()) << blad.toStdString();
  EXPECT_EQ(Tryb(kopia), 0600u);
  EXPECT_EQ(Tryb(folder), 0700u);
  // Every folder the program made on the way is private too.
  EXPECT_EQ(Tryb(Sciezka(QStringLiteral("share/vestino-pro"))), 0700u);
  EXPECT_EQ(Tryb(Sciezka(QStringLiteral("share"))), 0700u);
}

TEST_F(PrywatnePliki, AnExistingWiderFolderAndSettingsFileAreTightened) {
  const QString folder = Sciezka(QStringLiteral("station-backups"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
  ASSERT_FALSE(ZachowajKopieStacji(folder, KonfiguracjaStartowa(), kChwila).isEmpty());
  EXPECT_EQ(Tryb(folder), 0700u);

  // A settings file made new is private, and so is one saved over a file
  // others could read, whose other lines stay; only that save narrowed a file.
  const QString nowy = Sciezka(QStringLiteral("new.txt"));
  bool zawezony = true;
  ASSERT_TRUE(ZapiszPlikUstawien(nowy, KonfiguracjaStartowa(), nullptr, &zawezony));
  EXPECT_EQ(Tryb(nowy), 0600u);
  EXPECT_FALSE(zawezony);
  const QString dzielony = Sciezka(QStringLiteral("shared.txt"));
  testy::PiszPlik(dzielony, "; door 3\r\n[Param]\r\nTyp=1\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(dzielony).constData(), 0644), 0);
  ASSERT_TRUE(ZapiszPlikUstawien(dzielony, KonfiguracjaStartowa(), nullptr, &zawezony));
  EXPECT_EQ(Tryb(dzielony), 0600u);
  EXPECT_TRUE(zawezony);
  EXPECT_TRUE(testy::CzytajPlik(dzielony).startsWith("; door 3\r\n[Param]\r\nTyp=0\r\n"));
  ASSERT_TRUE(ZapiszPlikUstawien(dzielony, KonfiguracjaStartowa(), nullptr, &zawezony));
  EXPECT_FALSE(zawezony);
}

TEST_F(PrywatnePliki, TheDemoStationsMemoryIsPrivate) {
  const QString pamiec = Sciezka(QStringLiteral("config/vestino-pro-demo.txt"));
  {
    TDemoPanel panel(pamiec);
    FT_HANDLE h = 0;
    ASSERT_EQ(panel.FT_OpenEx("VEZORO", 2, &h), FT_OK);
    // Any write frame makes the station save its memory when the link closes.
    quint8 ramka[18] = {protokol::kPoczatekRamki, protokol::kZapis, 0xE0};
    ramka[15] = 0x38;  // the factory password 8396, packed
    ramka[16] = 0x69;
    ramka[17] = protokol::Suma(ramka, 1, 16);
    quint32 n = 0;
    ASSERT_EQ(panel.FT_Write(h, ramka, sizeof ramka, &n), FT_OK);
    panel.FT_Close(h);
    ASSERT_TRUE(panel.MemorySaved());
  }
  EXPECT_EQ(Tryb(pamiec), 0600u);
  EXPECT_EQ(Tryb(Sciezka(QStringLiteral("config"))), 0700u);
  // Saved again over itself, it stays so.
  ASSERT_TRUE(pliki::ZapiszCaly(pamiec, "x"));
  EXPECT_EQ(Tryb(pamiec), 0600u);
}

// ---- copies made only where no name was ---------------------------------------------

TEST_F(PrywatnePliki, ALinkPlantedAtACopysNameIsNotFollowed) {
  const QString folder = Sciezka(QStringLiteral("station-backups"));
  ASSERT_TRUE(pliki::FolderPrywatny(folder));
  const QString ofiara = Sciezka(QStringLiteral("victim"));
  testy::PiszPlik(ofiara, "someone else's file\n");
  const QString gdzieIndziej = Sciezka(QStringLiteral("elsewhere.txt"));  // does not exist
  const QString nazwa = QDir(folder).filePath(NazwaKopiiStacji(kChwila));
  ASSERT_TRUE(QFile::link(ofiara, nazwa));
  ASSERT_TRUE(QFile::link(gdzieIndziej, QDir(folder).filePath(QStringLiteral("2026-12-16T12-30-05-2.txt"))));

  QString blad;
  const QString kopia = ZachowajKopieStacji(folder, KonfiguracjaStartowa(), kChwila, &blad);
  ASSERT_FALSE(kopia.isEmpty()) << blad.toStdString();
  EXPECT_EQ(QFileInfo(kopia).fileName(), QStringLiteral("2026-12-16T12-30-05-3.txt"));
  EXPECT_FALSE(QFileInfo(kopia).isSymLink());
  EXPECT_EQ(testy::CzytajPlik(ofiara), QByteArray("someone else's file\n"));
  EXPECT_FALSE(QFileInfo::exists(gdzieIndziej));  // a dangling link is not followed either
  // The links are no copies, and stay.
  EXPECT_TRUE(QFileInfo(nazwa).isSymLink());
  ASSERT_EQ(KopieStacji(folder).size(), 1u);
  EXPECT_EQ(KopieStacji(folder).front().Sciezka, kopia);
}

// The file size limit makes the write fail part way, as a full disk does.
TEST_F(PrywatnePliki, ACopyThatFailsPartWayLeavesNothingUnderItsName) {
  const QString folder = Sciezka(QStringLiteral("station-backups"));
  rlimit stary{};
  getrlimit(RLIMIT_FSIZE, &stary);
  struct sigaction ignoruj {
  }, poprzedni{};
  ignoruj.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignoruj, &poprzedni);
  rlimit nizszy = stary;
  nizszy.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &nizszy);
  QString blad;
  const QString kopia = ZachowajKopieStacji(folder, KonfiguracjaStartowa(), kChwila, &blad);
  setrlimit(RLIMIT_FSIZE, &stary);
  sigaction(SIGXFSZ, &poprzedni, nullptr);
  EXPECT_TRUE(kopia.isEmpty());
  EXPECT_TRUE(blad.contains(NazwaKopiiStacji(kChwila))) << blad.toStdString();
  EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// ---- pruning --------------------------------------------------------------------------

TEST_F(PrywatnePliki, PruningRemovesOnlyTheProgramsOwnOldestCopies) {
  const QString folder = Sciezka(QStringLiteral("station-backups"));
  ASSERT_TRUE(pliki::FolderPrywatny(folder));
  const QDir d(folder);
  // Copies from a clock that ran a day ahead: every one is named later than
  // the copy a correct clock makes now.
  const QDateTime jutro = kChwila.addDays(1);
  for (int i = 0; i < kKopiiStacjiNajwyzej; ++i)
    ASSERT_FALSE(ZachowajKopieStacji(folder, Rozna(i), jutro.addSecs(i)).isEmpty());
  // Things named like copies that are none, or not the program's way.
  const QString ofiara = Sciezka(QStringLiteral("victim.txt"));
  testy::PiszPlik(ofiara, "keep\n");
  const QDateTime dawno = kChwila.addYears(-1);
  const QString link = d.filePath(NazwaKopiiStacji(dawno));
  ASSERT_TRUE(QFile::link(ofiara, link));
  const QString folderJakKopia = d.filePath(NazwaKopiiStacji(dawno.addSecs(1)));
  ASSERT_TRUE(QDir().mkpath(folderJakKopia));
  const QStringList obce = {dawno.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")) + QStringLiteral("-1.txt"),
                            dawno.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")) + QStringLiteral("-02.txt"),
                            QStringLiteral("2025-02-30T10-00-00.txt"),
                            QStringLiteral("x2025-01-01T10-00-00.txt"), QStringLiteral("notes.txt")};
  for (const QString& n : obce) testy::PiszPlik(d.filePath(n), "mine\n");

  const QString nowa = ZachowajKopieStacji(folder, Rozna(kKopiiStacjiNajwyzej), kChwila);
  ASSERT_FALSE(nowa.isEmpty());
  // The copy just written stays although its name is the oldest, and so does the newest.
  EXPECT_TRUE(QFileInfo::exists(nowa));
  EXPECT_TRUE(QFileInfo::exists(d.filePath(NazwaKopiiStacji(jutro.addSecs(kKopiiStacjiNajwyzej - 1)))));
  // One of the others went: the oldest of them.
  EXPECT_FALSE(QFileInfo::exists(d.filePath(NazwaKopiiStacji(jutro))));
  EXPECT_EQ(KopieStacji(folder).size(), static_cast<size_t>(kKopiiStacjiNajwyzej));
  // Nothing that is not the program's copy was touched.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(testy::CzytajPlik(ofiara), QByteArray("keep\n"));
  EXPECT_TRUE(QFileInfo(folderJakKopia).isDir());
  for (const QString& n : obce) EXPECT_TRUE(QFileInfo::exists(d.filePath(n))) << n.toStdString();
}

// Files of another user in the folder are none of the program's copies.
TEST_F(PrywatnePliki, AnotherUsersFileNamedLikeACopyIsNoCopy) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user here";
  const QString folder = Sciezka(QStringLiteral("station-backups"));
  ASSERT_FALSE(ZachowajKopieStacji(folder, KonfiguracjaStartowa(), kChwila).isEmpty());
  const QString obca = QDir(folder).filePath(NazwaKopiiStacji(kChwila.addYears(-1)));
  testy::PiszPlik(obca, "theirs\n");
  ASSERT_EQ(::chown(QFile::encodeName(obca).constData(), 65534, 65534), 0);
  EXPECT_EQ(KopieStacji(folder).size(), 1u);
  EXPECT_FALSE(pliki::WlasnyZwyklyPlik(obca));
  // A folder of another user is not made the copies' home either.
  ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
  QString blad;
  EXPECT_FALSE(pliki::FolderPrywatny(folder, &blad));
  EXPECT_TRUE(blad.contains(QStringLiteral("belongs to another user"))) << blad.toStdString();
}

TEST_F(PrywatnePliki, ACopyIsRecognisedOnlyInTheCopiesFolder) {
  const QString folder = Sciezka(QStringLiteral("station-backups"));
  const QString kopia = ZachowajKopieStacji(folder, KonfiguracjaStartowa(), kChwila);
  ASSERT_FALSE(kopia.isEmpty());
  EXPECT_TRUE(KopiaStacjiWFolderze(kopia, folder));
  EXPECT_TRUE(KopiaStacjiWFolderze(
      folder + QStringLiteral("/../station-backups/") + QFileInfo(kopia).fileName(), folder));
  const QString obok = Sciezka(NazwaKopiiStacji(kChwila));
  testy::PiszPlik(obok, "");
  EXPECT_FALSE(KopiaStacjiWFolderze(obok, folder));
  const QString notatka = QDir(folder).filePath(QStringLiteral("notes.txt"));
  EXPECT_FALSE(KopiaStacjiWFolderze(notatka, folder));
  EXPECT_FALSE(KopiaStacjiWFolderze(kopia, QString()));
}

// ---- what is read as a settings file --------------------------------------------------

TEST_F(PrywatnePliki, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
  const QByteArray dobre = "[Param]\r\nTyp=1\r\n";
  const QString rowno = Sciezka(QStringLiteral("exact.txt"));
  testy::PiszPlik(rowno, dobre + QByteArray((1 << 20) - dobre.size(), ';'));
  const QString duzy = Sciezka(QStringLiteral("big.txt"));
  testy::PiszPlik(duzy, dobre + QByteArray(2 << 20, ';'));
  const QString fifo = Sciezka(QStringLiteral("fifo.txt"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkpath(Sciezka(QStringLiteral("folder.txt"))));

  struct Przypadek {
    QString sciezka;
    bool przyjety;
    QString powod;
  };
  const Przypadek przypadki[] = {
      {rowno, true, QString()},
      {duzy, false, QStringLiteral("it is larger than 1 MiB")},
      {QStringLiteral("/dev/zero"), false, QStringLiteral("it is not a regular file")},
      {fifo, false, QStringLiteral("it is not a regular file")},
      {Sciezka(QStringLiteral("folder.txt")), false, QStringLiteral("it is not a regular file")},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.sciezka.toStdString());
    TKonfiguracja k = KonfiguracjaStartowa();
    const TWynikWczytania w = WczytajPlikUstawien(p.sciezka, k);
    EXPECT_EQ(w.Otwarty, p.przyjety);
    EXPECT_EQ(w.NiePlikUstawien, !p.przyjety);
    EXPECT_EQ(w.Powod, p.powod);
    EXPECT_EQ(k.Wyjscie, p.przyjety ? 1 : 0);
    // Saving into such a file refuses it as well, and leaves it as it is.
    if (!p.przyjety && p.sciezka == duzy) {
      QString blad;
      EXPECT_FALSE(ZapiszPlikUstawien(p.sciezka, KonfiguracjaStartowa(), &blad));
      EXPECT_EQ(QFileInfo(duzy).size(), dobre.size() + (2 << 20));
    }
  }
}

}  // namespace

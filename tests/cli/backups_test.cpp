// vestino-cli keeps what a station held before each write, and lists the copies.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "config/settings_file.h"
#include "config/station_backup.h"
#include "ini/preferences.h"
#include "tests/cli/cli_fixture.h"
#include "tests/common/frames.h"

namespace {

int Zapisy(const std::vector<QByteArray>& frames) { return testy::IleRamek(frames, 0x36); }

class KopieCliTest : public TCliTest {
 protected:
  QString Folder() const { return dir_.filePath(QStringLiteral("station-backups")); }
};

TEST_F(KopieCliTest, WriteKeepsWhatTheStationHeldAndTheCopyRestoresItsBytes) {
  ASSERT_EQ(preferences::StationBackupFolder(), Folder());
  const TKonfiguracja byla = PrzykladowaKonfiguracja();
  UmiescWStacji(panel_->Station, byla);
  const auto pamiec = panel_->Station.Memory;

  ZapiszPlik(QStringLiteral("new.txt"), "[Lokal2]\r\nKod=1357\r\nKarta3=777\r\n[Param]\r\nTyp=0\r\n");
  const TWynikCli w = Uruchom({QStringLiteral("write"), Plik(QStringLiteral("new.txt"))});
  ASSERT_EQ(w.rc, cli::kSukces) << w.err.toStdString();
  ASSERT_NE(panel_->Station.Memory, pamiec);

  const TWynikCli lista = Uruchom({QStringLiteral("backups")});
  ASSERT_EQ(lista.rc, cli::kSukces);
  const QStringList linie = lista.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(linie.size(), 1) << lista.out.toStdString();
  const QString kopia = linie[0].section(QLatin1Char('\t'), 1);
  EXPECT_TRUE(w.err.contains(kopia)) << w.err.toStdString();
  EXPECT_EQ(QFileInfo(kopia).absolutePath(), QDir(Folder()).absolutePath());
  // The time the line gives is the one the name carries.
  const QDateTime kiedy =
      QDateTime::fromString(linie[0].section(QLatin1Char('\t'), 0, 0), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  EXPECT_EQ(NazwaKopiiStacji(kiedy), QFileInfo(kopia).fileName());

  // The copy holds exactly the former values...
  TKonfiguracja wczytana;
  wczytana.Otwieranie = 0;
  WczytajPlikUstawien(kopia, wczytana);
  EXPECT_EQ(wczytana, byla);
  // ...and written back it gives the station its former bytes.
  ASSERT_EQ(Uruchom({QStringLiteral("--no-backup"), QStringLiteral("write"), kopia}).rc, cli::kSukces);
  EXPECT_EQ(panel_->Station.Memory, pamiec);
}

// A write the station never stores, tried again and again, keeps one copy of
// what the station held: each retry names that copy, and the copies from
// before stay among the last fifty.
TEST_F(KopieCliTest, RetriesOfAFailingWriteKeepOneCopyAndNameIt) {
  UmiescWStacji(panel_->Station, PrzykladowaKonfiguracja());
  const auto pamiec = panel_->Station.Memory;
  panel_->NeverStoresRow = 0x48;  // Lokal1/Karta6 and Karta7
  ZapiszPlik(QStringLiteral("new.txt"), "[Lokal1]\r\nKarta7=4711\r\n");
  QStringList nazwane;
  for (int proba = 0; proba < 3; ++proba) {
    SCOPED_TRACE(proba);
    const TWynikCli w = Uruchom({QStringLiteral("write"), Plik(QStringLiteral("new.txt"))});
    EXPECT_EQ(w.rc, cli::kBladWymiany) << w.err.toStdString();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("former configuration is kept in (.*)\\.\n")).match(w.err);
    ASSERT_TRUE(m.hasMatch()) << w.err.toStdString();
    nazwane << m.captured(1);
  }
  EXPECT_EQ(panel_->Station.Memory, pamiec);
  const std::vector<TKopiaStacji> kopie = KopieStacji(Folder());
  ASSERT_EQ(kopie.size(), 1u);
  EXPECT_EQ(nazwane, QStringList(3, kopie[0].Sciezka));

  // Once the station holds something else, the next write keeps a new copy.
  panel_->NeverStoresRow.reset();
  ZapiszPlik(QStringLiteral("other.txt"), "[Lokal1]\r\nKarta0=4712\r\n");
  ASSERT_EQ(Uruchom({QStringLiteral("write"), Plik(QStringLiteral("other.txt"))}).rc, cli::kSukces);
  ASSERT_EQ(Uruchom({QStringLiteral("write"), Plik(QStringLiteral("new.txt"))}).rc, cli::kSukces);
  EXPECT_EQ(KopieStacji(Folder()).size(), 2u);
}

TEST_F(KopieCliTest, WithoutACopyNothingIsWrittenUnlessNoBackupIsGiven) {
  // A file where the folder should be: no copy can be written.
  QFile zawada(Folder());
  ASSERT_TRUE(zawada.open(QIODevice::WriteOnly));
  zawada.close();
  ZapiszPlik(QStringLiteral("new.txt"), "[Lokal1]\r\nKarta0=42\r\n");
  const auto pamiec = panel_->Station.Memory;

  const TWynikCli w = Uruchom({QStringLiteral("write"), Plik(QStringLiteral("new.txt"))});
  EXPECT_EQ(w.rc, cli::kBladPliku);
  EXPECT_TRUE(w.err.contains(QStringLiteral("could not be kept as a copy"))) << w.err.toStdString();
  EXPECT_TRUE(w.err.contains(QStringLiteral("--no-backup")));
  EXPECT_EQ(Zapisy(panel_->Frames), 0);
  EXPECT_EQ(panel_->Station.Memory, pamiec);

  const std::vector<QByteArray> przed = panel_->Frames;
  panel_->Frames.clear();
  const TWynikCli bez =
      Uruchom({QStringLiteral("write"), QStringLiteral("--no-backup"), Plik(QStringLiteral("new.txt"))});
  EXPECT_EQ(bez.rc, cli::kSukces) << bez.err.toStdString();
  EXPECT_GT(Zapisy(panel_->Frames), 0);
  // The copy costs no exchange: the write reads the station once either way.
  const std::vector<QByteArray> odczyty(panel_->Frames.begin(),
                                        panel_->Frames.begin() + static_cast<long>(przed.size()));
  EXPECT_EQ(odczyty, przed);
  EXPECT_FALSE(bez.err.contains(QStringLiteral("kept in")));
}

TEST_F(KopieCliTest, BackupsListsTheCopiesNewestFirstAndNeedsNoStation) {
  const QDateTime t(QDate(2026, 12, 1), QTime(8, 0, 0));
  for (int dni : {3, 0, 7}) {
    TKonfiguracja k = PrzykladowaKonfiguracja();
    k.Otwieranie = dni;  // three different copies: one the same as the newest is not kept twice
    ASSERT_FALSE(ZachowajKopieStacji(Folder(), k, t.addDays(dni)).isEmpty());
  }
  panel_->Plugged = false;  // the station is not asked
  const TWynikCli w = Uruchom({QStringLiteral("backups")});
  ASSERT_EQ(w.rc, cli::kSukces);
  const QStringList linie = w.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(linie.size(), 3);
  EXPECT_TRUE(linie[0].startsWith(QStringLiteral("2026-12-08 08:00:00\t")));
  EXPECT_TRUE(linie[1].startsWith(QStringLiteral("2026-12-04 08:00:00\t")));
  EXPECT_TRUE(linie[2].startsWith(QStringLiteral("2026-12-01 08:00:00\t")));
  EXPECT_TRUE(panel_->Frames.empty());

  QDir(Folder()).removeRecursively();
  const TWynikCli pusto = Uruchom({QStringLiteral("backups")});
  EXPECT_EQ(pusto.rc, cli::kSukces);
  EXPECT_TRUE(pusto.out.isEmpty());
  EXPECT_TRUE(pusto.err.contains(QStringLiteral("No station backups")));
}

}  // namespace

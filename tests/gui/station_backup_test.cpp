// Before every write the window keeps what the station held as a settings
// file; File / Station backups... finds the copies, and one opened and
// written gives the station its former content back.
#include "config/station_backup.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>

#include "config/settings_file.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "tests/common/files.h"
#include "tests/common/frames.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

int Polecenia(const TVirtualPanel& p, quint8 polecenie) { return testy::IleRamek(p.Frames, polecenie); }

class KopieOknaTest : public TOknoTest {
 protected:
  void SetUp() override {
    TOknoTest::SetUp();
    Tyknij();
    ASSERT_TRUE(Okno().Modul_KRD->isEnabled());
    panel_->Frames.clear();
  }
  QString Folder() const { return dir_.filePath(QStringLiteral("station-backups")); }
  // A write from the window: Yes to its question, then `poKopii` to the
  // question about a copy that could not be kept (if one comes), No to the copy offer.
  QStringList Zapisz(const QString& poKopii = QStringLiteral("No")) {
    QStringList teksty;
    for (int i = 0; i < 3; ++i)
      NaDialog([&teksty, poKopii](QWidget* d) {
        const QString t = TekstDialogu(d);
        teksty << t;
        Nacisnij(d, PytanieZapisu(t) ? QStringLiteral("Yes")
                    : t.startsWith(Komunikat(kom::KopiaNieZachowana).section('%', 0, 0)) ? poKopii
                    : t == Komunikat(kom::BladZapisu) ? QStringLiteral("OK")
                                                      : QStringLiteral("No"));
      });
    Okno().ButtonZapis->click();
    Poczekaj();
    CzekajNaWymiane();
    PorzucDialogi();
    return teksty;
  }
};

TEST_F(KopieOknaTest, AWriteKeepsTheStationsFormerContentWhichWrittenBackRestoresIt) {
  // The station holds a configuration of its own.
  auto& m = panel_->Station.Memory;
  m[0x03] = 0xD7;
  m[0x04] = 12;
  m[0x22] = 0x21;
  m[0x23] = 0x43;
  m[0x30 + 4 * 17] = 0x00;
  m[0x30 + 4 * 17 + 1] = 0x00;
  m[0x30 + 4 * 17 + 2] = 0x30;
  m[0x30 + 4 * 17 + 3] = 0x39;  // card 17 holds 12345
  const auto byla = m;

  // The window holds something else, and writes it.
  Okno().EditKarty[17]->setText(QStringLiteral("99"));
  Okno().EditKarty[3]->setText(QStringLiteral("4242"));
  const QStringList teksty = Zapisz();
  ASSERT_TRUE(teksty.contains(Komunikat(kom::ZapisPoprawnyZapiszKopie))) << teksty.join(" | ").toStdString();
  ASSERT_NE(m, byla);
  // The copy was read first: twelve rows before the first write frame.
  ASSERT_GE(panel_->Frames.size(), 12u);
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(quint8(panel_->Frames[i][1]), 0x35) << i;

  const std::vector<TKopiaStacji> kopie = KopieStacji(Folder());
  ASSERT_EQ(kopie.size(), 1u);
  TKonfiguracja k = Main->Konfiguracja();
  WczytajPlikUstawien(kopie[0].Sciezka, k);
  EXPECT_EQ(k.Karty[17], QStringLiteral("12345"));
  EXPECT_EQ(k.Karty[3], QString());
  EXPECT_EQ(k.Kody[1], QStringLiteral("1234"));
  EXPECT_EQ(k.Otwieranie, 7);
  EXPECT_EQ(k.Opoznienie, 12);
  EXPECT_TRUE(k.Blokada);

  // File / Station backups... opens in the copies' folder; the copy opened and written restores the station.
  ASSERT_TRUE(Okno().AkcjaKopieStacji->isEnabled());
  QString katalog;
  NaDialog([&](QWidget* d) {
    auto* fd = qobject_cast<QFileDialog*>(d);
    ASSERT_NE(fd, nullptr);
    katalog = fd->directory().absolutePath();
    WybierzPlik(d, kopie[0].Sciezka);
  });
  Okno().AkcjaKopieStacji->trigger();
  Poczekaj();
  EXPECT_EQ(katalog, QDir(Folder()).absolutePath());
  EXPECT_EQ(Okno().EditKarty[17]->text(), QStringLiteral("12345"));
  Zapisz();
  EXPECT_EQ(m, byla);
  EXPECT_EQ(KopieStacji(Folder()).size(), 2u);  // that write kept a copy of its own
}

// A copy is opened to be written back to a station, never to be saved over:
// Save then asks for a name, and the copy stays as it was kept.
TEST_F(KopieOknaTest, ACopyOpenedIsNotTheSaveTarget) {
  Okno().EditKarty[4]->setText(QStringLiteral("404"));
  ASSERT_TRUE(Zapisz().contains(Komunikat(kom::ZapisPoprawnyZapiszKopie)));
  const std::vector<TKopiaStacji> kopie = KopieStacji(Folder());
  ASSERT_EQ(kopie.size(), 1u);
  const QByteArray zachowana = testy::CzytajPlik(kopie[0].Sciezka);
  // The copy is the user's alone, in a folder of the user's alone.
  const QFileDevice::Permissions inni = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  EXPECT_EQ(QFile::permissions(kopie[0].Sciezka) & inni, QFileDevice::Permissions());
  EXPECT_EQ(QFile::permissions(Folder()) & inni, QFileDevice::Permissions());

  NaDialog([&](QWidget* d) { WybierzPlik(d, kopie[0].Sciezka); });
  Okno().AkcjaKopieStacji->trigger();
  Poczekaj();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_TRUE(Main->PlikZapisu().isEmpty());
  EXPECT_TRUE(Okno().AkcjaZapisz->isEnabled());

  Okno().EditKarty[4]->setText(QStringLiteral("405"));
  const QString nowy = dir_.filePath(QStringLiteral("elsewhere.txt"));
  bool zapytano = false;
  NaDialog([&](QWidget* d) {
    auto* fd = qobject_cast<QFileDialog*>(d);
    ASSERT_NE(fd, nullptr);
    zapytano = fd->acceptMode() == QFileDialog::AcceptSave;
    WybierzPlik(d, nowy);
  });
  Okno().AkcjaZapisz->trigger();
  Poczekaj();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_TRUE(zapytano);
  EXPECT_EQ(testy::CzytajPlik(kopie[0].Sciezka), zachowana);
  TKonfiguracja k = KonfiguracjaStartowa();
  WczytajPlikUstawien(nowy, k);
  EXPECT_EQ(k.Karty[4], QStringLiteral("405"));
  EXPECT_EQ(Main->PlikZapisu(), nowy);

  // A file opened from elsewhere is the Save target as before.
  NaDialog([&](QWidget* d) { WybierzPlik(d, nowy); });
  Okno().AkcjaOtworz->trigger();
  Poczekaj();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_EQ(Main->PlikZapisu(), nowy);
}

TEST_F(KopieOknaTest, WithoutACopyTheUserChoosesWhetherToWrite) {
  // A file where the folder should be: no copy can be written there.
  QFile zawada(Folder());
  ASSERT_TRUE(zawada.open(QIODevice::WriteOnly));
  zawada.close();
  Okno().EditKarty[5]->setText(QStringLiteral("555"));
  const auto przed = panel_->Station.Memory;

  const QStringList stop = Zapisz(QStringLiteral("No"));
  ASSERT_EQ(stop.size(), 2) << stop.join(" | ").toStdString();
  EXPECT_TRUE(stop[1].contains(QDir::toNativeSeparators(Folder()))) << stop[1].toStdString();
  EXPECT_EQ(Polecenia(*panel_, 0x36), 0);
  EXPECT_EQ(panel_->Station.Memory, przed);
  EXPECT_FALSE(Main->Sterownik().StanStacji().has_value());
  EXPECT_TRUE(Okno().Modul_KRD->isEnabled());
  EXPECT_FALSE(Main->Sterownik().Zajety());

  panel_->Frames.clear();
  const QStringList dalej = Zapisz(QStringLiteral("Yes"));
  EXPECT_TRUE(dalej.contains(Komunikat(kom::ZapisPoprawnyZapiszKopie))) << dalej.join(" | ").toStdString();
  EXPECT_GT(Polecenia(*panel_, 0x36), 0);
  EXPECT_NE(panel_->Station.Memory, przed);
}

TEST_F(KopieOknaTest, TheMenuEntryFollowsTheLanguageAndTheCopyFolderFollowsThePreferences) {
  EXPECT_EQ(preferences::StationBackupFolder(), Folder());
  const char* oczekiwane[] = {"Kopie ustawień panelu...", "Station backups...",
                              "Sicherungen der Türstation..."};
  for (int j : {0, 1, 2}) {
    Okno().JezykN[static_cast<size_t>(j)]->trigger();
    EXPECT_EQ(Okno().AkcjaKopieStacji->text(), QString::fromUtf8(oczekiwane[j]));
  }
  Okno().JezykN[1]->trigger();
}

}  // namespace

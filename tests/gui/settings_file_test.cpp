// The settings file in the main window: Open, Save, Save as, the caption and
// the menu, the snapshot, and the questions asked when the window closes.
#include "config/settings_file.h"

#include <sys/stat.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <functional>
#include <vector>

#include "app/main_window.h"
#include "app/radio_group.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/ftdi.h"
#include "tests/common/files.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

// A configuration in which every value differs from the start configuration.
TKonfiguracja Inna() {
  TKonfiguracja k = KonfiguracjaStartowa();
  k.Wyjscie = 1;
  k.Sterowanie = 0;
  k.Otwieranie = 11;
  k.Opoznienie = 7;
  k.Blokada = true;
  k.Kody = {QStringLiteral("0420"), QStringLiteral("5150"), QStringLiteral("9000"), QStringLiteral("0001")};
  for (int i = 0; i < LiczbaKart; ++i) k.Karty[static_cast<size_t>(i)] = QString::number(7000 + 13 * i);
  k.Karty[5].clear();
  k.Karty[6] = QStringLiteral("000123");
  return k;
}

class SettingsFile : public TOknoTest {
 public:
  QString Sciezka(const QString& name) const { return dir_.filePath(name); }
  QString Tytul(const QString& path) const { return QStringLiteral("Vestino_PRO-VQ - ") + path; }

  // Save as through the menu, answering the dialog with `path`.
  void ZapiszJako(const QString& path) {
    NaDialog([path](QWidget* d) { WybierzPlik(d, path); });
    Okno().AkcjaZapiszJako->trigger();
    Poczekaj();
    ASSERT_TRUE(DialogiObsluzone());
  }
  void Otworz(const QString& path) {
    NaDialog([path](QWidget* d) { WybierzPlik(d, path); });
    Okno().AkcjaOtworz->trigger();
    Poczekaj();
    ASSERT_TRUE(DialogiObsluzone());
  }
  // One change a user can make: a card typed into slot 4 of apartment 2.
  // The snapshot taken as a user takes it: Save as into a file of the test's.
  void Zapamietaj() {
    const QString plik = dir_.filePath(QStringLiteral("snapshot.txt"));
    NaDialog([plik](QWidget* d) { WybierzPlik(d, plik); });
    Okno().AkcjaZapiszJako->trigger();
    Poczekaj();
    ASSERT_TRUE(DialogiObsluzone());
    ASSERT_FALSE(Main->ZmienioneOdMigawki());
  }
  void ZmienKarte() { Main->KartaBox(1, 3)->setText(QStringLiteral("4711")); }
  // Puts card `numer` into the station's slot of `owner`, as a write would.
  void KartaWStacji(int owner, int slot, const QString& numer) {
    QString hex;
    ASSERT_TRUE(CardTextToHex(numer, &hex));
    const int adres = 0x30 + 4 * (10 * owner + slot);
    for (int i = 0; i < 4; ++i)
      panel_->Station.Memory[static_cast<size_t>(adres + i)] =
          static_cast<quint8>(hex.mid(2 * i, 2).toUInt(nullptr, 16));
  }

  // Tries to close the main window; every dialog on the way is recorded by its
  // text and answered by `answer` (given that text, returns the button to press
  // or a file path for a file dialog, or "" to cancel a file dialog).
  bool Zamknij(std::function<QString(const QString&)> answer, std::vector<QString>* asked) {
    for (int i = 0; i < 6; ++i) {
      NaDialog([answer, asked](QWidget* d) {
        if (auto* fd = qobject_cast<QFileDialog*>(d)) {
          asked->push_back(QStringLiteral("<file dialog>"));
          const QString path = answer(QStringLiteral("<file dialog>"));
          if (path.isEmpty())
            fd->reject();
          else
            WybierzPlik(fd, path);
          return;
        }
        asked->push_back(SamoPytanie(TekstDialogu(d)));
        Nacisnij(d, answer(SamoPytanie(TekstDialogu(d))));
      });
    }
    // Closed means the window let its link go (these tests do not show it).
    Main->close();
    Poczekaj();
    bool closed = Main->Sterownik().Zatrzymany();
    if (!closed) {
      // A write the close question started runs to its end, shows its outcome
      // and only then lets the close go on.
      EXPECT_TRUE(QTest::qWaitFor(
          [] {
            return Main->Sterownik().Zatrzymany() ||
                   (!(Main->Sterownik().Zamkniecie() == TZamkniecie::PoZapisie) &&
                    !(Main->Sterownik().Zamkniecie() == TZamkniecie::PoOperacji) &&
                    !Main->Sterownik().Zajety() && !Main->Sterownik().Blokada() &&
                    !QApplication::activeModalWidget());
          },
          20000));
      Poczekaj();  // the close goes on from the main loop
      closed = Main->Sterownik().Zatrzymany();
    }
    PorzucDialogi();  // the answers not needed must not meet a later dialog
    return closed;
  }

  // The file menu comes with the first tick: one without a cable leaves the
  // window otherwise as it started.
  void EnableFileMenu() {
    panel_->Plugged = false;
    Tyknij();
    panel_->Plugged = true;
    ASSERT_TRUE(Okno().AkcjaOtworz->isEnabled());
  }
  void SetUp() override {
    TOknoTest::SetUp();
    EnableFileMenu();
  }
};

const auto kOdpowiedzNie = [](const QString&) { return QStringLiteral("No"); };

}  // namespace

// ---- the snapshot --------------------------------------------------------------

TEST_F(SettingsFile, EveryKindOfValueCountsAsAChangeUntilPutBack) {
  struct Zmiana {
    const char* what;
    std::function<void()> change, restore;
  };
  const std::vector<Zmiana> cases = {
      {"output type", [] { Okno().RadioGroup_Wyjscie_EZ_TR->SetItemIndex(1); },
       [] { Okno().RadioGroup_Wyjscie_EZ_TR->SetItemIndex(0); }},
      {"output control", [] { Okno().RadioGroup_Wyjscie_EZ_PK->SetItemIndex(0); },
       [] { Okno().RadioGroup_Wyjscie_EZ_PK->SetItemIndex(1); }},
      {"opening time", [] { Okno().ComboBoxOtwieranie->setCurrentIndex(5); },
       [] { Okno().ComboBoxOtwieranie->setCurrentIndex(4); }},
      {"input delay", [] { Okno().ComboBoxOpoznienie->setCurrentIndex(25); },
       [] { Okno().ComboBoxOpoznienie->setCurrentIndex(0); }},
      {"factory-reset block", [] { Okno().CheckBoxBlokada->setChecked(true); },
       [] { Okno().CheckBoxBlokada->setChecked(false); }},
      {"administrator's code", [] { Okno().Edit_kod_lokalu[3]->setText(QStringLiteral("1235")); },
       [] { Okno().Edit_kod_lokalu[3]->setText(KonfiguracjaStartowa().Kody[3]); }},
      {"last card", [] { Main->KartaBox(3, 9)->setText(QStringLiteral("1")); },
       [] { Main->KartaBox(3, 9)->setText(QString()); }},
  };
  ASSERT_TRUE(!Main->ZmienioneOdMigawki());
  for (const Zmiana& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_FALSE(!Main->ZmienioneOdMigawki());
    c.restore();
    EXPECT_TRUE(!Main->ZmienioneOdMigawki());
  }
}

TEST_F(SettingsFile, CardTextsCompareExactly) {
  Main->KartaBox(2, 2)->setText(QStringLiteral("123"));
  Zapamietaj();
  ASSERT_TRUE(!Main->ZmienioneOdMigawki());
  for (const char* other : {"0123", "123 ", "12", ""}) {
    SCOPED_TRACE(other);
    Main->KartaBox(2, 2)->setText(QString::fromLatin1(other));
    EXPECT_FALSE(!Main->ZmienioneOdMigawki());
  }
}

TEST_F(SettingsFile, LanguageChangeKeepsTheConfigurationUnchanged) {
  Okno().RadioGroup_Wyjscie_EZ_TR->SetItemIndex(1);
  Okno().ComboBoxOtwieranie->setCurrentIndex(9);
  Zapamietaj();
  for (int lang : {0, 2, 1}) {
    Okno().JezykN[static_cast<size_t>(lang)]->trigger();
    EXPECT_TRUE(!Main->ZmienioneOdMigawki()) << "language " << lang;
  }
  EXPECT_EQ(Okno().RadioGroup_Wyjscie_EZ_TR->ItemIndex(), 1);
  EXPECT_EQ(Okno().ComboBoxOtwieranie->currentIndex(), 9);
}

TEST_F(SettingsFile, TypingADigitAndDeletingItLeavesTheConfigurationUnchanged) {
  QLineEdit* card = Main->KartaBox(0, 4);
  card->setText(QStringLiteral("55"));
  Zapamietaj();
  card->setFocus();
  card->end(false);
  QTest::keyClick(card, Qt::Key_7);
  EXPECT_EQ(card->text(), QStringLiteral("557"));
  EXPECT_FALSE(!Main->ZmienioneOdMigawki());
  QTest::keyClick(card, Qt::Key_Backspace);
  EXPECT_EQ(card->text(), QStringLiteral("55"));
  EXPECT_TRUE(!Main->ZmienioneOdMigawki());
}

// ---- Save as, Save, Open ---------------------------------------------------------

TEST_F(SettingsFile, SaveAsNamesTheFileSavesAndTakesTheSnapshot) {
  EXPECT_FALSE(Okno().AkcjaZapisz->isEnabled());
  EXPECT_EQ(Main->windowTitle(), kTytulAplikacji);
  Main->UstawKonfiguracje(Inna());
  ASSERT_FALSE(!Main->ZmienioneOdMigawki());

  const QString path = Sciezka(QStringLiteral("backup.txt"));
  ZapiszJako(path);
  EXPECT_EQ(Main->PlikZapisu(), path);
  EXPECT_EQ(Main->windowTitle(), Tytul(path));
  EXPECT_TRUE(Okno().AkcjaZapisz->isEnabled());
  EXPECT_TRUE(!Main->ZmienioneOdMigawki());
  TKonfiguracja back = KonfiguracjaStartowa();
  WczytajPlikUstawien(path, back);
  EXPECT_EQ(back, Inna());
}

TEST_F(SettingsFile, SaveAsAddsTheTxtExtensionToANameWithoutOne) {
  ZapiszJako(Sciezka(QStringLiteral("plain")));
  EXPECT_EQ(Main->PlikZapisu(), Sciezka(QStringLiteral("plain.txt")));
  EXPECT_TRUE(QFile::exists(Sciezka(QStringLiteral("plain.txt"))));
  EXPECT_FALSE(QFile::exists(Sciezka(QStringLiteral("plain"))));
}

TEST_F(SettingsFile, CancelledDialogsChangeNothing) {
  Main->UstawKonfiguracje(Inna());
  for (QAction* a : {Okno().AkcjaZapiszJako, Okno().AkcjaOtworz}) {
    SCOPED_TRACE(a->objectName().toStdString());
    NaDialog([](QWidget* d) { d->close(); });
    a->trigger();
    Poczekaj();
    ASSERT_TRUE(DialogiObsluzone());
    EXPECT_TRUE(Main->PlikZapisu().isEmpty());
    EXPECT_EQ(Main->windowTitle(), kTytulAplikacji);
    EXPECT_FALSE(Okno().AkcjaZapisz->isEnabled());
    EXPECT_EQ(Main->Konfiguracja(), Inna());
    EXPECT_FALSE(!Main->ZmienioneOdMigawki());
  }
  EXPECT_TRUE(QDir(dir_.path()).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty());
}

// A file dialog's list of completed names goes with the dialog: answered
// while the list was up, or completed only after it was answered (a path
// typed or pasted and Enter pressed before the folder's names had loaded).
TEST_F(SettingsFile, AFileDialogLeavesNoListOfNamesBehind) {
  const QString path = Sciezka(QStringLiteral("other.txt"));
  ASSERT_TRUE(ZapiszPlikUstawien(path, Inna()));
  Main->show();
  // The dialog's completion of the folder's names starting with "o".
  const auto uzupelnij = [this](QCompleter* c) {
    c->setCompletionPrefix(QDir::toNativeSeparators(dir_.path() + QStringLiteral("/o")));
    if (!QTest::qWaitFor([c] { return c->completionCount() > 0; }, 10000)) return false;
    c->complete();
    return true;
  };
  const auto lista = [](QWidget* d) {
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return edit ? edit->completer() : nullptr;
  };
  for (QAction* a : {Okno().AkcjaOtworz, Okno().AkcjaZapiszJako}) {
    SCOPED_TRACE(a->objectName().toStdString());
    QCompleter* completer = nullptr;
    bool pokazana = false;
    NaDialog([&](QWidget* d) {
      if (auto* fd = qobject_cast<QFileDialog*>(d)) fd->setDirectory(dir_.path());
      completer = lista(d);
      if (completer && uzupelnij(completer)) pokazana = completer->popup()->isVisible();
      WybierzPlik(d, path);
    });
    a->trigger();
    Poczekaj();
    ASSERT_TRUE(DialogiObsluzone());
    ASSERT_NE(completer, nullptr);
    EXPECT_TRUE(pokazana) << "the list was not up while the dialog was";
    QCoreApplication::processEvents();
    EXPECT_FALSE(completer->popup()->isVisible()) << "answered with the list up";
    ASSERT_TRUE(uzupelnij(completer));
    EXPECT_TRUE(QTest::qWaitFor([completer] { return !completer->popup()->isVisible(); }, 2000))
        << "completed after the dialog was answered";
  }
}

TEST_F(SettingsFile, SaveWritesTheCurrentFileAgain) {
  const QString path = Sciezka(QStringLiteral("current.txt"));
  ZapiszJako(path);
  ZmienKarte();
  ASSERT_FALSE(!Main->ZmienioneOdMigawki());
  Okno().AkcjaZapisz->trigger();  // no dialog
  Poczekaj();
  EXPECT_TRUE(!Main->ZmienioneOdMigawki());
  EXPECT_TRUE(testy::CzytajPlik(path).contains(
      "[Lokal2]\r\nKod=2222\r\nKarta0=\r\nKarta1=\r\nKarta2=\r\nKarta3=4711\r\n"));
}

// A save over a file others could read makes it the user's alone and tells
// the user after the save, in a notice that does not hold the window up; the
// next save of the file, now 0600, narrows nothing and says nothing.
TEST_F(SettingsFile, SaveOverAFileOthersCouldReadMakesIt0600AndSaysSoOnce) {
  const QString path = Sciezka(QStringLiteral("shared.txt"));
  testy::PiszPlik(path, "; door 3\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
  auto tryb = [&path] {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 01000000u;
  };
  ZmienKarte();
  QString tekst, nazwa;
  QMessageBox::Icon ikona = QMessageBox::NoIcon;
  NaDialog([path](QWidget* d) { WybierzPlik(d, path); });
  NaDialog([&](QWidget* d) {
    tekst = TekstDialogu(d);
    nazwa = d->objectName();
    if (auto* box = qobject_cast<QMessageBox*>(d)) ikona = box->icon();
    // Saved and in place before the notice is answered.
    EXPECT_EQ(tryb(), 0600u);
    EXPECT_TRUE(testy::CzytajPlik(path).contains("Karta3=4711\r\n"));
    Nacisnij(d, QStringLiteral("OK"));
  });
  Okno().AkcjaZapiszJako->trigger();
  Poczekaj();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_EQ(tekst, Komunikat(kom::PlikZamknietyDlaInnych).replace(QStringLiteral("%s"), path));
  EXPECT_EQ(nazwa, QStringLiteral("PlikZamkniety"));
  EXPECT_EQ(ikona, QMessageBox::Information);
  EXPECT_EQ(tryb(), 0600u);
  EXPECT_FALSE(Main->ZmienioneOdMigawki());
  EXPECT_TRUE(testy::CzytajPlik(path).startsWith("; door 3\r\n"));

  Main->KartaBox(1, 3)->setText(QStringLiteral("4712"));
  Okno().AkcjaZapisz->trigger();
  Dostarcz();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  Poczekaj();
  EXPECT_FALSE(Main->ZmienioneOdMigawki());
  EXPECT_TRUE(testy::CzytajPlik(path).contains("Karta3=4712\r\n"));
  EXPECT_EQ(tryb(), 0600u);
}

TEST_F(SettingsFile, OpenLoadsTheFileAndTakesTheSnapshot) {
  const QString path = Sciezka(QStringLiteral("other.txt"));
  ASSERT_TRUE(ZapiszPlikUstawien(path, Inna()));
  Otworz(path);
  EXPECT_EQ(Main->Konfiguracja(), Inna());
  EXPECT_TRUE(!Main->ZmienioneOdMigawki());
  EXPECT_EQ(Main->PlikZapisu(), path);
  EXPECT_EQ(Main->windowTitle(), Tytul(path));
  EXPECT_TRUE(Okno().AkcjaZapisz->isEnabled());
}

TEST_F(SettingsFile, OpenKeepsWhatAFileDoesNotHold) {
  Main->UstawKonfiguracje(Inna());
  const QString path = Sciezka(QStringLiteral("partial.txt"));
  testy::PiszPlik(path, "[param]\r\ntyp=0\r\nInput=26\r\n[Lokal1]\r\nKod=123\r\nKarta1=\r\nKarta2=12x\r\n");
  QString tekst;
  NaDialog([path](QWidget* d) { WybierzPlik(d, path); });
  NaDialog([&](QWidget* d) {
    tekst = TekstDialogu(d);
    Nacisnij(d, QStringLiteral("OK"));
  });
  Okno().AkcjaOtworz->trigger();
  Poczekaj();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_TRUE(
      tekst.endsWith(QStringLiteral("Param/Input = \"26\"\nLokal1/Kod = \"123\"\nLokal1/Karta2 = \"12x\"")))
      << tekst.toStdString();
  TKonfiguracja expected = Inna();
  expected.Wyjscie = 0;
  expected.Karty[1].clear();
  EXPECT_EQ(Main->Konfiguracja(), expected);
  EXPECT_TRUE(!Main->ZmienioneOdMigawki());
}

// ---- what Open did not take ----------------------------------------------------

// After a load, one notice lists every entry the file holds whose value was
// not taken, in the window's language; entries the file does not hold are not
// named, and the load itself went on value by value.
TEST_F(SettingsFile, OpenNamesEveryEntryItDidNotTakeInTheWindowsLanguage) {
  const QString path = Sciezka(QStringLiteral("edited.txt"));
  testy::PiszPlik(path, "[Lokal1]\r\nKarta2=4242\r\nKarta3=12x\r\n[Param]\r\nOtwieranie=16\r\nNote=mine\r\n");
  for (int jezyk : {0, 1, 2}) {
    SCOPED_TRACE(jezyk);
    Okno().JezykN[static_cast<size_t>(jezyk)]->trigger();
    Main->UstawKonfiguracje(Inna());
    QString tekst, nazwa;
    NaDialog([path](QWidget* d) { WybierzPlik(d, path); });
    NaDialog([&](QWidget* d) {
      tekst = TekstDialogu(d);
      nazwa = d->objectName();
      // The load is done when the notice comes.
      EXPECT_EQ(Main->KartaBox(0, 2)->text(), QStringLiteral("4242"));
      Nacisnij(d, QStringLiteral("OK"));
    });
    Okno().AkcjaOtworz->trigger();
    Poczekaj();
    ASSERT_TRUE(DialogiObsluzone());
    EXPECT_EQ(nazwa, QStringLiteral("NiePrzyjeteWpisy"));
    EXPECT_EQ(tekst, Komunikat(kom::WpisyNiePrzyjete) +
                         QStringLiteral("\n\nParam/Otwieranie = \"16\"\nLokal1/Karta3 = \"12x\""));
    TKonfiguracja expected = Inna();
    expected.Karty[2] = QStringLiteral("4242");
    EXPECT_EQ(Main->Konfiguracja(), expected);  // Karta3 and the opening time kept
    EXPECT_EQ(Main->PlikZapisu(), path);
    EXPECT_TRUE(!Main->ZmienioneOdMigawki());
  }
}

// Values from a file are shown as plain text: what shows nothing is made
// visible, long values are cut, and a long list ends in how many more there are.
TEST_F(SettingsFile, TheNoticeShowsValuesAsPlainTextAndKeepsItsLength) {
  struct Przypadek {
    const char* what;
    QByteArray file;
    QStringList lines;  // the lines after the heading and its blank line
  };
  QByteArray wszystkie = "[Lokal2]\r\n";
  for (int s = 0; s < 10; ++s)
    wszystkie += "Karta" + QByteArray::number(s) + "=x" + QByteArray::number(s) + "\r\n";
  wszystkie += "[Lokal3]\r\n";
  for (int s = 0; s < 10; ++s)
    wszystkie += "Karta" + QByteArray::number(s) + "=y" + QByteArray::number(s) + "\r\n";
  QStringList pierwsze;
  for (int s = 0; s < 10; ++s) pierwsze << QStringLiteral("Lokal2/Karta%1 = \"x%1\"").arg(s);
  for (int s = 0; s < 6; ++s) pierwsze << QStringLiteral("Lokal3/Karta%1 = \"y%1\"").arg(s);
  pierwsze << FormatujKomunikat(Komunikat(kom::IJeszcze), 4);
  const std::vector<Przypadek> cases = {
      {"a terminal's escape sequence and a turned writing direction",
       "[Admin]\r\nKod=\x1B[2J\r\nKarta1=1\xE2\x80\xAE"
       "2\r\n",
       {QStringLiteral("Admin/Kod = \"\\x1B[2J\""), QStringLiteral("Admin/Karta1 = \"1\\u202E2\"")}},
      {"a long value",
       "[Admin]\r\nKarta0=" + QByteArray(100, '7') + "\r\n",
       {QStringLiteral("Admin/Karta0 = \"%1\"").arg(QString(40, QLatin1Char('7')) + QChar(0x2026))}},
      {"twenty refused entries", wszystkie, pierwsze},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Sciezka(QStringLiteral("odd.txt"));
    testy::PiszPlik(path, c.file);
    QString tekst;
    NaDialog([path](QWidget* d) { WybierzPlik(d, path); });
    NaDialog([&](QWidget* d) {
      tekst = TekstDialogu(d);
      Nacisnij(d, QStringLiteral("OK"));
    });
    Okno().AkcjaOtworz->trigger();
    Poczekaj();
    ASSERT_TRUE(DialogiObsluzone());
    EXPECT_EQ(tekst,
              (QStringList{Komunikat(kom::WpisyNiePrzyjete), QString()} + c.lines).join(QLatin1Char('\n')));
  }
}

// A file that holds none of the 49 entries is refused whole with message 176:
// nothing changes, and it does not become the file Save writes to. A file
// with nothing in it is a new settings file, as a missing one is.
TEST_F(SettingsFile, AFileWithNoneOfTheEntriesIsAWrongFileAndNotTheSaveTarget) {
  const QString earlier = Sciezka(QStringLiteral("earlier.txt"));
  ZapiszJako(earlier);
  Main->UstawKonfiguracje(Inna());
  struct Przypadek {
    const char* what;
    QByteArray bytes;
  };
  const std::vector<Przypadek> cases = {
      {"notes", "Shopping list\r\nmilk=2\r\n"},
      {"another program's sections", "[Window]\r\nKod=1234\r\n[Lokal9]\r\nKarta1=5\r\n"},
      {"UTF-16 cut in a character", QByteArray("\xFF\xFE[\x00P", 5)},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Sciezka(QStringLiteral("foreign.txt"));
    testy::PiszPlik(path, c.bytes);
    QString tekst, nazwa;
    NaDialog([path](QWidget* d) { WybierzPlik(d, path); });
    NaDialog([&](QWidget* d) {
      tekst = TekstDialogu(d);
      nazwa = d->objectName();
      Nacisnij(d, QStringLiteral("OK"));
    });
    Okno().AkcjaOtworz->trigger();
    Poczekaj();
    ASSERT_TRUE(DialogiObsluzone());
    EXPECT_EQ(nazwa, QStringLiteral("NiewlasciwyPlik"));
    EXPECT_EQ(tekst, Komunikat(kom::NiewlasciwyPlik) + QLatin1Char('\n') + path);
    EXPECT_EQ(Main->PlikZapisu(), earlier);
    EXPECT_EQ(Main->windowTitle(), Tytul(earlier));
    EXPECT_EQ(Main->Konfiguracja(), Inna());
    EXPECT_FALSE(!Main->ZmienioneOdMigawki());
    EXPECT_EQ(testy::CzytajPlik(path), c.bytes);
  }

  const QString empty = Sciezka(QStringLiteral("empty.txt"));
  testy::PiszPlik(empty, QByteArray());
  Otworz(empty);  // no notice
  EXPECT_EQ(Main->PlikZapisu(), empty);
  EXPECT_EQ(Main->Konfiguracja(), Inna());
}

// ---- the folder the file dialogs start in ---------------------------------------

// Both dialogs start in the folder of the file last opened or saved, also
// after a restart; the first time, a copy that is not installed starts beside
// the program.
TEST_F(SettingsFile, FileDialogsStartInTheFolderLastUsed) {
  const auto folderDialogu = [](QWidget* d) {
    auto* fd = qobject_cast<QFileDialog*>(d);
    return fd ? QDir::cleanPath(fd->directory().absolutePath()) : QString();
  };
  QString folder;
  NaDialog([&](QWidget* d) {
    folder = folderDialogu(d);
    d->close();
  });
  Okno().AkcjaOtworz->trigger();
  Poczekaj();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_EQ(folder, QDir::cleanPath(QCoreApplication::applicationDirPath()));

  // Save as into a new folder; Open with a bare file name finds the file there.
  const QString site = Sciezka(QStringLiteral("site-17"));
  ASSERT_TRUE(QDir().mkpath(site));
  Main->UstawKonfiguracje(Inna());
  ZapiszJako(site + QStringLiteral("/saved.txt"));
  ASSERT_TRUE(ZapiszPlikUstawien(site + QStringLiteral("/other.txt"), KonfiguracjaStartowa()));
  NaDialog([&](QWidget* d) {
    folder = folderDialogu(d);
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("other.txt"));
    for (QAbstractItemView* v : d->findChildren<QAbstractItemView*>())
      if (v->selectionModel()) v->selectionModel()->clearSelection();
    static_cast<QDialog*>(d)->accept();
  });
  Okno().AkcjaOtworz->trigger();
  Poczekaj();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_EQ(folder, site);
  EXPECT_EQ(Main->PlikZapisu(), site + QStringLiteral("/other.txt"));
  EXPECT_EQ(Main->Konfiguracja(), KonfiguracjaStartowa());

  // Kept in the preferences file: the next start's dialogs begin there too.
  const QString next = Sciezka(QStringLiteral("site-18"));
  ASSERT_TRUE(QDir().mkpath(next));
  Otworz(next + QStringLiteral("/new.txt"));  // a new file's folder counts as well
  UtworzOknaPonownie();
  EnableFileMenu();
  for (QAction* a : {Okno().AkcjaZapiszJako, Okno().AkcjaOtworz}) {
    SCOPED_TRACE(a->objectName().toStdString());
    NaDialog([&](QWidget* d) {
      folder = folderDialogu(d);
      d->close();
    });
    a->trigger();
    Poczekaj();
    ASSERT_TRUE(DialogiObsluzone());
    EXPECT_EQ(folder, next);
  }
}

// "Station backups..." starts in the folder of the copies; neither a cancel
// there nor a copy opened from there moves where Open and Save as start.
TEST_F(SettingsFile, StationBackupsStartInTheCopiesAndLeaveTheFolderLastUsed) {
  const QString site = Sciezka(QStringLiteral("site"));
  ASSERT_TRUE(QDir().mkpath(site));
  ZapiszJako(site + QStringLiteral("/building.txt"));
  const QString kopie = QDir::cleanPath(preferences::StationBackupFolder());
  ASSERT_TRUE(QDir().mkpath(kopie));
  const QString kopia = kopie + QStringLiteral("/2026-12-16T12-30-05.txt");
  ASSERT_TRUE(ZapiszPlikUstawien(kopia, Inna()));
  const auto folderDialogu = [](QWidget* d) {
    return QDir::cleanPath(qobject_cast<QFileDialog*>(d)->directory().absolutePath());
  };
  for (bool otworz : {false, true}) {
    SCOPED_TRACE(otworz ? "a copy opened" : "cancelled");
    QString folder;
    NaDialog([&](QWidget* d) {
      folder = folderDialogu(d);
      if (otworz)
        WybierzPlik(d, kopia);
      else
        d->close();
    });
    Okno().AkcjaKopieStacji->trigger();
    Poczekaj();
    ASSERT_TRUE(DialogiObsluzone());
    EXPECT_EQ(folder, kopie);
    for (QAction* a : {Okno().AkcjaOtworz, Okno().AkcjaZapiszJako}) {
      NaDialog([&](QWidget* d) {
        folder = folderDialogu(d);
        d->close();
      });
      a->trigger();
      Poczekaj();
      ASSERT_TRUE(DialogiObsluzone());
      EXPECT_EQ(folder, site) << a->objectName().toStdString();
    }
  }
  // A copy opened is never the file Save writes to; the caption names it.
  EXPECT_TRUE(Main->PlikZapisu().isEmpty());
  EXPECT_EQ(Main->windowTitle(), Tytul(QDir::toNativeSeparators(kopia)));
  EXPECT_EQ(Main->Konfiguracja(), Inna());
}

// What Save writes, Open takes back: a blank code as the station shows it
// ("FFFF"), a card with the top bit set, a card of ten digits.
TEST_F(SettingsFile, OpenTakesBackEveryValueSaveWrites) {
  TKonfiguracja k = Inna();
  k.Kody[1] = QStringLiteral("FFFF");
  k.Karty[0] = QStringLiteral("-2147483648");
  k.Karty[39] = QStringLiteral("1234567890");
  Main->UstawKonfiguracje(k);
  const QString path = Sciezka(QStringLiteral("backup.txt"));
  ZapiszJako(path);
  Main->UstawKonfiguracje(KonfiguracjaStartowa());
  Otworz(path);
  EXPECT_EQ(Main->Konfiguracja(), k);
  EXPECT_EQ(Okno().Edit_kod_lokalu[1]->text(), QStringLiteral("FFFF"));
  EXPECT_EQ(Main->KartaBox(0, 0)->text(), QStringLiteral("-2147483648"));
  EXPECT_TRUE(!Main->ZmienioneOdMigawki());
}

// A device that never ends, a pipe nobody writes to and a file of 2 MiB are
// refused at once, before anything is read: the controls stay as they were.
TEST_F(SettingsFile, OpenRefusesWhatIsNoRegularFileOfAtMostOneMebibyte) {
  Main->UstawKonfiguracje(Inna());
  const QString duzy = Sciezka(QStringLiteral("big.txt"));
  testy::PiszPlik(duzy, "[Param]\r\nTyp=0\r\n" + QByteArray(2 << 20, ';'));
  const QString fifo = Sciezka(QStringLiteral("fifo.txt"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const QString& path : {QStringLiteral("/dev/zero"), fifo, duzy}) {
    SCOPED_TRACE(path.toStdString());
    // Refused as no settings file: "Wrong file", naming it; it does not become current.
    QString tekst;
    NaDialog([path](QWidget* d) { WybierzPlik(d, path); });
    NaDialog([&tekst](QWidget* d) {
      tekst = TekstDialogu(d);
      Nacisnij(d, QStringLiteral("OK"));
    });
    Okno().AkcjaOtworz->trigger();
    Poczekaj();
    ASSERT_TRUE(DialogiObsluzone());
    EXPECT_TRUE(tekst.startsWith(Komunikat(kom::NiewlasciwyPlik))) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(path)) << tekst.toStdString();
    EXPECT_TRUE(Main->PlikZapisu().isEmpty());
    EXPECT_EQ(Main->Konfiguracja(), Inna());
  }
}

TEST_F(SettingsFile, OpeningAMissingFileMakesItCurrentAndSaveCreatesIt) {
  Main->UstawKonfiguracje(Inna());
  const QString path = Sciezka(QStringLiteral("new.txt"));
  Otworz(path);
  EXPECT_EQ(Main->Konfiguracja(), Inna());
  EXPECT_EQ(Main->PlikZapisu(), path);
  EXPECT_EQ(Main->windowTitle(), Tytul(path));
  EXPECT_TRUE(Okno().AkcjaZapisz->isEnabled());
  EXPECT_FALSE(QFile::exists(path));
  Okno().AkcjaZapisz->trigger();
  Poczekaj();
  TKonfiguracja back = KonfiguracjaStartowa();
  WczytajPlikUstawien(path, back);
  EXPECT_EQ(back, Inna());
}

TEST_F(SettingsFile, SaveAsOntoAForeignTextFileKeepsItsLines) {
  const QString path = Sciezka(QStringLiteral("notes.txt"));
  const QByteArray foreign = "Shopping list\r\n[Market]\r\nmilk=2\r\n";
  testy::PiszPlik(path, foreign);
  // The user's alone already, whatever the umask: the save has nothing to tell.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
  ZapiszJako(path);
  const QByteArray bytes = testy::CzytajPlik(path);
  EXPECT_TRUE(bytes.startsWith(foreign + "[Param]\r\nTyp=0\r\n")) << bytes.toStdString();
  EXPECT_EQ(bytes.count('='), 50);
}

TEST_F(SettingsFile, SaveLoadSaveIsByteForByte) {
  const QString a = Sciezka(QStringLiteral("a.txt"));
  const QString b = Sciezka(QStringLiteral("b.txt"));
  Main->UstawKonfiguracje(Inna());
  ZapiszJako(a);
  Main->UstawKonfiguracje(KonfiguracjaStartowa());
  Otworz(a);
  EXPECT_EQ(Main->Konfiguracja(), Inna());
  ZapiszJako(b);
  EXPECT_EQ(Main->PlikZapisu(), b);
  EXPECT_EQ(testy::CzytajPlik(a), testy::CzytajPlik(b));
}

// A save that cannot write keeps the earlier file, shows the error box and
// leaves the configuration counting as changed.
TEST_F(SettingsFile, FailedSaveShowsTheErrorAndKeepsTheOldFile) {
  const QString readOnly = Sciezka(QStringLiteral("ro.txt"));
  testy::PiszPlik(readOnly, "[Param]\r\nTyp=1\r\n");
  QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  const QString noFolder = Sciezka(QStringLiteral("gone/x.txt"));
  // The box says why, under the sentence that names the file.
  const QString why[] = {
      QStringLiteral("The file is read-only."),
      QStringLiteral("The folder %1 does not exist.").arg(Sciezka(QStringLiteral("gone")))};

  for (int i : {0, 1}) {
    const QString path = i == 0 ? readOnly : noFolder;
    SCOPED_TRACE(path.toStdString());
    const QByteArray before = testy::CzytajPlik(path);
    ZmienKarte();
    Main->KartaBox(1, 3)->setText(QStringLiteral("4712"));
    ASSERT_FALSE(!Main->ZmienioneOdMigawki());
    QString errorText, errorCaption;
    NaDialog([path](QWidget* d) { WybierzPlik(d, path); });
    NaDialog([&](QWidget* d) {
      errorText = TekstDialogu(d);
      errorCaption = d->windowTitle();
      Nacisnij(d, QStringLiteral("OK"));
    });
    Okno().AkcjaZapiszJako->trigger();
    Poczekaj();
    ASSERT_TRUE(DialogiObsluzone());
    EXPECT_EQ(errorText, QStringLiteral("Unable to write to %1.\n%2").arg(path, why[i]));
    EXPECT_EQ(errorCaption, kTytulAplikacji);
    EXPECT_EQ(testy::CzytajPlik(path), before);
    EXPECT_FALSE(!Main->ZmienioneOdMigawki());
    EXPECT_EQ(Main->PlikZapisu(), path);  // the name is current all the same
    EXPECT_EQ(Main->windowTitle(), Tytul(path));
  }
  EXPECT_FALSE(QDir(Sciezka(QStringLiteral("gone"))).exists());
}

// ---- closing ---------------------------------------------------------------------

TEST_F(SettingsFile, UnchangedConfigurationClosesWithoutAQuestion) {
  struct Przypadek {
    const char* what;
    std::function<void(SettingsFile*)> before;
  };
  const std::vector<Przypadek> cases = {
      {"right after start", [](SettingsFile*) {}},
      {"after a save",
       [](SettingsFile* t) {
         t->ZmienKarte();
         t->ZapiszJako(t->Sciezka(QStringLiteral("saved.txt")));
       }},
      {"after a load",
       [](SettingsFile* t) {
         const QString p = t->Sciezka(QStringLiteral("load.txt"));
         ASSERT_TRUE(ZapiszPlikUstawien(p, Inna()));
         t->Otworz(p);
       }},
      {"after putting a change back by hand",
       [](SettingsFile* t) {
         t->ZmienKarte();
         Main->KartaBox(1, 3)->setText(QString());
       }},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.what);
    UtworzOknaPonownie();
    EnableFileMenu();
    c.before(this);
    std::vector<QString> asked;
    EXPECT_TRUE(Zamknij(kOdpowiedzNie, &asked));
    EXPECT_TRUE(asked.empty());
  }
}

TEST_F(SettingsFile, ChangedConfigurationAsksAndCancelKeepsTheWindow) {
  ZmienKarte();
  for (const char* button : {"Cancel", "<close box>"}) {
    SCOPED_TRACE(button);
    QString caption;
    NaDialog([&](QWidget* d) {
      EXPECT_EQ(TekstDialogu(d), Komunikat(kom::UstawieniaZmienilySie));
      caption = d->windowTitle();
      if (QString::fromLatin1(button) == QLatin1String("Cancel"))
        Nacisnij(d, QStringLiteral("Cancel"));
      else
        d->close();
    });
    EXPECT_FALSE(Main->close());
    ASSERT_TRUE(DialogiObsluzone());
    EXPECT_EQ(caption, Komunikat(kom::WyjscieZProgramu));
    EXPECT_EQ(Main->KartaBox(1, 3)->text(), QStringLiteral("4711"));
  }
}

TEST_F(SettingsFile, CloseQuestionYesSavesOrClosesAndNoCloses) {
  struct Przypadek {
    const char* what;
    QString button;  // answer to the question
    QString file;    // answer to the file dialog ("" cancels it)
    bool closes;
    bool written;
  };
  const QString dest = Sciezka(QStringLiteral("on_close.txt"));
  const std::vector<Przypadek> cases = {
      {"No", QStringLiteral("No"), QString(), true, false},
      {"Yes, then a file", QStringLiteral("Yes"), dest, true, true},
      {"Yes, then the dialog cancelled", QStringLiteral("Yes"), QString(), true, false},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(dest);
    UtworzOknaPonownie();
    EnableFileMenu();
    ZmienKarte();
    std::vector<QString> asked;
    const QString button = c.button, file = c.file;
    EXPECT_EQ(
        Zamknij([button, file](
                    const QString& text) { return text == QLatin1String("<file dialog>") ? file : button; },
                &asked),
        c.closes);
    std::vector<QString> expected{Komunikat(kom::UstawieniaZmienilySie)};
    if (c.button == QLatin1String("Yes")) expected.push_back(QStringLiteral("<file dialog>"));
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(QFile::exists(dest), c.written);
    if (c.written) {
      TKonfiguracja back = KonfiguracjaStartowa();
      WczytajPlikUstawien(dest, back);
      EXPECT_EQ(back.Karty[13], QStringLiteral("4711"));
    }
  }
}

TEST_F(SettingsFile, CloseQuestionYesWithAFailingSaveKeepsTheWindow) {
  ZmienKarte();
  std::vector<QString> asked;
  const QString bad = Sciezka(QStringLiteral("missing/folder.txt"));
  EXPECT_FALSE(Zamknij(
      [bad](const QString& text) {
        if (text == QLatin1String("<file dialog>")) return bad;
        return text == Komunikat(kom::UstawieniaZmienilySie) ? QStringLiteral("Yes") : QStringLiteral("OK");
      },
      &asked));
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2], QStringLiteral("Unable to write to %1.\nThe folder %2 does not exist.")
                          .arg(bad, Sciezka(QStringLiteral("missing"))));
  EXPECT_TRUE(Main->ZmienioneOdMigawki());
}

// With a station connected and the configuration edited since the station last
// held it, the first question offers to send the changes.
TEST_F(SettingsFile, ConnectedAndEditedAsksToSendFirst) {
  struct Przypadek {
    const char* what;
    QString answer130;
    bool closes;
    bool asks203;
  };
  const std::vector<Przypadek> cases = {
      {"Cancel stays and skips the copy question", QStringLiteral("Cancel"), false, false},
      {"No goes on to the copy question", QStringLiteral("No"), true, true},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.what);
    UtworzOknaPonownie();
    Tyknij();
    OdczytajStacje();
    ZmienKarte();
    std::vector<QString> asked;
    const QString a130 = c.answer130;
    EXPECT_EQ(Zamknij(
                  [a130](const QString& text) {
                    return text == Komunikat(kom::CzyPrzeslacZmiany) ? a130 : QStringLiteral("No");
                  },
                  &asked),
              c.closes);
    std::vector<QString> expected{Komunikat(kom::CzyPrzeslacZmiany)};
    if (c.asks203) expected.push_back(Komunikat(kom::UstawieniaZmienilySie));
    EXPECT_EQ(asked, expected);
    EXPECT_NE(Main->Sterownik().StanStacji(), std::optional<TKonfiguracja>(Main->Konfiguracja()));
  }
}

TEST_F(SettingsFile, SendQuestionOnlyWhenConnectedAndEditedSinceTheStation) {
  struct Przypadek {
    const char* what;
    bool connected;
    bool stationKnown;
    bool editedSince;
  };
  const std::vector<Przypadek> cases = {
      {"not connected", false, true, true},
      {"no exchange with the station yet", true, false, true},
      {"station holds what the window shows", true, true, false},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.what);
    UtworzOknaPonownie();
    panel_->Plugged = true;
    if (c.connected) Tyknij();
    if (c.stationKnown) {
      // Without an edit since, the station already holds the card the edit puts in.
      if (!c.editedSince) KartaWStacji(1, 3, QStringLiteral("4711"));
      OdczytajStacje();
    }
    if (!c.connected) {
      // The cable pulled after the read: the next tick finds no station.
      panel_->Plugged = false;
      Tyknij();
    }
    ZmienKarte();  // differs from the snapshot: the copy question comes
    std::vector<QString> asked;
    EXPECT_TRUE(Zamknij(kOdpowiedzNie, &asked));
    EXPECT_EQ(asked, std::vector<QString>{Komunikat(kom::UstawieniaZmienilySie)});
    const std::optional<TKonfiguracja>& stacja = Main->Sterownik().StanStacji();
    EXPECT_EQ(stacja.has_value() && *stacja != Main->Konfiguracja(), c.stationKnown && c.editedSince);
  }
}

TEST_F(SettingsFile, SendQuestionYesRunsTheWriteThenAsksForACopy) {
  Tyknij();
  OdczytajStacje();
  ZmienKarte();
  ASSERT_NE(CardBytesToText(&panel_->Station.Memory[0x30 + 4 * 13]), QStringLiteral("4711"));
  std::vector<QString> asked;
  // Yes to sending and to the write's confirmation; No to the station's offer
  // of a copy and to the close's own copy question.
  EXPECT_TRUE(Zamknij(
      [](const QString& text) {
        return text == Komunikat(kom::CzyPrzeslacZmiany) || text == Komunikat(kom::UstawieniaZostanaNadpisane)
                   ? QStringLiteral("Yes")
                   : QStringLiteral("No");
      },
      &asked));
  const std::vector<QString> expected{
      Komunikat(kom::CzyPrzeslacZmiany), Komunikat(kom::UstawieniaZostanaNadpisane),
      Komunikat(kom::ZapisPoprawnyZapiszKopie), Komunikat(kom::UstawieniaZmienilySie)};
  EXPECT_EQ(asked, expected);
  // The write ran: the station holds the edited card.
  EXPECT_EQ(CardBytesToText(&panel_->Station.Memory[0x30 + 4 * 13]), QStringLiteral("4711"));
}

TEST_F(SettingsFile, ACloseAskedForDuringAReadComesAfterTheReadsOutcome) {
  Tyknij();
  std::vector<QString> asked;
  for (const char* answer : {"OK", "No"}) {
    NaDialog([&asked, answer](QWidget* d) {
      asked.push_back(TekstDialogu(d));
      Nacisnij(d, QString::fromLatin1(answer));
    });
  }
  Wstrzymaj();
  Okno().ButtonOdczyt->click();
  ASSERT_TRUE(Zatrzymane());
  // While the read is on the line the window stays and asks nothing.
  EXPECT_FALSE(Main->close());
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(!Main->Sterownik().Zatrzymany());
  Pusc();
  ASSERT_TRUE(QTest::qWaitFor([] { return Main->Sterownik().Zatrzymany(); }, 20000));
  // The read's outcome first, then the close question (the read changed the boxes).
  const std::vector<QString> expected{Komunikat(kom::OdczytPoprawny), Komunikat(kom::UstawieniaZmienilySie)};
  EXPECT_EQ(asked, expected);
}

// The whole road: read from the station, edit, close; the send question writes
// the edit to the station, whose own offer of a copy saves it, so the copy
// question no longer comes.
TEST_F(SettingsFile, ReadEditCloseSendsTheEditAndSavesACopy) {
  Tyknij();
  NaDialog([](QWidget* d) { Nacisnij(d, QStringLiteral("OK")); });
  Okno().ButtonOdczyt->click();
  CzekajNaWymiane();
  ASSERT_TRUE(DialogiObsluzone());
  ASSERT_TRUE(Main->Sterownik().StanStacji().has_value());

  Main->KartaBox(2, 5)->setText(QStringLiteral("424242"));
  const QString copy = Sciezka(QStringLiteral("copy.txt"));
  std::vector<QString> asked;
  EXPECT_TRUE(Zamknij(
      [copy](const QString& text) {
        return text == QLatin1String("<file dialog>") ? copy : QStringLiteral("Yes");
      },
      &asked));
  const std::vector<QString> expected{
      Komunikat(kom::CzyPrzeslacZmiany), Komunikat(kom::UstawieniaZostanaNadpisane),
      Komunikat(kom::ZapisPoprawnyZapiszKopie), QStringLiteral("<file dialog>")};
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(CardBytesToText(&panel_->Station.Memory[0x30 + 4 * 25]), QStringLiteral("424242"));
  TKonfiguracja back = KonfiguracjaStartowa();
  WczytajPlikUstawien(copy, back);
  EXPECT_EQ(back.Karty[25], QStringLiteral("424242"));
}

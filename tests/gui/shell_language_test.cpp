// The language and the preferences file: what start-up reads and writes back,
// the language menu, and the captions of the main window in every language.
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>

#include "app/radio_group.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"
#include "tests/ini/qt_print.h"

namespace {

using TJezyk = TOknoTest;

// Opens without the Text flag, so the \r\n line ends come through unchanged and whole files can be
// compared byte for byte. A file that cannot be opened gives the same empty array as an empty
// file; a test that cares about the difference has to check existence itself.
QByteArray Zawartosc(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

// Returns the index of the one checked entry, -1 when none is checked and -2 when there are
// several. Comparing the result with a language number therefore proves both that its entry is
// checked and that no other is.
int ZaznaczonyJezyk() {
  int checked = -1;
  for (int k = 0; k < 6; ++k) {
    if (Okno().JezykN[static_cast<size_t>(k)]->isChecked()) {
      if (checked != -1) return -2;  // more than one
      checked = k;
    }
  }
  return checked;
}

// Every caption the window shows, to compare two moments.
QStringList WszystkieNapisy() {
  // The lists compare equal only if the texts and their order agree, so both snapshots must come
  // from the same window. The object name in front of each text shows in a failure which control
  // changed.
  QStringList out;
  for (QAction* a : Main->findChildren<QAction*>()) out << a->objectName() + "=" + a->text();
  for (QGroupBox* g : Main->findChildren<QGroupBox*>()) out << g->objectName() + "=" + g->title();
  // QAbstractButton is the common base of push buttons, radio buttons and check boxes, so one
  // search finds all three kinds.
  for (QAbstractButton* b : Main->findChildren<QAbstractButton*>()) out << b->objectName() + "=" + b->text();
  for (QLabel* l : Main->findChildren<QLabel*>()) out << l->objectName() + "=" + l->text();
  // Tab captions belong to the tab widget and are read by index. The count includes hidden pages,
  // so the memory page is covered even while it is not shown.
  for (int i = 0; i < Okno().ZakladkiOkna->count(); ++i) out << Okno().ZakladkiOkna->tabText(i);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// preferences at start-up

TEST_F(TJezyk, FirstStartWithoutAFileIsEnglishWithHiddenEntriesAndWritesTheFile) {
  // remove() returns false when there was no file to delete, which is just as good a starting
  // point here; only a file that is still present stops the test.
  ASSERT_TRUE(QFile::remove(iniPath_) || !QFile::exists(iniPath_));
  UtworzOknaPonownie();
  EXPECT_EQ(Nr_Jezyka, 1);
  EXPECT_EQ(ZaznaczonyJezyk(), 1);
  EXPECT_EQ(Okno().MenuPlik->title(), QStringLiteral("File"));
  // Page 1 and language entry 3 are the two hidden parts. The flags memstate and testlang reveal
  // them, and without a file both count as off.
  EXPECT_FALSE(Okno().ZakladkiOkna->isTabVisible(1));
  EXPECT_FALSE(Okno().JezykN[3]->isVisible());
  ASSERT_TRUE(QFile::exists(iniPath_));
  const QByteArray text = Zawartosc(iniPath_);
  EXPECT_TRUE(text.startsWith("[Ves-Pro]")) << text.toStdString();
  EXPECT_TRUE(text.contains("Jezyk=1")) << text.toStdString();
}

// Each row is one complete preferences file with the state the window must reach from it. The rows
// are independent, because the file is written anew and the windows are built again for each.
TEST_F(TJezyk, StartUpReadsTheLanguageAndTheTwoFlags) {
  struct Przypadek {
    const char* file;  // the whole preferences file
    int language;
    // The text expected under Jezyk after start-up, in plain decimal. It can differ from what was
    // read: 0x2 comes back as 2, and 7 comes back as 1.
    const char* writtenBack;
    bool memoryTab;
    bool testEntry;
  };
  // Values may be decimal, or hexadecimal with 0x or $. A language that is missing, not a number
  // or out of range, such as 7 or -1, becomes 1. A flag is on for a nonzero number, so
  // memstate=0x10 (16) shows the tab, while abc, yes and an empty value leave it off. Section and
  // key names match in either case, spaces around key and value are ignored, and keys under
  // another section do not count.
  const Przypadek rows[] = {
      {"[Ves-Pro]\r\nJezyk=0\r\n", 0, "0", false, false},
      {"[Ves-Pro]\r\nJezyk=2\r\nmemstate=1\r\ntestlang=1\r\n", 2, "2", true, true},
      {"[Ves-Pro]\r\nmemstate=1\r\ntestlang=0\r\n", 1, "1", true, false},
      {"[Ves-Pro]\r\nmemstate=0\r\ntestlang=1\r\n", 1, "1", false, true},
      {"[Ves-Pro]\r\nmemstate=abc\r\ntestlang=yes\r\n", 1, "1", false, false},
      {"[Ves-Pro]\r\nmemstate=0x10\r\ntestlang=$1\r\n", 1, "1", true, true},
      {"[Ves-Pro]\r\nmemstate=\r\n", 1, "1", false, false},
      {"[Ves-Pro]\r\nJezyk=7\r\n", 1, "1", false, false},
      {"[Ves-Pro]\r\nJezyk=-1\r\n", 1, "1", false, false},
      {"[Ves-Pro]\r\nJezyk=abc\r\n", 1, "1", false, false},
      {"[Ves-Pro]\r\nJezyk=0x2\r\n", 2, "2", false, false},
      {"[Ves-Pro]\r\nJezyk=$2\r\n", 2, "2", false, false},
      {"[Ves-Pro]\r\nJezyk=4\r\n", 4, "4", false, false},
      {"[Ves-Pro]\r\nJezyk=5\r\n", 5, "5", false, false},
      {"[ves-pro]\r\n  JEZYK = 0 \r\n", 0, "0", false, false},
      {"[Other]\r\nJezyk=2\r\nmemstate=1\r\n", 1, "1", false, false},
  };
  for (const Przypadek& r : rows) {
    SCOPED_TRACE(r.file);
    // The file has to be in place before the windows are built, since start-up is the moment it is
    // read.
    ZapiszPreferencje(QString::fromLatin1(r.file));
    UtworzOknaPonownie();
    EXPECT_EQ(Nr_Jezyka, r.language);
    EXPECT_EQ(ZaznaczonyJezyk(), r.language);
    // The expected title comes from the catalogue, so the same check also serves languages 4 and
    // 5, whatever text they have for this message.
    EXPECT_EQ(Okno().MenuPlik->title(), Komunikat(kom::Plik, r.language));
    EXPECT_EQ(preferences::ReadString(QStringLiteral("Jezyk"), QString()),
              QString::fromLatin1(r.writtenBack));
    EXPECT_EQ(Okno().ZakladkiOkna->isTabVisible(1), r.memoryTab);
    EXPECT_EQ(Okno().JezykN[3]->isVisible(), r.testEntry);
    // Czech and Slovak stay hidden whatever the file says.
    EXPECT_FALSE(Okno().JezykN[4]->isVisible());
    EXPECT_FALSE(Okno().JezykN[5]->isVisible());
  }
}

TEST_F(TJezyk, StartUpKeepsEverythingElseInTheFile) {
  // Jezyk=0x0 is read as 0 but is not spelled the way start-up writes it, which forces a write.
  // The surroundings hold what a careless rewrite would lose: a comment, another section, spaces
  // around a value, a trailing remark, a blank line and a line that is not a key.
  const QByteArray before =
      "; installer's notes\r\n[Other]\r\nkey = value ; "
      "kept\r\n\r\n[Ves-Pro]\r\nport=/dev/ttyUSB3\r\nJezyk=0x0\r\n"
      "unknown line\r\n";
  ZapiszPreferencje(QString::fromLatin1(before));
  UtworzOknaPonownie();
  EXPECT_EQ(Nr_Jezyka, 0);
  // The expected file is the old one with a single value respelled, so a change to any other byte,
  // line ends included, fails the test.
  QByteArray expected = before;
  expected.replace("Jezyk=0x0", "Jezyk=0");
  EXPECT_EQ(Zawartosc(iniPath_), expected);
}

// A file that already holds the language as start-up would write it is left
// alone: not replaced by a new file (a write replaces the file: a new inode).
TEST_F(TJezyk, StartUpReplacesTheFileOnlyWhenItDoesNotHoldTheLanguageAsWritten) {
  // Gives the inode number of the preferences file, or 0 when stat fails. The assertion on the
  // first reading keeps a missing file from passing as an unchanged one.
  auto wezel = [this] {
    struct stat st {};
    return ::stat(iniPath_.toLocal8Bit().constData(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  struct Przypadek {
    const char* file;
    bool replaced;
  };
  // The decision depends on the text, not on the number it stands for: 02 means 2 but is spelled
  // differently, so the file is replaced. 9 is out of range and becomes 1, and the last row has no
  // language at all, so these two are written as well.
  const Przypadek rows[] = {
      {"[Ves-Pro]\r\nJezyk=2\r\n", false},   {"[Ves-Pro]\r\nmemstate=1\r\nJezyk=1\r\n", false},
      {"[Ves-Pro]\r\nJezyk=02\r\n", true},   {"[Ves-Pro]\r\nJezyk=9\r\n", true},
      {"[Ves-Pro]\r\nmemstate=1\r\n", true},
  };
  for (const Przypadek& r : rows) {
    SCOPED_TRACE(r.file);
    ZapiszPreferencje(QString::fromLatin1(r.file));
    // Taken after the test has written its own file and before start-up runs, so a difference can
    // come only from start-up.
    const ino_t przed = wezel();
    ASSERT_NE(przed, ino_t{0});
    UtworzOknaPonownie();
    EXPECT_EQ(wezel() != przed, r.replaced);
    EXPECT_EQ(preferences::ReadString(QStringLiteral("Jezyk"), QString()), QString::number(Nr_Jezyka));
  }
}

// Language 4 can be set from the file although its menu entry is hidden. Messages without a text
// in that language appear as a question mark and the message number.
TEST_F(TJezyk, CzechFromTheFileShowsPlaceholdersAndTheVisibleEntriesStillSwitch) {
  ZapiszPreferencje(QStringLiteral("[Ves-Pro]\r\nJezyk=4\r\n"));
  UtworzOknaPonownie();
  EXPECT_EQ(Nr_Jezyka, 4);
  EXPECT_TRUE(Okno().JezykN[4]->isChecked());
  EXPECT_FALSE(Okno().JezykN[4]->isVisible());
  EXPECT_EQ(Okno().MenuPlik->title(), QStringLiteral("?0"));
  // Language entry k shows message 21 + k, so entry 1 reads ?22, entry 2 reads ?23 and entry 0
  // reads ?21.
  EXPECT_EQ(Okno().JezykN[1]->text(), QStringLiteral("?22"));
  EXPECT_EQ(Okno().JezykN[2]->text(), QStringLiteral("?23"));
  EXPECT_EQ(Okno().JezykN[0]->text(), QStringLiteral("?21"));
  EXPECT_EQ(Okno().LabelPolacz->text(), QStringLiteral("?30"));

  Okno().JezykN[2]->trigger();
  EXPECT_EQ(Nr_Jezyka, 2);
  EXPECT_EQ(ZaznaczonyJezyk(), 2);
  EXPECT_EQ(Okno().MenuPlik->title(), QStringLiteral("Datei"));
  EXPECT_EQ(preferences::ReadString(QStringLiteral("Jezyk"), QString()), QStringLiteral("2"));
}

TEST_F(TJezyk, AnUnwritableFileIsReportedByNameAndStartUpGoesOn) {
  // A folder that does not exist, a folder where the file should be, a file
  // where the folder should be, a folder that cannot be made because a file
  // stands in its path.
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("in-the-way/vestino-pro.ini")));
  // Opening for writing creates an empty ordinary file. Used as a folder in the paths below, it
  // makes them impossible to create.
  QFile plain(dir_.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  // The first path is expected to fail too, although its folder could be made: start-up reports a
  // missing folder and does not create it.
  const QString paths[] = {
      dir_.filePath(QStringLiteral("missing/vestino-pro.ini")),
      dir_.filePath(QStringLiteral("in-the-way/vestino-pro.ini")),
      dir_.filePath(QStringLiteral("plain/vestino-pro.ini")),
      dir_.filePath(QStringLiteral("plain/missing/vestino-pro.ini")),
  };
  for (const QString& path : paths) {
    SCOPED_TRACE(path.toStdString());
    preferences::SetPathOverride(path);
    QString title, text, name;
    // The handler is set up before the window exists because the box appears while the constructor
    // is still running. It copies the name, title and text first and presses OK last, as the
    // dialog may not outlive the press.
    NaDialog([&](QWidget* d) {
      name = d->objectName();
      title = d->windowTitle();
      text = TekstDialogu(d);
      Nacisnij(d, QStringLiteral("OK"));
    });
    // This window is local to the loop and ends with each pass, so each path gets a start-up of
    // its own. The checks reach its controls through TDostepDoOkna(&okno) and not through Okno().
    TMain okno;  // runs the start-up sequence; the box answers inside it
    EXPECT_TRUE(DialogiObsluzone());
    EXPECT_EQ(name, QStringLiteral("ErrorBox"));
    EXPECT_EQ(title, QStringLiteral("Vestino PRO v1.0"));
    EXPECT_TRUE(text.contains(path)) << text.toStdString();
    // Everything after the failed write still happened.
    EXPECT_EQ(Nr_Jezyka, 1);
    EXPECT_EQ(TDostepDoOkna(&okno).MenuPlik->title(), QStringLiteral("File"));
    EXPECT_EQ(TDostepDoOkna(&okno).LabelPolacz->text(), QStringLiteral("No connection with panel!"));
    EXPECT_FALSE(okno.Sterownik().Zatrzymany());
    EXPECT_TRUE(TDostepDoOkna(&okno).TimerCheck->isActive());
  }
}

// The window has already started with a good file, and the path is changed only afterwards. The
// failing write is therefore the one made by the menu choice, not the one at start-up.
TEST_F(TJezyk, AnUnwritableFileOnAMenuChoiceKeepsTheNewLanguage) {
  const QByteArray before = Zawartosc(iniPath_);
  ASSERT_TRUE(before.contains("Jezyk=1"));
  QFile plain(dir_.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  const QString missing = dir_.filePath(QStringLiteral("plain/gone/vestino-pro.ini"));
  preferences::SetPathOverride(missing);
  QString text;
  NaDialog([&](QWidget* d) {
    text = TekstDialogu(d);
    Nacisnij(d, QStringLiteral("OK"));
  });
  Okno().JezykN[2]->trigger();
  EXPECT_TRUE(DialogiObsluzone());
  EXPECT_TRUE(text.contains(missing)) << text.toStdString();
  EXPECT_EQ(Nr_Jezyka, 2);
  EXPECT_EQ(ZaznaczonyJezyk(), 2);
  EXPECT_EQ(Okno().MenuPlik->title(), QStringLiteral("Datei"));
  // The file at the former path still says Jezyk=1 while the program runs in language 2: the
  // failed write did not fall back to the old place.
  EXPECT_EQ(Zawartosc(iniPath_), before);
}

// ---------------------------------------------------------------------------
// the language menu and the captions

namespace {

// Ties one caption on the window to the message it should show. One table serves all languages,
// since the expected text is worked out separately for each language.
struct Napis {
  const char* what;
  // A function rather than a stored text, so the caption is read from the control at the time of
  // the check, after the language has changed.
  std::function<QString()> get;
  int message;
  // How the caption is made from the message: unchanged, with a space on each side, or with the
  // number 1, 2 or 3 filled in. Plain is the default, which lets most rows leave this out.
  enum { Plain, Framed, Apartment1, Apartment2, Apartment3 } form = Plain;
};

// A new translated caption needs a row here to be checked in all six languages. The number in each
// row is the message number in the catalogue.
std::vector<Napis> TablicaNapisow() {
  std::vector<Napis> t = {
      {"MenuPlik", [] { return Okno().MenuPlik->title(); }, 0},
      {"AkcjaOtworz", [] { return Okno().AkcjaOtworz->text(); }, 1},
      {"AkcjaZapisz", [] { return Okno().AkcjaZapisz->text(); }, 3},
      {"AkcjaZapiszJako", [] { return Okno().AkcjaZapiszJako->text(); }, 4},
      {"AkcjaZamknij", [] { return Okno().AkcjaZamknij->text(); }, 5},
      {"StronaUstawien", [] { return Okno().ZakladkiOkna->tabText(0); }, 15},
      {"StronaPamieci", [] { return Okno().ZakladkiOkna->tabText(1); }, 16},
      {"MenuTest", [] { return Okno().MenuTest->title(); }, 17},
      {"Jezyk", [] { return Okno().Jezyk->title(); }, 20},
      {"AkcjaOUsb", [] { return Okno().AkcjaOUsb->text(); }, 27},
      {"AkcjaONas", [] { return Okno().AkcjaONas->text(); }, 29},
      {"AkcjaSprawdzWersje", [] { return Okno().AkcjaSprawdzWersje->text(); }, 18},
      {"GroupBoxStanPolaczenia", [] { return Okno().GroupBoxStanPolaczenia->title(); }, 32},
      {"PanelButtons", [] { return Okno().PanelButtons->title(); }, 47, Napis::Framed},
      {"Modul_KRD", [] { return Okno().Modul_KRD->title(); }, 35},
      {"ButtonOdczyt", [] { return Okno().ButtonOdczyt->text(); }, 36},
      {"ButtonZapis", [] { return Okno().ButtonZapis->text(); }, 37},
      {"EZ_TR", [] { return Okno().RadioGroup_Wyjscie_EZ_TR->title(); }, 38},
      {"EZ_TR 0", [] { return Okno().RadioGroup_Wyjscie_EZ_TR->Item(0)->text(); }, 39},
      {"EZ_TR 1", [] { return Okno().RadioGroup_Wyjscie_EZ_TR->Item(1)->text(); }, 40},
      {"EZ_PK", [] { return Okno().RadioGroup_Wyjscie_EZ_PK->title(); }, 41},
      {"EZ_PK 0", [] { return Okno().RadioGroup_Wyjscie_EZ_PK->Item(0)->text(); }, 42},
      {"EZ_PK 1", [] { return Okno().RadioGroup_Wyjscie_EZ_PK->Item(1)->text(); }, 43},
      {"Lokalu1", [] { return Okno().GroupBox_Ustawienia[0]->title(); }, 44, Napis::Apartment1},
      {"Lokalu2", [] { return Okno().GroupBox_Ustawienia[1]->title(); }, 44, Napis::Apartment2},
      {"Lokalu3", [] { return Okno().GroupBox_Ustawienia[2]->title(); }, 44, Napis::Apartment3},
      {"Administratora", [] { return Okno().GroupBox_Ustawienia[3]->title(); }, 46},
      {"Button_zmien_haslo", [] { return Okno().Button_zmien_haslo->text(); }, 153},
      {"Label_haslo", [] { return Okno().Label_haslo->text(); }, 156},
      {"GroupBoxUstawieniaDodatkowe", [] { return Okno().GroupBoxUstawieniaDodatkowe->title(); }, 50},
      {"LabelOtwieranie", [] { return Okno().LabelOtwieranie->text(); }, 52},
      {"LabelOpoznienie", [] { return Okno().LabelOpoznienie->text(); }, 53},
      {"CheckBoxBlokada", [] { return Okno().CheckBoxBlokada->text(); }, 54},
      {"ButtonDodaj", [] { return Okno().ButtonDodaj->text(); }, 79},
      {"ButtonKasuj", [] { return Okno().ButtonKasuj->text(); }, 80},
      {"LabelPolacz", [] { return Okno().LabelPolacz->text(); }, 30},
  };
  // k is captured by value because the functions run long after this loop has ended; a reference
  // would dangle. The messages run from 21 for entry 0 to 26 for entry 5.
  for (int k = 0; k < 6; ++k)
    t.push_back({"Jezyk entry", [k] { return Okno().JezykN[static_cast<size_t>(k)]->text(); }, 21 + k});
  // The four card groups expect the same two messages, 47 with a space on each side and 48
  // unchanged. Their rows also share a name, so a failure message does not tell which group was
  // wrong.
  for (int o = 0; o < 4; ++o) {
    t.push_back({"Radio_group_Karty",
                 [o] { return Okno().Radio_group_Karty[static_cast<size_t>(o)]->title(); }, 47,
                 Napis::Framed});
    t.push_back({"LabelKodu", [o] { return Okno().LabelKodu[static_cast<size_t>(o)]->text(); }, 48});
  }
  return t;
}

// Works out the caption from the catalogue. Message 47 in English is Cards, and Framed makes it "
// Cards "; message 44 with Apartment2 gives " Button 2 Settings ". The placeholder ?44 has no
// place for a number and stays as it is.
QString Oczekiwany(const Napis& n, int language) {
  const QString text = Komunikat(n.message, language);
  switch (n.form) {
    case Napis::Framed: return QLatin1Char(' ') + text + QLatin1Char(' ');
    case Napis::Apartment1: return FormatujKomunikat(text, 1);
    case Napis::Apartment2: return FormatujKomunikat(text, 2);
    case Napis::Apartment3: return FormatujKomunikat(text, 3);
    case Napis::Plain: break;
  }
  return text;
}

}  // namespace

TEST_F(TJezyk, EachLanguageEntrySetsEveryCaptionChecksItselfAndIsWrittenDown) {
  const std::vector<Napis> table = TablicaNapisow();
  // A few captions as the user reads them, independent of the catalogue lookup.
  struct Wzor {
    QString plik, lokal2, karty, przycisk1, wpisTest;
  };
  // Indexed by language number. The placeholder is chosen for each message, not for a whole
  // language: language 5 has its own word for the File menu but still shows ?44 and ?36. The
  // German button text is taken from the catalogue, so that one cell is not an independent check.
  const Wzor wzory[6] = {
      {"Plik", " Ustawienia Lokalu 2 ", " Karty ", "Odczyt ustawień", "Test"},
      {"File", " Button 2 Settings ", " Cards ", "Read settings", "Test"},
      {"Datei", " Tastenbelegung 2 ", " RFID Transponder ", Komunikat(kom::OdczytUstawien, 2), "Test"},
      {"?0", "?44", " ?47 ", "?36", "Test"},
      {"?0", "?44", " ?47 ", "?36", "?24"},
      {"Súbor", "?44", " ?47 ", "?36", "Rusky"},
  };
  // Language 1 comes last, so it is entered from another language and its captions really have to
  // be set again. The fixed texts below are then checked after all six languages have been through
  // the window.
  for (int k : {0, 2, 3, 4, 5, 1}) {
    SCOPED_TRACE(k);
    Okno().JezykN[static_cast<size_t>(k)]->trigger();
    EXPECT_EQ(Nr_Jezyka, k);
    EXPECT_EQ(ZaznaczonyJezyk(), k);
    EXPECT_EQ(preferences::ReadString(QStringLiteral("Jezyk"), QString()), QString::number(k));
    for (const Napis& n : table) EXPECT_EQ(n.get(), Oczekiwany(n, k)) << n.what;
    const Wzor& w = wzory[k];
    EXPECT_EQ(Okno().MenuPlik->title(), w.plik);
    EXPECT_EQ(Okno().GroupBox_Ustawienia[1]->title(), w.lokal2);
    EXPECT_EQ(Okno().PanelButtons->title(), w.karty);
    EXPECT_EQ(Okno().Radio_group_Karty[3]->title(), w.karty);
    EXPECT_EQ(Okno().ButtonOdczyt->text(), w.przycisk1);
    EXPECT_EQ(Okno().JezykN[3]->text(), w.wpisTest);
    // Needed for German, where the expected text comes from the same catalogue: an empty message
    // there would match itself in the comparisons above.
    EXPECT_NE(Okno().ButtonOdczyt->text(), QString());
  }
  // Catches a German text that is merely the English one, which the catalogue comparison in the
  // loop could not notice.
  EXPECT_NE(Komunikat(kom::OdczytUstawien, 2),
            Komunikat(kom::OdczytUstawien, 1));  // German is a language of its own
  // Fixed texts stay as they are in every language.
  EXPECT_EQ(Main->windowTitle(), QStringLiteral("Vestino PRO v1.0"));
  EXPECT_EQ(Okno().MenuInfo->title(), QStringLiteral("Info"));
  // This tool tip is Polish even now, with English as the last language chosen.
  EXPECT_EQ(Main->KartaBox(2, 4)->toolTip(), QStringLiteral("Numer wewnętrzny karty"));
}

// The station is brought into a state, a tick lets the window notice it, and only then is the
// language chosen. No tick follows, so the new texts must come from the state the window already
// holds.
TEST_F(TJezyk, StatusTextsFollowTheConnectionStateInTheNewLanguage) {
  struct Przypadek {
    TWynikProby state;
    int language;
    QString polacz;
    QString progres;
  };
  // The progress text is the monitor's own (an unsupported firmware), drawn
  // again in the new language; nothing otherwise.
  const QString none;
  // The v1.05 in these texts is replaced before the comparison by the version text the window
  // holds, so the rows do not depend on the firmware of the station. Rows that repeat the language
  // of the row before check that choosing it again leaves the right texts.
  const Przypadek rows[] = {
      {TWynikProby::BrakPolaczenia, 2, QStringLiteral("Keine Türsprechstelle angeschlossen"), none},
      {TWynikProby::Polaczono, 2, QStringLiteral("Türstation verbunden") + QStringLiteral("v1.05"), none},
      {TWynikProby::ObceUrzadzenie, 2, QStringLiteral("?49"), none},
      {TWynikProby::NieobslugiwanaWersja, 2, QStringLiteral("Türstation verbunden") + QStringLiteral("v1.05"),
       QStringLiteral("?59")},
      {TWynikProby::ObceUrzadzenie, 1, QStringLiteral("Device is not a Vestino-PRO panel!"), none},
      {TWynikProby::BrakPanelu, 1, QStringLiteral("No connection with panel!"), none},
      {TWynikProby::NieobslugiwanaWersja, 1, QStringLiteral("Connected with panel") + QStringLiteral("v1.05"),
       QStringLiteral("This program is not suitable for this version of panel.")},
      {TWynikProby::Polaczono, 0, QStringLiteral("Połączono z panelem") + QStringLiteral("v1.05"), none},
  };
  // Kept from before the loop, because the rows with unsupported firmware overwrite both bytes and
  // the next row needs the original ones back.
  const quint8 f0 = panel_->Station.Firmware[0], f1 = panel_->Station.Firmware[1];
  for (const Przypadek& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.state));
    SCOPED_TRACE(r.language);
    // The station in the state the row names, and a tick that finds it.
    panel_->Plugged = r.state != TWynikProby::BrakPolaczenia;
    // Every row sets the plug, the answer, the identity and the firmware, including those it does
    // not care about, so nothing carries over from the row before.
    panel_->Station.Answers = r.state != TWynikProby::BrakPanelu;
    panel_->Station.Identity[0] = r.state == TWynikProby::ObceUrzadzenie ? 0x01 : 0x00;
    panel_->Station.Firmware[0] = f0;
    panel_->Station.Firmware[1] = f1;
    if (r.state == TWynikProby::NieobslugiwanaWersja) {
      panel_->Station.Firmware[0] = 0x21;
      panel_->Station.Firmware[1] = 0x01;
    }
    Tyknij();
    // Stops the test if the tick did not lead to the intended state; the label checks below would
    // otherwise judge the wrong case.
    ASSERT_EQ(Main->StanEtykiety(), r.state);
    Okno().JezykN[static_cast<size_t>(r.language)]->trigger();
    QString polacz = r.polacz;
    polacz.replace(QStringLiteral("v1.05"), Main->TekstPolaczenia());
    EXPECT_EQ(Okno().LabelPolacz->text(), polacz);
    EXPECT_EQ(Okno().LabelProgres->text(), r.progres);
    // The choice of language redraws the label but must leave the state behind it alone.
    EXPECT_EQ(Main->StanEtykiety(), r.state);
  }
}

// Setting a caption must not reset the control that carries it. The values are set to recognisable
// ones first, then all six languages are applied in turn without setting anything again.
TEST_F(TJezyk, ChangingTheLanguageKeepsEverySelectionAndIndex) {
  Okno().RadioGroup_Wyjscie_EZ_TR->SetItemIndex(1);
  Okno().RadioGroup_Wyjscie_EZ_PK->SetItemIndex(0);
  Okno().ComboBoxOtwieranie->setCurrentIndex(11);
  Okno().ComboBoxOpoznienie->setCurrentIndex(23);
  Okno().CheckBoxBlokada->setChecked(true);
  // -1 means that no item is selected, which has to survive as well; a group that fell back to its
  // first item would show up here.
  Okno().Radio_group_Karty[0]->SetItemIndex(-1);
  Okno().Radio_group_Karty[2]->SetItemIndex(7);
  Main->KartaBox(2, 7)->setText(QStringLiteral("123456789"));
  Okno().Edit_kod_lokalu[1]->setText(QStringLiteral("4321"));
  // The click makes this box the selected card, owner 2 and slot 7, which the loop later finds
  // unchanged.
  QTest::mouseClick(Main->KartaBox(2, 7), Qt::LeftButton);
  // Page 1 is normally hidden, so it is shown first and can then be the current page while the
  // languages change.
  Okno().ZakladkiOkna->setTabVisible(1, true);
  Okno().ZakladkiOkna->setCurrentIndex(1);
  // Taken after all the settings above, so the codes and cards compared in the loop include the
  // ones just entered.
  const TKonfiguracja before = Main->Konfiguracja();

  for (int k : {0, 2, 5, 4, 3, 1}) {
    SCOPED_TRACE(k);
    Okno().JezykN[static_cast<size_t>(k)]->trigger();
    const TKonfiguracja now = Main->Konfiguracja();
    EXPECT_EQ(now.Wyjscie, 1);
    EXPECT_EQ(now.Sterowanie, 0);
    EXPECT_EQ(now.Otwieranie, 11);
    EXPECT_EQ(now.Opoznienie, 23);
    EXPECT_TRUE(now.Blokada);
    EXPECT_EQ(now.Kody, before.Kody);
    EXPECT_EQ(now.Karty, before.Karty);
    EXPECT_EQ(Okno().Radio_group_Karty[0]->ItemIndex(), -1);
    EXPECT_EQ(Okno().Radio_group_Karty[2]->ItemIndex(), 7);
    EXPECT_EQ(Main->WybranyWlasciciel(), 2);
    EXPECT_EQ(Main->WybranySlot(), 7);
    EXPECT_EQ(Okno().ZakladkiOkna->currentIndex(), 1);
    // This test never touches the password field; the text expected here was already in it when
    // the test began.
    EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("5917"));
  }
}

TEST_F(TJezyk, ChoosingALanguageTwiceChangesNothingMore) {
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    Okno().JezykN[static_cast<size_t>(k)]->trigger();
    // Both snapshots are taken after the first choice, which may really change the language. Only
    // the second choice is under test.
    const QStringList napisy = WszystkieNapisy();
    const QByteArray plik = Zawartosc(iniPath_);
    // The entry is already checked now. If choosing it again cleared the check mark,
    // ZaznaczonyJezyk() would return -1.
    Okno().JezykN[static_cast<size_t>(k)]->trigger();
    EXPECT_EQ(WszystkieNapisy(), napisy);
    // Compares the content only: a rewrite with the same bytes would pass here, unlike in the
    // start-up test that looks at the inode.
    EXPECT_EQ(Zawartosc(iniPath_), plik);
    EXPECT_EQ(ZaznaczonyJezyk(), k);
  }
}

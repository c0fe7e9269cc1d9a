// The main window as a screen reader reads it, through the accessibility
// interfaces Qt hands to assistive technology: the names of the controls in
// each language, the labels tied to their boxes, the connection status
// reported when it changes, and the memory grid's headers.
#include "app/accessibility.h"

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "app/radio_group.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"
#include "tests/ini/qt_print.h"

inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '{';
  for (const QString& s : l) *os << " \"" << s.toStdString() << '"';
  *os << " }";
}

namespace {

QAccessibleInterface* Dostep(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

QString Nazwa(QObject* o) {
  QAccessibleInterface* i = Dostep(o);
  return i ? i->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// The texts of the labels that name `o` (its buddies, as assistive technology sees them).
QStringList Etykiety(QObject* o) {
  QStringList out;
  for (const auto& rel : Dostep(o)->relations(QAccessible::Label)) out << rel.first->text(QAccessible::Name);
  return out;
}

constexpr int kPolski = 0, kAngielski = 1, kNiemiecki = 2;

}  // namespace

class TDostepnosc : public TOknoTest {
 protected:
  // The memory grid is there once its page has been turned to, as a user
  // turns to it (with `memstate`); the settings page is shown again after,
  // the monitor's timer stopped as at start-up.
  void OdwiedzStronePamieci() {
    ZapiszPreferencje(QStringLiteral("[Ves-Pro]\nmemstate=1\n"));
    UtworzOknaPonownie();
    Okno().ZakladkiOkna->setCurrentWidget(Okno().StronaPamieci);
    CzekajNaWymiane();
    Okno().ZakladkiOkna->setCurrentWidget(Okno().StronaUstawien);
    Okno().TimerCheck->stop();
  }
};

// ---------------------------------------------------------------------------
// names

TEST_F(TDostepnosc, ControlsAreNamedAfterWhatTheyAreInTheWindowsLanguage) {
  OdwiedzStronePamieci();
  struct Wiersz {
    const char* co;
    std::function<QObject*()> kontrolka;
    QString pl, en, de;
  };
  auto* m = Main;
  const std::vector<Wiersz> tabela = {
      {"Edit00", [m] { return m->KartaBox(0, 0); }, "Ustawienia Lokalu 1, 1., Karty",
       "Button 1 Settings, 1., Cards", "Tastenbelegung 1, 1., RFID Transponder"},
      {"Edit26", [m] { return m->KartaBox(2, 6); }, "Ustawienia Lokalu 3, 7., Karty",
       "Button 3 Settings, 7., Cards", "Tastenbelegung 3, 7., RFID Transponder"},
      {"Edit39", [m] { return m->KartaBox(3, 9); }, "Ustawienia Administratora, 10., Karty",
       "Admin Settings, 10., Cards", "Admin-Einstellungen, 10., RFID Transponder"},
      {"Edit_kod_lokalu_2", [m] { return Okno().Edit_kod_lokalu[1]; }, "Ustawienia Lokalu 2, Kod otwierania",
       "Button 2 Settings, Opening code", "Tastenbelegung 2, Zugangscode"},
      {"Edit_kod_lokalu_4", [m] { return Okno().Edit_kod_lokalu[3]; },
       "Ustawienia Administratora, Kod otwierania", "Admin Settings, Opening code",
       "Admin-Einstellungen, Zugangscode"},
      {"Edit_haslo", [m] { return Okno().Edit_haslo; }, "Hasło", "Password", "Passwort"},
      {"Radio_group_Karty3", [m] { return Okno().Radio_group_Karty[3]; }, "Ustawienia Administratora, Karty",
       "Admin Settings, Cards", "Admin-Einstellungen, RFID Transponder"},
      {"Radio_group_Karty0 item 4", [m] { return Okno().Radio_group_Karty[0]->Item(4); },
       "Ustawienia Lokalu 1, 5.", "Button 1 Settings, 5.", "Tastenbelegung 1, 5."},
      {"GroupBox_Ustawienia_Lokalu3", [m] { return Okno().GroupBox_Ustawienia[2]; }, "Ustawienia Lokalu 3",
       "Button 3 Settings", "Tastenbelegung 3"},
      {"Modul_KRD", [m] { return Okno().Modul_KRD; }, "Komunikacja z panelem", "Communication with panel",
       Komunikat(kom::KomunikacjaZPanelem, kNiemiecki).trimmed()},
      {"PanelButtons", [m] { return Okno().PanelButtons; }, "Karty", "Cards", "RFID Transponder"},
      {"ButtonOdczyt", [m] { return Okno().ButtonOdczyt; }, "Odczyt ustawień", "Read settings",
       Komunikat(kom::OdczytUstawien, kNiemiecki)},
      {"ButtonDodaj", [m] { return Okno().ButtonDodaj; }, "Dodaj kartę", "Add card",
       Komunikat(kom::DodajKarte, kNiemiecki)},
      {"SiatkaPamieci", [m] { return Okno().SiatkaPamieci; }, "Stan Pamięci", "Memory status",
       Komunikat(kom::StanPamieci, kNiemiecki)},
      // Before the first tick the indicator is empty: it is named by the status it stands for.
      {"Pokaz_poloczenie", [m] { return Okno().Pokaz_poloczenie; },
       "Stan połączenia, Brak połączenia z panelem!", "Connection status, No connection with panel!",
       "Verbindungsstatus, Keine Türsprechstelle angeschlossen"},
  };
  // Polish, English, German and Polish again: the names follow every change.
  for (int jezyk : {kPolski, kAngielski, kNiemiecki, kPolski}) {
    SCOPED_TRACE(jezyk);
    Okno().JezykN[static_cast<size_t>(jezyk)]->trigger();
    for (const Wiersz& w : tabela) {
      const QString& oczekiwana = jezyk == kPolski ? w.pl : jezyk == kAngielski ? w.en : w.de;
      EXPECT_EQ(Nazwa(w.kontrolka()), oczekiwana) << w.co;
    }
    // The description of a card box is in the same language; its hint stays as it is.
    const QString opis = Dostep(Main->KartaBox(1, 5))->text(QAccessible::Description);
    EXPECT_EQ(opis, jezyk == kPolski      ? QStringLiteral("Numer wewnętrzny karty, do 9 cyfr")
                    : jezyk == kAngielski ? QStringLiteral("Internal card number, up to 9 digits")
                                          : QStringLiteral("Interne Kartennummer, bis zu 9 Ziffern"));
    EXPECT_EQ(Main->KartaBox(1, 5)->toolTip(), QStringLiteral("Numer wewnętrzny karty"));
  }
}

// Every input, button and group of the settings page has a name of its own:
// not empty, not a placeholder, and different from every other control's.
TEST_F(TDostepnosc, EveryInputButtonAndGroupHasADistinctName) {
  OdwiedzStronePamieci();
  for (int jezyk : {kPolski, kAngielski, kNiemiecki}) {
    SCOPED_TRACE(jezyk);
    Okno().JezykN[static_cast<size_t>(jezyk)]->trigger();
    QList<QWidget*> kontrolki;
    for (auto* w : Okno().StronaUstawien->findChildren<QLineEdit*>()) kontrolki << w;
    for (auto* w : Okno().StronaUstawien->findChildren<QAbstractButton*>()) kontrolki << w;
    for (auto* w : Okno().StronaUstawien->findChildren<QGroupBox*>()) kontrolki << w;
    kontrolki << Okno().SiatkaPamieci;
    ASSERT_EQ(kontrolki.size(), 46 + 50 + 14 + 1);  // boxes; buttons, check box, radio items; groups; grid

    QSet<QString> nazwy;
    for (QWidget* w : kontrolki) {
      const QString n = Nazwa(w);
      EXPECT_FALSE(n.trimmed().isEmpty()) << w->objectName().toStdString();
      EXPECT_FALSE(n.contains(QLatin1Char('?'))) << w->objectName().toStdString() << ": " << n.toStdString();
      EXPECT_EQ(n, n.trimmed()) << w->objectName().toStdString();
      EXPECT_FALSE(nazwy.contains(n)) << w->objectName().toStdString() << ": " << n.toStdString();
      nazwy.insert(n);
    }
    // On this desktop a drop-down list reads its current item as its name and
    // is named by the label tied to it.
    EXPECT_TRUE(Etykiety(Okno().ComboBoxOtwieranie).contains(Komunikat(kom::CzasWyjscia, jezyk)));
    EXPECT_TRUE(Etykiety(Okno().ComboBoxOpoznienie).contains(Komunikat(kom::CzasOpoznieniaInput, jezyk)));
    EXPECT_EQ(Okno().ComboBoxOtwieranie->accessibleName(), Komunikat(kom::CzasWyjscia, jezyk));
  }
}

// The labels beside the boxes are tied to them, so that assistive technology
// (and the label's mnemonic) leads from one to the other.
TEST_F(TDostepnosc, LabelsAreTiedToTheBoxesTheyName) {
  EXPECT_EQ(Okno().Label_haslo->buddy(), Okno().Edit_haslo);
  EXPECT_EQ(Okno().LabelOtwieranie->buddy(), Okno().ComboBoxOtwieranie);
  EXPECT_EQ(Okno().LabelOpoznienie->buddy(), Okno().ComboBoxOpoznienie);
  for (size_t o = 0; o < 4; ++o) {
    EXPECT_EQ(Okno().LabelKodu[o]->buddy(), Okno().Edit_kod_lokalu[o]) << o;
    EXPECT_TRUE(Etykiety(Okno().Edit_kod_lokalu[o]).contains(Komunikat(kom::KodOtwierania))) << o;
  }
}

// ---------------------------------------------------------------------------
// the connection status, reported when it changes

namespace {

// Collects the name changes of one control that the window reports, in place
// of the desktop's accessibility bridge (there is none in a headless test).
class TZmianyNazwy {
 public:
  explicit TZmianyNazwy(QObject* o) {
    cel_ = o;
    zebrane_ = &nazwy_;
    poprzedni_ = UstawNadawceDostepnosci(&Odbierz);
  }
  ~TZmianyNazwy() {
    UstawNadawceDostepnosci(poprzedni_);
    cel_ = nullptr;
    zebrane_ = nullptr;
  }
  QStringList Pobierz() { return std::exchange(nazwy_, {}); }

 private:
  static void Odbierz(QAccessibleEvent* e) {
    if (e->type() == QAccessible::NameChanged && e->object() == cel_ && zebrane_)
      *zebrane_ << e->accessibleInterface()->text(QAccessible::Name);
  }
  static inline QObject* cel_ = nullptr;
  static inline QStringList* zebrane_ = nullptr;
  QStringList nazwy_;
  TNadawcaDostepnosci poprzedni_ = nullptr;
};

}  // namespace

TEST_F(TDostepnosc, AChangedConnectionStatusIsReportedOnceWithItsNewText) {
  TZmianyNazwy zmiany(Okno().Pokaz_poloczenie);
  auto tyknij = [this] { Tyknij(); };

  panel_->Plugged = false;
  tyknij();
  EXPECT_EQ(zmiany.Pobierz(), QStringList{"Connection status, USB cable not connected"});
  tyknij();
  EXPECT_EQ(zmiany.Pobierz(), QStringList{});  // nothing changed, nothing to say

  panel_->Plugged = true;
  tyknij();
  // Within the tick the indicator passes "USB cable connected"; only the outcome is reported.
  EXPECT_EQ(zmiany.Pobierz(), QStringList{"Connection status, Connected with panel"});
  EXPECT_EQ(Nazwa(Okno().Pokaz_poloczenie), QStringLiteral("Connection status, Connected with panel"));
  tyknij();
  EXPECT_EQ(zmiany.Pobierz(), QStringList{});

  panel_->Station.Answers = false;
  tyknij();
  EXPECT_EQ(zmiany.Pobierz(), QStringList{"Connection status, USB cable connected"});

  // A change of language renames the indicator but reports no change of the
  // connection; the next tick's text in the new language is reported.
  Okno().JezykN[kPolski]->trigger();
  EXPECT_EQ(Nazwa(Okno().Pokaz_poloczenie), QStringLiteral("Stan połączenia, USB cable connected"));
  zmiany.Pobierz();
  panel_->Station.Answers = true;
  tyknij();
  EXPECT_EQ(zmiany.Pobierz(), QStringList{"Stan połączenia, Połączono z panelem"});
}

// ---------------------------------------------------------------------------
// the memory grid's headers

class TDostepnoscSiatki : public TOknoTest {
 protected:
  void SetUp() override {
    TOknoTest::SetUp();
    ZapiszPreferencje(QStringLiteral("[Ves-Pro]\nJezyk=1\nmemstate=1\n"));
    UtworzOknaPonownie();
    for (int i = 0; i < 256; ++i) panel_->Station.Memory[size_t(i)] = quint8(255 - i);
    panel_->Station.SetPassword(Okno().Edit_haslo->text());
    Okno().ZakladkiOkna->setCurrentWidget(Okno().StronaPamieci);
    CzekajNaWymiane();
  }
};

TEST_F(TDostepnoscSiatki, FirstRowAndColumnAreReadAsHeadersOfTheBytes) {
  QAccessibleInterface* siatka = Dostep(Okno().SiatkaPamieci);
  ASSERT_NE(siatka, nullptr);
  EXPECT_EQ(siatka->role(), QAccessible::Table);
  QAccessibleTableInterface* tabela = siatka->tableInterface();
  ASSERT_NE(tabela, nullptr);
  // The table is the bytes; the headers are not rows or columns of it.
  EXPECT_EQ(tabela->rowCount(), 16);
  EXPECT_EQ(tabela->columnCount(), 16);
  EXPECT_EQ(tabela->columnDescription(10), QStringLiteral("A"));
  EXPECT_EQ(tabela->rowDescription(15), QStringLiteral("F0"));

  struct Bajt {
    int wiersz, kolumna;  // in the table of bytes
    const char *naglowekWiersza, *naglowekKolumny, *tekst;
  };
  // Address 0x25 holds 255 - 37 = 0xDA, address 0 holds 0xFF, address 0xFF holds 0x00.
  for (const Bajt& b :
       {Bajt{2, 5, "20", "5", "DA"}, Bajt{0, 0, "00", "0", "FF"}, Bajt{15, 15, "F0", "F", "00"}}) {
    SCOPED_TRACE(b.tekst);
    QAccessibleInterface* komorka = tabela->cellAt(b.wiersz, b.kolumna);
    ASSERT_NE(komorka, nullptr);
    EXPECT_EQ(komorka->role(), QAccessible::Cell);
    EXPECT_EQ(komorka->text(QAccessible::Name), QString::fromLatin1(b.tekst));
    EXPECT_EQ(komorka->parent(), siatka);
    QAccessibleTableCellInterface* c = komorka->tableCellInterface();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rowIndex(), b.wiersz);
    EXPECT_EQ(c->columnIndex(), b.kolumna);
    const auto kol = c->columnHeaderCells();
    const auto wie = c->rowHeaderCells();
    ASSERT_EQ(kol.size(), 1);
    ASSERT_EQ(wie.size(), 1);
    EXPECT_EQ(kol[0]->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(kol[0]->text(QAccessible::Name), QString::fromLatin1(b.naglowekKolumny));
    EXPECT_EQ(wie[0]->role(), QAccessible::RowHeader);
    EXPECT_EQ(wie[0]->text(QAccessible::Name), QString::fromLatin1(b.naglowekWiersza));
    // The same cell every time it is asked for, and found again among the children.
    EXPECT_EQ(tabela->cellAt(b.wiersz, b.kolumna), komorka);
    EXPECT_EQ(siatka->child(siatka->indexOfChild(komorka)), komorka);
  }
  EXPECT_EQ(tabela->cellAt(16, 0), nullptr);
  EXPECT_EQ(tabela->cellAt(0, -1), nullptr);
}

TEST_F(TDostepnoscSiatki, ChildrenWalkTheGridHeaderRowFirstAndEachRowLedByItsHeader) {
  QAccessibleInterface* siatka = Dostep(Okno().SiatkaPamieci);
  ASSERT_EQ(siatka->childCount(), 17 * 17);
  EXPECT_EQ(siatka->child(0)->role(), QAccessible::Pane);  // the corner
  for (int c = 1; c <= 16; ++c) {
    EXPECT_EQ(siatka->child(c)->role(), QAccessible::ColumnHeader) << c;
    EXPECT_EQ(siatka->child(c)->text(QAccessible::Name), QString::number(c - 1, 16).toUpper()) << c;
    EXPECT_EQ(siatka->child(17 * c)->role(), QAccessible::RowHeader) << c;
    EXPECT_EQ(siatka->child(17 * c)->text(QAccessible::Name), QString::number(c - 1, 16).toUpper() + "0");
  }
  EXPECT_EQ(siatka->child(17 * 3 + 3)->role(), QAccessible::Cell);
  EXPECT_EQ(siatka->child(17 * 3 + 3)->tableCellInterface()->rowIndex(), 2);
  EXPECT_EQ(siatka->child(17 * 17), nullptr);
  // Headers are not cells of the table of bytes.
  EXPECT_EQ(siatka->child(5)->tableCellInterface(), nullptr);
}

TEST_F(TDostepnoscSiatki, SelectionIsReportedInBytes) {
  QAccessibleTableInterface* tabela = Dostep(Okno().SiatkaPamieci)->tableInterface();
  ASSERT_NE(tabela, nullptr);
  Okno().SiatkaPamieci->clearSelection();
  EXPECT_EQ(tabela->selectedCellCount(), 0);
  EXPECT_TRUE(tabela->selectRow(3));
  EXPECT_TRUE(tabela->isRowSelected(3));
  EXPECT_FALSE(tabela->isRowSelected(2));
  EXPECT_EQ(tabela->selectedRows(), QList<int>{3});
  EXPECT_EQ(tabela->selectedCellCount(), 16);
  EXPECT_TRUE(tabela->cellAt(3, 7)->tableCellInterface()->isSelected());
  // The grid's own header cells are never part of the selection.
  EXPECT_FALSE(Okno().SiatkaPamieci->item(4, 0) && Okno().SiatkaPamieci->item(4, 0)->isSelected());
  EXPECT_TRUE(tabela->unselectRow(3));
  EXPECT_EQ(tabela->selectedCellCount(), 0);
  EXPECT_FALSE(tabela->selectRow(16));
}

// The main window as built at start-up: its controls, menus and initial
// states, the start-up sequence, and the menu shortcuts.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/radio_group.h"
#include "dialogs/about.h"
#include "dialogs/o_usb.h"
#include "dialogs/panel_edycji.h"
#include "lang/catalogue.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"
#include "tests/ini/qt_print.h"

namespace {

using TOknoGlowne = TOknoTest;

// Finds a widget of the main window by object name, at any depth. A missing one fails the test but
// still returns null, so callers assert on the pointer before using it.
QWidget* Kontrolka(const char* name) {
  auto* w = Main->findChild<QWidget*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

QAction* Pozycja(const char* name) {
  auto* a = Main->findChild<QAction*>(QString::fromLatin1(name));
  EXPECT_NE(a, nullptr) << name;
  return a;
}

// One expected placement; x and y count from the parent widget. The two names are borrowed
// pointers, so their text must outlive the row.
struct Polozenie {
  const char* name;
  const char* parent;
  int x, y, w, h;  // w, h < 0: the size follows the caption
};

}  // namespace

TEST_F(TOknoGlowne, EveryControlStandsAtItsPlaceInItsParent) {
  std::vector<Polozenie> rows = {
      {"ZakladkiOkna", "client", 0, 6, 865, 587},
      {"PasekStanu", "client", 0, 587, 866, 19},
      {"RadioGroup_Wyjscie_EZ_TR", "StronaUstawien", 3, 0, 96, 94},
      {"RadioGroup_Wyjscie_EZ_PK", "StronaUstawien", 112, 0, 120, 94},
      {"GroupBoxUstawieniaDodatkowe", "StronaUstawien", 246, 0, 249, 94},
      {"LabelOtwieranie", "GroupBoxUstawieniaDodatkowe", 12, 23, -1, -1},
      {"ComboBoxOtwieranie", "GroupBoxUstawieniaDodatkowe", 192, 19, 45, -1},
      {"LabelOpoznienie", "GroupBoxUstawieniaDodatkowe", 12, 48, -1, -1},
      {"ComboBoxOpoznienie", "GroupBoxUstawieniaDodatkowe", 192, 45, 45, -1},
      {"CheckBoxBlokada", "GroupBoxUstawieniaDodatkowe", 12, 70, 225, 17},
      {"Modul_KRD", "StronaUstawien", 510, 0, 344, 94},
      {"Panel_pod_haslem", "Modul_KRD", 16, 20, 150, 25},
      {"Edit_haslo", "Modul_KRD", 104, 22, 41, 21},
      {"Button_zmien_haslo", "Modul_KRD", 176, 22, 113, 25},
      {"ButtonOdczyt", "Modul_KRD", 16, 55, 150, 27},
      {"ButtonZapis", "Modul_KRD", 176, 55, 150, 27},
      {"GroupBox_Ustawienia_Lokalu1", "StronaUstawien", 3, 103, 210, 395},
      {"GroupBox_Ustawienia_Lokalu2", "StronaUstawien", 217, 103, 210, 395},
      {"GroupBox_Ustawienia_Lokalu3", "StronaUstawien", 431, 103, 210, 395},
      {"GroupBox_Ustawienia_Administratora", "StronaUstawien", 645, 103, 210, 395},
      {"GroupBoxStanPolaczenia", "StronaUstawien", 3, 504, 535, 45},
      {"Pokaz_poloczenie", "GroupBoxStanPolaczenia", 8, 18, 176, 19},
      {"LabelPolacz", "GroupBoxStanPolaczenia", 190, 13, 340, 28},
      {"LabelProgres", "StronaUstawien", 510, 504, 344, 44},
      {"PanelButtons", "StronaUstawien", 544, 504, 310, 45},
      {"ButtonDodaj", "PanelButtons", 103, 12, 96, 25},
      {"ButtonKasuj", "PanelButtons", 205, 12, 96, 25},
  };
  static const char* const kGrupy[4] = {"GroupBox_Ustawienia_Lokalu1", "GroupBox_Ustawienia_Lokalu2",
                                        "GroupBox_Ustawienia_Lokalu3", "GroupBox_Ustawienia_Administratora"};
  std::vector<std::string> names;  // keeps the generated names alive
  // The rows keep c_str() pointers into these strings, and a short string can hold its characters
  // inside itself, so growing the vector would move them and leave the pointers dangling. The loop
  // adds 4 * (3 + 10) = 52 names, which fits in the 100 reserved.
  names.reserve(100);
  for (int o = 0; o < 4; ++o) {
    // One arg() call fills both markers, since they carry the same number: Label00, Label11,
    // Label22, Label33.
    names.push_back(QStringLiteral("Label%1%1").arg(o).toStdString());
    rows.push_back({names.back().c_str(), kGrupy[o], 13, 26, -1, -1});
    // These names count from 1 while the other generated ones count from 0: the first box is
    // Edit_kod_lokalu_1.
    names.push_back(QStringLiteral("Edit_kod_lokalu_%1").arg(o + 1).toStdString());
    rows.push_back({names.back().c_str(), kGrupy[o], 141, 20, 50, 28});
    names.push_back(QStringLiteral("Radio_group_Karty%1").arg(o).toStdString());
    rows.push_back({names.back().c_str(), kGrupy[o], 10, 48, 187, 333});
    for (int s = 0; s < 10; ++s) {
      names.push_back(QStringLiteral("Edit%1%2").arg(o).arg(s).toStdString());
      // The card boxes stand 30 pixels apart: slot 0 at y 76, slot 9 at 76 + 270 = 346. The last
      // ends at 370, inside the radio group, which reaches 48 + 333 = 381.
      rows.push_back({names.back().c_str(), kGrupy[o], 62, 76 + 30 * s, 120, 24});
    }
  }
  for (const Polozenie& r : rows) {
    SCOPED_TRACE(r.name);
    QWidget* w = Kontrolka(r.name);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->parentWidget(), nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(r.parent));
    EXPECT_EQ(w->pos(), QPoint(r.x, r.y));
    if (r.w >= 0) {
      EXPECT_EQ(w->width(), r.w);
    }
    if (r.h >= 0) {
      EXPECT_EQ(w->height(), r.h);
    }
  }

  // The password label is right-aligned in its panel and ends before the password box.
  auto* haslo = qobject_cast<QLabel*>(Kontrolka("Label_haslo"));
  ASSERT_NE(haslo, nullptr);
  EXPECT_EQ(haslo->parentWidget()->objectName(), QStringLiteral("Panel_pod_haslem"));
  EXPECT_EQ(haslo->y(), 4);
  EXPECT_TRUE(haslo->alignment() & Qt::AlignRight);
  // The panel stands at x 16 in Modul_KRD, where the password box begins at 104; adding the 16
  // brings the label's right edge into the same coordinates, so it may be at most 88 within the
  // panel.
  EXPECT_LE(16 + haslo->geometry().right(), 104);
  EXPECT_LE(haslo->x(), 42);

  // LabelProgres lies beneath PanelButtons and GroupBoxStanPolaczenia, which it overlaps;
  // the card boxes lie over their radio group.
  const QObjectList& page = Okno().StronaUstawien->children();
  // Siblings are painted in the order of children(), so a higher index lies on top.
  EXPECT_GT(page.indexOf(Okno().PanelButtons), page.indexOf(Okno().LabelProgres));
  EXPECT_GT(page.indexOf(Okno().GroupBoxStanPolaczenia), page.indexOf(Okno().LabelProgres));
  Main->show();
  // x 535 is inside both the group box (3 to 537) and the label (from 510), but past LabelPolacz,
  // whose last pixel is at 3 + 190 + 339 = 532. The answer is therefore the group box itself,
  // provided it lies on top.
  EXPECT_EQ(Okno().StronaUstawien->childAt(535, 520), Okno().GroupBoxStanPolaczenia);
  // This point is two pixels down in the panel, above its buttons at y 12, so childAt, which
  // returns the innermost widget, gives the panel and not a button. Hiding the panel then uncovers
  // the label at the same point.
  EXPECT_EQ(Okno().StronaUstawien->childAt(700, 506), Okno().PanelButtons);
  Okno().PanelButtons->hide();
  EXPECT_EQ(Okno().StronaUstawien->childAt(700, 506), Okno().LabelProgres);
  Okno().PanelButtons->show();
  for (int o = 0; o < 4; ++o) {
    const QObjectList& box = Okno().GroupBox_Ustawienia[static_cast<size_t>(o)]->children();
    for (int s = 0; s < 10; ++s)
      EXPECT_GT(box.indexOf(Main->KartaBox(o, s)),
                box.indexOf(Okno().Radio_group_Karty[static_cast<size_t>(o)]));
  }
}

TEST_F(TOknoGlowne, MainWindowIsAFixedCentredWindowWithTheTitleAndIcon) {
  EXPECT_EQ(Main->objectName(), QStringLiteral("Main"));
  EXPECT_EQ(Main->windowTitle(), QStringLiteral("Vestino PRO v1.0"));
  ASSERT_NE(Main->centralWidget(), nullptr);
  EXPECT_EQ(Main->centralWidget()->size(), QSize(866, 606));
  // Not resizable, no maximise box, a minimise box.
  EXPECT_EQ(Main->minimumSize(), Main->maximumSize());
  EXPECT_EQ(Main->size().width(), 866);
  EXPECT_EQ(Main->size().height(), 606 + Main->menuBar()->sizeHint().height());
  EXPECT_FALSE(Main->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(Main->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(Main->windowFlags() & Qt::WindowSystemMenuHint);
  // Centred on the desktop.
  const QRect screen = Main->screen()->availableGeometry();
  // One pixel is allowed because the centre of an even-sized rectangle is rounded.
  EXPECT_LE(std::abs(Main->geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(Main->geometry().center().y() - screen.center().y()), 1);
  // The default face at 11 pixels.
  EXPECT_EQ(Main->font().pixelSize(), 11);
  EXPECT_EQ(Main->font().family(), QStringLiteral("Liberation Sans"));
  // The dialogs, built when first reached, stay hidden until opened.
  const std::pair<QDialog*, const char*> dialogi[] = {{About, "About"},
                                                      {O_USB, "O_USB"},
                                                      {Form_Panel_Edycji, "Form_Panel_Edycji"},
                                                      {Form_Wersji, "Form_Wersji"}};
  for (const auto& [d, name] : dialogi) {
    SCOPED_TRACE(name);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isVisible());
  }
  // The icon comes once the window has been drawn.
  Main->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Main));
  // Exposure alone does not mean the icon is set; it may come with a later event, so it is waited
  // for.
  EXPECT_TRUE(QTest::qWaitFor([] { return !Main->windowIcon().isNull(); }));
  // It is the program's own picture, which the program carries.
  const QImage wzor(QStringLiteral(":/res/vestino-pro.png"));
  ASSERT_FALSE(wzor.isNull());
  const QImage ikona = Main->windowIcon().pixmap(QSize(64, 64)).toImage();
  EXPECT_EQ(ikona.size(), QSize(64, 64));
  // QImage compares the format as well as the pixels, so both are brought to one format. The
  // reference is not scaled, so it too must be 64 by 64 to match.
  EXPECT_EQ(ikona.convertToFormat(QImage::Format_ARGB32), wzor.convertToFormat(QImage::Format_ARGB32));
}

TEST_F(TOknoGlowne, ControlsHaveTheirFontSizes) {
  // For numbered controls the first and the last of a family stand for the rest, such as Label00
  // and Label33, or Edit00 and Edit39.
  const std::pair<const char*, int> rows[] = {
      {"Label_haslo", 13},
      {"ButtonOdczyt", 13},
      {"ButtonZapis", 13},
      {"LabelPolacz", 16},
      {"LabelProgres", 13},
      {"Label00", 13},
      {"Label33", 13},
      {"Edit_kod_lokalu_1", 16},
      {"Edit_kod_lokalu_4", 16},
      {"Radio_group_Karty0", 16},
      {"Radio_group_Karty3", 16},
      {"Edit00", 16},
      {"Edit39", 16},
      {"LabelOtwieranie", 11},
      {"CheckBoxBlokada", 11},
      {"Button_zmien_haslo", 11},
      {"ButtonDodaj", 11},
      {"Pokaz_poloczenie", 11},
  };
  for (const auto& [name, pixels] : rows) {
    SCOPED_TRACE(name);
    QWidget* w = Kontrolka(name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->font().pixelSize(), pixels);
    EXPECT_EQ(w->font().family(), QStringLiteral("Liberation Sans"));
  }
}

TEST_F(TOknoGlowne, SettingsControlsStartInTheirInitialStates) {
  EXPECT_EQ(Okno().ZakladkiOkna->currentWidget(), Okno().StronaUstawien);
  EXPECT_EQ(Okno().ZakladkiOkna->count(), 2);
  EXPECT_EQ(Okno().ZakladkiOkna->widget(1), Okno().StronaPamieci);

  EXPECT_EQ(Okno().RadioGroup_Wyjscie_EZ_TR->Count(), 2);
  EXPECT_EQ(Okno().RadioGroup_Wyjscie_EZ_TR->ItemIndex(), 0);
  EXPECT_EQ(Okno().RadioGroup_Wyjscie_EZ_PK->Count(), 2);
  EXPECT_EQ(Okno().RadioGroup_Wyjscie_EZ_PK->ItemIndex(), 1);
  ASSERT_EQ(Okno().ComboBoxOtwieranie->count(), 16);
  ASSERT_EQ(Okno().ComboBoxOpoznienie->count(), 26);
  // One loop serves both lists: the second runs from 0 to 25, the first stops at 15, hence the
  // guard.
  for (int i = 0; i < 26; ++i) {
    if (i < 16) {
      EXPECT_EQ(Okno().ComboBoxOtwieranie->itemText(i), QString::number(i));
    }
    EXPECT_EQ(Okno().ComboBoxOpoznienie->itemText(i), QString::number(i));
  }
  EXPECT_EQ(Okno().ComboBoxOtwieranie->currentText(), QStringLiteral("4"));
  EXPECT_EQ(Okno().ComboBoxOpoznienie->currentText(), QStringLiteral("0"));
  EXPECT_FALSE(Okno().ComboBoxOtwieranie->isEditable());
  EXPECT_FALSE(Okno().ComboBoxOpoznienie->isEditable());
  EXPECT_FALSE(Okno().CheckBoxBlokada->isChecked());
  EXPECT_EQ(Okno().CheckBoxBlokada->layoutDirection(), Qt::RightToLeft);  // caption left of the box

  // A widget counts as disabled whenever its parent is, so the button and the label inside this
  // box would read as disabled even without being switched off themselves.
  EXPECT_FALSE(Okno().Modul_KRD->isEnabled());
  EXPECT_FALSE(Okno().ButtonOdczyt->isEnabled());
  EXPECT_FALSE(Okno().Label_haslo->isEnabled());
  EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("5917"));
  EXPECT_EQ(Okno().Edit_haslo->maxLength(), 8);
  EXPECT_EQ(Okno().Edit_haslo->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(Okno().Edit_haslo->isReadOnly());
  EXPECT_FALSE(Okno().Edit_haslo->isEnabled());

  EXPECT_TRUE(Okno().Pokaz_poloczenie->isReadOnly());
  EXPECT_TRUE(Okno().Pokaz_poloczenie->text().isEmpty());
  EXPECT_FALSE(Okno().Pokaz_poloczenie->hasFrame());
  EXPECT_TRUE(Okno().Pokaz_poloczenie->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(Okno().Pokaz_poloczenie->palette().color(QPalette::Base), kolory::Czerwony);
  EXPECT_TRUE(Okno().LabelPolacz->alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(Okno().LabelProgres->text().isEmpty());
  // Both bits are compared. A plain truth test of the mask would pass with one of the two set.
  EXPECT_EQ(Okno().LabelProgres->alignment() & (Qt::AlignHCenter | Qt::AlignVCenter),
            Qt::AlignHCenter | Qt::AlignVCenter);
  EXPECT_TRUE(Okno().LabelProgres->autoFillBackground());  // opaque
  EXPECT_FALSE(Okno().PasekStanu->isSizeGripEnabled());
  EXPECT_TRUE(Okno().PasekStanu->currentMessage().isEmpty());

  for (int o = 0; o < 4; ++o) {
    SCOPED_TRACE(o);
    TRadioGroup* g = Okno().Radio_group_Karty[static_cast<size_t>(o)];
    ASSERT_EQ(g->Count(), 10);
    for (int s = 0; s < 10; ++s) EXPECT_EQ(g->Item(s)->text(), QStringLiteral("%1.").arg(s + 1));
    // The first group starts with its first slot chosen; the others have none, which reads as -1.
    EXPECT_EQ(g->ItemIndex(), o == 0 ? 0 : -1);
    // The group with the selection has its own background colour, the other three the window's
    // button colour.
    EXPECT_EQ(g->palette().color(QPalette::Window),
              o == 0 ? kolory::ZielonyPieniadza : Main->palette().color(QPalette::Button));
    QLineEdit* kod = Okno().Edit_kod_lokalu[static_cast<size_t>(o)];
    EXPECT_EQ(kod->maxLength(), 4);
    EXPECT_FALSE(kod->inputMask().isEmpty());
    // With an input mask, text() leaves out the places not filled in, so a length of 4 means a
    // complete code.
    ASSERT_EQ(kod->text().size(), 4);
    bool digits = false;
    // The number itself is not used; the flag tells whether the whole text could be read as one.
    kod->text().toInt(&digits);
    EXPECT_TRUE(digits) << kod->text().toStdString();
    for (int s = 0; s < 10; ++s) {
      QLineEdit* e = Main->KartaBox(o, s);
      EXPECT_EQ(e->maxLength(), 9);
      EXPECT_TRUE(e->text().isEmpty());
      EXPECT_EQ(e->toolTip(), QStringLiteral("Numer wewnętrzny karty"));
      // The tint marks slot 0 in all four groups, though a radio button is chosen only in the
      // first.
      EXPECT_EQ(e->palette().color(QPalette::Base),
                s == 0 ? kolory::PodpowiedzTlo : Main->palette().color(QPalette::Base));
    }
  }
}

TEST_F(TOknoGlowne, MemoryGridHasHexadecimalHeaders) {
  // The grid is there once its page has been turned to.
  ZapiszPreferencje(QStringLiteral("[Ves-Pro]\nmemstate=1\n"));
  // The window is built anew after the preference has been written, so the new one starts with it.
  UtworzOknaPonownie();
  Okno().ZakladkiOkna->setCurrentWidget(Okno().StronaPamieci);
  CzekajNaWymiane();
  QTableWidget* g = Okno().SiatkaPamieci;
  ASSERT_EQ(g->rowCount(), 17);
  ASSERT_EQ(g->columnCount(), 17);
  EXPECT_EQ(g->parentWidget(), Okno().StronaPamieci);
  EXPECT_EQ(g->columnWidth(5), 24);
  const QString digits = QStringLiteral("0123456789ABCDEF");
  for (int i = 0; i < 16; ++i) {
    ASSERT_NE(g->item(0, i + 1), nullptr);
    ASSERT_NE(g->item(i + 1, 0), nullptr);
    // Columns carry the low digit and rows the high digit followed by 0. For i = 10 that is A over
    // column 11 and A0 beside row 11, so the cell where row 11 meets column 6 reads A5.
    EXPECT_EQ(g->item(0, i + 1)->text(), QString(digits[i]));
    EXPECT_EQ(g->item(i + 1, 0)->text(), QString(digits[i]) + QLatin1Char('0'));
  }
  EXPECT_EQ(g->item(16, 0)->text(), QStringLiteral("F0"));
  EXPECT_EQ(g->item(0, 0), nullptr);
}

TEST_F(TOknoGlowne, MenusHaveTheirEntriesShortcutsGlyphsAndStates) {
  QMenuBar* bar = Main->menuBar();
  EXPECT_EQ(bar->objectName(), QStringLiteral("PasekMenu"));
  QStringList top;
  for (QAction* a : bar->actions()) top << (a->menu() ? a->menu()->objectName() : a->objectName());
  EXPECT_EQ(top, (QStringList{"MenuPlik", "Jezyk", "MenuTest", "MenuInfo"}));

  QStringList plik;
  for (QAction* a : Okno().MenuPlik->actions()) plik << a->objectName();
  EXPECT_EQ(plik, (QStringList{"AkcjaOtworz", "AkcjaZapisz", "AkcjaZapiszJako", "AkcjaKopieStacji",
                               "KreskaMenuPlik", "AkcjaZamknij"}));
  EXPECT_TRUE(Pozycja("KreskaMenuPlik")->isSeparator());

  struct Wpis {
    const char* name;
    QKeySequence shortcut;
    bool enabled;
  };
  const Wpis wpisy[] = {
      {"AkcjaOtworz", QKeySequence(QStringLiteral("Ctrl+O")), false},
      {"AkcjaZapisz", QKeySequence(QStringLiteral("Ctrl+S")), false},
      {"AkcjaZapiszJako", QKeySequence(QStringLiteral("Ctrl+Z")), false},
      {"AkcjaKopieStacji", QKeySequence(), false},
      {"AkcjaZamknij", QKeySequence(QStringLiteral("Ctrl+X")), true},
  };
  // The glyphs are seen in the open menu.
  Okno().MenuPlik->popup(Main->mapToGlobal(QPoint(0, 0)));
  // popup() returns at once, without waiting for a choice, so the test waits until the menu is
  // shown.
  ASSERT_TRUE(QTest::qWaitFor([] { return Okno().MenuPlik->isVisible(); }, 5000));
  for (const Wpis& w : wpisy) {
    SCOPED_TRACE(w.name);
    QAction* a = Pozycja(w.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->shortcut(), w.shortcut);
    EXPECT_EQ(a->isEnabled(), w.enabled);
    EXPECT_FALSE(a->icon().isNull());
    // An icon that is not null can still have no picture to give, so one is asked for too.
    EXPECT_FALSE(a->icon().pixmap(16, 16).isNull());
  }
  Okno().MenuPlik->hide();

  QStringList jezyki;
  for (QAction* a : Okno().Jezyk->actions()) jezyki << a->objectName();
  // The menu order is not the language order: Jezyk4 stands second but is JezykN[4], so the loop
  // below goes by number.
  EXPECT_EQ(jezyki, (QStringList{"Jezyk1", "Jezyk4", "Jezyk2", "Jezyk0", "Jezyk3", "Jezyk5"}));
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    QAction* a = Okno().JezykN[static_cast<size_t>(k)];
    EXPECT_EQ(a->objectName(), QStringLiteral("Jezyk%1").arg(k));
    EXPECT_TRUE(a->isCheckable());
    // Shown are 0 to 2, the languages for which the message box test finds worded captions; 3 to 5
    // stay in the menu but hidden.
    EXPECT_EQ(a->isVisible(), k <= 2);
  }

  EXPECT_FALSE(Okno().MenuTest->menuAction()->isVisible());
  EXPECT_TRUE(Okno().MenuTest->actions().isEmpty());
  EXPECT_EQ(Okno().MenuInfo->title(), QStringLiteral("Info"));
  QStringList info;
  for (QAction* a : Okno().MenuInfo->actions()) info << a->objectName();
  EXPECT_EQ(info, (QStringList{"AkcjaOUsb", "AkcjaONas", "AkcjaSprawdzWersje"}));
  EXPECT_TRUE(Okno().AkcjaOUsb->isVisible());
  EXPECT_TRUE(Okno().AkcjaONas->isVisible());
  EXPECT_FALSE(Okno().AkcjaSprawdzWersje->isVisible());
}

TEST_F(TOknoGlowne, FileDialogsAreBuiltOnFirstUseWithTheirFilters) {
  // This must be asked before anything touches the dialogs, because turning the holder into a
  // pointer is what builds one.
  EXPECT_FALSE(Okno().DialogOtworz.Zbudowany());
  EXPECT_FALSE(Okno().DialogZapisz.Zbudowany());
  EXPECT_TRUE(Main->findChildren<QFileDialog*>().isEmpty());
  QFileDialog* open = Okno().DialogOtworz;
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(Okno().DialogOtworz.Zbudowany());
  EXPECT_FALSE(Okno().DialogZapisz.Zbudowany());
  EXPECT_EQ(static_cast<QFileDialog*>(Okno().DialogOtworz), open);  // kept, not built again
  EXPECT_EQ(open->parent(), Main);
  EXPECT_EQ(open->objectName(), QStringLiteral("DialogOtworz"));
  // The arrow is the save dialog's first use and builds it, as the conversion above did for the
  // open dialog, so two file dialogs are counted below.
  EXPECT_EQ(Okno().DialogZapisz->objectName(), QStringLiteral("DialogZapisz"));
  EXPECT_TRUE(open->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_TRUE(Okno().DialogZapisz->testOption(QFileDialog::DontUseNativeDialog));
  // Choosing an existing file brings no question from the dialog itself.
  EXPECT_TRUE(Okno().DialogZapisz->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(Main->findChildren<QFileDialog*>().size(), 2);
  const QStringList filtr{QStringLiteral("Pliki tekstowe (*.txt)"), QStringLiteral("Wszystkie pliki (*.*)")};
  EXPECT_EQ(Okno().DialogOtworz->nameFilters(), filtr);
  EXPECT_EQ(Okno().DialogZapisz->nameFilters(), filtr);
  EXPECT_EQ(Okno().DialogOtworz->selectedNameFilter(), filtr.first());
  EXPECT_EQ(Okno().DialogZapisz->selectedNameFilter(), filtr.first());
  // A name typed without an extension gets this one: saved becomes saved.txt.
  EXPECT_EQ(Okno().DialogZapisz->defaultSuffix(), QStringLiteral("txt"));
  EXPECT_EQ(Okno().DialogOtworz->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(Okno().DialogZapisz->acceptMode(), QFileDialog::AcceptSave);
}

TEST_F(TOknoGlowne, TheMonitorTimerTicksEverySecond) {
  EXPECT_EQ(Okno().TimerCheck->interval(), 1000);
  EXPECT_EQ(Okno().TimerCheck->objectName(), QStringLiteral("TimerCheck"));
}

TEST_F(TOknoGlowne, StartUpSetsTheFieldsAndStartsTheMonitorLast) {
  // A window built outside the fixture keeps its timer running.
  TMain okno;
  // Reaches the controls of this window; Okno() gives those of the fixture's Main.
  TDostepDoOkna o(&okno);
  // The timer is already running, yet the test does not enter the event loop after this, so no
  // tick can alter the states read below.
  EXPECT_TRUE(o.TimerCheck->isActive());
  EXPECT_EQ(okno.WybranyWlasciciel(), 0);
  EXPECT_EQ(okno.WybranySlot(), 0);
  EXPECT_TRUE(okno.Sterownik().HasloDomyslneWymagane());
  EXPECT_EQ(okno.StanEtykiety(), TWynikProby::BrakPolaczenia);
  EXPECT_FALSE(okno.Sterownik().Polaczony());
  EXPECT_FALSE(okno.Sterownik().Zajety());
  EXPECT_FALSE(okno.Sterownik().StanStacji().has_value());
  EXPECT_FALSE(okno.Sterownik().Zatrzymany());
  EXPECT_FALSE(okno.ZmienioneOdMigawki());
  // The status reads message 30 before the first tick.
  EXPECT_EQ(o.LabelPolacz->text(), QStringLiteral("No connection with panel!"));
  EXPECT_FALSE(okno.isVisible());
}

TEST_F(TOknoGlowne, ClosingReleasesTheLinkAndStopsTheMonitor) {
  Main->show();
  // Started by hand, since the fixture does not leave its own window's timer running; otherwise
  // the last check would hold whether or not closing did anything.
  Okno().TimerCheck->start();
  Okno().AkcjaZamknij->trigger();
  Poczekaj();
  EXPECT_FALSE(Main->isVisible());
  EXPECT_TRUE(Main->Sterownik().Zatrzymany());
  EXPECT_FALSE(Okno().TimerCheck->isActive());
}

// A close asked for while a tick is on the line is refused for now: the
// window and its link stay. When the tick has ended the close comes by
// itself (nothing changed, so without a question).
TEST_F(TOknoGlowne, ACloseDuringATickWaitsForItsEndThenCloses) {
  Main->show();
  Wstrzymaj();
  PuscZegar();
  // The close must meet a tick held halfway. With nothing held it would go through at once and the
  // test would show nothing about waiting.
  ASSERT_TRUE(Zatrzymane());
  Okno().AkcjaZamknij->trigger();
  Poczekaj();
  Dostarcz();
  EXPECT_TRUE(Main->isVisible());
  EXPECT_FALSE(Main->Sterownik().Zatrzymany());
  EXPECT_TRUE((Main->Sterownik().Zamkniecie() == TZamkniecie::PoOperacji));
  // Letting the tick go is all that is done here; the window closes without a second request.
  Pusc();
  ASSERT_TRUE(QTest::qWaitFor([] { return !Main->isVisible(); }, 10000));
  EXPECT_TRUE(Main->Sterownik().Zatrzymany());
  EXPECT_FALSE(Okno().TimerCheck->isActive());
}

// ---------------------------------------------------------------------------
// the menu shortcuts with the focus in an edit box

namespace {

// Shows the window, makes it the active one and puts the focus into `box`.
void Aktywuj(QLineEdit* box) {
  // The steps depend on their order: a window must be shown to become active, and the box gets the
  // keyboard focus only in an active window. An ASSERT in here ends this helper and not the test
  // that called it.
  Main->show();
  Main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Main));
  box->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), box);
}

}  // namespace

// Enter (either key) on a focused button of the window presses it, as Space does.
TEST_F(TOknoGlowne, EnterPressesTheFocusedButton) {
  Tyknij();  // the monitor finding the station turns its buttons on
  ASSERT_TRUE(Okno().Modul_KRD->isEnabled());
  ASSERT_TRUE(Okno().PanelButtons->isVisibleTo(Main));
  for (QPushButton* b : {Okno().Button_zmien_haslo, Okno().ButtonOdczyt, Okno().ButtonZapis,
                         Okno().ButtonDodaj, Okno().ButtonKasuj}) {
    SCOPED_TRACE(b->objectName().toStdString());
    // Passing null for receiver and slot drops every connection of this signal, so the spy has to
    // be made after this or it would count nothing.
    QObject::disconnect(b, &QPushButton::clicked, nullptr, nullptr);  // no exchange starts
    QSignalSpy klikniecia(b, &QPushButton::clicked);
    // The main Enter key and the keypad's are different key codes, Key_Return and Key_Enter.
    QTest::keyClick(b, Qt::Key_Return);
    QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(b, Qt::Key_Space);
    EXPECT_EQ(klikniecia.count(), 3);
  }
}

TEST_F(TOknoGlowne, EnabledFileShortcutsReachTheMenuFromAnEditBox) {
  struct Przypadek {
    const char* action;
    Qt::Key key;
  };
  const Przypadek rows[] = {{"AkcjaOtworz", Qt::Key_O},
                            {"AkcjaZapisz", Qt::Key_S},
                            {"AkcjaZapiszJako", Qt::Key_Z},
                            {"AkcjaZamknij", Qt::Key_X}};
  // A plain edit box of the window and a card box (which has handlers of its own).
  auto* zwykly = new QLineEdit(Okno().StronaUstawien);
  zwykly->setObjectName(QStringLiteral("zwykly"));
  zwykly->setGeometry(300, 500, 60, 20);
  // The entries on as a user turns them on: the monitor finds the station,
  // and Save as gives Save a file.
  Tyknij();
  const QString plik = dir_.filePath(QStringLiteral("saved.txt"));
  // Queued before the trigger, as the file dialog it answers is opened by that entry.
  NaDialog([plik](QWidget* d) { WybierzPlik(d, plik); });
  Okno().AkcjaZapiszJako->trigger();
  Poczekaj();
  ASSERT_TRUE(DialogiObsluzone());
  // Two boxes by four entries make eight runs. The second round meets entries already cut off from
  // Main, and disconnecting again does nothing.
  for (QLineEdit* box : {zwykly, Main->KartaBox(1, 3)}) {
    for (const Przypadek& r : rows) {
      SCOPED_TRACE(r.action);
      SCOPED_TRACE(box->objectName().toStdString());
      QAction* a = Pozycja(r.action);
      ASSERT_NE(a, nullptr);
      // Without this Ctrl+X would close the window under the remaining runs. The spy, made
      // afterwards, is a receiver of its own.
      QObject::disconnect(a, nullptr, Main, nullptr);  // watch the entry, do not run it
      ASSERT_TRUE(a->isEnabled());
      QSignalSpy spy(a, &QAction::triggered);
      Aktywuj(box);
      box->setText(QStringLiteral("123"));
      // With all of it selected, a Ctrl+X that reached the box would cut the text away.
      box->selectAll();
      QTest::keyClick(box, r.key, Qt::ControlModifier);
      EXPECT_EQ(spy.count(), 1);
      EXPECT_EQ(box->text(), QStringLiteral("123"));  // neither cut nor undone
    }
  }
}

TEST_F(TOknoGlowne, DisabledFileShortcutsLeaveTheKeyToTheEditBox) {
  auto* zwykly = new QLineEdit(Okno().StronaUstawien);
  zwykly->setGeometry(300, 500, 60, 20);
  QSignalSpy spy(Okno().AkcjaZapiszJako, &QAction::triggered);
  // No tick has been made here, so the entry is still in its start-up state; a disabled entry does
  // not take its shortcut.
  ASSERT_FALSE(Okno().AkcjaZapiszJako->isEnabled());
  Aktywuj(zwykly);
  // Typed key by key, because setText() would clear the undo history and leave Ctrl+Z nothing to
  // undo.
  QTest::keyClicks(zwykly, QStringLiteral("12"));
  QTest::keyClick(zwykly, Qt::Key_Z, Qt::ControlModifier);  // the box's own undo
  EXPECT_EQ(spy.count(), 0);
  // How much one undo takes back is left to QLineEdit, so the test asks only that the text has
  // changed.
  EXPECT_NE(zwykly->text(), QStringLiteral("12"));
}

TEST_F(TOknoGlowne, CtrlXInAnEditBoxClosesTheProgram) {
  Aktywuj(Main->KartaBox(0, 0));
  // The entry keeps its connections here, so the key goes all the way to closing. It is enabled
  // from start-up, before a station is found.
  QTest::keyClick(Main->KartaBox(0, 0), Qt::Key_X, Qt::ControlModifier);
  Poczekaj();
  EXPECT_FALSE(Main->isVisible());
  EXPECT_TRUE(Main->Sterownik().Zatrzymany());
}

// The main window's form: its controls, their places, sizes, fonts and
// colours, the menu, and which handler each control's events reach.
// Positions are in pixels relative to the control's parent.
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/main_window.h"
#include "app/radio_group.h"
#include "dialogs/input_rules.h"
#include "dialogs/ui_helpers.h"
#include "ini/preferences.h"

namespace {

// A file dialog's list of completed names belongs to the dialog: it goes
// when the dialog goes (answered with Enter while the list was up), and a
// completion that arrives after the dialog was answered (a path typed or
// pasted and Enter pressed before the folder's names had loaded) does not
// bring it back over the window.
class TPodpowiedziDialogu : public QObject {
 public:
  TPodpowiedziDialogu(QWidget* dialog, QList<QWidget*> listy)
      : QObject(dialog), dialog_(dialog), listy_(listy) {
    dialog->installEventFilter(this);
    for (QWidget* l : listy_) l->installEventFilter(this);
  }
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (obj == dialog_ && e->type() == QEvent::Hide) {
      for (QWidget* l : listy_) l->hide();
    } else if (obj != dialog_ && e->type() == QEvent::Show && !dialog_->isVisible()) {
      QMetaObject::invokeMethod(static_cast<QWidget*>(obj), &QWidget::hide, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QWidget* dialog_;
  QList<QWidget*> listy_;
};

}  // namespace

void TMain::ZbudujOkno() {
  setWindowTitle(kTytulAplikacji);
  // A fixed single border: title, system menu, minimise and close, no maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // (The icon comes once the window has been drawn: TMain::event.)
  setFont(Czcionka(11));

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(866, 606);
  setCentralWidget(client);

  PageControl2 = Nazwany(new QTabWidget(client), "PageControl2");
  PageControl2->setGeometry(0, 6, 865, 587);
  PageControl2->setDocumentMode(true);
  TabSheet10 = Nazwany(new QWidget, "TabSheet10");
  TabSheet11 = Nazwany(new QWidget, "TabSheet11");
  PageControl2->addTab(TabSheet10, QString());
  PageControl2->addTab(TabSheet11, QString());
  PageControl2->setCurrentIndex(0);

  StatusBar1 = Nazwany(new QStatusBar(client), "StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setGeometry(0, 606 - 19, 866, 19);

  ZbudujUstawienia();

  // The memory page: its grid is built when the page is first turned to.
  auto* memLayout = new QVBoxLayout(TabSheet11);
  memLayout->setContentsMargins(0, 0, 0, 0);
  StringGrid1.Przygotuj([this] { return ZbudujSiatke(); });

  ZbudujMenu();

  // The file dialogs are Qt's own (not the desktop's), built when first used.
  auto dialogPliku = [this](const char* name, QFileDialog::AcceptMode mode) {
    auto* d = Nazwany(new QFileDialog(this), name);
    const QStringList filtr{QStringLiteral("Pliki tekstowe (*.txt)"),
                            QStringLiteral("Wszystkie pliki (*.*)")};
    d->setOption(QFileDialog::DontUseNativeDialog, true);
    d->setNameFilters(filtr);
    d->selectNameFilter(filtr.first());
    d->setAcceptMode(mode);
    d->setFileMode(QFileDialog::AnyFile);  // Open: the file need not exist
    d->setOption(QFileDialog::DontConfirmOverwrite, true);
    if (mode == QFileDialog::AcceptSave) d->setDefaultSuffix(QStringLiteral("txt"));
    // The folder of the settings file last opened or saved (the documents or
    // the program's folder before the first).
    d->setDirectory(preferences::SettingsFileFolder());
    QList<QWidget*> listy;
    for (QCompleter* c : d->findChildren<QCompleter*>()) listy.append(c->popup());
    new TPodpowiedziDialogu(d, listy);
    return d;
  };
  OpenDialog1.Przygotuj([dialogPliku] { return dialogPliku("OpenDialog1", QFileDialog::AcceptOpen); });
  SaveDialog1.Przygotuj([dialogPliku] { return dialogPliku("SaveDialog1", QFileDialog::AcceptSave); });

  // A page is reached only through its visible tab. A page whose tab is
  // hidden (the memory page without `memstate`) is left at once, before its
  // handler runs, however it was reached (a page key, an assistive tool).
  connect(PageControl2, &QTabWidget::currentChanged, this, [this](int i) {
    if (i >= 0 && !PageControl2->isTabVisible(i)) {
      const QSignalBlocker cisza(PageControl2);
      PageControl2->setCurrentWidget(TabSheet10);
      return;
    }
    PageControl2Change();
  });

  // Not resizable: the window is as large as its menu bar and the fixed client area.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  // Centred on the desktop when first shown.
  if (QScreen* s = screen()) {
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), s->availableGeometry()));
  }
}

void TMain::ZbudujMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  bar->setNativeMenuBar(false);

  Plik1 = Nazwany(bar->addMenu(QString()), "Plik1");
  Otwrz1 = Nazwany(Plik1->addAction(QString()), "Otwrz1");
  Otwrz1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  Otwrz1->setEnabled(false);
  Zapisz1 = Nazwany(Plik1->addAction(QString()), "Zapisz1");
  Zapisz1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  Zapisz1->setEnabled(false);
  Zapiszjako1 = Nazwany(Plik1->addAction(QString()), "Zapiszjako1");
  Zapiszjako1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  Zapiszjako1->setEnabled(false);
  // The copies kept of what stations held before each write.
  KopieStacji1 = Nazwany(Plik1->addAction(QString()), "KopieStacji1");
  KopieStacji1->setEnabled(false);
  MenuKreska1 = Nazwany(Plik1->addSeparator(), "MenuKreska1");
  Wyjcie1 = Nazwany(Plik1->addAction(QString()), "Wyjcie1");
  Wyjcie1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  for (QAction* a : {Otwrz1, Zapisz1, Zapiszjako1, Wyjcie1}) a->setShortcutContext(Qt::WindowShortcut);
  connect(Otwrz1, &QAction::triggered, this, [this] { Otwrz1Click(); });
  connect(Zapisz1, &QAction::triggered, this, [this] { Zapisz1Click(); });
  connect(Zapiszjako1, &QAction::triggered, this, [this] { Zapiszjako1Click(); });
  connect(KopieStacji1, &QAction::triggered, this, [this] { KopieStacji1Click(); });
  connect(Wyjcie1, &QAction::triggered, this, [this] { Wyjcie1Click(); });
  // The entries' glyphs, from the desktop's icon theme or else the style's,
  // are looked up when the menu is first opened: only the open menu shows them.
  connect(
      Plik1, &QMenu::aboutToShow, this,
      [this] {
        auto ikona = [this](const char* theme, QStyle::StandardPixmap fallback) {
          return QIcon::fromTheme(QString::fromLatin1(theme), style()->standardIcon(fallback));
        };
        Otwrz1->setIcon(ikona("document-open", QStyle::SP_DialogOpenButton));
        Zapisz1->setIcon(ikona("document-save", QStyle::SP_DialogSaveButton));
        Zapiszjako1->setIcon(ikona("document-save-as", QStyle::SP_DriveFDIcon));
        KopieStacji1->setIcon(ikona("document-open-recent", QStyle::SP_DirOpenIcon));
        Wyjcie1->setIcon(ikona("application-exit", QStyle::SP_DialogCloseButton));
      },
      Qt::SingleShotConnection);

  Jezyk = Nazwany(bar->addMenu(QString()), "Jezyk");
  // The entries stand in the order English, Czech, German, Polish, Test, Slovak.
  for (int k : {1, 4, 2, 0, 3, 5}) {
    QAction* a = Jezyk->addAction(QString());
    a->setObjectName(QStringLiteral("Jezyk%1").arg(k));
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, k] { JezykClick(k); });
    JezykN[static_cast<size_t>(k)] = a;
  }
  JezykN[4]->setVisible(false);
  JezykN[3]->setVisible(false);
  JezykN[5]->setVisible(false);

  Test1 = Nazwany(bar->addMenu(QString()), "Test1");
  Test1->menuAction()->setVisible(false);

  About1 = Nazwany(bar->addMenu(QStringLiteral("Info")), "About1");
  OUSB1 = Nazwany(About1->addAction(QString()), "OUSB1");
  Onas1 = Nazwany(About1->addAction(QString()), "Onas1");
  SprWersj2 = Nazwany(About1->addAction(QString()), "SprWersj2");
  SprWersj2->setVisible(false);
  connect(OUSB1, &QAction::triggered, this, [this] { OUSB1Click(); });
  connect(Onas1, &QAction::triggered, this, [this] { About1Click(); });
  connect(SprWersj2, &QAction::triggered, this, [this] { SprWersj1Click(); });
}

void TMain::ZbudujUstawienia() {
  QWidget* page = TabSheet10;

  RadioGroup_Wyjscie_EZ_TR = Nazwany(new TRadioGroup(page), "RadioGroup_Wyjscie_EZ_TR");
  RadioGroup_Wyjscie_EZ_TR->setGeometry(3, 0, 96, 94);
  RadioGroup_Wyjscie_EZ_TR->SetItems({QString(), QString()});
  RadioGroup_Wyjscie_EZ_TR->SetItemGeometry(8, 22, 34);
  RadioGroup_Wyjscie_EZ_TR->SetItemIndex(0);

  RadioGroup_Wyjscie_EZ_PK = Nazwany(new TRadioGroup(page), "RadioGroup_Wyjscie_EZ_PK");
  RadioGroup_Wyjscie_EZ_PK->setGeometry(112, 0, 120, 94);
  RadioGroup_Wyjscie_EZ_PK->SetItems({QString(), QString()});
  RadioGroup_Wyjscie_EZ_PK->SetItemGeometry(8, 22, 34);
  RadioGroup_Wyjscie_EZ_PK->SetItemIndex(1);

  GroupBox1 = Nazwany(new QGroupBox(page), "GroupBox1");
  GroupBox1->setGeometry(246, 0, 249, 94);
  Label267 = Nazwany(new QLabel(GroupBox1), "Label267");
  Label267->setGeometry(12, 23, 176, 16);
  ComboBox1 = Nazwany(new QComboBox(GroupBox1), "ComboBox1");
  ComboBox1->setGeometry(192, 19, 45, 21);
  for (int i = 0; i <= 15; ++i) ComboBox1->addItem(QString::number(i));
  ComboBox1->setCurrentIndex(4);
  Label262 = Nazwany(new QLabel(GroupBox1), "Label262");
  Label262->setGeometry(12, 48, 176, 16);
  ComboBox2 = Nazwany(new QComboBox(GroupBox1), "ComboBox2");
  ComboBox2->setGeometry(192, 45, 45, 21);
  for (int i = 0; i <= 25; ++i) ComboBox2->addItem(QString::number(i));
  ComboBox2->setCurrentIndex(0);
  CheckBox1 = Nazwany(new QCheckBox(GroupBox1), "CheckBox1");
  CheckBox1->setGeometry(12, 70, 225, 17);
  CheckBox1->setLayoutDirection(Qt::RightToLeft);  // caption left of the box
  CheckBox1->setChecked(false);

  Modul_KRD = Nazwany(new QGroupBox(page), "Modul_KRD");
  Modul_KRD->setGeometry(510, 0, 344, 94);
  Panel_pod_haslem = Nazwany(new QFrame(Modul_KRD), "Panel_pod_haslem");
  Panel_pod_haslem->setGeometry(16, 20, 150, 25);
  Panel_pod_haslem->setFrameShape(QFrame::Panel);
  Panel_pod_haslem->setFrameShadow(QFrame::Raised);
  Label_haslo = Nazwany(new QLabel(Panel_pod_haslem), "Label_haslo");
  Label_haslo->setFont(Czcionka(13));
  Label_haslo->setGeometry(2, 4, 82, 17);  // right-aligned, ending just left of the password box
  Label_haslo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label_haslo->setEnabled(false);
  Edit_haslo = Nazwany(new QLineEdit(Modul_KRD), "Edit_haslo");
  Edit_haslo->setGeometry(104, 22, 41, 21);
  Edit_haslo->setMaxLength(8);
  Edit_haslo->setEchoMode(QLineEdit::Password);
  Edit_haslo->setReadOnly(true);
  Edit_haslo->setEnabled(false);
  Edit_haslo->setContextMenuPolicy(Qt::NoContextMenu);
  Edit_haslo->setText(preferences::DefaultPasswordNew());
  Button_zmien_haslo = Nazwany(new QPushButton(Modul_KRD), "Button_zmien_haslo");
  Button_zmien_haslo->setGeometry(176, 22, 113, 25);
  connect(Button_zmien_haslo, &QPushButton::clicked, this, [this] { Button_zmien_i_zapisz_hasloClick(); });
  Button1 = Nazwany(new QPushButton(Modul_KRD), "Button1");
  Button1->setGeometry(16, 55, 150, 27);
  Button1->setFont(Czcionka(13));
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  Button2 = Nazwany(new QPushButton(Modul_KRD), "Button2");
  Button2->setGeometry(176, 55, 150, 27);
  Button2->setFont(Czcionka(13));
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  Modul_KRD->setEnabled(false);

  for (int o = 0; o < 4; ++o) ZbudujWlasciciela(o);
  PrzygotujKontroleDuplikatow();

  GroupBox2 = Nazwany(new QGroupBox(page), "GroupBox2");
  GroupBox2->setGeometry(3, 504, 535, 45);
  Pokaz_poloczenie = Nazwany(new QLineEdit(GroupBox2), "Pokaz_poloczenie");
  Pokaz_poloczenie->setGeometry(8, 18, 176, 19);
  Pokaz_poloczenie->setFrame(false);
  Pokaz_poloczenie->setAlignment(Qt::AlignCenter);
  Pokaz_poloczenie->setReadOnly(true);
  Pokaz_poloczenie->setFocusPolicy(Qt::NoFocus);
  UstawTlo(Pokaz_poloczenie, kolory::Czerwony);
  LabelPolacz = Nazwany(new QLabel(GroupBox2), "LabelPolacz");
  LabelPolacz->setGeometry(190, 13, 340, 28);
  LabelPolacz->setAlignment(Qt::AlignCenter);
  LabelPolacz->setFont(Czcionka(16));

  LabelProgres = Nazwany(new QLabel(page), "LabelProgres");
  LabelProgres->setGeometry(510, 504, 344, 44);
  LabelProgres->setAlignment(Qt::AlignCenter);
  LabelProgres->setFont(Czcionka(13));
  LabelProgres->setWordWrap(true);
  UstawTlo(LabelProgres, palette().color(QPalette::Button));
  // A label lies beneath the boxes around it: GroupBox2 covers its left end
  // and PanelButtons covers it while the card buttons are shown.
  LabelProgres->lower();
  GroupBox2->setAutoFillBackground(true);

  PanelButtons = Nazwany(new QGroupBox(page), "PanelButtons");
  PanelButtons->setGeometry(544, 504, 310, 45);
  ButtonDodaj = Nazwany(new QPushButton(PanelButtons), "ButtonDodaj");
  ButtonDodaj->setGeometry(103, 12, 96, 25);
  connect(ButtonDodaj, &QPushButton::clicked, this, [this] { ButtonDodajClick(); });
  ButtonKasuj = Nazwany(new QPushButton(PanelButtons), "ButtonKasuj");
  ButtonKasuj->setGeometry(205, 12, 96, 25);
  connect(ButtonKasuj, &QPushButton::clicked, this, [this] { ButtonKasujClick(); });

  // Enter on a focused button presses it, as Space does (outside a dialog Qt
  // leaves Enter to the default button, and the window has none).
  for (QPushButton* b : {Button_zmien_haslo, Button1, Button2, ButtonDodaj, ButtonKasuj})
    b->setAutoDefault(true);
}

void TMain::ZbudujWlasciciela(int o) {
  static const char* const kNazwyGrup[4] = {"GroupBox_Ustawienia_Lokalu1", "GroupBox_Ustawienia_Lokalu2",
                                            "GroupBox_Ustawienia_Lokalu3",
                                            "GroupBox_Ustawienia_Administratora"};
  const TKonfiguracja start = KonfiguracjaStartowa();
  auto* box = Nazwany(new QGroupBox(TabSheet10), kNazwyGrup[o]);
  box->setGeometry(3 + 214 * o, 103, 210, 395);
  GroupBox_Ustawienia[static_cast<size_t>(o)] = box;

  auto* label = new QLabel(box);
  label->setObjectName(QStringLiteral("Label%1%1").arg(o));
  label->setFont(Czcionka(13));
  label->setGeometry(13, 26, 126, 17);
  LabelKodu[static_cast<size_t>(o)] = label;

  auto* kod = new QLineEdit(box);
  kod->setObjectName(QStringLiteral("Edit_kod_lokalu_%1").arg(o + 1));
  kod->setGeometry(141, 20, 50, 28);
  kod->setFont(Czcionka(16));
  kod->setInputMask(QStringLiteral(">HHHH"));  // four characters; typing is limited to digits
  kod->setMaxLength(zasady::kCyfrKodu);
  kod->setText(start.Kody[static_cast<size_t>(o)]);
  // Text reaches a code box only as typed digits: no paste menu, no dropped text.
  kod->setContextMenuPolicy(Qt::NoContextMenu);
  kod->setAcceptDrops(false);
  Edit_kod_lokalu[static_cast<size_t>(o)] = kod;

  auto* grupa = new TRadioGroup(box);
  grupa->setObjectName(QStringLiteral("Radio_group_Karty%1").arg(o));
  grupa->setGeometry(10, 48, 187, 333);
  grupa->setFont(Czcionka(16));
  QStringList items;
  for (int s = 1; s <= 10; ++s) items << QStringLiteral("%1.").arg(s);
  grupa->SetItems(items);
  grupa->SetItemGeometry(8, 25, 30);
  for (int s = 0; s < 10; ++s) grupa->Item(s)->setFixedWidth(46);
  if (o == 0) {
    grupa->SetBackground(kolory::ZielonyPieniadza);
    grupa->SetItemIndex(0);
  } else {
    grupa->SetBackground(palette().color(QPalette::Button));
    grupa->SetItemIndex(-1);
  }
  // The chosen owner and slot are the checked item, however it was checked.
  connect(grupa, &TRadioGroup::ItemChecked, this, [this, o](int) { Radio_group_KartyClick(o); });
  Radio_group_Karty[static_cast<size_t>(o)] = grupa;

  for (int s = 0; s < 10; ++s) {
    auto* e = new QLineEdit(box);
    e->setObjectName(QStringLiteral("Edit%1%2").arg(o).arg(s));
    e->setGeometry(62, 76 + 30 * s, 120, 24);
    e->setFont(Czcionka(16));
    e->setMaxLength(zasady::kCyfrKarty);
    e->setToolTip(QStringLiteral("Numer wewnętrzny karty"));
    UstawTlo(e, s == 0 ? kolory::PodpowiedzTlo : palette().color(QPalette::Base));
    connect(e, &QLineEdit::textEdited, this, [this, e] { Edit00Change(e); });
    e->raise();
    EditKarty[static_cast<size_t>(10 * o + s)] = e;
  }
}

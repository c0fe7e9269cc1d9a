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

  ZakladkiOkna = Nazwany(new QTabWidget(client), "ZakladkiOkna");
  ZakladkiOkna->setGeometry(0, 6, 865, 587);
  ZakladkiOkna->setDocumentMode(true);
  StronaUstawien = Nazwany(new QWidget, "StronaUstawien");
  StronaPamieci = Nazwany(new QWidget, "StronaPamieci");
  ZakladkiOkna->addTab(StronaUstawien, QString());
  ZakladkiOkna->addTab(StronaPamieci, QString());
  ZakladkiOkna->setCurrentIndex(0);

  PasekStanu = Nazwany(new QStatusBar(client), "PasekStanu");
  PasekStanu->setSizeGripEnabled(false);
  PasekStanu->setGeometry(0, 606 - 19, 866, 19);

  ZbudujUstawienia();

  // The memory page: its grid is built when the page is first turned to.
  auto* memLayout = new QVBoxLayout(StronaPamieci);
  memLayout->setContentsMargins(0, 0, 0, 0);
  SiatkaPamieci.Przygotuj([this] { return ZbudujSiatke(); });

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
  DialogOtworz.Przygotuj([dialogPliku] { return dialogPliku("DialogOtworz", QFileDialog::AcceptOpen); });
  DialogZapisz.Przygotuj([dialogPliku] { return dialogPliku("DialogZapisz", QFileDialog::AcceptSave); });

  // A page is reached only through its visible tab. A page whose tab is
  // hidden (the memory page without `memstate`) is left at once, before its
  // handler runs, however it was reached (a page key, an assistive tool).
  connect(ZakladkiOkna, &QTabWidget::currentChanged, this, [this](int i) {
    if (i >= 0 && !ZakladkiOkna->isTabVisible(i)) {
      const QSignalBlocker cisza(ZakladkiOkna);
      ZakladkiOkna->setCurrentWidget(StronaUstawien);
      return;
    }
    ZakladkiOknaChange();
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
  bar->setObjectName(QStringLiteral("PasekMenu"));
  bar->setNativeMenuBar(false);

  MenuPlik = Nazwany(bar->addMenu(QString()), "MenuPlik");
  AkcjaOtworz = Nazwany(MenuPlik->addAction(QString()), "AkcjaOtworz");
  AkcjaOtworz->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  AkcjaOtworz->setEnabled(false);
  AkcjaZapisz = Nazwany(MenuPlik->addAction(QString()), "AkcjaZapisz");
  AkcjaZapisz->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  AkcjaZapisz->setEnabled(false);
  AkcjaZapiszJako = Nazwany(MenuPlik->addAction(QString()), "AkcjaZapiszJako");
  AkcjaZapiszJako->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  AkcjaZapiszJako->setEnabled(false);
  // The copies kept of what stations held before each write.
  AkcjaKopieStacji = Nazwany(MenuPlik->addAction(QString()), "AkcjaKopieStacji");
  AkcjaKopieStacji->setEnabled(false);
  KreskaMenuPlik = Nazwany(MenuPlik->addSeparator(), "KreskaMenuPlik");
  AkcjaZamknij = Nazwany(MenuPlik->addAction(QString()), "AkcjaZamknij");
  AkcjaZamknij->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  for (QAction* a : {AkcjaOtworz, AkcjaZapisz, AkcjaZapiszJako, AkcjaZamknij})
    a->setShortcutContext(Qt::WindowShortcut);
  connect(AkcjaOtworz, &QAction::triggered, this, [this] { AkcjaOtworzClick(); });
  connect(AkcjaZapisz, &QAction::triggered, this, [this] { AkcjaZapiszClick(); });
  connect(AkcjaZapiszJako, &QAction::triggered, this, [this] { AkcjaZapiszJakoClick(); });
  connect(AkcjaKopieStacji, &QAction::triggered, this, [this] { AkcjaKopieStacjiClick(); });
  connect(AkcjaZamknij, &QAction::triggered, this, [this] { AkcjaZamknijClick(); });
  // The entries' glyphs, from the desktop's icon theme or else the style's,
  // are looked up when the menu is first opened: only the open menu shows them.
  connect(
      MenuPlik, &QMenu::aboutToShow, this,
      [this] {
        auto ikona = [this](const char* theme, QStyle::StandardPixmap fallback) {
          return QIcon::fromTheme(QString::fromLatin1(theme), style()->standardIcon(fallback));
        };
        AkcjaOtworz->setIcon(ikona("document-open", QStyle::SP_DialogOpenButton));
        AkcjaZapisz->setIcon(ikona("document-save", QStyle::SP_DialogSaveButton));
        AkcjaZapiszJako->setIcon(ikona("document-save-as", QStyle::SP_DriveFDIcon));
        AkcjaKopieStacji->setIcon(ikona("document-open-recent", QStyle::SP_DirOpenIcon));
        AkcjaZamknij->setIcon(ikona("application-exit", QStyle::SP_DialogCloseButton));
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

  MenuTest = Nazwany(bar->addMenu(QString()), "MenuTest");
  MenuTest->menuAction()->setVisible(false);

  MenuInfo = Nazwany(bar->addMenu(QStringLiteral("Info")), "MenuInfo");
  AkcjaOUsb = Nazwany(MenuInfo->addAction(QString()), "AkcjaOUsb");
  AkcjaONas = Nazwany(MenuInfo->addAction(QString()), "AkcjaONas");
  AkcjaSprawdzWersje = Nazwany(MenuInfo->addAction(QString()), "AkcjaSprawdzWersje");
  AkcjaSprawdzWersje->setVisible(false);
  connect(AkcjaOUsb, &QAction::triggered, this, [this] { AkcjaOUsbClick(); });
  connect(AkcjaONas, &QAction::triggered, this, [this] { AkcjaONasClick(); });
  connect(AkcjaSprawdzWersje, &QAction::triggered, this, [this] { AkcjaSprawdzWersjeClick(); });
}

void TMain::ZbudujUstawienia() {
  QWidget* page = StronaUstawien;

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

  GroupBoxUstawieniaDodatkowe = Nazwany(new QGroupBox(page), "GroupBoxUstawieniaDodatkowe");
  GroupBoxUstawieniaDodatkowe->setGeometry(246, 0, 249, 94);
  LabelOtwieranie = Nazwany(new QLabel(GroupBoxUstawieniaDodatkowe), "LabelOtwieranie");
  LabelOtwieranie->setGeometry(12, 23, 176, 16);
  ComboBoxOtwieranie = Nazwany(new QComboBox(GroupBoxUstawieniaDodatkowe), "ComboBoxOtwieranie");
  ComboBoxOtwieranie->setGeometry(192, 19, 45, 21);
  for (int i = 0; i <= 15; ++i) ComboBoxOtwieranie->addItem(QString::number(i));
  ComboBoxOtwieranie->setCurrentIndex(4);
  LabelOpoznienie = Nazwany(new QLabel(GroupBoxUstawieniaDodatkowe), "LabelOpoznienie");
  LabelOpoznienie->setGeometry(12, 48, 176, 16);
  ComboBoxOpoznienie = Nazwany(new QComboBox(GroupBoxUstawieniaDodatkowe), "ComboBoxOpoznienie");
  ComboBoxOpoznienie->setGeometry(192, 45, 45, 21);
  for (int i = 0; i <= 25; ++i) ComboBoxOpoznienie->addItem(QString::number(i));
  ComboBoxOpoznienie->setCurrentIndex(0);
  CheckBoxBlokada = Nazwany(new QCheckBox(GroupBoxUstawieniaDodatkowe), "CheckBoxBlokada");
  CheckBoxBlokada->setGeometry(12, 70, 225, 17);
  CheckBoxBlokada->setLayoutDirection(Qt::RightToLeft);  // caption left of the box
  CheckBoxBlokada->setChecked(false);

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
  ButtonOdczyt = Nazwany(new QPushButton(Modul_KRD), "ButtonOdczyt");
  ButtonOdczyt->setGeometry(16, 55, 150, 27);
  ButtonOdczyt->setFont(Czcionka(13));
  connect(ButtonOdczyt, &QPushButton::clicked, this, [this] { ButtonOdczytClick(); });
  ButtonZapis = Nazwany(new QPushButton(Modul_KRD), "ButtonZapis");
  ButtonZapis->setGeometry(176, 55, 150, 27);
  ButtonZapis->setFont(Czcionka(13));
  connect(ButtonZapis, &QPushButton::clicked, this, [this] { ButtonZapisClick(); });
  Modul_KRD->setEnabled(false);

  for (int o = 0; o < 4; ++o) ZbudujWlasciciela(o);
  PrzygotujKontroleDuplikatow();

  GroupBoxStanPolaczenia = Nazwany(new QGroupBox(page), "GroupBoxStanPolaczenia");
  GroupBoxStanPolaczenia->setGeometry(3, 504, 535, 45);
  Pokaz_poloczenie = Nazwany(new QLineEdit(GroupBoxStanPolaczenia), "Pokaz_poloczenie");
  Pokaz_poloczenie->setGeometry(8, 18, 176, 19);
  Pokaz_poloczenie->setFrame(false);
  Pokaz_poloczenie->setAlignment(Qt::AlignCenter);
  Pokaz_poloczenie->setReadOnly(true);
  Pokaz_poloczenie->setFocusPolicy(Qt::NoFocus);
  UstawTlo(Pokaz_poloczenie, kolory::Czerwony);
  LabelPolacz = Nazwany(new QLabel(GroupBoxStanPolaczenia), "LabelPolacz");
  LabelPolacz->setGeometry(190, 13, 340, 28);
  LabelPolacz->setAlignment(Qt::AlignCenter);
  LabelPolacz->setFont(Czcionka(16));

  LabelProgres = Nazwany(new QLabel(page), "LabelProgres");
  LabelProgres->setGeometry(510, 504, 344, 44);
  LabelProgres->setAlignment(Qt::AlignCenter);
  LabelProgres->setFont(Czcionka(13));
  LabelProgres->setWordWrap(true);
  UstawTlo(LabelProgres, palette().color(QPalette::Button));
  // A label lies beneath the boxes around it: GroupBoxStanPolaczenia covers its left end
  // and PanelButtons covers it while the card buttons are shown.
  LabelProgres->lower();
  GroupBoxStanPolaczenia->setAutoFillBackground(true);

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
  for (QPushButton* b : {Button_zmien_haslo, ButtonOdczyt, ButtonZapis, ButtonDodaj, ButtonKasuj})
    b->setAutoDefault(true);
}

void TMain::ZbudujWlasciciela(int o) {
  static const char* const kNazwyGrup[4] = {"GroupBox_Ustawienia_Lokalu1", "GroupBox_Ustawienia_Lokalu2",
                                            "GroupBox_Ustawienia_Lokalu3",
                                            "GroupBox_Ustawienia_Administratora"};
  const TKonfiguracja start = KonfiguracjaStartowa();
  auto* box = Nazwany(new QGroupBox(StronaUstawien), kNazwyGrup[o]);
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

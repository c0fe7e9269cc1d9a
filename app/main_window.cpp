// Construction of the main window, the start-up sequence, the message box,
// closing, and the routing of mouse and key events to the handlers.
#include "app/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/radio_group.h"
#include "dialogs/about.h"
#include "dialogs/o_usb.h"
#include "dialogs/panel_edycji.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "link/ftdi.h"

bool Haslo_bez_zapisu = false;

TMain* Main = nullptr;
TAbout* About = nullptr;
TO_USB* O_USB = nullptr;
TForm_Panel_Edycji* Form_Panel_Edycji = nullptr;

void UtworzOkna() {
  Main = new TMain();
  About = new TAbout(Main);
  O_USB = new TO_USB(Main);
  Form_Panel_Edycji = new TForm_Panel_Edycji(Main);
}

void ZwolnijOkna() {
  delete Main;  // owns the three dialogs
  Main = nullptr;
  About = nullptr;
  O_USB = nullptr;
  Form_Panel_Edycji = nullptr;
}

namespace {

// The window's text face: the original's "MS Sans Serif" is not on Linux;
// Liberation Sans has the metrics of the common Windows sans-serif faces.
QFont Czcionka(int pixels, bool bold = false) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

template <typename T>
T* Nazwany(T* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace

// ---------------------------------------------------------------------------
// construction

TMain::TMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Main"));
  setWindowTitle(kTytulAplikacji);
  // A fixed single border: title, system menu, minimise and close, no maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowIcon(QIcon(QStringLiteral(":/res/vestino-pro.png")));
  setFont(Czcionka(11));
  ZbudujOkno();
  // Not resizable: the window is as large as its menu bar and the fixed client area.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  // Centred on the desktop when first shown.
  if (QScreen* s = screen()) {
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), s->availableGeometry()));
  }
  qApp->installEventFilter(this);
  FormCreate();
}

TMain::~TMain() {
  qApp->removeEventFilter(this);
  Kontrolki.reset();  // FormDestroy
}

void TMain::ZbudujOkno() {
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

  // The memory page: a 17 x 17 grid, first row and column as headers.
  StringGrid1 = Nazwany(new QTableWidget(17, 17, TabSheet11), "StringGrid1");
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->horizontalHeader()->setDefaultSectionSize(24);
  StringGrid1->verticalHeader()->setDefaultSectionSize(24);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* memLayout = new QVBoxLayout(TabSheet11);
  memLayout->setContentsMargins(0, 0, 0, 0);
  memLayout->addWidget(StringGrid1);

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
    return d;
  };
  OpenDialog1.Przygotuj([dialogPliku] { return dialogPliku("OpenDialog1", QFileDialog::AcceptOpen); });
  SaveDialog1.Przygotuj([dialogPliku] { return dialogPliku("SaveDialog1", QFileDialog::AcceptSave); });

  TimerCheck = Nazwany(new QTimer(this), "TimerCheck");
  TimerCheck->setInterval(1000);
  connect(TimerCheck, &QTimer::timeout, this, &TMain::TimerCheckTimer);
  connect(PageControl2, &QTabWidget::currentChanged, this, [this] { PageControl2Change(); });
}

void TMain::ZbudujMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  bar->setNativeMenuBar(false);

  auto ikona = [this](const char* theme, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QString::fromLatin1(theme), style()->standardIcon(fallback));
  };

  Plik1 = Nazwany(bar->addMenu(QString()), "Plik1");
  Otwrz1 =
      Nazwany(Plik1->addAction(ikona("document-open", QStyle::SP_DialogOpenButton), QString()), "Otwrz1");
  Otwrz1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  Otwrz1->setEnabled(false);
  Zapisz1 =
      Nazwany(Plik1->addAction(ikona("document-save", QStyle::SP_DialogSaveButton), QString()), "Zapisz1");
  Zapisz1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  Zapisz1->setEnabled(false);
  Zapiszjako1 =
      Nazwany(Plik1->addAction(ikona("document-save-as", QStyle::SP_DriveFDIcon), QString()), "Zapiszjako1");
  Zapiszjako1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  Zapiszjako1->setEnabled(false);
  MenuKreska1 = Nazwany(Plik1->addSeparator(), "MenuKreska1");
  Wyjcie1 = Nazwany(Plik1->addAction(ikona("application-exit", QStyle::SP_DialogCloseButton), QString()),
                    "Wyjcie1");
  Wyjcie1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  for (QAction* a : {Otwrz1, Zapisz1, Zapiszjako1, Wyjcie1}) a->setShortcutContext(Qt::WindowShortcut);
  connect(Otwrz1, &QAction::triggered, this, [this] { Otwrz1Click(); });
  connect(Zapisz1, &QAction::triggered, this, [this] { Zapisz1Click(); });
  connect(Zapiszjako1, &QAction::triggered, this, [this] { Zapiszjako1Click(); });
  connect(Wyjcie1, &QAction::triggered, this, [this] { Wyjcie1Click(); });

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
  Label_haslo->setGeometry(2, 4, 82, 17);  // right-aligned, ending where the design's caption ends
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
  kod->setMaxLength(4);
  kod->setText(start.Kody[static_cast<size_t>(o)]);
  // Text reaches a code box only as typed digits: no paste menu, no dropped text.
  kod->setContextMenuPolicy(Qt::NoContextMenu);
  kod->setAcceptDrops(false);
  kod->installEventFilter(this);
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
  connect(grupa, &TRadioGroup::ItemClicked, this, [this, o](int) { Radio_group_KartyClick(o); });
  Radio_group_Karty[static_cast<size_t>(o)] = grupa;

  for (int s = 0; s < 10; ++s) {
    auto* e = new QLineEdit(box);
    e->setObjectName(QStringLiteral("Edit%1%2").arg(o).arg(s));
    e->setGeometry(62, 76 + 30 * s, 120, 24);
    e->setFont(Czcionka(16));
    e->setMaxLength(9);
    e->setToolTip(QStringLiteral("Numer wewnętrzny karty"));
    UstawTlo(e, s == 0 ? kolory::PodpowiedzTlo : palette().color(QPalette::Base));
    e->installEventFilter(this);
    e->raise();
    EditKarty[static_cast<size_t>(10 * o + s)] = e;
  }
}

// ---------------------------------------------------------------------------
// start-up

void TMain::FormCreate() {
  // 1. the memory grid's headers
  static const char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    StringGrid1->setItem(0, i + 1, new QTableWidgetItem(QString(QChar::fromLatin1(kHex[i]))));
    StringGrid1->setItem(i + 1, 0,
                         new QTableWidgetItem(QString(QChar::fromLatin1(kHex[i])) + QLatin1Char('0')));
  }
  // 2.
  numer_lok = 0;
  numer_odcz = 0;
  setdefpas = true;
  // 3. the language number, read and written straight back
  Odczytaj_Nr_Jezyka_z_INI();
  Zapisz_Nr_Jezyka_do_INI();
  // 4.
  W_LabelPolacz = 30;
  // 5.
  Wczytaj_WJ_do_tablicy();
  Ustaw_WJ_na_komponentach();
  // 6.
  QAVFTDI = std::make_unique<TQAVFTDI>();
  polaczony = false;
  // 7.
  PageControl2->setTabVisible(1, preferences::ReadBool(QStringLiteral("memstate"), false));
  JezykN[3]->setVisible(preferences::ReadBool(QStringLiteral("testlang"), false));
  // 8.
  Kontrolki = std::make_unique<TKontrolki>(this);
  Kontrolki->Zapamietaj();
  NeedSave = false;
  // 9.
  TimerCheck->start();
}

// ---------------------------------------------------------------------------
// message box

namespace {

// A message dialog whose close box is told apart from its buttons.
class TMessageDialog : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  bool zamknietyKrzyzykiem = false;

 protected:
  void closeEvent(QCloseEvent* e) override {
    zamknietyKrzyzykiem = true;
    e->accept();
    QDialog::done(2);
  }
};

// Lays a dialog's buttons out left to right as Yes, No, OK, Cancel, whatever
// order the desktop would choose.
class TUkladPrzyciskow : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_DialogButtonLayout) return QDialogButtonBox::WinLayout;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

QStyle* UkladPrzyciskow() {
  static QPointer<TUkladPrzyciskow> style;
  if (!style) {
    style = new TUkladPrzyciskow;
    style->setParent(qApp);
  }
  return style;
}

}  // namespace

int TMain::MessageBox(const QString& messText, const QString& messCaption, int messButtons,
                      TMsgDlgType messtype) {
  const QString caption = messCaption.isEmpty() ? kTytulAplikacji : messCaption;
  if (messButtons != 0 && messButtons != 3 && messButtons != 4) {
    QMessageBox notice(QMessageBox::NoIcon, kTytulAplikacji, QStringLiteral("Unknown MessageBox!"),
                       QMessageBox::Ok, this);
    notice.setObjectName(QStringLiteral("UnknownMessageBox"));
    notice.button(QMessageBox::Ok)->setObjectName(QStringLiteral("OK"));
    notice.exec();
    messButtons = 0;  // the dialog that follows offers OK only
  }

  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (messtype) {
    case mtWarning: icon = QMessageBox::Warning; break;
    case mtError: icon = QMessageBox::Critical; break;
    case mtInformation: icon = QMessageBox::Information; break;
    case mtConfirmation: icon = QMessageBox::Question; break;
    case mtCustom: icon = QMessageBox::NoIcon; break;
  }
  TMessageDialog dlg(icon, caption, messText, QMessageBox::NoButton, this);
  dlg.setObjectName(QStringLiteral("MessageBox"));
  dlg.setTextFormat(Qt::PlainText);
  if (auto* box = dlg.findChild<QDialogButtonBox*>()) box->setStyle(UkladPrzyciskow());

  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  if (messButtons == 0) {
    ok = dlg.addButton(Komunikat(250), QMessageBox::AcceptRole);
    dlg.setDefaultButton(ok);
    dlg.setEscapeButton(ok);
  } else {
    yes = dlg.addButton(Komunikat(251), QMessageBox::YesRole);
    no = dlg.addButton(Komunikat(252), QMessageBox::NoRole);
    dlg.setDefaultButton(yes);
    if (messButtons == 3) {
      cancel = dlg.addButton(Komunikat(253), QMessageBox::RejectRole);
      dlg.setEscapeButton(cancel);
    } else {
      dlg.setEscapeButton(no);
    }
  }
  for (QPushButton* b : {yes, no, ok, cancel}) {
    if (b) b->setObjectName(b == yes ? "Yes" : b == no ? "No" : b == ok ? "OK" : "Cancel");
  }

  dlg.exec();
  if (dlg.zamknietyKrzyzykiem) return 2;
  QAbstractButton* clicked = dlg.clickedButton();
  if (clicked && clicked == ok) return 1;
  if (clicked && clicked == yes) return 6;
  if (clicked && clicked == no) return 7;
  return 2;
}

void TMain::PokazBlad(const QString& text) {
  QMessageBox box(QMessageBox::Critical, kTytulAplikacji, text, QMessageBox::Ok,
                  isVisible() ? this : nullptr);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.button(QMessageBox::Ok)->setObjectName(QStringLiteral("OK"));
  box.exec();
}

// ---------------------------------------------------------------------------
// helpers

void TMain::UstawTlo(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  p.setColor(QPalette::Base, colour);
  w->setPalette(p);
  w->setAutoFillBackground(true);
  w->repaint();
}

void TMain::UstawKolorCzcionki(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colour);
  p.setColor(QPalette::Text, colour);
  w->setPalette(p);
}

QColor TMain::KolorCzcionki(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

void TMain::PozwolNaKomunikaty() { QCoreApplication::processEvents(); }

TKonfiguracja TMain::Konfiguracja() const {
  TKonfiguracja k;
  k.Wyjscie = RadioGroup_Wyjscie_EZ_TR->ItemIndex();
  k.Sterowanie = RadioGroup_Wyjscie_EZ_PK->ItemIndex();
  k.Otwieranie = ComboBox1->currentIndex();
  k.Opoznienie = ComboBox2->currentIndex();
  k.Blokada = CheckBox1->isChecked();
  for (size_t o = 0; o < 4; ++o) k.Kody[o] = Edit_kod_lokalu[o]->text();
  for (size_t i = 0; i < 40; ++i) k.Karty[i] = EditKarty[i]->text();
  return k;
}

void TMain::UstawKonfiguracje(const TKonfiguracja& k) {
  RadioGroup_Wyjscie_EZ_TR->SetItemIndex(k.Wyjscie);
  RadioGroup_Wyjscie_EZ_PK->SetItemIndex(k.Sterowanie);
  ComboBox1->setCurrentIndex(k.Otwieranie);
  ComboBox2->setCurrentIndex(k.Opoznienie);
  CheckBox1->setChecked(k.Blokada);
  for (size_t o = 0; o < 4; ++o) {
    if (Edit_kod_lokalu[o]->text() != k.Kody[o]) Edit_kod_lokalu[o]->setText(k.Kody[o]);
  }
  for (size_t i = 0; i < 40; ++i) {
    // A box keeps the text it is given, also one longer than a user may type.
    if (EditKarty[i]->text() != k.Karty[i]) {
      EditKarty[i]->setMaxLength(std::max(9, static_cast<int>(k.Karty[i].size())));
      EditKarty[i]->setText(k.Karty[i]);
    }
  }
}

// ---------------------------------------------------------------------------
// closing

void TMain::Wyjcie1Click() { close(); }

void TMain::closeEvent(QCloseEvent* e) {
  bool CanClose = true;
  FormCloseQuery(CanClose);
  if (!CanClose) {
    e->ignore();
    return;
  }
  FormClose();
  e->accept();
}

void TMain::FormClose() {
  TimerCheck->stop();  // no tick after the link is released
  QAVFTDI.reset();
}

// ---------------------------------------------------------------------------
// event routing

bool TMain::eventFilter(QObject* watched, QEvent* e) {
  // The menu shortcuts reach the menu even when an edit box would claim the
  // key for itself (Ctrl+Z undo, Ctrl+X cut in Qt's edit boxes).
  if (e->type() == QEvent::ShortcutOverride) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->window() == this) {
      const auto* ke = static_cast<QKeyEvent*>(e);
      const QKeySequence seq(ke->keyCombination());
      for (QAction* a : {Otwrz1, Zapisz1, Zapiszjako1, Wyjcie1}) {
        if (a && a->isEnabled() && a->shortcut() == seq) return true;  // not accepted: the shortcut fires
      }
    }
    return false;
  }

  auto* box = qobject_cast<QLineEdit*>(watched);
  if (!box || box->window() != this) return false;

  for (size_t o = 0; o < 4; ++o) {
    if (box == Edit_kod_lokalu[o]) {
      if (e->type() == QEvent::KeyPress) return Edit_kod_lokalu_KeyDown(box, static_cast<QKeyEvent*>(e));
      return false;
    }
  }
  for (size_t k = 0; k < 40; ++k) {
    if (box != EditKarty[k]) continue;
    const int owner = static_cast<int>(k / 10);
    switch (e->type()) {
      case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (Edit00KeyDown(box, ke)) return true;
        return Edit00KeyPress(box, ke);
      }
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton && box->rect().contains(me->position().toPoint()))
          EditKartyClick(owner, box);
        return false;
      }
      case QEvent::MouseButtonDblClick: Edit00DblClick(box); return true;
      case QEvent::FocusOut: {
        // A menu or another application taking the focus ends no typing: the
        // box gets it back. The check runs once the focus has settled.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason)
          QMetaObject::invokeMethod(
              this, [this, box] { Edit00Exit(box); }, Qt::QueuedConnection);
        return false;
      }
      default: return false;
    }
  }
  return false;
}

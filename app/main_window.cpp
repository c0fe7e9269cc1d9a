// Construction of the main window, the start-up sequence, closing, and the
// routing of key and mouse events to the handlers. The form itself is in
// main_window_form.cpp, the message box in message_box.cpp.
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <utility>

#include "app/radio_group.h"
#include "dialogs/about.h"
#include "dialogs/input_rules.h"
#include "dialogs/o_usb.h"
#include "dialogs/panel_edycji.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/clock.h"
#include "link/ftdi.h"

// The window's icon lives in the program's resources, which a static library
// registers only when asked.
static void ZaladujZasoby() { Q_INIT_RESOURCE(vestino); }

TMain* Main = nullptr;
TNaZadanie<TAbout> About;
TNaZadanie<TO_USB> O_USB;
TNaZadanie<TForm_Panel_Edycji> Form_Panel_Edycji;
TNaZadanie<TForm_Panel_Edycji> Form_Wersji;

void UtworzOkna(TZrodloLacza zrodlo) {
  Main = new TMain(nullptr, std::move(zrodlo));
  TMain* main = Main;
  About.Przygotuj([main] { return new TAbout(main); });
  O_USB.Przygotuj([main] { return new TO_USB(main); });
  Form_Panel_Edycji.Przygotuj([main] { return new TForm_Panel_Edycji(main); });
  // The update page has a dialog of its own: a password operation never
  // shares it.
  Form_Wersji.Przygotuj([main] {
    auto* d = new TForm_Panel_Edycji(main);
    d->setObjectName(QStringLiteral("Form_Wersji"));
    return d;
  });
}

void ZwolnijOkna() {
  delete Main;  // owns the dialogs built
  Main = nullptr;
  About.Przygotuj(nullptr);
  O_USB.Przygotuj(nullptr);
  Form_Panel_Edycji.Przygotuj(nullptr);
  Form_Wersji.Przygotuj(nullptr);
}

// ---------------------------------------------------------------------------
// construction

TMain::TMain(QWidget* parent, TZrodloLacza zrodlo) : QMainWindow(parent), zrodlo_(std::move(zrodlo)) {
  setObjectName(QStringLiteral("Main"));
  ZbudujOkno();
  qApp->installEventFilter(this);
  FormCreate();
}

TMain::~TMain() {
  qApp->removeEventFilter(this);
  if (sterownik_) sterownik_->Zatrzymaj();  // waits for a job still on the line; drops those that wait
  // Operations that never came to their end leave no hourglass behind.
  if (std::exchange(klepsydra_, false)) QApplication::restoreOverrideCursor();
  Kontrolki.reset();  // FormDestroy
}

// ---------------------------------------------------------------------------
// start-up

void TMain::FormCreate() {
  // Start-up, in order. The memory grid's headers come with the grid, when
  // its page is first turned to. First the counters:
  numer_lok = 0;
  numer_odcz = 0;
  // The language number, read and written straight back; a file that
  // already holds it as written is left as it is (no write, no disk sync).
  Odczytaj_Nr_Jezyka_z_INI();
  if (preferences::ReadString(QStringLiteral("Jezyk"), QString()) != QString::number(Nr_Jezyka))
    Zapisz_Nr_Jezyka_do_INI();
  // The catalogue's texts into the controls, in the language just read.
  Wczytaj_WJ_do_tablicy();
  Ustaw_WJ_na_komponentach();
  // The station controller, with the link on its own thread, made with the
  // driver and the clock chosen here, and the monitor's timer.
  {
    DriverSource sterownik = zrodlo_.Sterownik;
    TLinkClock* zegar = zrodlo_.Zegar ? zrodlo_.Zegar : &LinkClock();
    sterownik_ = std::make_unique<TSterownikStacji>(
        [sterownik, zegar] {
          return std::make_unique<TQAVFTDI>(sterownik ? sterownik() : CreateDriver(), *zegar);
        },
        static_cast<const TDaneOperacji&>(*this), this);
    TSterownikStacji* s = sterownik_.get();
    connect(s, &TSterownikStacji::ZmianaStanu, this, &TMain::PokazStan);
    connect(s, &TSterownikStacji::WynikTyku, this, &TMain::TimerCheckKoniec);
    connect(s, &TSterownikStacji::HasloDomyslne, this, [this](const QString& h) { Edit_haslo->setText(h); });
    connect(s, &TSterownikStacji::WynikOdczytu, this, &TMain::OdczytKoniec);
    connect(s, &TSterownikStacji::WynikZapisu, this, &TMain::ZapisKoniec);
    connect(s, &TSterownikStacji::PotwierdzZapis, this, &TMain::PotwierdzenieZapisu);
    connect(s, &TSterownikStacji::WynikPrzechwycenia, this, &TMain::PrzechwycenieKoniec);
    connect(s, &TSterownikStacji::WynikZmianyHasla, this, &TMain::ZapisHaslaKoniec);
    connect(s, &TSterownikStacji::WynikPamieci, this, &TMain::PamiecKoniec);
    connect(s, &TSterownikStacji::PokazWpisHasla, this, [this](int id) { PokazDialogHasla(id, true); });
    connect(s, &TSterownikStacji::PokazZmianeHasla, this, [this](int id) { PokazDialogHasla(id, false); });
    // (Signalled from the event loop, once the operations have ended.)
    connect(s, &TSterownikStacji::Zamknij, this, [this] { close(); });
  }
  // The memory page and the test language, as the preferences say.
  // Without `memstate` the memory page is out of reach: its tab is hidden and
  // disabled, so no page key and no assistive tool offers it (and the page
  // handler turns back from it, whatever reached it).
  const bool memstate = preferences::ReadBool(QStringLiteral("memstate"), false);
  ZakladkiOkna->setTabVisible(1, memstate);
  ZakladkiOkna->setTabEnabled(1, memstate);
  JezykN[3]->setVisible(preferences::ReadBool(QStringLiteral("testlang"), false));
  // What the controls hold now is what a later close compares with.
  Kontrolki = std::make_unique<TKontrolki>(this);
  Kontrolki->Zapamietaj();
  // The window as the controller's first snapshot has it; the monitor's first tick.
  PokazStan();
  sterownik_->UruchomMonitor();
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

TKonfiguracja TMain::Konfiguracja() const {
  TKonfiguracja k;
  k.Wyjscie = RadioGroup_Wyjscie_EZ_TR->ItemIndex();
  k.Sterowanie = RadioGroup_Wyjscie_EZ_PK->ItemIndex();
  k.Otwieranie = ComboBoxOtwieranie->currentIndex();
  k.Opoznienie = ComboBoxOpoznienie->currentIndex();
  k.Blokada = CheckBoxBlokada->isChecked();
  for (size_t o = 0; o < 4; ++o) k.Kody[o] = Edit_kod_lokalu[o]->text();
  for (size_t i = 0; i < 40; ++i) k.Karty[i] = EditKarty[i]->text();
  return k;
}

QString TMain::Haslo() const { return Edit_haslo->text(); }

void TMain::UstawKonfiguracje(const TKonfiguracja& k) {
  RadioGroup_Wyjscie_EZ_TR->SetItemIndex(k.Wyjscie);
  RadioGroup_Wyjscie_EZ_PK->SetItemIndex(k.Sterowanie);
  ComboBoxOtwieranie->setCurrentIndex(k.Otwieranie);
  ComboBoxOpoznienie->setCurrentIndex(k.Opoznienie);
  CheckBoxBlokada->setChecked(k.Blokada);
  for (size_t o = 0; o < 4; ++o) {
    if (Edit_kod_lokalu[o]->text() != k.Kody[o]) Edit_kod_lokalu[o]->setText(k.Kody[o]);
  }
  for (size_t i = 0; i < 40; ++i) {
    // A box keeps the text it is given, also one longer than a user may type.
    if (EditKarty[i]->text() != k.Karty[i]) {
      EditKarty[i]->setMaxLength(std::max(zasady::kCyfrKarty, static_cast<int>(k.Karty[i].size())));
      EditKarty[i]->setText(k.Karty[i]);
    }
  }
}

// ---------------------------------------------------------------------------
// closing

void TMain::AkcjaZamknijClick() { close(); }

void TMain::closeEvent(QCloseEvent* e) {
  // The close questions have been answered: the window goes.
  if (sterownik_->Zamkniecie() == TZamkniecie::Zatwierdzone) {
    FormClose();
    e->accept();
    return;
  }
  e->ignore();
  // While an operation with the station runs or waits, or a question of the
  // user's is up, the window stays: the controller keeps the close, and the
  // close questions come when all of it has ended. While the close questions
  // are up, this is the close they ask about.
  if (!sterownik_->ZadajZamkniecia()) return;
  FormCloseQuery([this](bool mozna) {
    sterownik_->PytaniaZamknieciaOdpowiedziane(mozna);
    if (!mozna) return;
    // Closed again from the main loop (the answer may come within this very
    // close, which is being refused).
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (!close()) sterownik_->PytaniaZamknieciaOdpowiedziane(false);
        },
        Qt::QueuedConnection);
  });
}

void TMain::FormClose() {
  // No tick and no completion after the link is released.
  sterownik_->Zatrzymaj();
}

// ---------------------------------------------------------------------------
// event routing

bool TMain::event(QEvent* e) {
  // The window's icon is read from its image once the window has first been
  // drawn: the first image read of a run loads all of Qt's image plug-ins,
  // which the first paint does not need. A window shown but not drawn (one
  // started minimised) takes it a moment after it is shown.
  if (ikonaCzeka_) {
    if (e->type() == QEvent::Paint)
      QMetaObject::invokeMethod(this, &TMain::UstawIkone, Qt::QueuedConnection);
    else if (e->type() == QEvent::Show)
      QTimer::singleShot(500, this, &TMain::UstawIkone);
  }
  return QMainWindow::event(e);
}

void TMain::UstawIkone() {
  if (!std::exchange(ikonaCzeka_, false)) return;
  ZaladujZasoby();
  setWindowIcon(QIcon(QStringLiteral(":/res/vestino-pro.png")));
}

bool TMain::eventFilter(QObject* watched, QEvent* e) {
  // The one filter of the main window, installed on the application: it sees
  // every event before the control it is meant for. Only events of widgets
  // concern it (key and mouse events of this window's controls); the rest, such as the link's completions
  // posted from its thread, pass untouched.
  if (!watched->isWidgetType()) return false;
  const QEvent::Type typ = e->type();
  if (typ != QEvent::ShortcutOverride && typ != QEvent::KeyPress && typ != QEvent::MouseButtonRelease &&
      typ != QEvent::MouseButtonDblClick && typ != QEvent::FocusOut)
    return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->window() != this) return false;
  // A control that is off takes no input (a page a read will fill, a box
  // whose capture waits): the filter sees its events first, and lets them by.
  if (typ != QEvent::ShortcutOverride && typ != QEvent::FocusOut && !w->isEnabled()) return false;

  // The menu shortcuts reach the menu even when an edit box would claim the
  // key for itself (Ctrl+Z undo, Ctrl+X cut in Qt's edit boxes).
  if (typ == QEvent::ShortcutOverride) {
    const auto* ke = static_cast<QKeyEvent*>(e);
    const QKeySequence seq(ke->keyCombination());
    for (QAction* a : {AkcjaOtworz, AkcjaZapisz, AkcjaZapiszJako, AkcjaZamknij}) {
      if (a && a->isEnabled() && a->shortcut() == seq) return true;  // not accepted: the shortcut fires
    }
    return false;
  }

  auto* box = qobject_cast<QLineEdit*>(w);
  if (!box) return false;

  // An opening-code box: its key filter.
  if (std::find(Edit_kod_lokalu.begin(), Edit_kod_lokalu.end(), box) != Edit_kod_lokalu.end()) {
    if (typ == QEvent::KeyPress) return Edit_kod_lokalu_KeyDown(box, static_cast<QKeyEvent*>(e));
    return false;
  }

  // A card box: its key handlers, the click that selects it, the double click that captures.
  const auto karta = std::find(EditKarty.begin(), EditKarty.end(), box);
  if (karta == EditKarty.end()) return false;
  const int owner = static_cast<int>(karta - EditKarty.begin()) / 10;
  switch (typ) {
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

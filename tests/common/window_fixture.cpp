#include "tests/common/window_fixture.h"

#include <qpa/qwindowsysteminterface.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "dialogs/panel_edycji.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/ftdi_driver.h"
#include "tests/common/window_controls.h"

struct TOknoTest::Oczekujacy {
  // Forgets the dialog last handled as soon as it is hidden.
  struct THideWatch : QObject {
    QPointer<QWidget>* last = nullptr;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Hide && o == last->data()) {
        *last = nullptr;
        o->removeEventFilter(this);
      }
      return false;
    }
  };
  Oczekujacy() { hideWatch.last = &last; }
  std::deque<std::function<void(QWidget*)>> actions;
  QPointer<QWidget> last;
  THideWatch hideWatch;
  QTimer timer;
};

// The watch over a test: what it saw last and since when.
struct TOknoTest::TStraz {
  QTimer timer;
  QPointer<QWidget> dialog;  // the modal dialog up, and since when
  QElapsedTimer dialogOd;
  QElapsedTimer wymianaOd;    // since when an exchange holds the link (invalid: none)
  QElapsedTimer zgloszoneOd;  // since the watch first stepped in
};

namespace {

// An exchange holds the link or waits for it, or the link's thread has not
// handed every one back yet, or a question of the user's that leads to one
// (a confirmation, a file dialog) still waits for its answer.
bool WymianaWToku() {
  return Main && (Main->Sterownik().Zajety() || Main->Sterownik().ZadaniaWToku() > 0 ||
                  Main->Sterownik().PytaniaOtwarte());
}

// A box of the window is up, or a question of the user's is still open.
bool PytanieOtwarte() {
  return QApplication::activeModalWidget() || (Main && Main->Sterownik().PytaniaOtwarte());
}

}  // namespace

TOknoTest::TOknoTest() = default;
TOknoTest::~TOknoTest() = default;

void TOknoTest::Pilnuj() {
  TStraz& s = *straz_;
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()
                               ? ::testing::UnitTest::GetInstance()->current_test_info()->name()
                               : "";
  bool zawieszone = false;
  QWidget* w = QApplication::activeModalWidget();
  if (w != s.dialog) {
    s.dialog = w;
    s.dialogOd.start();
  } else if (w && s.dialogOd.elapsed() > limitDialoguMs_) {
    ADD_FAILURE() << test << ": the dialog " << w->metaObject()->className() << " \""
                  << w->objectName().toStdString() << "\" titled \"" << w->windowTitle().toStdString()
                  << "\" saying \"" << TekstDialogu(w).toStdString() << "\" stayed up for "
                  << s.dialogOd.elapsed() / 1000 << " s: nobody answered it";
    w->close();
    s.dialogOd.start();
    zawieszone = true;
  }
  const bool trwa = WymianaWToku();
  if (!trwa) {
    s.wymianaOd.invalidate();
  } else if (!s.wymianaOd.isValid()) {
    s.wymianaOd.start();
  } else if (s.wymianaOd.elapsed() > kLimitZawieszeniaMs) {
    const bool naBramce = wstrzymywany_->Trzymane > 0;
    ADD_FAILURE() << test << ": an exchange held the link for " << s.wymianaOd.elapsed() / 1000
                  << " s: the progress label said \"" << Okno().LabelProgres->text().toStdString()
                  << "\", phase " << static_cast<int>(Main->Sterownik().Faza()) << ", operation "
                  << static_cast<int>(Main->Sterownik().Biezaca().Rodzaj) << ", operations waiting "
                  << Main->Sterownik().Kolejka().size() << ", jobs on the link's thread "
                  << Main->Sterownik().ZadaniaWToku()
                  << (naBramce ? ", a request frame held at the test's gate (no Pusc())"
                               : (wstrzymywany_->Wstrzymuj ? ", the test's gate closed" : ""));
    if (wstrzymywany_->Wstrzymuj || naBramce) Pusc();
    s.wymianaOd.start();
    zawieszone = true;
  }
  // Once it has stepped in, the watch gives the test 30 seconds more to come
  // to its end; a test still running then is hung for good, and its process
  // ends here rather than holding the run until CTest's own limit.
  if (zawieszone && !s.zgloszoneOd.isValid()) s.zgloszoneOd.start();
  if (s.zgloszoneOd.isValid() && s.zgloszoneOd.elapsed() > kLimitZawieszeniaMs) {
    std::fprintf(stderr, "%s: still running 30 s after the watch stepped in; the test's process ends\n",
                 test.c_str());
    std::fflush(nullptr);
    std::_Exit(3);
  }
}

void TOknoTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  iniPath_ = dir_.filePath(QStringLiteral("vestino-pro.ini"));
  preferences::SetPathOverride(iniPath_);
  SetLinkClock(&clock_);
  wstrzymywany_ = std::make_shared<TPanelWstrzymywany>();
  panel_ = wstrzymywany_;
  auto panel = panel_;
  SetDriverSource([panel] { return panel; });
  queue_ = std::make_shared<Oczekujacy>();
  queue_->timer.setInterval(5);
  // The timer is the queue's own, so the queue outlives every call: holding
  // it by its shared pointer here would keep it, and its timer, for ever.
  Oczekujacy* q = queue_.get();
  QObject::connect(&queue_->timer, &QTimer::timeout, [q] {
    // A dialog that has closed may be shown again (the file dialogs live on).
    if (q->last && !q->last->isVisible()) q->last = nullptr;
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == q->last || q->actions.empty() || !w->isVisible()) return;
    q->last = w;
    // Also when it is shown again before this timer ran while it was hidden.
    w->installEventFilter(&q->hideWatch);
    auto action = std::move(q->actions.front());
    q->actions.pop_front();
    action(w);
  });
  queue_->timer.start();
  straz_ = std::make_unique<TStraz>();
  straz_->timer.setInterval(100);
  QObject::connect(&straz_->timer, &QTimer::timeout, [this] { Pilnuj(); });
  straz_->timer.start();
  UtworzOkna(Zrodlo());
  Okno().TimerCheck->stop();
}

TZrodloLacza TOknoTest::Zrodlo() {
  TZrodloLacza z;
  z.Zegar = &clock_;
  return z;
}

void TOknoTest::CzekajNaWymiane(int limitMs) {
  QElapsedTimer watchdog;
  watchdog.start();
  // A dialog nobody answers would keep the loop below from coming round:
  // past the limit, whatever modal dialog is up is closed.
  QTimer zamykacz;
  zamykacz.setInterval(limitMs);
  QObject::connect(&zamykacz, &QTimer::timeout, [&zamykacz] {
    zamykacz.setInterval(200);
    if (QWidget* w = QApplication::activeModalWidget()) {
      ADD_FAILURE() << "a dialog stayed open during the exchange: " << w->objectName().toStdString();
      w->close();
    }
  });
  zamykacz.start();
  while (WymianaWToku()) {
    if (watchdog.elapsed() > limitMs) {
      ADD_FAILURE() << "the exchange did not end within " << limitMs << " ms";
      return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
}

bool TOknoTest::PuscZegar(int limitMs) {
  if (!Main) {
    ADD_FAILURE() << "no window";
    return false;
  }
  QPointer<QTimer> zegar = Okno().TimerCheck;
  const TSterownikStacji& s = Main->Sterownik();
  const int tykiPrzed = s.StanMonitora().Tyki;
  const bool trwalPrzed = s.TykTrwa();
  const bool chodzilPrzed = zegar->isActive();
  auto wybil = std::make_shared<bool>(false);
  // Connected after the controller's own connection, so it runs right after
  // the tick was begun (or refused) in the same firing: the period is the
  // monitor's own again before the tick's end can start the timer anew.
  QObject::connect(
      zegar, &QTimer::timeout, zegar,
      [zegar, wybil] {
        *wybil = true;
        zegar->setInterval(TSterownikStacji::kOkresMonitoraMs);
      },
      Qt::SingleShotConnection);
  zegar->setInterval(0);
  zegar->start();
  const bool ok = QTest::qWaitFor([&] { return *wybil || !zegar; }, limitMs);
  if (!zegar) return false;
  if (!ok) {
    ADD_FAILURE() << "the monitor's timer did not fire within " << limitMs << " ms";
    zegar->setInterval(TSterownikStacji::kOkresMonitoraMs);
    if (!chodzilPrzed) zegar->stop();
    return false;
  }
  const bool zaczal = Main && !trwalPrzed && (s.TykTrwa() || s.StanMonitora().Tyki != tykiPrzed);
  // A tick the controller refused leaves the timer as it found it.
  if (!zaczal && !chodzilPrzed) zegar->stop();
  EXPECT_EQ(zegar->interval(), TSterownikStacji::kOkresMonitoraMs);
  return zaczal;
}

void TOknoTest::TyknijZostawZegar() {
  ASSERT_NE(Main, nullptr);
  PuscZegar();
  CzekajNaWymiane();
  if (Main) EXPECT_EQ(Okno().TimerCheck->interval(), TSterownikStacji::kOkresMonitoraMs);
}

void TOknoTest::Tyknij() {
  TyknijZostawZegar();
  if (Main) {
    Okno().TimerCheck->stop();
    EXPECT_FALSE(Okno().TimerCheck->isActive());
  }
}

void TOknoTest::ZnajdzStacje() {
  ASSERT_NE(Main, nullptr);
  const bool inne = panel_->Station.Password() != Okno().Edit_haslo->text();
  if (inne) WpiszHasloNaPytanie(panel_->Station.Password());
  Tyknij();
  // The factory password found it: no dialog came for the answer.
  if (inne && !DialogiObsluzone()) PorzucDialogi();
  ASSERT_EQ(Okno().Edit_haslo->text(), panel_->Station.Password());
}

void TOknoTest::OdczytajStacje() {
  ZnajdzStacje();
  NaDialog([](QWidget* d) { Nacisnij(d, QStringLiteral("OK")); });
  Okno().ButtonOdczyt->click();
  CzekajNaWymiane();
  ASSERT_TRUE(DialogiObsluzone());
  ASSERT_TRUE(Main->Sterownik().StanStacji().has_value());
}

void TOknoTest::WpiszHasloNaPytanie(const QString& haslo) {
  NaDialog([haslo](QWidget*) {
    QLineEdit* pole = Form_Panel_Edycji->D1_Edit_Parametry_Haslo_Instalatora;
    // What the box held is selected on showing; a select-all makes sure.
    QTest::keyClick(pole, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(pole, haslo);
    QTest::keyClick(pole, Qt::Key_Return);
  });
}

void TOknoTest::TearDown() {
  queue_->timer.stop();
  straz_->timer.stop();
  // A test answers every dialog it brings up: one still open fails it (and
  // is closed, so that the next test starts clean).
  for (const QString& d : ZamknijOtwarteDialogi())
    ADD_FAILURE() << "a dialog was left open: " << d.toStdString();
  if (wstrzymywany_->Wstrzymuj) Pusc();
  ZwolnijOkna();
  // The window talks to the station only from the link's thread.
  EXPECT_FALSE(panel_->CallThreads().contains(QThread::currentThread()))
      << "an exchange ran on the window's thread";
  SetDriverSource({});
  SetLinkClock(nullptr);
  preferences::SetPathOverride(QString());
  Nr_Jezyka = 1;
}

void TOknoTest::ZapiszPreferencje(const QString& content) {
  QFile f(iniPath_);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content.toUtf8());
}

void TOknoTest::UtworzOknaPonownie() {
  ZwolnijOkna();
  UtworzOkna(Zrodlo());
  Okno().TimerCheck->stop();
}

void TOknoTest::NaDialog(std::function<void(QWidget*)> action) {
  queue_->actions.push_back(std::move(action));
}

bool TOknoTest::DialogiObsluzone() const {
  // The window acts on an answer from its main loop: once every queued answer
  // is given, the loop delivers what they lead to.
  // While a question of the window's is up, its queued answer is still to come.
  // (Whether the wait ran out is told by what is left in the queue.)
  (void)QTest::qWaitFor([this] { return queue_->actions.empty() || !PytanieOtwarte(); }, 5000);
  if (queue_->actions.empty()) Dostarcz();
  return queue_->actions.empty();
}

void TOknoTest::PorzucDialogi() { queue_->actions.clear(); }

void TOknoTest::Nacisnij(QWidget* dialog, const QString& nameOrText) {
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
    if (b->objectName() == nameOrText || b->text() == nameOrText) {
      b->click();
      return;
    }
  }
  ADD_FAILURE() << "no button " << nameOrText.toStdString() << " in " << dialog->objectName().toStdString();
  dialog->close();
}

void TOknoTest::WybierzPlik(QWidget* dialog, const QString& path) {
  auto* fd = qobject_cast<QFileDialog*>(dialog);
  ASSERT_NE(fd, nullptr) << "not a file dialog: " << dialog->objectName().toStdString();
  auto* edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  fd->setDirectory(QFileInfo(path).absolutePath());
  edit->setText(path);
  for (QAbstractItemView* v : fd->findChildren<QAbstractItemView*>())
    if (v->selectionModel()) v->selectionModel()->clearSelection();
  static_cast<QDialog*>(fd)->accept();  // reaches the file dialog's own accept
}

namespace {

using TKolejkaOkien = QWindowSystemInterface;
using Asynchronicznie = QWindowSystemInterface::AsynchronousDelivery;

void WyslijMysz(QWidget* w, QEvent::Type typ, Qt::MouseButton przycisk, Qt::MouseButtons wcisniete) {
  QWidget* okno = w->window();
  QWindow* uchwyt = okno->windowHandle();
  ASSERT_NE(uchwyt, nullptr) << "the window is not shown";
  const QPointF srodek = QRectF(w->rect()).center();
  TKolejkaOkien::handleMouseEvent<Asynchronicznie>(uchwyt, w->mapTo(okno, srodek), w->mapToGlobal(srodek),
                                                   wcisniete, przycisk, typ);
}

}  // namespace

void TOknoTest::KliknijPrzezOkno(QWidget* w) {
  WyslijMysz(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  WyslijMysz(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

void TOknoTest::KliknijDwukrotniePrzezOkno(QWidget* w) {
  // The second press, quick and in the same place, makes the double click.
  KliknijPrzezOkno(w);
  KliknijPrzezOkno(w);
}

void TOknoTest::PiszPrzezOkno(QWidget* okno, const QString& tekst) {
  QWindow* uchwyt = okno->window()->windowHandle();
  ASSERT_NE(uchwyt, nullptr) << "the window is not shown";
  for (QChar c : tekst) {
    // A carriage return is the Enter key.
    const int klawisz = c == QLatin1Char('\r') ? Qt::Key_Return
                        : c.isDigit()          ? Qt::Key_0 + c.digitValue()
                                               : c.toUpper().unicode();
    TKolejkaOkien::handleKeyEvent<Asynchronicznie>(uchwyt, QEvent::KeyPress, klawisz, Qt::NoModifier,
                                                   QString(c));
    TKolejkaOkien::handleKeyEvent<Asynchronicznie>(uchwyt, QEvent::KeyRelease, klawisz, Qt::NoModifier,
                                                   QString(c));
  }
}

void TOknoTest::ZamknijPrzezOkno(QWidget* okno) {
  QWindow* uchwyt = okno->window()->windowHandle();
  ASSERT_NE(uchwyt, nullptr) << "the window is not shown";
  TKolejkaOkien::handleCloseEvent<Asynchronicznie>(uchwyt);
}

void TOknoTest::Poczekaj() {
  const bool koniec = QTest::qWaitFor([] { return !Main || !PytanieOtwarte(); }, 10000);
  EXPECT_TRUE(koniec) << "a question of the window's was left unanswered";
  Dostarcz();
}

void TOknoTest::Dostarcz() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

QString TOknoTest::TekstDialogu(QWidget* dialog) {
  if (auto* box = qobject_cast<QMessageBox*>(dialog)) return box->text();
  return QString();
}

QStringList TOknoTest::ZamknijOtwarteDialogi() {
  QStringList otwarte;
  for (int i = 0; i < 10; ++i) {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) break;
    otwarte << w->objectName() + QStringLiteral(" \"") + TekstDialogu(w) + QLatin1Char('"');
    w->close();
    QCoreApplication::processEvents();
  }
  return otwarte;
}

bool TOknoTest::PytanieZapisu(const QString& tekst) {
  return tekst.startsWith(Komunikat(kom::UstawieniaZostanaNadpisane)) ||
         tekst.startsWith(Komunikat(kom::PanelZmienilSie));
}

QString TOknoTest::SamoPytanie(const QString& tekst) {
  return PytanieZapisu(tekst) ? Komunikat(kom::UstawieniaZostanaNadpisane) : tekst;
}

QStringList TOknoTest::ListaDialogu(QWidget* dialog) {
  auto* lista = dialog ? dialog->findChild<QPlainTextEdit*>(QStringLiteral("Lista")) : nullptr;
  return lista ? lista->toPlainText().split(QLatin1Char('\n')) : QStringList();
}

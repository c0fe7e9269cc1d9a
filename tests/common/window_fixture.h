// A fixture for window scenarios: the program's four windows against a
// virtual panel, a manual link clock (pauses cost nothing), and a preferences
// file of its own in a temporary folder. The monitor's timer is stopped after
// start-up and after each Tyknij(); a test ticks with Tyknij(), or lets the
// timer fire once with PuscZegar() and goes on while the tick runs.
//
// A watch runs beside every test: a job that holds the link, or a modal dialog
// that stays up, for 30 seconds fails the test at once, naming what ran (the
// held job is let go and the dialog closed, so the test ends instead of
// hanging). Tests of the monitor and the password dialog tighten the limit for
// dialogs to 3 seconds: there every dialog is expected and answered at once.
// A dialog still open when a test ends fails that test.
#pragma once

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "link/clock.h"
#include "link/virtual_panel.h"

// The virtual panel with a gate: while Wstrzymuj is set, every request frame
// stops on the link's thread before it reaches the station, so a test can act
// while a job is in flight.
class TPanelWstrzymywany : public TVirtualPanel {
 public:
  std::atomic<bool> Wstrzymuj{false};
  QSemaphore Zatrzymany;         // released when a frame has stopped
  QSemaphore Dalej;              // lets one stopped frame go on
  std::atomic<int> Trzymane{0};  // frames stopped right now
  FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, quint32 bytesToWrite,
                     quint32* bytesWritten) override {
    if (Wstrzymuj) {
      ++Trzymane;
      Zatrzymany.release();
      Dalej.acquire();
      --Trzymane;
    }
    return TVirtualPanel::FT_Write(handle, buffer, bytesToWrite, bytesWritten);
  }
};

class TOknoTest : public ::testing::Test {
 protected:
  TOknoTest();
  ~TOknoTest() override;
  void SetUp() override;
  void TearDown() override;

  // Replaces the preferences file; takes effect for windows created afterwards
  // (UtworzOknaPonownie).
  void ZapiszPreferencje(const QString& content);
  // Destroys the windows (no close question) and creates them again.
  void UtworzOknaPonownie();

  // Runs `action` on the next modal dialog that opens (looked for every few
  // milliseconds from the event loop, so also inside the modal loop of the
  // code under test). Several actions can be queued; they run in order.
  void NaDialog(std::function<void(QWidget*)> action);
  // True when every queued dialog action has run.
  bool DialogiObsluzone() const;
  // Drops the queued dialog actions that have not run.
  void PorzucDialogi();

  // Runs the event loop until no exchange holds the link or waits for it and
  // the link's thread has handed back every exchange (a watchdog fails the
  // test after `limitMs`). Dialogs that come meanwhile are answered by
  // NaDialog's actions.
  void CzekajNaWymiane(int limitMs = 20000);
  // One tick of the monitor, waited for to its end; the timer its end starts
  // again is stopped, so that no real tick follows. TyknijZostawZegar leaves
  // the timer as the tick left it.
  void Tyknij();
  void TyknijZostawZegar();
  // Lets the monitor's timer fire once, at once, through its own connection,
  // and returns as soon as it has: true when the controller began a tick on
  // it, false when it refused (an operation being current). The timer keeps
  // the monitor's period; a refused firing leaves it running or stopped as it
  // was.
  bool PuscZegar(int limitMs = 5000);
  // Answers the password dialog that comes next (the one a tick raises when
  // the station refuses the password in use) as a user does: `haslo` typed
  // into its box over what it showed, then Enter.
  void WpiszHasloNaPytanie(const QString& haslo);
  // One tick that finds the station as a user's window does: with its factory
  // password, or with the one it expects typed into the dialog the tick
  // raises. Not with other dialog answers queued.
  void ZnajdzStacje();
  // Reads the station into the window as a user does (a tick finds the
  // station, its password dialog answered when it expects other than the
  // window's; then Read settings, and OK to its outcome); afterwards the
  // station holds what the window shows.
  void OdczytajStacje();

  // How long a modal dialog may stay up before the watch fails the test.
  void LimitDialogu(int ms) { limitDialoguMs_ = ms; }
  static constexpr int kLimitZawieszeniaMs = 30000;
  // What the window's link is made with in these tests: the virtual panel
  // (through the driver source) and the manual clock.
  TZrodloLacza Zrodlo();

  // ---- a job held in flight, and input given meanwhile as a user gives it ----
  // The next request frame stops on the link's thread; Zatrzymane() waits
  // (blocking this thread) until one has, Pusc() lets it and every later one go.
  void Wstrzymaj() { wstrzymywany_->Wstrzymuj = true; }
  // (The event loop runs meanwhile: a job may start only once the user has
  // answered its question.)
  bool Zatrzymane(int limitMs = 10000) {
    return QTest::qWaitFor([this] { return wstrzymywany_->Zatrzymany.tryAcquire(1, 20); }, limitMs);
  }
  void Pusc() {
    wstrzymywany_->Wstrzymuj = false;
    wstrzymywany_->Dalej.release();
  }
  // Input through the window system's queue, as a user's comes: delivered
  // when the event loop next runs, and dropped for a window that a modal
  // dialog blocks.
  static void KliknijPrzezOkno(QWidget* w);
  static void KliknijDwukrotniePrzezOkno(QWidget* w);
  static void PiszPrzezOkno(QWidget* okno, const QString& tekst);
  static void ZamknijPrzezOkno(QWidget* okno);
  // Lets the event loop deliver what is queued (a few rounds).
  static void Dostarcz();
  // Runs the event loop until every question the window put to the user has
  // been answered (by the dialogs queued with NaDialog) and acted on, and no
  // box is up any more. Not from inside a NaDialog action.
  static void Poczekaj();

  // ---- helpers usable outside a test's body too ----
 public:
  // Presses the button with this object name or this text in `dialog`.
  static void Nacisnij(QWidget* dialog, const QString& nameOrText);
  // Answers a file dialog as a user does: the name typed in, then accepted.
  // The dialog lives on between uses, so what it selected the last time is
  // dropped first.
  static void WybierzPlik(QWidget* dialog, const QString& path);
  // The text of a message box (empty for other dialogs).
  static QString TekstDialogu(QWidget* dialog);
  // Write settings' question comes with what the write changes in the
  // station: whether `tekst` is that question; the question alone for such a
  // text (`tekst` as it is for any other); the entries its list names (empty
  // for another dialog).
  static bool PytanieZapisu(const QString& tekst);
  static QString SamoPytanie(const QString& tekst);
  static QStringList ListaDialogu(QWidget* dialog);
  // Closes the dialogs still open, the topmost first, and names them (object
  // name and text): what TearDown fails a test for.
  static QStringList ZamknijOtwarteDialogi();

 protected:
  QTemporaryDir dir_;
  QString iniPath_;
  std::shared_ptr<TVirtualPanel> panel_;
  std::shared_ptr<TPanelWstrzymywany> wstrzymywany_;  // panel_ as made by SetUp
  TManualClock clock_;

 private:
  struct Oczekujacy;
  std::shared_ptr<Oczekujacy> queue_;
  struct TStraz;
  std::unique_ptr<TStraz> straz_;
  int limitDialoguMs_ = kLimitZawieszeniaMs;
  void Pilnuj();
};

// The same, for scenarios of the monitor and the password dialog: a dialog
// left up unanswered for 3 seconds fails the test.
class TOknoStrzezoneTest : public TOknoTest {
 protected:
  void SetUp() override {
    TOknoTest::SetUp();
    LimitDialogu(3000);
  }
};

// The keyboard and the accessibility interface reach only what the user may
// reach: Enter presses the focused button of the edit-panel dialog, and the
// hidden memory page stays hidden to every page-changing key and to an
// assistive tool.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include "dialogs/panel_edycji.h"
#include "dialogs/web_view.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

// The frames of one command the station received.
int Ramki(const TVirtualPanel& panel, quint8 command) {
  int n = 0;
  for (const QByteArray& f : panel.Frames)
    if (f.size() == 18 && static_cast<quint8>(f[1]) == command) ++n;
  return n;
}

// Moves the focus with Tab from the password box until `target` has it.
// False when Tab never gets there.
bool TabemDo(QWidget* from, QWidget* target) {
  QWidget* w = from;
  for (int i = 0; i < 6 && QApplication::focusWidget() != target; ++i) {
    QTest::keyClick(w, Qt::Key_Tab);
    w = QApplication::focusWidget();
    if (!w) return false;
  }
  return QApplication::focusWidget() == target;
}

}  // namespace

class KlawiszeTest : public TOknoStrzezoneTest {
 protected:
  void SetUp() override {
    TOknoStrzezoneTest::SetUp();
    d_ = Form_Panel_Edycji;
    box_ = d_->D1_Edit_Parametry_Haslo_Instalatora;
  }

  // A tick that finds the station and its password accepted.
  void Polacz() {
    Tyknij();
    ASSERT_TRUE(Okno().Modul_KRD->isEnabled());
    ASSERT_FALSE(Main->Sterownik().Zajety());
  }

  TForm_Panel_Edycji* d_ = nullptr;
  QLineEdit* box_ = nullptr;
};

// ---------------------------------------------------------------------------
// Enter in the edit-panel dialog

TEST_F(KlawiszeTest, EnterOnTheFocusedButtonOfThePasswordDialogPressesThatButton) {
  enum class TCel { Pole, Zatwierdz, Anuluj };
  struct TPrzypadek {
    const char* nazwa;
    bool zmiana;  // change mode (writes into the station); else entry mode
    TCel cel;     // where the focus is when Enter is pressed
    bool przyjete;
  };
  const TPrzypadek przypadki[] = {
      {"change, Enter on Cancel", true, TCel::Anuluj, false},
      {"change, Enter on the confirm button", true, TCel::Zatwierdz, true},
      {"change, Enter in the password box", true, TCel::Pole, true},
      {"entry, Enter on Cancel", false, TCel::Anuluj, false},
      {"entry, Enter on the confirm button", false, TCel::Zatwierdz, true},
      {"entry, Enter in the password box", false, TCel::Pole, true},
  };
  Main->show();
  for (const TPrzypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    panel_->Station.SetPassword(QStringLiteral("8396"));
    ZnajdzStacje();
    panel_->Frames.clear();
    bool fokusDoszedl = false;
    QString komunikat;
    NaDialog([&, p](QWidget*) {
      // The dialog may be found before the platform has made it the active
      // window; the keys go to the focus, so wait for that first.
      d_->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(d_, 5000));
      box_->setFocus();
      EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == box_; }, 5000));
      if (!p.zmiana) panel_->Frames.clear();  // the probe of the tick that asked
      box_->clear();
      QTest::keyClicks(box_, QStringLiteral("4321"));
      // A change asks for the new password twice; the focus stays in the first box.
      if (QLineEdit* drugie = d_->D1_Edit_Powtorz_Haslo; drugie->isVisible()) {
        drugie->clear();
        QTest::keyClicks(drugie, QStringLiteral("4321"));
      }
      QWidget* cel = p.cel == TCel::Anuluj ? static_cast<QWidget*>(d_->D1_Button_Anuluj_zmiane_Parametrow)
                     : p.cel == TCel::Zatwierdz ? d_->D1_Button_Zatwierdz_zmiane_Parametrow
                                                : static_cast<QWidget*>(box_);
      fokusDoszedl = p.cel == TCel::Pole ? QApplication::focusWidget() == box_ : TabemDo(box_, cel);
      // Pressed from the dialog's own loop, so that a message box it raises
      // gets the next action.
      QTimer::singleShot(0, d_, [cel] { QTest::keyClick(cel, Qt::Key_Return); });
    });
    if (p.zmiana && p.przyjete) {
      NaDialog([&](QWidget* m) {
        komunikat = TekstDialogu(m);
        Nacisnij(m, QStringLiteral("OK"));
      });
    }
    if (p.zmiana) {
      Polacz();
      panel_->Frames.clear();
      Okno().Button_zmien_haslo->click();
    } else {
      // The station comes to expect another password than the window's: the
      // monitor's tick asks for it.
      panel_->Station.SetPassword(QStringLiteral("1111"));
      Tyknij();
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return DialogiObsluzone() && !d_->isVisible() && !Main->Sterownik().Zajety(); }, 5000));
    EXPECT_TRUE(fokusDoszedl);

    const QString oczekiwane = p.przyjete ? QStringLiteral("4321") : QStringLiteral("8396");
    EXPECT_EQ(Okno().Edit_haslo->text(), oczekiwane);
    if (p.zmiana) {
      EXPECT_EQ(panel_->Station.Password(), oczekiwane);
      EXPECT_EQ(Ramki(*panel_, 0x36), p.przyjete ? 1 : 0);
      EXPECT_EQ(komunikat, p.przyjete ? QStringLiteral("Password has been saved to the panel!") : QString());
    } else {
      EXPECT_TRUE(panel_->Frames.empty());
    }
  }
}

TEST_F(KlawiszeTest, EnterOnTheFocusedOkOfTheUpdatePageLeavesIt) {
  // A server nobody answers: the page shows its error text, which does not matter here.
  QString nikt;
  {
    QTcpServer zamkniety;
    ASSERT_TRUE(zamkniety.listen(QHostAddress::LocalHost, 0));
    nikt = QStringLiteral("http://127.0.0.1:%1").arg(zamkniety.serverPort());
  }
  ZapiszPreferencje(QStringLiteral("[Ves-Pro]\nupdate_server=%1\n").arg(nikt));
  Main->show();
  d_ = Form_Wersji;  // the update page's own dialog
  bool fokus = false;
  NaDialog([&](QWidget*) {
    d_->Button_sprawdz_wersje->setFocus(Qt::TabFocusReason);
    fokus = d_->focusWidget() == d_->Button_sprawdz_wersje;
    QTest::keyClick(d_->Button_sprawdz_wersje, Qt::Key_Return);
  });
  Okno().AkcjaSprawdzWersje->trigger();
  Poczekaj();
  Okno().TimerCheck->stop();
  ASSERT_TRUE(QTest::qWaitFor([this] { return DialogiObsluzone() && !d_->isVisible(); }, 5000));
  EXPECT_TRUE(fokus);
  // OK, not the close box: the page is left blank.
  EXPECT_EQ(d_->WebBrowserWersja->Address(), QStringLiteral("about:blank"));
}

// ---------------------------------------------------------------------------
// the hidden memory page

TEST_F(KlawiszeTest, PageKeysNeverReachTheHiddenMemoryPage) {
  struct TKlawisz {
    const char* nazwa;
    Qt::Key key;
    Qt::KeyboardModifiers mod;
    bool osiaga;  // reaches the page when its tab is shown (from the settings page)
  };
  const TKlawisz klawisze[] = {
      {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, true},
      {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, true},
      // Not page keys on every desktop; they must not reach the hidden page where they are.
      {"Ctrl+PgDown", Qt::Key_PageDown, Qt::ControlModifier, false},
      {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier, false},
      {"Right on the tab bar", Qt::Key_Right, Qt::NoModifier, true},
      {"Left on the tab bar", Qt::Key_Left, Qt::NoModifier, false},
      {"End on the tab bar", Qt::Key_End, Qt::NoModifier, false},
  };
  // With the preference the same keys do reach the page (so the keys work at
  // all); without it, none of them does.
  for (const bool memstate : {true, false}) {
    SCOPED_TRACE(memstate ? "memstate=1" : "memstate unset");
    ZapiszPreferencje(memstate ? QStringLiteral("[Ves-Pro]\nmemstate=1\n") : QStringLiteral("[Ves-Pro]\n"));
    UtworzOknaPonownie();
    Main->show();
    QTabWidget* strony = Okno().ZakladkiOkna;
    QWidget* cele[] = {Okno().EditKarty[0], Okno().Edit_kod_lokalu[2], strony->tabBar()};
    for (const TKlawisz& k : klawisze) {
      for (QWidget* cel : cele) {
        SCOPED_TRACE(std::string(k.nazwa) + " in " + cel->objectName().toStdString());
        const bool naPasku = cel == strony->tabBar();
        if (k.mod == Qt::NoModifier && !naPasku) continue;  // plain arrows move within a control
        // The memory page a key turned to reads its rows as a job of the
        // link's thread; the station's log is cleared once that read ended.
        CzekajNaWymiane();
        strony->setCurrentWidget(Okno().StronaUstawien);
        Okno().TimerCheck->stop();
        panel_->Frames.clear();
        cel->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(cel, k.key, k.mod);
        QCoreApplication::processEvents();
        if (memstate) {
          if (k.osiaga) {
            EXPECT_EQ(strony->currentWidget(), Okno().StronaPamieci);
          }
        } else {
          EXPECT_EQ(strony->currentWidget(), Okno().StronaUstawien);
          EXPECT_FALSE(Okno().StronaPamieci->isVisible());
          EXPECT_EQ(Ramki(*panel_, 0x35), 0) << "the memory rows were read";
        }
      }
    }
  }
}

TEST_F(KlawiszeTest, AssistiveToolsCannotOpenTheHiddenMemoryPage) {
  QTabWidget* strony = Okno().ZakladkiOkna;
  Main->show();
  const QString nazwa = strony->tabText(1);
  ASSERT_FALSE(nazwa.isEmpty());

  // The tabs as an assistive tool sees them, and every action they offer.
  QAccessibleInterface* pasek = QAccessible::queryAccessibleInterface(strony->tabBar());
  ASSERT_NE(pasek, nullptr);
  int akcje = 0;
  for (int i = 0; i < pasek->childCount(); ++i) {
    QAccessibleInterface* zakladka = pasek->child(i);
    if (!zakladka || !zakladka->actionInterface()) continue;
    SCOPED_TRACE(zakladka->text(QAccessible::Name).toStdString());
    for (const QString& akcja : zakladka->actionInterface()->actionNames()) {
      zakladka->actionInterface()->doAction(akcja);
      ++akcje;
      QCoreApplication::processEvents();
      EXPECT_EQ(strony->currentWidget(), Okno().StronaUstawien);
      EXPECT_FALSE(Okno().StronaPamieci->isVisible());
    }
  }
  EXPECT_GT(akcje, 0) << "no tab offered an action";
  // The page itself is shown as invisible and unavailable.
  QAccessibleInterface* strona = QAccessible::queryAccessibleInterface(Okno().StronaPamieci);
  ASSERT_NE(strona, nullptr);
  EXPECT_TRUE(strona->state().invisible);
  EXPECT_TRUE(strona->state().disabled);
  EXPECT_TRUE(panel_->Frames.empty()) << "the memory rows were read";
  EXPECT_FALSE(Okno().TimerCheck->isActive()) << "the page change restarted the monitor";
}

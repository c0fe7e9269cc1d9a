// The installer password: the edit-panel dialog's layout, the password boxes'
// key filter, the zero padding, the entry mode and the change mode (the new
// password typed twice) against the virtual station.
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "dialogs/panel_edycji.h"
#include "dialogs/web_view.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/ftdi.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

QRect Klient(const QWidget* w) { return QRect(QPoint(0, 0), w->size()); }

// Types `text` key by key, also characters that have no key of their own.
void Pisz(QWidget* w, const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 128) {
      QTest::keyClick(w, c.toLatin1());
      continue;
    }
    const Qt::Key key = c.unicode() <= 0xFF ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

}  // namespace

class PasswordTest : public TOknoStrzezoneTest {
 protected:
  void SetUp() override {
    TOknoStrzezoneTest::SetUp();
    d_ = Form_Panel_Edycji;
    box_ = d_->D1_Edit_Parametry_Haslo_Instalatora;
    repeat_ = d_->D1_Edit_Powtorz_Haslo;
  }

  // Types `keys` into the password box (and, in change mode, again into the
  // second box) and confirms in the dialog that opens.
  void Wpisz(const QString& keys) { WpiszDwa(keys, keys); }

  // Types `keys` into the password box and `again` into the second box when
  // the dialog shows it, then clicks the confirm button from the dialog's own
  // loop, so that a message box it raises gets the next action.
  void WpiszDwa(const QString& keys, const QString& again) {
    NaDialog([this, keys, again](QWidget*) {
      QTest::keyClicks(box_, keys);
      if (repeat_->isVisible()) QTest::keyClicks(repeat_, again);
      QTimer::singleShot(
          0, d_, [this] { QTest::mouseClick(d_->D1_Button_Zatwierdz_zmiane_Parametrow, Qt::LeftButton); });
    });
  }

  // The write frames (command 6) the station received.
  int RamkiZapisu() const {
    int n = 0;
    for (const QByteArray& f : panel_->Frames)
      if (f.size() == 18 && static_cast<quint8>(f[1]) == 0x36) ++n;
    return n;
  }

  TForm_Panel_Edycji* d_ = nullptr;
  QLineEdit* box_ = nullptr;
  QLineEdit* repeat_ = nullptr;
};

// ---------------------------------------------------------------------------
// the dialog

TEST_F(PasswordTest, DialogHasItsControlsByNameAndPlace) {
  struct TKontrolka {
    const char* nazwa;
    const char* rodzic;
    QRect miejsce;
  };
  const TKontrolka kontrolki[] = {
      {"GroupBoxHaslo", "Form_Panel_Edycji", QRect(8, 4, 253, 129)},
      {"LabelHasloInstalatora", "GroupBoxHaslo", QRect(12, 45, 136, 16)},
      {"D1_Edit_Parametry_Haslo_Instalatora", "GroupBoxHaslo", QRect(183, 43, 40, 21)},
      {"Label_Powtorz_Haslo", "GroupBoxHaslo", QRect(12, 73, 136, 16)},
      {"D1_Edit_Powtorz_Haslo", "GroupBoxHaslo", QRect(183, 71, 40, 21)},
      {"D1_Button_Zatwierdz_zmiane_Parametrow", "GroupBoxHaslo", QRect(8, 88, 146, 26)},
      {"D1_Button_Anuluj_zmiane_Parametrow", "GroupBoxHaslo", QRect(160, 88, 84, 26)},
      {"GroupBoxWersja", "Form_Panel_Edycji", QRect(8, 4, 311, 219)},
      {"Button_sprawdz_wersje", "GroupBoxWersja", QRect(106, 182, 100, 25)},
      {"GroupBoxPrzegladarka", "GroupBoxWersja", QRect(16, 20, 278, 150)},
      {"WebBrowserWersja", "GroupBoxPrzegladarka", QRect(0, 0, 300, 150)},
  };
  for (const TKontrolka& k : kontrolki) {
    SCOPED_TRACE(k.nazwa);
    auto* w = d_->findChild<QWidget*>(QString::fromLatin1(k.nazwa));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(k.rodzic));
    EXPECT_EQ(w->geometry(), k.miejsce);
  }
  EXPECT_EQ(d_->Button_sprawdz_wersje->text(), QStringLiteral("OK"));
  EXPECT_EQ(d_->font().family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(d_->font().pixelSize(), 11);
  EXPECT_EQ(d_->LabelHasloInstalatora->font().pixelSize(), 13);
  EXPECT_EQ(box_->maxLength(), 4);
  EXPECT_EQ(box_->echoMode(), QLineEdit::Password);
  EXPECT_EQ(box_->text(), QStringLiteral("5917"));
  EXPECT_EQ(repeat_->maxLength(), 4);
  EXPECT_EQ(repeat_->echoMode(), QLineEdit::Password);
  EXPECT_EQ(repeat_->font(), box_->font());
  EXPECT_TRUE(repeat_->text().isEmpty());
  EXPECT_EQ(d_->LabelHasloInstalatora->buddy(), box_);
  EXPECT_EQ(d_->Label_Powtorz_Haslo->buddy(), repeat_);
  EXPECT_TRUE(d_->D1_Button_Zatwierdz_zmiane_Parametrow->isDefault());
  // A fixed dialog border: a close box, no minimise or maximise box.
  const Qt::WindowFlags f = d_->windowFlags();
  EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
}

TEST_F(PasswordTest, PreparingAPanelSizesAndCentresTheDialog) {
  Main->move(120, 80);
  struct TPanel {
    int nr;
    QSize klient;
    TForm_Panel_Edycji* dialog;  // the password's, or the update page's own
    QGroupBox* grupa;
  };
  TForm_Panel_Edycji* wersja = Form_Wersji;
  ASSERT_NE(wersja, d_);
  // 5 after 3 and back: each preparation sets the size anew, on its own dialog.
  for (const TPanel& p : {TPanel{3, QSize(269, 141), d_, d_->GroupBoxHaslo},
                          TPanel{5, QSize(327, 231), wersja, wersja->GroupBoxWersja},
                          TPanel{3, QSize(269, 141), d_, d_->GroupBoxHaslo}}) {
    SCOPED_TRACE(p.nr);
    p.grupa->move(40, 40);
    Main->Ustaw_Formatke_Panelow_Edycji(p.nr);
    EXPECT_EQ(p.dialog->Tag, p.nr);
    EXPECT_EQ(Klient(p.dialog).size(), p.klient);
    EXPECT_EQ(p.dialog->minimumSize(), p.klient);
    EXPECT_EQ(p.dialog->maximumSize(), p.klient);
    EXPECT_EQ(p.grupa->pos(), QPoint(8, 4));
    EXPECT_EQ(d_->Tag, 3);  // the password's dialog stays the password's
    const QPoint srodek = p.dialog->frameGeometry().center();
    const QPoint okno = Main->frameGeometry().center();
    EXPECT_LE(std::abs(srodek.x() - okno.x()), 2);
    EXPECT_LE(std::abs(srodek.y() - okno.y()), 2);
  }
}

// ---------------------------------------------------------------------------
// the password box

TEST_F(PasswordTest, KeyFilterLetsOnlyDigitsAndBackspaceThrough) {
  struct TWpis {
    const char* nazwa;
    QString przed;
    QString klawisze;
    QString po;
  };
  const TWpis wpisy[] = {
      {"digits", "", "0917", "0917"},
      {"letters and signs dropped", "", "1a2B -+3.x4", "1234"},
      {"blank dropped", "", " ", ""},
      {"fifth digit refused", "", "123456", "1234"},
      {"above 255 dropped", "", QStringLiteral("1\u0105\u20ac\u4e002"), "12"},
      {"Latin-1 letters dropped", "", QStringLiteral("\u00e93\u00fc"), "3"},
      {"other scripts' digits dropped", "", QStringLiteral("\u0663\u09e75"), "5"},
  };
  // The same for the box of the new password typed again.
  for (QLineEdit* pole : {box_, repeat_}) {
    SCOPED_TRACE(pole->objectName().toStdString());
    for (const TWpis& w : wpisy) {
      SCOPED_TRACE(w.nazwa);
      pole->setText(w.przed);
      Pisz(pole, w.klawisze);
      EXPECT_EQ(pole->text(), w.po);
    }

    pole->setText(QStringLiteral("123"));
    pole->end(false);
    QTest::keyClick(pole, Qt::Key_Backspace);
    EXPECT_EQ(pole->text(), QStringLiteral("12"));
  }
}

TEST_F(PasswordTest, PastingIsHeldToDigitsToo) {
  struct TWklejenie {
    QString schowek;
    QString po;
  };
  for (const TWklejenie& w : {TWklejenie{"12ab", ""}, TWklejenie{"4567", "4567"}, TWklejenie{"3 4", ""},
                              TWklejenie{"\u0663", ""}}) {
    SCOPED_TRACE(w.schowek.toStdString());
    box_->clear();
    QApplication::clipboard()->setText(w.schowek);
    QTest::keyClick(box_, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box_->text(), w.po);
    box_->clear();
    box_->insert(w.schowek);
    EXPECT_EQ(box_->text(), w.po);
  }
}

TEST_F(PasswordTest, ConfirmPadsWithLeadingZeros) {
  const std::pair<const char*, const char*> przypadki[] = {
      {"", "0000"}, {"7", "0007"}, {"42", "0042"}, {"305", "0305"}, {"9876", "9876"}};
  // The station expects none of them: each tick asks for the password again.
  panel_->Station.SetPassword(QStringLiteral("1111"));
  for (const auto& [wpis, haslo] : przypadki) {
    SCOPED_TRACE(wpis);
    NaDialog([this, wpis = QString::fromLatin1(wpis)](QWidget*) {
      box_->clear();
      QTest::keyClicks(box_, wpis);
      QTest::keyClick(box_, Qt::Key_Enter);
    });
    Tyknij();  // the tick's dialog is answered before it ends
    EXPECT_TRUE(DialogiObsluzone());
    EXPECT_EQ(Okno().Edit_haslo->text(), QString::fromLatin1(haslo));
    EXPECT_EQ(box_->text(), QString::fromLatin1(haslo));
  }
  EXPECT_EQ(TForm_Panel_Edycji::UzupelnijZerami(QStringLiteral("12")), QStringLiteral("0012"));
}

// ---------------------------------------------------------------------------
// entry mode

TEST_F(PasswordTest, EntryModeTakesThePasswordIntoUseWithoutAnExchange) {
  bool timerWhileOpen = true, repeatShown = true;
  QString shownText, selected;
  NaDialog([&](QWidget*) {
    timerWhileOpen = Okno().TimerCheck->isActive();
    repeatShown = repeat_->isVisible() || d_->Label_Powtorz_Haslo->isVisible();
    shownText = box_->text();
    selected = box_->selectedText();
    panel_->Frames.clear();  // the probe of the tick that asked
    QTest::keyClicks(box_, QStringLiteral("2580"));
    QTest::keyClick(box_, Qt::Key_Return);
  });
  // The station expects another password than the window's: the monitor's
  // tick asks for it, with the timer held while the dialog is up.
  panel_->Station.SetPassword(QStringLiteral("1111"));
  TyknijZostawZegar();
  EXPECT_TRUE(DialogiObsluzone());
  EXPECT_FALSE(timerWhileOpen);
  EXPECT_FALSE(repeatShown);  // taking a password into use asks once
  EXPECT_TRUE(Okno().TimerCheck->isActive());
  Okno().TimerCheck->stop();
  EXPECT_EQ(shownText, QStringLiteral("5917"));
  EXPECT_EQ(selected, QStringLiteral("5917"));
  EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("2580"));
  // Entry mode: the dialog's captions said so.
  EXPECT_EQ(d_->windowTitle(), Komunikat(kom::HasloInstalatora));
  EXPECT_TRUE(panel_->Frames.empty());
  EXPECT_FALSE(d_->isVisible());

  // Shown again: the text left from last time, wholly selected.
  NaDialog([&](QWidget* d) {
    shownText = box_->text();
    selected = box_->selectedText();
    Nacisnij(d, QStringLiteral("D1_Button_Anuluj_zmiane_Parametrow"));
  });
  Tyknij();  // the station still refuses: the tick asks again
  EXPECT_TRUE(DialogiObsluzone());
  EXPECT_EQ(shownText, QStringLiteral("2580"));
  EXPECT_EQ(selected, QStringLiteral("2580"));
}

TEST_F(PasswordTest, EscapeDoesNothingAndTheCloseBoxCancels) {
  Tyknij();  // the monitor finds the station with its factory password
  ASSERT_EQ(Okno().Edit_haslo->text(), QStringLiteral("8396"));
  // Then the station comes to expect another: the next tick asks for it.
  panel_->Station.SetPassword(QStringLiteral("1111"));
  bool openAfterEscape = false;
  NaDialog([&](QWidget* d) {
    QTest::keyClicks(box_, QStringLiteral("11"));
    QTest::keyClick(box_, Qt::Key_Escape);
    QTest::keyClick(d, Qt::Key_Escape);
    QCoreApplication::processEvents();
    openAfterEscape = d->isVisible();
    d->close();  // the close box
  });
  Tyknij();  // the tick's dialog is answered before it ends
  EXPECT_TRUE(DialogiObsluzone());
  EXPECT_TRUE(openAfterEscape);
  EXPECT_FALSE(d_->isVisible());
  EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("8396"));
  EXPECT_EQ(box_->text(), QStringLiteral("11"));  // kept for the next showing, not padded
}

// ---------------------------------------------------------------------------
// change mode

TEST_F(PasswordTest, ChangeWritesTheNewPasswordAndTheNextTickUsesIt) {
  Tyknij();
  ASSERT_TRUE(Okno().Modul_KRD->isEnabled());
  ASSERT_EQ(Okno().Edit_haslo->text(), QStringLiteral("8396"));

  struct {
    bool busy = false, open = false, modul = true, przyciski = true, aqua = false, timer = false;
    bool repeatShown = false, repeatEmpty = false;
    QString progres, caption, label, zatwierdz, anuluj, repeatLabel;
    QSize klient;
    int zatwierdzY = 0;
  } s;
  QString komunikat, tytul;
  bool dialogBehind = false;
  NaDialog([&](QWidget*) {
    s.busy = Main->Sterownik().Zajety();
    s.open = panel_->IsOpen();
    s.modul = Okno().Modul_KRD->isEnabled();
    s.przyciski = Okno().PanelButtons->isVisibleTo(Okno().StronaUstawien);
    s.aqua = Okno().LabelProgres->palette().color(QPalette::Window) == kolory::Akwamaryna;
    s.timer = Okno().TimerCheck->isActive();
    s.progres = Okno().LabelProgres->text();
    s.caption = d_->windowTitle();
    s.label = d_->LabelHasloInstalatora->text();
    s.zatwierdz = d_->D1_Button_Zatwierdz_zmiane_Parametrow->text();
    s.anuluj = d_->D1_Button_Anuluj_zmiane_Parametrow->text();
    s.repeatLabel = d_->Label_Powtorz_Haslo->text();
    s.repeatShown = repeat_->isVisible() && d_->Label_Powtorz_Haslo->isVisible();
    s.repeatEmpty = repeat_->text().isEmpty();
    s.klient = Klient(d_).size();
    s.zatwierdzY = d_->D1_Button_Zatwierdz_zmiane_Parametrow->y();
    QTest::keyClicks(box_, QStringLiteral("4321"));
    QTest::keyClicks(repeat_, QStringLiteral("4321"));
    // Clicked from the dialog's own loop, so that the message box it raises
    // gets the next action.
    QTimer::singleShot(
        0, d_, [this] { QTest::mouseClick(d_->D1_Button_Zatwierdz_zmiane_Parametrow, Qt::LeftButton); });
  });
  NaDialog([&](QWidget* m) {
    komunikat = TekstDialogu(m);
    tytul = m->windowTitle();
    dialogBehind = d_->isVisible();
    Nacisnij(m, QStringLiteral("OK"));
  });
  Okno().TimerCheck->start();
  Okno().Button_zmien_haslo->click();
  CzekajNaWymiane();  // the dialog is shown without waiting; its end ends the change
  EXPECT_TRUE(DialogiObsluzone());

  // During the change: the operation is current for the whole dialog; the
  // link is open only for the write's own job, and no tick runs meanwhile.
  EXPECT_TRUE(s.busy);
  EXPECT_FALSE(s.open);
  EXPECT_FALSE(s.modul);
  EXPECT_FALSE(s.przyciski);
  EXPECT_TRUE(s.aqua);
  EXPECT_FALSE(s.timer);  // no tick while the password dialog is up
  EXPECT_EQ(s.progres, QStringLiteral("Changing the password..."));
  EXPECT_EQ(s.caption, QStringLiteral("Change password"));
  EXPECT_EQ(s.label, QStringLiteral("New installer password"));
  EXPECT_EQ(s.zatwierdz, QStringLiteral("Write to the panel"));
  EXPECT_EQ(s.anuluj, QStringLiteral("Cancel"));
  // The second box, empty, between the first one and the buttons, which the
  // grown dialog keeps whole.
  EXPECT_TRUE(s.repeatShown);
  EXPECT_TRUE(s.repeatEmpty);
  EXPECT_EQ(s.repeatLabel, QStringLiteral("Repeat the new password"));
  EXPECT_EQ(s.zatwierdzY, 116);
  EXPECT_EQ(s.klient, QSize(269, 169));
  EXPECT_EQ(komunikat, QStringLiteral("Password has been saved to the panel!"));
  EXPECT_EQ(tytul, kTytulAplikacji);
  EXPECT_TRUE(dialogBehind);

  // After it.
  Okno().TimerCheck->stop();
  EXPECT_EQ(panel_->Station.Password(), QStringLiteral("4321"));
  EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("4321"));
  EXPECT_FALSE(panel_->IsOpen());
  EXPECT_FALSE(Main->Sterownik().Zajety());
  EXPECT_TRUE(Okno().Modul_KRD->isEnabled());
  EXPECT_TRUE(Okno().PanelButtons->isVisibleTo(Okno().StronaUstawien));
  EXPECT_TRUE(Okno().LabelProgres->text().isEmpty());
  EXPECT_EQ(Okno().LabelProgres->palette().color(QPalette::Window), Main->palette().color(QPalette::Button));

  // The next tick tests the new password ("4321" packs as 0x34 0x12) and keeps the controls.
  panel_->Frames.clear();
  Tyknij();
  ASSERT_EQ(panel_->Frames.size(), 2u);
  EXPECT_EQ(static_cast<quint8>(panel_->Frames[1][15]), 0x34);
  EXPECT_EQ(static_cast<quint8>(panel_->Frames[1][16]), 0x12);
  EXPECT_TRUE(Okno().Modul_KRD->isEnabled());
  EXPECT_TRUE(DialogiObsluzone());
}

TEST_F(PasswordTest, RefusedChangeShowsNothingAndKeepsTheOldPassword) {
  Tyknij();
  ASSERT_TRUE(Okno().Modul_KRD->isEnabled());
  // Someone changed the station's password behind the program's back.
  panel_->Station.SetPassword(QStringLiteral("9999"));
  Wpisz(QStringLiteral("4321"));
  Okno().Button_zmien_haslo->click();
  CzekajNaWymiane();  // the dialog is shown without waiting; its end ends the change
  EXPECT_TRUE(DialogiObsluzone());
  EXPECT_FALSE(d_->isVisible());
  EXPECT_EQ(RamkiZapisu(), 0);
  EXPECT_EQ(panel_->Station.Password(), QStringLiteral("9999"));
  EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("8396"));
  EXPECT_FALSE(panel_->IsOpen());
  EXPECT_FALSE(Main->Sterownik().Zajety());
}

// The station takes the change's write and never stores it: the change is
// sent once more, and then the user is told that the old password is still
// in force; the window keeps it.
TEST_F(PasswordTest, AChangeTheStationNeverStoresIsReportedAsNotConfirmed) {
  Tyknij();
  ASSERT_TRUE(Okno().Modul_KRD->isEnabled());
  panel_->NeverStoresRow = 0x00;
  QString komunikat;
  NaDialog([this](QWidget*) {
    QTest::keyClicks(box_, QStringLiteral("4321"));
    QTest::keyClicks(repeat_, QStringLiteral("4321"));
    QTimer::singleShot(
        0, d_, [this] { QTest::mouseClick(d_->D1_Button_Zatwierdz_zmiane_Parametrow, Qt::LeftButton); });
  });
  NaDialog([&](QWidget* m) {
    komunikat = TekstDialogu(m);
    Nacisnij(m, QStringLiteral("OK"));
  });
  Okno().Button_zmien_haslo->click();
  CzekajNaWymiane();  // the dialog is shown without waiting; its end ends the change
  EXPECT_TRUE(DialogiObsluzone());
  EXPECT_EQ(komunikat,
            QStringLiteral("The panel did not take the new password. The old password is still in force."));
  EXPECT_EQ(RamkiZapisu(), 2);
  EXPECT_EQ(panel_->Station.Password(), QStringLiteral("8396"));
  EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("8396"));
  EXPECT_FALSE(panel_->IsOpen());
  EXPECT_FALSE(Main->Sterownik().Zajety());
}

// The station takes the new password but its settings row never reads back
// as written: the user is told that the new password is in force, and the
// window goes on with it.
TEST_F(PasswordTest, AChangeTakenButNotReadBackAsWrittenGoesOnWithTheNewPassword) {
  Tyknij();
  ASSERT_TRUE(Okno().Modul_KRD->isEnabled());
  panel_->FlipWrites = 2;
  panel_->FlipByte = 3;
  panel_->FlipBit = 1;
  QString komunikat;
  NaDialog([this](QWidget*) {
    QTest::keyClicks(box_, QStringLiteral("4321"));
    QTest::keyClicks(repeat_, QStringLiteral("4321"));
    QTimer::singleShot(
        0, d_, [this] { QTest::mouseClick(d_->D1_Button_Zatwierdz_zmiane_Parametrow, Qt::LeftButton); });
  });
  NaDialog([&](QWidget* m) {
    komunikat = TekstDialogu(m);
    Nacisnij(m, QStringLiteral("OK"));
  });
  Okno().Button_zmien_haslo->click();
  CzekajNaWymiane();
  EXPECT_TRUE(DialogiObsluzone());
  EXPECT_EQ(komunikat,
            QStringLiteral("The panel takes the new password, but its settings row did not read back "
                           "as written. The new password is in force."));
  EXPECT_EQ(panel_->Station.Password(), QStringLiteral("4321"));
  EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("4321"));
  EXPECT_FALSE(Main->Sterownik().Zajety());
}

TEST_F(PasswordTest, ChangeWithTheCableGoneShowsNothing) {
  Tyknij();
  ASSERT_TRUE(Okno().Modul_KRD->isEnabled());
  panel_->Plugged = false;
  Wpisz(QStringLiteral("4321"));
  Okno().Button_zmien_haslo->click();
  CzekajNaWymiane();  // the dialog is shown without waiting; its end ends the change
  EXPECT_TRUE(DialogiObsluzone());
  EXPECT_TRUE(panel_->Frames.size() == 2u);  // the tick's frames only
  EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("8396"));
  EXPECT_EQ(panel_->Station.Password(), QStringLiteral("8396"));
  EXPECT_FALSE(Main->Sterownik().Zajety());
  EXPECT_TRUE(Okno().Modul_KRD->isEnabled());
}

TEST_F(PasswordTest, CancelledChangeWritesNothingAndRestoresTheWindow) {
  Tyknij();
  NaDialog([](QWidget* d) { Nacisnij(d, QStringLiteral("D1_Button_Anuluj_zmiane_Parametrow")); });
  Okno().Button_zmien_haslo->click();
  CzekajNaWymiane();
  EXPECT_TRUE(DialogiObsluzone());
  EXPECT_EQ(RamkiZapisu(), 0);
  EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("8396"));
  EXPECT_FALSE(panel_->IsOpen());
  EXPECT_FALSE(Main->Sterownik().Zajety());
  EXPECT_TRUE(Okno().Modul_KRD->isEnabled());
  EXPECT_TRUE(Okno().LabelProgres->text().isEmpty());
}

TEST_F(PasswordTest, ChangeWaitsForARunningTickToFinish) {
  Tyknij();
  panel_->Frames.clear();
  PuscZegar();  // the tick's probe holds the link
  ASSERT_TRUE(Main->Sterownik().Zajety());
  bool heldDuringDialog = false;
  size_t framesWhenShown = 0;
  NaDialog([&](QWidget* d) {
    heldDuringDialog = Main->Sterownik().Zajety();
    framesWhenShown = panel_->Frames.size();
    Nacisnij(d, QStringLiteral("D1_Button_Anuluj_zmiane_Parametrow"));
  });
  Okno().Button_zmien_haslo->click();  // returns at once; the change waits for the tick
  EXPECT_EQ(Okno().LabelProgres->text(), Komunikat(kom::TrwaZmianaHasla));
  CzekajNaWymiane();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_TRUE(heldDuringDialog);
  EXPECT_EQ(framesWhenShown, 2u);  // the tick had ended: identify and password test
  EXPECT_FALSE(Main->Sterownik().Zajety());
  EXPECT_FALSE(panel_->IsOpen());
}

// ---------------------------------------------------------------------------
// change mode: the new password typed twice

// Entries that differ, or a new password shorter than four digits, are
// refused in the dialog: the user is told why over it, it stays open, and
// nothing goes to the station, whose password stays the old one.
TEST_F(PasswordTest, ChangeRefusesDifferingOrShortEntriesAndSendsNothing) {
  struct TPrzypadek {
    const char* nazwa;
    QString nowe, powtorzone;
    const char* komunikat;
    QString poPowtorzeniu;  // the second box when the dialog is back
  };
  const QString rozne = QStringLiteral(
      "The two entries of the new password differ. Type the new password again in both boxes. Nothing was "
      "sent to the panel.");
  const QString krotkie =
      QStringLiteral("The new password must have four digits. Nothing was sent to the panel.");
  const TPrzypadek przypadki[] = {
      {"one digit swapped", "4321", "4312", "differ", ""},
      {"second box left empty", "4321", "", "differ", ""},
      {"one digit missing in the second", "4321", "432", "differ", ""},
      {"short, alike", "12", "12", "short", "12"},
      {"both empty", "", "", "short", ""},
  };
  Tyknij();
  ASSERT_TRUE(Okno().Modul_KRD->isEnabled());
  for (const TPrzypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    panel_->Frames.clear();
    QString komunikat;
    bool dialogBehind = false, dialogBack = false;
    QString poPowtorzeniu = QStringLiteral("-"), poHasle;
    NaDialog([this, p](QWidget*) {
      box_->clear();
      QTest::keyClicks(box_, p.nowe);
      QTest::keyClicks(repeat_, p.powtorzone);
      QTimer::singleShot(
          0, d_, [this] { QTest::mouseClick(d_->D1_Button_Zatwierdz_zmiane_Parametrow, Qt::LeftButton); });
    });
    NaDialog([&](QWidget* m) {
      komunikat = TekstDialogu(m);
      dialogBehind = d_->isVisible();
      Nacisnij(m, QStringLiteral("OK"));
    });
    // The password dialog again, as the refusal left it; then it is closed.
    NaDialog([&](QWidget* d) {
      dialogBack = d == d_;
      poPowtorzeniu = repeat_->text();
      poHasle = box_->text();
      Nacisnij(d, QStringLiteral("D1_Button_Anuluj_zmiane_Parametrow"));
    });
    Okno().Button_zmien_haslo->click();
    CzekajNaWymiane();
    EXPECT_TRUE(DialogiObsluzone());
    EXPECT_EQ(komunikat, std::string(p.komunikat) == "differ" ? rozne : krotkie);
    EXPECT_TRUE(dialogBehind);
    EXPECT_TRUE(dialogBack);
    EXPECT_EQ(poHasle, p.nowe);  // not padded
    EXPECT_EQ(poPowtorzeniu, p.poPowtorzeniu);
    EXPECT_TRUE(panel_->Frames.empty());
    EXPECT_EQ(RamkiZapisu(), 0);
    EXPECT_EQ(panel_->Station.Password(), QStringLiteral("8396"));
    EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("8396"));
    EXPECT_FALSE(d_->isVisible());
    EXPECT_FALSE(Main->Sterownik().Zajety());
  }
}

// After a refusal the dialog goes on: the two entries typed alike change the
// password, and the station holds it.
TEST_F(PasswordTest, AfterARefusalMatchingEntriesChangeThePassword) {
  Tyknij();
  ASSERT_TRUE(Okno().Modul_KRD->isEnabled());
  QString wynik;
  WpiszDwa(QStringLiteral("4321"), QStringLiteral("4320"));
  NaDialog([](QWidget* m) { Nacisnij(m, QStringLiteral("OK")); });
  NaDialog([this](QWidget*) {
    QTest::keyClicks(box_, QStringLiteral("0705"));  // the first box's text is selected: typing replaces it
    QTest::keyClicks(repeat_, QStringLiteral("0705"));
    QTimer::singleShot(
        0, d_, [this] { QTest::mouseClick(d_->D1_Button_Zatwierdz_zmiane_Parametrow, Qt::LeftButton); });
  });
  NaDialog([&](QWidget* m) {
    wynik = TekstDialogu(m);
    Nacisnij(m, QStringLiteral("OK"));
  });
  Okno().Button_zmien_haslo->click();
  CzekajNaWymiane();
  EXPECT_TRUE(DialogiObsluzone());
  EXPECT_EQ(wynik, QStringLiteral("Password has been saved to the panel!"));
  EXPECT_EQ(RamkiZapisu(), 1);
  EXPECT_EQ(panel_->Station.Password(), QStringLiteral("0705"));  // a leading zero typed is kept
  EXPECT_EQ(Okno().Edit_haslo->text(), QStringLiteral("0705"));
  EXPECT_FALSE(d_->isVisible());
  EXPECT_FALSE(Main->Sterownik().Zajety());
}

TEST_F(PasswordTest, RefusalReasonsOfANewPassword) {
  struct TPrzypadek {
    const char* nowe;
    const char* powtorzone;
    int powod;
  };
  for (const TPrzypadek& p :
       {TPrzypadek{"4321", "4321", 0}, TPrzypadek{"0000", "0000", 0},
        TPrzypadek{"4321", "1234", kom::HasloPowtorzoneInne},
        TPrzypadek{"007", "0007", kom::HasloPowtorzoneInne}, TPrzypadek{"7", "7", kom::HasloZaKrotkie},
        TPrzypadek{"", "", kom::HasloZaKrotkie}}) {
    SCOPED_TRACE(std::string(p.nowe) + "/" + p.powtorzone);
    EXPECT_EQ(TForm_Panel_Edycji::PowodOdmowy(QString::fromLatin1(p.nowe), QString::fromLatin1(p.powtorzone)),
              p.powod);
  }
}

// The password boxes are named after their captions, in the window's language.
TEST_F(PasswordTest, TheBoxesAccessibleNamesFollowTheLanguage) {
  struct TJezyk {
    int jezyk;
    const char* nowe;
    const char* powtorz;
  };
  const TJezyk jezyki[] = {
      {0, "Nowe hasło Instalatora", "Powtórz nowe hasło"},
      {1, "New installer password", "Repeat the new password"},
      {2, "Neues Installateur-Passwort", "Passwort wiederholen"},
  };
  for (const TJezyk& j : jezyki) {
    SCOPED_TRACE(j.jezyk);
    Okno().JezykN[static_cast<size_t>(j.jezyk)]->trigger();
    d_->UstawTryb(false);
    EXPECT_EQ(repeat_->accessibleName(), QString::fromUtf8(j.powtorz));
    EXPECT_EQ(d_->Label_Powtorz_Haslo->text(), QString::fromUtf8(j.powtorz));
    EXPECT_EQ(box_->accessibleName(), QString::fromUtf8(j.nowe));
    d_->UstawTryb(true);
    EXPECT_EQ(box_->accessibleName(), Komunikat(kom::HasloInstalatora));
  }
}

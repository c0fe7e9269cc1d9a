// Each user operation is one job on the link's thread: what the window does
// with input a user gives while a job is in flight (a close request, Read, a
// double click on a card box), the close that sends changes first, the
// password dialog a tick may raise, and shutting down with jobs left.
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>
#include <thread>

#include "app/startup.h"
#include "config/panel_exchange.h"
#include "dialogs/panel_edycji.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/ftdi.h"
#include "link/link_thread.h"
#include "link/serial_driver.h"
#include "tests/common/frames.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

QColor Tlo(const QWidget* w) { return w->palette().color(QPalette::Window); }

int Ramki(const TVirtualPanel& p, quint8 polecenie) { return testy::IleRamek(p.Frames, polecenie); }

// Notes a dialog that comes up while another dialog of the window is up
// (other than its own parent: the password dialog's "saved" box stands over it).
class TStraznikZagniezdzen : public QObject {
 public:
  TStraznikZagniezdzen() { qApp->installEventFilter(this); }
  ~TStraznikZagniezdzen() override { qApp->removeEventFilter(this); }
  QStringList Naruszenia;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show) return false;
    auto* d = qobject_cast<QDialog*>(o);
    if (!d || !d->isWindow()) return false;
    QWidget* wyzej = QApplication::activeModalWidget();
    if (wyzej && wyzej != d && wyzej != d->parentWidget())
      Naruszenia << d->objectName() + QStringLiteral(" inside ") + wyzej->objectName();
    return false;
  }
};

// Answers every dialog as an installer would, for the whole test, and keeps
// the texts of the message boxes in the order they came.
class TOdpowiadacz {
 public:
  explicit TOdpowiadacz(std::function<void()> poZatwierdzeniuHasla = {},
                        std::function<void(const QString&)> przedOdpowiedzia = {})
      : poHasle_(std::move(poZatwierdzeniuHasla)), przed_(std::move(przedOdpowiedzia)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || !w->isVisible() || w == ostatni_) return;
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        ostatni_ = w;
        const QString t = TOknoTest::SamoPytanie(box->text());
        Teksty << t;
        if (przed_) przed_(t);
        // Yes to the write's confirmation, No to the offer of a copy and to
        // the close question's copy, OK to the rest.
        // A card another slot holds moves (Yes).
        const QString chce =
            t == Komunikat(kom::UstawieniaZostanaNadpisane) ||
                    t.startsWith(Komunikat(kom::ProbujeszWpisacKarte).trimmed())
                ? QStringLiteral("Yes")
            : t == Komunikat(kom::CzyPrzeslacZmiany)
                ? (KolejnePrzeslania.isEmpty() ? OdpowiedzNaPrzeslanie : KolejnePrzeslania.takeFirst())
            : t.startsWith(Komunikat(kom::KopiaNieZachowana).section(QLatin1Char('%'), 0, 0))
                ? OdpowiedzBezKopii
            : t == Komunikat(kom::ZapisPoprawnyZapiszKopie) ? OdpowiedzNaKopie
            : t == Komunikat(kom::UstawieniaZmienilySie)    ? QStringLiteral("No")
                                                            : QStringLiteral("OK");
        TOknoTest::Nacisnij(w, chce);
        return;
      }
      if (auto* f = qobject_cast<TForm_Panel_Edycji*>(w)) {
        if (!f->GroupBoxHaslo->isVisible() || f->Czeka()) return;
        ostatni_ = w;
        Teksty << QStringLiteral("password dialog");
        if (AnulujHaslo) {
          f->D1_Button_Anuluj_zmiane_Parametrow->click();
          return;
        }
        f->D1_Edit_Parametry_Haslo_Instalatora->setText(QStringLiteral("1234"));
        f->D1_Edit_Powtorz_Haslo->setText(QStringLiteral("1234"));  // a change asks twice
        f->D1_Button_Zatwierdz_zmiane_Parametrow->click();
        if (poHasle_) QTimer::singleShot(0, poHasle_);
        return;
      }
      if (auto* fd = qobject_cast<QFileDialog*>(w)) {
        if (fd == ostatni_) return;
        ostatni_ = w;
        Teksty << QStringLiteral("file dialog");
        fd->reject();
      }
    });
    // A dialog shown again later is a new showing.
    QObject::connect(&czysc_, &QTimer::timeout, [this] {
      if (ostatni_ && !ostatni_->isVisible()) ostatni_ = nullptr;
    });
    czysc_.start(1);
    timer_.start();
  }
  int Ile(int komunikat) const { return static_cast<int>(Teksty.count(Komunikat(komunikat))); }

  QStringList Teksty;
  QString OdpowiedzNaPrzeslanie = QStringLiteral("Yes");
  QString OdpowiedzBezKopii = QStringLiteral("No");  // write although no copy could be kept?
  QString OdpowiedzNaKopie = QStringLiteral("No");   // save a copy after a write?
  QStringList KolejnePrzeslania;                     // answers to the send question, one per showing, first
  bool AnulujHaslo = false;                          // cancel the password dialog

 private:
  std::function<void()> poHasle_;
  std::function<void(const QString&)> przed_;
  QTimer timer_, czysc_;
  QPointer<QWidget> ostatni_;
};

class ZadaniaTest : public TOknoTest {
 protected:
  void SetUp() override {
    TOknoTest::SetUp();
    // The memory page is in reach, so its job can be tried too.
    ZapiszPreferencje(QStringLiteral("[Ves-Pro]\r\nmemstate=1\r\n"));
    UtworzOknaPonownie();
    Main->show();
    Polacz();
  }
  void Polacz() {
    Tyknij();
    ASSERT_TRUE(Main->Sterownik().Polaczony());
    ASSERT_TRUE(Okno().Modul_KRD->isEnabled());
    panel_->Frames.clear();
  }
  // While the job in flight stands on the link's thread: `wejscie` gives the
  // user's input through the window's queue, the window takes it, then the
  // job goes on.
  void WTrakcie(std::function<void()> wejscie) {
    ASSERT_TRUE(Zatrzymane()) << "the job never reached the station";
    wejscie();
    Dostarcz();
    Pusc();
  }
  // Runs the event loop until the window has closed or its operations ended.
  void CzekajNaKoniec() {
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
          return !Main->isVisible() ||
                 (!Main->Sterownik().Zajety() && !Main->Sterownik().Blokada() &&
                  !(Main->Sterownik().Zamkniecie() == TZamkniecie::PoOperacji) &&
                  !(Main->Sterownik().Zamkniecie() == TZamkniecie::PoZapisie) &&
                  !QApplication::activeModalWidget() && !Main->Sterownik().PytaniaOtwarte() &&
                  (Main->Sterownik().Zatrzymany() || Main->Sterownik().ZadaniaWToku() == 0));
        },
        20000));
    Dostarcz();  // what the last answer leads to (a close) comes from the main loop
  }
};

// ---------------------------------------------------------------------------
// input during each kind of job

enum class TZadanie { Tyk, Odczyt, Zapis, Przechwycenie, ZmianaHasla, Pamiec };
enum class TWejscie { Zamkniecie, Odczyt, DwaKlikniecia };

const char* Nazwa(TZadanie z) {
  switch (z) {
    case TZadanie::Tyk: return "tick";
    case TZadanie::Odczyt: return "read";
    case TZadanie::Zapis: return "write";
    case TZadanie::Przechwycenie: return "capture";
    case TZadanie::ZmianaHasla: return "password change";
    case TZadanie::Pamiec: return "memory view";
  }
  return "";
}

TEST_F(ZadaniaTest, InputDuringEachJobIsHandledOnceAndNeverInsideAnotherDialog) {
  struct Przypadek {
    TZadanie zadanie;
    TWejscie wejscie;
    bool zamkniete;  // the window has closed in the end
    int odczyty;     // "Reading succeeded" boxes
    int przechwycenia;
  };
  // A close is remembered and comes after the job and its dialogs. Read
  // during a tick waits for the tick; during the user's own jobs its button
  // is off. A double click on another box queues a capture, except where the
  // box is out of reach (the memory page) or locked (a read fills the
  // settings page: it takes no input meanwhile). The password
  // change's job runs under its dialog, which the user is answering: the
  // main window takes no input then, a close request included, as under
  // every modal dialog.
  const Przypadek cases[] = {
      {TZadanie::Tyk, TWejscie::Zamkniecie, true, 0, 0},
      {TZadanie::Tyk, TWejscie::Odczyt, false, 1, 0},
      {TZadanie::Tyk, TWejscie::DwaKlikniecia, false, 0, 1},
      {TZadanie::Odczyt, TWejscie::Zamkniecie, true, 1, 0},
      {TZadanie::Odczyt, TWejscie::Odczyt, false, 1, 0},
      {TZadanie::Odczyt, TWejscie::DwaKlikniecia, false, 1, 0},
      {TZadanie::Zapis, TWejscie::Zamkniecie, true, 0, 0},
      {TZadanie::Zapis, TWejscie::Odczyt, false, 0, 0},
      {TZadanie::Zapis, TWejscie::DwaKlikniecia, false, 0, 1},
      {TZadanie::Przechwycenie, TWejscie::Zamkniecie, true, 0, 1},
      {TZadanie::Przechwycenie, TWejscie::Odczyt, false, 0, 1},
      {TZadanie::Przechwycenie, TWejscie::DwaKlikniecia, false, 0, 2},
      {TZadanie::ZmianaHasla, TWejscie::Zamkniecie, false, 0, 0},
      {TZadanie::ZmianaHasla, TWejscie::Odczyt, false, 0, 0},
      {TZadanie::ZmianaHasla, TWejscie::DwaKlikniecia, false, 0, 0},
      {TZadanie::Pamiec, TWejscie::Zamkniecie, true, 0, 0},
      {TZadanie::Pamiec, TWejscie::Odczyt, false, 0, 0},
      {TZadanie::Pamiec, TWejscie::DwaKlikniecia, false, 0, 0},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(testing::Message() << Nazwa(c.zadanie) << " x input " << static_cast<int>(c.wejscie));
    panel_->Station = TVirtualStation();  // the password change of a case before is undone
    UtworzOknaPonownie();
    Main->show();
    Polacz();
    panel_->Station.CardAtReader = 4242u;
    TStraznikZagniezdzen straznik;

    auto wejscie = [&] {
      switch (c.wejscie) {
        case TWejscie::Zamkniecie: ZamknijPrzezOkno(Main); break;
        case TWejscie::Odczyt: KliknijPrzezOkno(Okno().ButtonOdczyt); break;
        case TWejscie::DwaKlikniecia: KliknijDwukrotniePrzezOkno(Okno().EditKarty[5]); break;
      }
    };
    TOdpowiadacz odpowiedzi([&] {
      // The password change's job starts from the dialog's confirm step.
      if (c.zadanie == TZadanie::ZmianaHasla) WTrakcie(wejscie);
    });

    Wstrzymaj();
    switch (c.zadanie) {
      case TZadanie::Tyk: PuscZegar(); break;
      case TZadanie::Odczyt: Okno().ButtonOdczyt->click(); break;
      case TZadanie::Zapis: Okno().ButtonZapis->click(); break;  // its question is answered Yes
      case TZadanie::Przechwycenie: QTest::mouseDClick(Okno().EditKarty[0], Qt::LeftButton); break;
      case TZadanie::ZmianaHasla:
        Okno().Button_zmien_haslo->click();
        break;  // the dialog opens; the job starts from its confirm step
      case TZadanie::Pamiec: Okno().ZakladkiOkna->setCurrentWidget(Okno().StronaPamieci); break;
    }
    if (c.zadanie != TZadanie::ZmianaHasla) WTrakcie(wejscie);
    // A job that the input queued stops at the gate no more.
    CzekajNaKoniec();

    EXPECT_EQ(!Main->isVisible(), c.zamkniete);
    EXPECT_EQ(odpowiedzi.Ile(kom::OdczytPoprawny), c.odczyty) << odpowiedzi.Teksty.join(" | ").toStdString();
    EXPECT_EQ(Ramki(*panel_, 0x34), c.przechwycenia);
    if (c.przechwycenia == 2 || (c.przechwycenia == 1 && c.zadanie != TZadanie::Przechwycenie)) {
      EXPECT_EQ(Okno().EditKarty[5]->text(), QStringLiteral("4242"));
    }
    EXPECT_TRUE(straznik.Naruszenia.isEmpty()) << straznik.Naruszenia.join(", ").toStdString();
    // The job's own outcome came once.
    if (c.zadanie == TZadanie::Zapis) {
      EXPECT_EQ(odpowiedzi.Ile(kom::ZapisPoprawnyZapiszKopie), 1);
    }
    if (c.zadanie == TZadanie::ZmianaHasla) {
      EXPECT_EQ(odpowiedzi.Ile(kom::HasloZapisane), 1);
    }
    // A close question never came before the job's own outcome.
    const int pytanie = static_cast<int>(odpowiedzi.Teksty.indexOf(Komunikat(kom::UstawieniaZmienilySie)));
    if (pytanie >= 0 && c.zadanie == TZadanie::Odczyt) {
      EXPECT_LT(odpowiedzi.Teksty.indexOf(Komunikat(kom::OdczytPoprawny)), pytanie);
    }
    if (Main->isVisible()) {
      EXPECT_FALSE(Main->Sterownik().Zajety());
      EXPECT_FALSE(Main->Sterownik().Blokada());
      EXPECT_TRUE(Okno().Jezyk->menuAction()->isEnabled());
    }
  }
}

// ---------------------------------------------------------------------------
// questions and outcomes that must not nest: each fault a case of job x input x answer

TEST_F(ZadaniaTest, OutcomesAndTheUsersQuestionsDoNotUndoEachOther) {
  enum class TBlad {
    OdczytZPytaniem,
    TakPoZapisie,
    StronaWCzasieOdczytu,
    KartaPoZapisieZamkniecia,
    KlepsydraNadWynikiem,
    PodpowiedzKartyWCzasieZapisu,
    OdrzuconeHaslo
  };
  struct Przypadek {
    TBlad blad;
    const char* opis;
  };
  const Przypadek cases[] = {
      {TBlad::OdczytZPytaniem, "typing a held card during a read, then Enter: the read's values stand"},
      {TBlad::TakPoZapisie,
       "a capture asked for during a write, then Yes to the copy: the file dialog comes"},
      {TBlad::StronaWCzasieOdczytu, "typing into the settings during a read: the station's values stand"},
      {TBlad::KartaPoZapisieZamkniecia,
       "a card captured after the close question's write is offered for sending"},
      {TBlad::KlepsydraNadWynikiem, "no hourglass over an outcome that waits for the user"},
      {TBlad::PodpowiedzKartyWCzasieZapisu, "a queued capture's prompt waits until the write has ended"},
      {TBlad::OdrzuconeHaslo, "Read and Write stay off after the password dialog is cancelled"},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.opis);
    panel_->Station = TVirtualStation();
    // The station holds a card in slot 0 of apartment 1 and another in slot 3.
    panel_->Station.Memory[0x30] = 0x00;
    panel_->Station.Memory[0x31] = 0x00;
    panel_->Station.Memory[0x32] = 0x04;
    panel_->Station.Memory[0x33] = 0xD2;  // 1234
    UtworzOknaPonownie();
    Main->show();
    Polacz();
    panel_->Station.CardAtReader = 4242u;
    TStraznikZagniezdzen straznik;
    bool klepsydraNadPudelkiem = false;
    std::function<void(const QString&)> przyPytaniu;  // a case's own look at a box before it is answered
    TOdpowiadacz odpowiedzi({}, [&](const QString& t) {
      if (QApplication::overrideCursor()) klepsydraNadPudelkiem = true;
      if (przyPytaniu) przyPytaniu(t);
    });

    switch (c.blad) {
      case TBlad::OdczytZPytaniem:
      case TBlad::StronaWCzasieOdczytu: {
        // Before the read the boxes differ from the station; slot 0 holds the
        // card typed below, so that typing it again asks about the duplicate.
        Main->KartaBox(0, 0)->setText(QStringLiteral("1234"));
        Main->KartaBox(0, 5)->setText(QStringLiteral("777"));
        Okno().Edit_kod_lokalu[1]->setText(QStringLiteral("9999"));
        // The keys go where a user's go: to the box that has the focus, the
        // card box's text selected so that it is typed over.
        QLineEdit* cel = c.blad == TBlad::OdczytZPytaniem ? Okno().EditKarty[5] : Okno().Edit_kod_lokalu[1];
        Main->activateWindow();
        cel->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([cel] { return cel->hasFocus(); }, 5000));
        if (c.blad == TBlad::OdczytZPytaniem) cel->selectAll();
        bool puszczono = false;
        const auto pusc = [&] {
          if (!std::exchange(puszczono, true)) Pusc();
        };
        Wstrzymaj();
        Okno().ButtonOdczyt->click();
        if (c.blad == TBlad::OdczytZPytaniem) {
          // Should the duplicate question come up, the read ends while it is
          // still open, and only then is it answered.
          przyPytaniu = [&](const QString& t) {
            if (!t.startsWith(Komunikat(kom::ProbujeszWpisacKarte).trimmed())) return;
            pusc();
            EXPECT_TRUE(QTest::qWaitFor([] { return Main->Sterownik().ZadaniaWToku() == 0; }, 10000));
            Dostarcz();
          };
          ASSERT_TRUE(Zatrzymane()) << "the job never reached the station";
          PiszPrzezOkno(Okno().EditKarty[5], QStringLiteral("1234\r"));
          Dostarcz();
          pusc();
        } else {
          WTrakcie([&] {
            const bool zaznaczone = Okno().CheckBoxBlokada->isChecked();
            PiszPrzezOkno(Okno().Edit_kod_lokalu[1], QStringLiteral("5"));
            KliknijPrzezOkno(Okno().CheckBoxBlokada);
            Dostarcz();
            // Refused visibly while the station is read: the page is off and
            // takes nothing, so nothing the user gave is overwritten unseen.
            EXPECT_FALSE(Okno().Edit_kod_lokalu[1]->isEnabled());
            EXPECT_EQ(Okno().Edit_kod_lokalu[1]->text(), QStringLiteral("9999"));
            EXPECT_EQ(Okno().CheckBoxBlokada->isChecked(), zaznaczone);
          });
        }
        CzekajNaKoniec();
        EXPECT_EQ(odpowiedzi.Ile(kom::OdczytPoprawny), 1);
        ASSERT_TRUE(Main->Sterownik().StanStacji().has_value());
        // The window shows what the station holds, and believes so rightly.
        EXPECT_EQ(Main->Konfiguracja(), *Main->Sterownik().StanStacji());
        EXPECT_EQ(Main->KartaBox(0, 0)->text(), QStringLiteral("1234"));
        EXPECT_EQ(Main->KartaBox(0, 5)->text(), QString());
        przyPytaniu = {};  // it looks at this case's locals
        break;
      }
      case TBlad::TakPoZapisie: {
        odpowiedzi.OdpowiedzNaKopie = QStringLiteral("Yes");
        Wstrzymaj();
        Okno().ButtonZapis->click();
        Poczekaj();
        WTrakcie([&] { KliknijDwukrotniePrzezOkno(Okno().EditKarty[5]); });
        CzekajNaKoniec();
        EXPECT_EQ(odpowiedzi.Ile(kom::ZapisPoprawnyZapiszKopie), 1);
        EXPECT_TRUE(odpowiedzi.Teksty.contains(QStringLiteral("file dialog")))
            << odpowiedzi.Teksty.join(" | ").toStdString();
        EXPECT_EQ(Okno().EditKarty[5]->text(), QStringLiteral("4242"));
        break;
      }
      case TBlad::KartaPoZapisieZamkniecia: {
        // Read first, the outcome answered by this case's answerer alone.
        Okno().ButtonOdczyt->click();
        CzekajNaKoniec();
        ASSERT_EQ(odpowiedzi.Ile(kom::OdczytPoprawny), 1);
        ASSERT_TRUE(Main->Sterownik().StanStacji().has_value());
        Main->KartaBox(2, 2)->setText(QStringLiteral("555"));
        odpowiedzi.KolejnePrzeslania = {QStringLiteral("Yes"), QStringLiteral("Cancel")};
        int przeslania = 0;
        Wstrzymaj();
        ZamknijPrzezOkno(Main);
        // The close question, then the write's confirmation; the write stops at the gate.
        ASSERT_TRUE(QTest::qWaitFor([this] { return wstrzymywany_->Trzymane > 0; }, 10000));
        WTrakcie([&] { KliknijDwukrotniePrzezOkno(Okno().EditKarty[5]); });
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
              przeslania = odpowiedzi.Ile(kom::CzyPrzeslacZmiany);
              return przeslania == 2 || !Main->isVisible();
            },
            20000));
        // The card captured after the write differs from the station: asked again.
        EXPECT_EQ(przeslania, 2) << odpowiedzi.Teksty.join(" | ").toStdString();
        CzekajNaKoniec();
        EXPECT_TRUE(Main->isVisible());
        break;
      }
      case TBlad::KlepsydraNadWynikiem: {
        Okno().ButtonOdczyt->click();
        CzekajNaKoniec();
        EXPECT_EQ(odpowiedzi.Ile(kom::OdczytPoprawny), 1);
        EXPECT_FALSE(klepsydraNadPudelkiem);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        break;
      }
      case TBlad::PodpowiedzKartyWCzasieZapisu: {
        Wstrzymaj();
        Okno().ButtonZapis->click();
        Poczekaj();
        ASSERT_TRUE(Zatrzymane());
        KliknijDwukrotniePrzezOkno(Okno().EditKarty[5]);
        Dostarcz();
        // While the write runs, the capture waits: no prompt, no red box.
        EXPECT_TRUE(Main->Sterownik().KartaCzeka(5));
        EXPECT_NE(Okno().LabelProgres->text(), Komunikat(kom::ZblizKarte));
        EXPECT_NE(Tlo(Okno().EditKarty[5]), kolory::Czerwony);
        Pusc();
        CzekajNaKoniec();
        EXPECT_EQ(Okno().EditKarty[5]->text(), QStringLiteral("4242"));
        break;
      }
      case TBlad::OdrzuconeHaslo: {
        panel_->Station.SetPassword(QStringLiteral("2468"));
        odpowiedzi.AnulujHaslo = true;
        PuscZegar();
        CzekajNaKoniec();
        EXPECT_TRUE(odpowiedzi.Teksty.contains(QStringLiteral("password dialog")));
        EXPECT_FALSE(Okno().Modul_KRD->isEnabled());
        EXPECT_FALSE(Okno().ButtonOdczyt->isEnabled() && Okno().ButtonOdczyt->isEnabledTo(Main));
        EXPECT_FALSE(Okno().ButtonZapis->isEnabledTo(Main));
        break;
      }
    }
    EXPECT_TRUE(straznik.Naruszenia.isEmpty()) << straznik.Naruszenia.join(", ").toStdString();
    PorzucDialogi();
  }
}

// ---------------------------------------------------------------------------
// what stays usable while a job runs

TEST_F(ZadaniaTest, WhileAUserJobRunsFilesLanguageAndTheStationControlsAreOffThenBack) {
  TOdpowiadacz odpowiedzi;
  ASSERT_TRUE(Okno().AkcjaOtworz->isEnabled());
  ASSERT_TRUE(Okno().AkcjaZapiszJako->isEnabled());
  Wstrzymaj();
  Okno().ButtonOdczyt->click();
  ASSERT_TRUE(Zatrzymane());
  EXPECT_FALSE(Okno().Modul_KRD->isEnabled());
  EXPECT_TRUE(Okno().PanelButtons->isHidden());
  EXPECT_FALSE(Okno().AkcjaOtworz->isEnabled());
  EXPECT_FALSE(Okno().AkcjaZapisz->isEnabled());
  EXPECT_FALSE(Okno().AkcjaZapiszJako->isEnabled());
  EXPECT_FALSE(Okno().Jezyk->menuAction()->isEnabled());
  EXPECT_EQ(Okno().LabelProgres->text(), Komunikat(kom::TrwaOdczyt));
  // The close entry stays: a close is remembered, not refused.
  EXPECT_TRUE(Okno().AkcjaZamknij->isEnabled());
  Pusc();
  CzekajNaKoniec();
  EXPECT_EQ(odpowiedzi.Ile(kom::OdczytPoprawny), 1);
  EXPECT_TRUE(Okno().AkcjaOtworz->isEnabled());
  EXPECT_TRUE(Okno().AkcjaZapiszJako->isEnabled());
  EXPECT_FALSE(Okno().AkcjaZapisz->isEnabled());
  EXPECT_TRUE(Okno().Jezyk->menuAction()->isEnabled());
  EXPECT_TRUE(Okno().Modul_KRD->isEnabled());
}

TEST_F(ZadaniaTest, KeysTypedIntoAnotherBoxDuringACaptureAreKept) {
  TOdpowiadacz odpowiedzi;
  panel_->Station.CardAtReader = 777u;
  Okno().EditKarty[12]->setText(QStringLiteral("1"));
  Okno().EditKarty[12]->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([] { return Okno().EditKarty[12]->hasFocus(); }, 5000));
  Wstrzymaj();
  QTest::mouseDClick(Okno().EditKarty[3], Qt::LeftButton);
  // Through the window system's queue, as a user's click and keys come: the
  // box whose capture runs is off, so the user clicks back into the other
  // one; the card box's key filter still drops the letter.
  WTrakcie([] {
    KliknijPrzezOkno(Okno().EditKarty[12]);
    PiszPrzezOkno(Main, QStringLiteral("5x8"));
  });
  CzekajNaKoniec();
  EXPECT_EQ(Okno().EditKarty[12]->text(), QStringLiteral("158"));
  EXPECT_EQ(Okno().EditKarty[3]->text(), QStringLiteral("777"));
}

TEST_F(ZadaniaTest, ARedBoxWhoseCaptureRunsTakesNoSecondCapture) {
  TOdpowiadacz odpowiedzi;
  panel_->Station.CardAtReader = 99u;
  Wstrzymaj();
  QTest::mouseDClick(Okno().EditKarty[7], Qt::LeftButton);
  WTrakcie([] {
    EXPECT_FALSE(Okno().EditKarty[7]->isEnabled());
    EXPECT_EQ(Tlo(Okno().EditKarty[7]), kolory::Czerwony);
    KliknijDwukrotniePrzezOkno(Okno().EditKarty[7]);
    Main->Edit00DblClick(Okno().EditKarty[7]);  // also straight, as the filter passes it on
  });
  CzekajNaKoniec();
  EXPECT_EQ(Ramki(*panel_, 0x34), 1);
  EXPECT_EQ(Okno().EditKarty[7]->text(), QStringLiteral("99"));
  EXPECT_TRUE(Okno().EditKarty[7]->isEnabled());
}

// ---------------------------------------------------------------------------
// closing

TEST_F(ZadaniaTest, SendChangesAtCloseWhileATickHoldsTheLinkWritesThenCloses) {
  {
    TOdpowiadacz odczyt;
    Okno().ButtonOdczyt->click();
    CzekajNaKoniec();
    ASSERT_EQ(odczyt.Ile(kom::OdczytPoprawny), 1);
  }
  Okno().EditKarty[3]->setText(QStringLiteral("42"));
  Okno().Edit_kod_lokalu[1]->setText(QStringLiteral("9876"));
  // The close question is up when a tick starts and holds the link; it is
  // answered Yes while the tick stands at the gate, and let go only then.
  bool tykTrwal = false;
  TOdpowiadacz odpowiedzi({}, [&](const QString& t) {
    if (t != Komunikat(kom::CzyPrzeslacZmiany)) return;
    Wstrzymaj();
    PuscZegar();
    tykTrwal = Main->Sterownik().Zajety();
  });
  ZamknijPrzezOkno(Main);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return odpowiedzi.Ile(kom::CzyPrzeslacZmiany) == 1 && !QApplication::activeModalWidget(); },
      20000));
  ASSERT_TRUE(Zatrzymane());
  EXPECT_TRUE(Main->Sterownik().TykTrwa());  // the answer came while the tick was on the line
  Pusc();
  ASSERT_TRUE(QTest::qWaitFor([] { return !Main->isVisible(); }, 20000));
  EXPECT_TRUE(tykTrwal);
  EXPECT_EQ(odpowiedzi.Ile(kom::CzyPrzeslacZmiany), 1);
  EXPECT_EQ(odpowiedzi.Ile(kom::ZapisPoprawnyZapiszKopie), 1);
  // The write came after the tick, then the question about a copy.
  ASSERT_GE(odpowiedzi.Teksty.size(), 3);
  EXPECT_LT(odpowiedzi.Teksty.indexOf(Komunikat(kom::ZapisPoprawnyZapiszKopie)),
            odpowiedzi.Teksty.indexOf(Komunikat(kom::UstawieniaZmienilySie)));
  // After the window has gone, the station holds what it was sent (read
  // from a copy of it, so the window's own station sees no call from here).
  TKonfiguracja k;
  int wiersze = 0;
  {
    auto kopia = std::make_shared<TVirtualPanel>();
    kopia->Station = panel_->Station;
    TManualClock zegar;
    TQAVFTDI lacze(kopia, zegar);
    ASSERT_TRUE(lacze.Open());
    ASSERT_TRUE(OdczytajKody(lacze, QStringLiteral("8396"), k));
    ASSERT_TRUE(OdczytajKarty(lacze, QStringLiteral("8396"), k, &wiersze));
    lacze.Close();
  }
  EXPECT_EQ(k.Karty[3], QStringLiteral("42"));
  EXPECT_EQ(k.Kody[1], QStringLiteral("9876"));
  panel_->Frames.clear();
}

TEST_F(ZadaniaTest, AWriteAtCloseThatFailsKeepsTheWindowAndTheValues) {
  {
    TOdpowiadacz odczyt;
    Okno().ButtonOdczyt->click();
    CzekajNaKoniec();
  }
  Okno().EditKarty[3]->setText(QStringLiteral("42"));
  const TKonfiguracja wpisana = Main->Konfiguracja();
  panel_->Station.SetPassword(QStringLiteral("1111"));  // the write's password test fails
  TOdpowiadacz odpowiedzi;
  odpowiedzi.OdpowiedzBezKopii =
      QStringLiteral("Yes");  // on, without the copy the refused read could not make
  ZamknijPrzezOkno(Main);
  ASSERT_TRUE(QTest::qWaitFor([&] { return odpowiedzi.Ile(kom::BladZapisu) == 1; }, 20000));
  CzekajNaKoniec();
  EXPECT_TRUE(Main->isVisible());
  EXPECT_EQ(Main->Konfiguracja(), wpisana);
  EXPECT_EQ(odpowiedzi.Ile(kom::UstawieniaZmienilySie), 0);  // the close stopped at the failed write
  EXPECT_EQ(Ramki(*panel_, 0x36), 0);
}

// ---------------------------------------------------------------------------
// the queue's policy, seen from the window

// Ten changes of page with the memory page shown, against a station held at
// the first memory read, ending on the settings page; then Read settings.
// Only the memory read on the line comes before the read: the others never
// start (a waiting one serves the next, leaving the page drops it).
TEST_F(ZadaniaTest, AReadAfterTenPageChangesWaitsForTheRunningMemoryReadOnly) {
  TOdpowiadacz odpowiedzi;
  Wstrzymaj();
  for (int zmiana = 0; zmiana < 10; ++zmiana)
    Okno().ZakladkiOkna->setCurrentWidget(zmiana % 2 == 0 ? Okno().StronaPamieci : Okno().StronaUstawien);
  Okno().TimerCheck->stop();
  ASSERT_EQ(Okno().ZakladkiOkna->currentWidget(), Okno().StronaUstawien);
  ASSERT_TRUE(Zatrzymane());
  EXPECT_EQ(Main->Sterownik().Biezaca().Rodzaj, TRodzajOperacji::Pamiec);
  EXPECT_TRUE(Main->Sterownik().Kolejka().empty());
  Okno().ButtonOdczyt->click();
  ASSERT_EQ(Main->Sterownik().Kolejka().size(), 1u);
  EXPECT_EQ(Main->Sterownik().Kolejka()[0].Rodzaj, TRodzajOperacji::Odczyt);
  Pusc();
  CzekajNaKoniec();
  Okno().TimerCheck->stop();
  EXPECT_EQ(odpowiedzi.Ile(kom::OdczytPoprawny), 1);
  EXPECT_EQ(Ramki(*panel_, 0x35), 16 + 12);  // one memory read, then the read
}

// A capture that waits behind a tick locks the file menu as every user
// operation does: Save too, not only Open and Save as.
TEST_F(ZadaniaTest, SaveIsOffWhileACaptureWaits) {
  const QString plik = dir_.filePath(QStringLiteral("zapis.txt"));
  NaDialog([plik](QWidget* d) { WybierzPlik(d, plik); });
  Okno().AkcjaZapiszJako->trigger();
  Poczekaj();
  ASSERT_TRUE(DialogiObsluzone());
  ASSERT_TRUE(Okno().AkcjaZapisz->isEnabled());
  panel_->Station.CardAtReader = 4321u;
  Wstrzymaj();
  PuscZegar();
  ASSERT_TRUE(Zatrzymane());
  KliknijDwukrotniePrzezOkno(Okno().EditKarty[3]);
  Dostarcz();
  ASSERT_TRUE(Main->Sterownik().KartaCzeka(3));
  EXPECT_FALSE(Okno().AkcjaZapisz->isEnabled());
  EXPECT_FALSE(Okno().AkcjaOtworz->isEnabled());
  EXPECT_FALSE(Okno().AkcjaZapiszJako->isEnabled());
  EXPECT_FALSE(Okno().AkcjaKopieStacji->isEnabled());
  TOdpowiadacz odpowiedzi;
  Pusc();
  CzekajNaKoniec();
  Okno().TimerCheck->stop();
  EXPECT_EQ(Okno().EditKarty[3]->text(), QStringLiteral("4321"));
  EXPECT_TRUE(Okno().AkcjaZapisz->isEnabled());
  EXPECT_TRUE(Okno().AkcjaOtworz->isEnabled());
}

// A close that comes while a question of the user's is up (About here) waits
// for the answer, whether or not anything runs, and then goes on.
TEST_F(ZadaniaTest, ACloseWhileAQuestionIsUpComesOnceItIsAnswered) {
  bool zostalo = false;
  TZamkniecie zamkniecie = TZamkniecie::Brak;
  NaDialog([&](QWidget* d) {
    Main->close();
    zostalo = Main->isVisible() && !Main->Sterownik().Zatrzymany();
    zamkniecie = Main->Sterownik().Zamkniecie();
    static_cast<QDialog*>(d)->reject();
  });
  Okno().AkcjaONas->trigger();
  Poczekaj();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_TRUE(zostalo);
  EXPECT_EQ(zamkniecie, TZamkniecie::PoOperacji);
  // Nothing changed since start: no close question, the window goes.
  ASSERT_TRUE(QTest::qWaitFor([] { return Main->Sterownik().Zatrzymany(); }, 10000));
}

// The monitor's own progress text (an unsupported firmware) follows a change
// of language at once, also while a tick is on the line.
TEST_F(ZadaniaTest, AChangeOfLanguageDuringATickRedrawsTheMonitorsProgressText) {
  panel_->Station.Firmware[0] = 0x21;
  panel_->Station.Firmware[1] = 0x01;
  Tyknij();
  ASSERT_EQ(Okno().LabelProgres->text(), Komunikat(kom::NieobslugiwanaWersja, 1));
  Wstrzymaj();
  PuscZegar();
  ASSERT_TRUE(Zatrzymane());
  ASSERT_TRUE(Okno().JezykN[0]->isEnabled());  // a tick locks nothing
  Okno().JezykN[0]->trigger();
  EXPECT_EQ(Okno().LabelProgres->text(), Komunikat(kom::NieobslugiwanaWersja, 0));
  Pusc();
  CzekajNaWymiane();
  Okno().TimerCheck->stop();
  EXPECT_EQ(Okno().LabelProgres->text(), Komunikat(kom::NieobslugiwanaWersja, 0));
  Okno().JezykN[1]->trigger();
}

// ---------------------------------------------------------------------------
// the password dialog a tick raises

TEST_F(ZadaniaTest, ATickNeverRaisesThePasswordDialogOverAnotherDialog) {
  panel_->Station.SetPassword(QStringLiteral("1111"));
  // Over About: the tick ends without asking; the next one, free, asks.
  bool podOknem = true;
  NaDialog([&](QWidget* d) {
    PuscZegar();
    // The probe comes back under About; its outcome waits for About to go.
    podOknem = QTest::qWaitFor([] { return Main->Sterownik().WynikWstrzymany(); }, 10000);
    EXPECT_EQ(QApplication::activeModalWidget(), d);
    EXPECT_FALSE(Form_Panel_Edycji->isVisible());
    static_cast<QDialog*>(d)->reject();
  });
  Okno().AkcjaONas->trigger();
  Poczekaj();
  EXPECT_TRUE(podOknem);
  ASSERT_TRUE(DialogiObsluzone());
  CzekajNaWymiane();
  EXPECT_FALSE(Form_Panel_Edycji->isVisible());

  // With the memory page shown: no dialog, and the monitor stays off.
  Okno().ZakladkiOkna->setCurrentWidget(Okno().StronaPamieci);
  CzekajNaWymiane();
  PuscZegar();
  CzekajNaWymiane();
  EXPECT_FALSE(Form_Panel_Edycji->isVisible());
  EXPECT_FALSE(Okno().TimerCheck->isActive());
  Okno().ZakladkiOkna->setCurrentWidget(Okno().StronaUstawien);
  Okno().TimerCheck->stop();

  // On the settings page with nothing else up: the dialog comes.
  bool zapytano = false;
  NaDialog([&](QWidget* d) {
    zapytano = d == Form_Panel_Edycji;
    Nacisnij(d, QStringLiteral("D1_Button_Anuluj_zmiane_Parametrow"));
  });
  Tyknij();
  EXPECT_TRUE(zapytano);
}

TEST_F(ZadaniaTest, ATickInFlightWhenTheVersionCheckOpensLeavesTheMonitorOff) {
  panel_->Station.SetPassword(QStringLiteral("1111"));
  Wstrzymaj();
  PuscZegar();
  ASSERT_TRUE(Zatrzymane());
  bool sprawdzone = false;
  NaDialog([&](QWidget* d) {
    // The tick ends while the version check is up.
    Pusc();
    EXPECT_TRUE(QTest::qWaitFor([] { return !Main->Sterownik().Zajety(); }, 10000));
    EXPECT_EQ(QApplication::activeModalWidget(), d);
    EXPECT_TRUE(Form_Wersji->GroupBoxWersja->isVisible());
    EXPECT_FALSE(Okno().TimerCheck->isActive());
    sprawdzone = true;
    Nacisnij(d, QStringLiteral("Button_sprawdz_wersje"));
  });
  Okno().AkcjaSprawdzWersje->trigger();
  Poczekaj();
  EXPECT_TRUE(sprawdzone);
  Okno().TimerCheck->stop();
}

// ---------------------------------------------------------------------------
// shutting down

TEST_F(ZadaniaTest, DestroyingTheWindowDuringAJobWaitsForItAndDropsWhatWaits) {
  panel_->Station.CardAtReader = 31u;
  Wstrzymaj();
  QTest::mouseDClick(Okno().EditKarty[2], Qt::LeftButton);
  ASSERT_TRUE(Zatrzymane());
  // A second capture, asked for by the user meanwhile, waits behind the first.
  KliknijDwukrotniePrzezOkno(Okno().EditKarty[5]);
  Dostarcz();
  ASSERT_FALSE(Main->Sterownik().Kolejka().empty());
  // The gate is let go from another thread once this one waits in the
  // window's end for the link's thread.
  std::atomic<bool> czekalo{false};
  std::thread zwolnij([this, &czekalo] {
    QDeadlineTimer dosc(30000);
    while (!(czekalo = TWatekLacza::Konczace() > 0) && !dosc.hasExpired()) std::this_thread::yield();
    Pusc();
  });
  ZwolnijOkna();  // waits for the capture on the line; the second never starts
  zwolnij.join();
  EXPECT_TRUE(czekalo) << "the window's end did not wait for the link's thread";
  QCoreApplication::processEvents();  // no completion reaches the window that is gone
  EXPECT_EQ(Ramki(*panel_, 0x34), 1);
  EXPECT_EQ(Ramki(*panel_, 0x35), 0);
  EXPECT_FALSE(panel_->IsOpen());
}

// ---------------------------------------------------------------------------
// the serial layer on the link's thread

TEST_F(ZadaniaTest, ThroughAPseudoTerminalTheWindowConnectsAndReads) {
  auto stacja = std::make_shared<TVirtualStation>();
  stacja->Memory[0x30 + 4 * 6 + 3] = 0x2A;  // card 6 holds 42
  stacja->Memory[0x30 + 4 * 6] = stacja->Memory[0x30 + 4 * 6 + 1] = stacja->Memory[0x30 + 4 * 6 + 2] = 0;
  TPtyPanel serwer(stacja);
  ASSERT_TRUE(serwer.Start());
  // The program's own start: the cable named by the "port" preference.
  ZapiszPreferencje(QStringLiteral("[Ves-Pro]\r\nport=%1\r\n").arg(serwer.DevicePath()));
  ASSERT_FALSE(PrzygotujSterownik(false));
  // Warnings of a serial port used from a thread that does not own it fail the test.
  static QStringList ostrzezenia;
  ostrzezenia.clear();
  const QtMessageHandler poprzedni =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains(QStringLiteral("thread"), Qt::CaseInsensitive)) ostrzezenia << m;
      });
  ZwolnijOkna();
  TZrodloLacza zrodlo;
  zrodlo.Zegar = &SystemLinkClock();
  UtworzOkna(zrodlo);
  Okno().TimerCheck->stop();
  Main->show();
  Tyknij();
  EXPECT_TRUE(Main->Sterownik().Polaczony());
  ASSERT_TRUE(Okno().Modul_KRD->isEnabled());
  TOdpowiadacz odpowiedzi;
  Okno().ButtonOdczyt->click();
  CzekajNaKoniec();
  EXPECT_EQ(odpowiedzi.Ile(kom::OdczytPoprawny), 1);
  EXPECT_EQ(Okno().EditKarty[6]->text(), QStringLiteral("42"));
  ZwolnijOkna();
  qInstallMessageHandler(poprzedni);
  EXPECT_TRUE(ostrzezenia.isEmpty()) << ostrzezenia.join("\n").toStdString();
  EXPECT_GE(serwer.Frames().size(), 14u);  // identify, password test, twelve rows
  auto p = panel_;
  SetDriverSource([p] { return p; });
  UtworzOkna(Zrodlo());
  Okno().TimerCheck->stop();
}

}  // namespace

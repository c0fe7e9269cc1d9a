// A card that sits in two slots, in the window: the question when a captured
// or typed number is already held by another slot, Remove on such a card, the
// list after a settings file is opened, and silence for a configuration
// without duplicates.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "app/radio_group.h"
#include "config/settings_file.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "tests/common/files.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

constexpr int kCel = 14;    // the box the tests put a card into: apartment 2, position 5
constexpr int kDrugie = 3;  // the slot that already holds the duplicate: apartment 1, position 4
constexpr int kCzekanieMs = 5000;

void Klawisz(QWidget* w, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// Types `digits` over the whole text of `box`, as a user who selected it first.
void Wpisz(QLineEdit* box, const QString& digits) {
  box->selectAll();
  for (QChar c : digits) Klawisz(box, static_cast<Qt::Key>(Qt::Key_0 + c.digitValue()), QString(c));
}

void Enter(QLineEdit* box) { Klawisz(box, Qt::Key_Return, QStringLiteral("\r")); }

void Wyjdz(QLineEdit* box, Qt::FocusReason reason = Qt::TabFocusReason) {
  QFocusEvent out(QEvent::FocusOut, reason);
  QApplication::sendEvent(box, &out);
}

// Runs the event loop until `f` holds, for at most a few seconds.
bool Czekaj(const std::function<bool()>& f) { return QTest::qWaitFor(f, kCzekanieMs); }

// Every slot holding a card of its own: slot k holds 7000 + k.
TKonfiguracja BezDuplikatow() {
  TKonfiguracja k = KonfiguracjaStartowa();
  for (int i = 0; i < LiczbaKart; ++i) k.Karty[static_cast<size_t>(i)] = QString::number(7000 + i);
  return k;
}

QString Karta(int k) { return Okno().EditKarty[static_cast<size_t>(k)]->text(); }

// What a message box showed.
struct TPytanie {
  QString tekst, podpis;
  int ile = 0;
};

class DuplikatyKartTest : public TOknoStrzezoneTest {
 protected:
  void Polacz() {
    Tyknij();
    ASSERT_TRUE(Main->Sterownik().Polaczony());
    panel_->Frames.clear();
  }

  // Answers the next message box with `button`, noting what it said.
  void Odpowiedz(TPytanie& p, const QString& button) {
    NaDialog([&p, button](QWidget* d) {
      p.tekst = TekstDialogu(d);
      p.podpis = d->windowTitle();
      ++p.ile;
      Nacisnij(d, button);
    });
  }

  // Runs `action` expecting no dialog at all: one that opens anyway is noted
  // and closed.
  void BezPytania(const std::function<void()>& action) {
    TPytanie p;
    Odpowiedz(p, QStringLiteral("No"));
    action();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(p.ile, 0) << "unexpected box: " << p.tekst.toStdString();
    PorzucDialogi();
  }
};

// The English question about card `numer`, already held by the slot kDrugie.
QString PytanieOKarte(const QString& numer) {
  return QStringLiteral(
             "You are trying to enter a card number %1\n"
             "This card is already assigned to Button 1 Settings position 4")
      .arg(numer);
}

// ---------------------------------------------------------------------------
// (capture, typing, Remove, Open) x (duplicate, none) x (Yes, No)

enum class TAkcja { Przechwycenie, WpisanieEnter, WpisanieWyjscie, Usuniecie, Otwarcie };

struct TPrzypadek {
  const char* opis;
  TAkcja akcja;
  bool duplikat;
  const char* odpowiedz;  // the button pressed in the box; nullptr: no box may show
  const char* cel;        // the target box afterwards
  const char* drugie;     // the other slot afterwards
};

TEST_F(DuplikatyKartTest, TheUserIsToldOfACardInTwoSlotsAndDecides) {
  const TPrzypadek cases[] = {
      {"capture, duplicate, Yes moves the card", TAkcja::Przechwycenie, true, "Yes", "7003", ""},
      {"capture, duplicate, No keeps the box", TAkcja::Przechwycenie, true, "No", "7014", "7003"},
      {"capture, no duplicate", TAkcja::Przechwycenie, false, nullptr, "300", "7003"},
      {"typing and Enter, duplicate, Yes", TAkcja::WpisanieEnter, true, "Yes", "7003", ""},
      {"typing and Enter, duplicate, No", TAkcja::WpisanieEnter, true, "No", "7014", "7003"},
      {"typing and Enter, no duplicate", TAkcja::WpisanieEnter, false, nullptr, "300", "7003"},
      {"typing and leaving, duplicate, Yes", TAkcja::WpisanieWyjscie, true, "Yes", "7003", ""},
      {"typing and leaving, duplicate, No", TAkcja::WpisanieWyjscie, true, "No", "7014", "7003"},
      {"typing and leaving, no duplicate", TAkcja::WpisanieWyjscie, false, nullptr, "300", "7003"},
      {"Remove, duplicate, Yes empties both", TAkcja::Usuniecie, true, "Yes", "", ""},
      {"Remove, duplicate, No empties one", TAkcja::Usuniecie, true, "No", "", "7003"},
      {"Remove, no duplicate", TAkcja::Usuniecie, false, nullptr, "", "7003"},
      {"Open, duplicate, listed", TAkcja::Otwarcie, true, "OK", "7003", "7003"},
      {"Open, no duplicate", TAkcja::Otwarcie, false, nullptr, "300", "7003"},
  };
  Polacz();
  const QString plik = dir_.filePath(QStringLiteral("cards.txt"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opis);
    Main->UstawKonfiguracje(BezDuplikatow());
    const QString numer = c.duplikat ? QStringLiteral("7003") : QStringLiteral("300");
    QLineEdit* cel = Okno().EditKarty[kCel];
    if (c.akcja == TAkcja::Usuniecie) cel->setText(c.duplikat ? numer : QStringLiteral("7014"));
    if (c.akcja == TAkcja::Otwarcie) {
      TKonfiguracja k = BezDuplikatow();
      k.Karty[kCel] = numer;
      ASSERT_TRUE(ZapiszPlikUstawien(plik, k));
      NaDialog([plik](QWidget* d) { WybierzPlik(d, plik); });  // the file dialog comes first
    }

    TPytanie p;
    if (c.odpowiedz) Odpowiedz(p, QString::fromLatin1(c.odpowiedz));
    const std::function<void()> akcja = [&] {
      switch (c.akcja) {
        case TAkcja::Przechwycenie:
          panel_->Station.CardAtReader = numer.toUInt();
          QTest::mouseDClick(cel, Qt::LeftButton);
          break;
        case TAkcja::WpisanieEnter:
          Wpisz(cel, numer);
          Enter(cel);
          break;
        case TAkcja::WpisanieWyjscie:
          Wpisz(cel, numer);
          Wyjdz(cel);
          break;
        case TAkcja::Usuniecie:
          Okno().Radio_group_Karty[1]->Item(kCel % 10)->click();
          Okno().ButtonKasuj->click();
          Poczekaj();
          break;
        case TAkcja::Otwarcie:
          Tyknij();  // the monitor finding the station opens the File menu
          Okno().AkcjaOtworz->trigger();
          Poczekaj();
          break;
      }
    };
    if (c.odpowiedz) {
      akcja();
      ASSERT_TRUE(Czekaj([this] { return DialogiObsluzone(); }));
      EXPECT_EQ(p.podpis, "NOTE !");
      switch (c.akcja) {
        case TAkcja::Usuniecie:
          EXPECT_EQ(p.tekst, QStringLiteral("This card is already assigned to Button 1 Settings position 4\n"
                                            "Overwrite the card No. 7003 from the apartment No. Button 1 "
                                            "Settings position 4"));
          break;
        case TAkcja::Otwarcie:
          EXPECT_EQ(
              p.tekst,
              QStringLiteral("Card no: 7003 - Button 1 Settings position 4, Button 2 Settings position 5"));
          break;
        default: EXPECT_EQ(p.tekst, PytanieOKarte(numer));
      }
    } else {
      BezPytania(akcja);
    }
    EXPECT_TRUE(Czekaj([&] { return Karta(kCel) == QLatin1String(c.cel); })) << Karta(kCel).toStdString();
    EXPECT_EQ(Karta(kDrugie), c.drugie);
    EXPECT_TRUE(Czekaj([] { return !Main->Sterownik().Zajety() && Okno().Modul_KRD->isEnabled(); }));
    // Nothing else moved.
    for (int i = 0; i < LiczbaKart; ++i) {
      if (i == kCel || i == kDrugie) continue;
      EXPECT_EQ(Karta(i), QString::number(7000 + i)) << i;
    }
    // The answer ends the matter: leaving the box again asks nothing.
    if (c.akcja != TAkcja::Otwarcie) BezPytania([&] { Wyjdz(cel); });
  }
}

// ---------------------------------------------------------------------------
// typing

TEST_F(DuplikatyKartTest, TheQuestionIsAskedOncePerChange) {
  Main->UstawKonfiguracje(BezDuplikatow());
  QLineEdit* cel = Okno().EditKarty[kCel];

  // Enter asks; the focus leaving afterwards does not ask again.
  TPytanie p;
  Odpowiedz(p, QStringLiteral("No"));
  Wpisz(cel, QStringLiteral("7003"));
  Enter(cel);
  ASSERT_TRUE(Czekaj([this] { return DialogiObsluzone(); }));
  EXPECT_EQ(p.ile, 1);
  EXPECT_EQ(cel->text(), "7014");
  BezPytania([&] {
    Wyjdz(cel);
    Enter(cel);
  });

  // A second change to the same number asks again, and Yes is remembered.
  Odpowiedz(p, QStringLiteral("Yes"));
  Wpisz(cel, QStringLiteral("7003"));
  Wyjdz(cel);
  ASSERT_TRUE(Czekaj([this] { return DialogiObsluzone(); }));
  EXPECT_EQ(p.ile, 2);
  EXPECT_EQ(cel->text(), "7003");
  EXPECT_EQ(Karta(kDrugie), "");
  BezPytania([&] { Wyjdz(cel); });
}

TEST_F(DuplikatyKartTest, TypingThatChangesNothingOrEmptiesTheBoxAsksNothing) {
  // A duplicate that was there before (from a file, say) is not the user's change.
  TKonfiguracja k = BezDuplikatow();
  k.Karty[kCel] = QStringLiteral("7003");
  Main->UstawKonfiguracje(k);
  QLineEdit* cel = Okno().EditKarty[kCel];
  BezPytania([&] {
    cel->end(false);
    Klawisz(cel, Qt::Key_1, QStringLiteral("1"));
    Klawisz(cel, Qt::Key_Backspace, QStringLiteral("\b"));
    Enter(cel);
  });
  EXPECT_EQ(cel->text(), "7003");

  // An empty box is never a duplicate, however many empty boxes there are.
  Main->UstawKonfiguracje(KonfiguracjaStartowa());
  Okno().EditKarty[0]->setText(QStringLiteral("5"));
  BezPytania([&] {
    Okno().EditKarty[0]->selectAll();
    Klawisz(Okno().EditKarty[0], Qt::Key_Backspace, QStringLiteral("\b"));
    Wyjdz(Okno().EditKarty[0]);
  });
  EXPECT_EQ(Karta(0), "");
}

TEST_F(DuplikatyKartTest, AMenuOrAnotherApplicationTakingTheFocusEndsNoTyping) {
  Main->UstawKonfiguracje(BezDuplikatow());
  QLineEdit* cel = Okno().EditKarty[kCel];
  Wpisz(cel, QStringLiteral("7003"));
  BezPytania([&] {
    Wyjdz(cel, Qt::PopupFocusReason);
    Wyjdz(cel, Qt::ActiveWindowFocusReason);
  });
  // Once the focus moves on inside the window, the change is checked.
  TPytanie p;
  Odpowiedz(p, QStringLiteral("No"));
  Wyjdz(cel, Qt::MouseFocusReason);
  ASSERT_TRUE(Czekaj([this] { return DialogiObsluzone(); }));
  EXPECT_EQ(p.tekst, PytanieOKarte(QStringLiteral("7003")));
  EXPECT_EQ(cel->text(), "7014");
}

TEST_F(DuplikatyKartTest, ANumberWrittenWithALeadingZeroIsTheSameCard) {
  Main->UstawKonfiguracje(BezDuplikatow());
  QLineEdit* cel = Okno().EditKarty[kCel];
  TPytanie p;
  Odpowiedz(p, QStringLiteral("No"));
  Wpisz(cel, QStringLiteral("07003"));
  Enter(cel);
  ASSERT_TRUE(Czekaj([this] { return DialogiObsluzone(); }));
  EXPECT_EQ(p.tekst, PytanieOKarte(QStringLiteral("07003")));
  EXPECT_EQ(cel->text(), "7014");
}

TEST_F(DuplikatyKartTest, YesEmptiesEverySlotThatHeldTheCard) {
  TKonfiguracja k = BezDuplikatow();
  k.Karty[39] = QStringLiteral("7003");
  Main->UstawKonfiguracje(k);
  QLineEdit* cel = Okno().EditKarty[kCel];
  TPytanie p;
  Odpowiedz(p, QStringLiteral("Yes"));
  Wpisz(cel, QStringLiteral("7003"));
  Enter(cel);
  ASSERT_TRUE(Czekaj([this] { return DialogiObsluzone(); }));
  EXPECT_EQ(p.tekst,
            QStringLiteral("You are trying to enter a card number 7003\nThis card is already assigned to "
                           "Button 1 Settings position 4, Admin Settings position 10"));
  EXPECT_EQ(Karta(kCel), "7003");
  EXPECT_EQ(Karta(kDrugie), "");
  EXPECT_EQ(Karta(39), "");
}

TEST_F(DuplikatyKartTest, ACardStillBeingTypedIsCheckedBeforeItIsSaved) {
  Main->UstawKonfiguracje(BezDuplikatow());
  const QString plik = dir_.filePath(QStringLiteral("saved.txt"));
  // The file becomes the one in use through Save as, as a user makes it,
  // once the monitor finding the station has opened the File menu.
  Tyknij();
  NaDialog([plik](QWidget* d) { WybierzPlik(d, plik); });
  Okno().AkcjaZapiszJako->trigger();
  Poczekaj();
  ASSERT_TRUE(DialogiObsluzone());
  ASSERT_EQ(Main->PlikZapisu(), QFileInfo(plik).absoluteFilePath());
  QLineEdit* cel = Okno().EditKarty[kCel];
  Wpisz(cel, QStringLiteral("7003"));  // the focus stays in the box: Ctrl+S saves from there
  TPytanie p;
  Odpowiedz(p, QStringLiteral("No"));
  Okno().AkcjaZapisz->trigger();
  Poczekaj();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_EQ(p.tekst, PytanieOKarte(QStringLiteral("7003")));
  TKonfiguracja zapisana = KonfiguracjaStartowa();
  WczytajPlikUstawien(plik, zapisana);
  EXPECT_EQ(zapisana.Karty[kCel], "7014");
  EXPECT_EQ(zapisana.Karty[kDrugie], "7003");
}

// ---------------------------------------------------------------------------
// the texts in the three languages

TEST_F(DuplikatyKartTest, TheQuestionIsBuiltFromTheCatalogueInEachLanguage) {
  struct Przypadek {
    int jezyk;
    const char* podpis;
    const char* tekst;
    const char* tak;
  };
  const Przypadek cases[] = {
      {0, "UWAGA !",
       "Próbujesz wpisać kartę o numerze 7003\nTa karta jest już przypisana do mieszkania Ustawienia Lokalu "
       "1 na "
       "pozycji 4",
       "Tak"},
      {1, "NOTE !",
       "You are trying to enter a card number 7003\nThis card is already assigned to Button 1 Settings "
       "position 4",
       "Yes"},
      {2, "ACHTUNG !",
       "Einzutragende Kartennummer: 7003\nDiese Karte ist bereits zugeordnet zu Wohnung Tastenbelegung 1 an "
       "Position 4",
       "Ja"},
  };
  QLineEdit* cel = Okno().EditKarty[kCel];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jezyk);
    Okno().JezykN[static_cast<size_t>(c.jezyk)]->trigger();
    Main->UstawKonfiguracje(BezDuplikatow());
    TPytanie p;
    QString tak;
    NaDialog([&](QWidget* d) {
      p.tekst = TekstDialogu(d);
      p.podpis = d->windowTitle();
      if (auto* b = d->findChild<QAbstractButton*>(QStringLiteral("Yes"))) tak = b->text();
      Nacisnij(d, QStringLiteral("Yes"));
    });
    Wpisz(cel, QStringLiteral("7003"));
    Enter(cel);
    ASSERT_TRUE(Czekaj([this] { return DialogiObsluzone(); }));
    EXPECT_EQ(p.podpis, QString::fromUtf8(c.podpis));
    EXPECT_EQ(p.tekst, QString::fromUtf8(c.tekst));
    EXPECT_EQ(tak, QString::fromUtf8(c.tak));
  }
}

// ---------------------------------------------------------------------------
// the write

TEST_F(DuplikatyKartTest, AConfigurationWithADuplicateIsWrittenAsTheBoxesHoldIt) {
  Polacz();
  TKonfiguracja k = BezDuplikatow();
  k.Karty[kCel] = QStringLiteral("7003");
  Main->UstawKonfiguracje(k);
  TPytanie pytanie, wynik;
  Odpowiedz(pytanie, QStringLiteral("Yes"));
  Odpowiedz(wynik, QStringLiteral("No"));
  Okno().ButtonZapis->click();
  Poczekaj();
  ASSERT_TRUE(Czekaj([this] { return DialogiObsluzone(); }));
  EXPECT_TRUE(TOknoTest::PytanieZapisu(pytanie.tekst)) << pytanie.tekst.toStdString();
  EXPECT_EQ(wynik.tekst, Komunikat(kom::ZapisPoprawnyZapiszKopie));
  ASSERT_TRUE(Czekaj([] { return !Main->Sterownik().Zajety(); }));
  std::lock_guard<std::mutex> lock(panel_->Station.Mutex());
  const auto& m = panel_->Station.Memory;
  for (int slot : {kDrugie, kCel}) {
    const size_t a = static_cast<size_t>(0x30 + 4 * slot);
    EXPECT_EQ((m[a + 2] << 8) | m[a + 3], 7003) << slot;
  }
}

}  // namespace

// Card and opening-code editing in the window: choosing the slot, the key
// filters, Remove and Add, and the capture of a card at the station's reader.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "app/radio_group.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

void Klawisz(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mod, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mod, text);
  QApplication::sendEvent(w, &release);
}

void Mysz(QWidget* w, QEvent::Type type, Qt::MouseButtons buttons) {
  const QPointF p(5, 5);
  QMouseEvent e(type, p, w->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void Kliknij(QWidget* w) {
  Mysz(w, QEvent::MouseButtonPress, Qt::LeftButton);
  Mysz(w, QEvent::MouseButtonRelease, Qt::NoButton);
}

void KliknijDwukrotnie(QWidget* w) {
  Kliknij(w);
  Mysz(w, QEvent::MouseButtonDblClick, Qt::LeftButton);
  Mysz(w, QEvent::MouseButtonRelease, Qt::NoButton);
}

QColor Tlo(const QWidget* w) { return w->palette().color(QPalette::Window); }

// Runs `f` from the event loop as soon as it runs next: inside an exchange,
// that is while the window waits for the link's thread.
void WTrakcie(std::function<void()> f) {
  QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection);
}

// A station whose capture stops on the link's thread, once a card request
// has arrived, until the test lets it go: the window's side of a capture
// can be looked at and worked on while it is certainly still running. Each
// capture finds the next card number at the reader.
class TPanelZBramka : public TVirtualPanel {
 public:
  std::atomic<bool> zatrzymuj{false};
  QSemaphore wewnatrz;  // released when a capture has stopped
  QSemaphore dalej;     // released by the test to let it go on

  FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, quint32 bytesToWrite,
                     quint32* bytesWritten) override {
    const auto* b = static_cast<const quint8*>(buffer);
    const bool przechwycenie = b && bytesToWrite >= 2 && b[1] == 0x34;
    if (przechwycenie && Station.CardAtReader) Station.CardAtReader = *Station.CardAtReader + 1;
    const FT_STATUS st = TVirtualPanel::FT_Write(handle, buffer, bytesToWrite, bytesWritten);
    if (zatrzymuj && przechwycenie) {
      wewnatrz.release();
      dalej.acquire();
    }
    return st;
  }
};

class EdycjaKartTest : public TOknoTest {
 protected:
  void Polacz() {
    Tyknij();
    ASSERT_TRUE(Main->Sterownik().Polaczony());
    ASSERT_FALSE(Okno().PanelButtons->isHidden());
    panel_->Frames.clear();
  }

  // The owner and slot chosen, as every control that shows them tells it.
  void OczekujWyboru(int owner, int slot) {
    EXPECT_EQ(Main->WybranyWlasciciel(), owner);
    EXPECT_EQ(Main->WybranySlot(), slot);
    for (int o = 0; o < 4; ++o) {
      TRadioGroup* g = Okno().Radio_group_Karty[static_cast<size_t>(o)];
      EXPECT_EQ(g->ItemIndex(), o == owner ? slot : -1) << "group " << o;
      EXPECT_EQ(Tlo(g), o == owner ? kolory::ZielonyPieniadza : Main->palette().color(QPalette::Button))
          << "group " << o;
    }
  }
};

// ---------------------------------------------------------------------------
// choosing the slot

TEST_F(EdycjaKartTest, ARadioGroupItemChoosesTheOwnerAndSlotThatRemoveEmpties) {
  struct Przypadek {
    int owner, item;
  };
  const Przypadek cases[] = {{3, 6}, {1, 0}, {0, 9}, {2, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "owner " << c.owner << " item " << c.item);
    // A card of its own in every slot (a card held twice would bring a question).
    for (int k = 0; k < LiczbaKart; ++k)
      Okno().EditKarty[static_cast<size_t>(k)]->setText(QString::number(500 + k));
    Okno().Radio_group_Karty[static_cast<size_t>(c.owner)]->Item(c.item)->click();
    OczekujWyboru(c.owner, c.item);
    Okno().ButtonKasuj->click();
    Poczekaj();
    for (int k = 0; k < LiczbaKart; ++k)
      EXPECT_EQ(Okno().EditKarty[static_cast<size_t>(k)]->text(),
                k == 10 * c.owner + c.item ? QString() : QString::number(500 + k))
          << k;
  }
}

// An assistive tool toggles a slot's radio button through its action
// interface: no click reaches the window, only the check changes. The slot it
// checked is the one Remove empties, and the slot that was chosen before keeps
// its card.
TEST_F(EdycjaKartTest, ASlotToggledByAnAssistiveToolIsTheOneRemoveEmpties) {
  Polacz();
  struct Przypadek {
    int owner, item;
  };
  // From the start's choice (owner 0, slot 0) within the group, then across groups.
  const Przypadek cases[] = {{0, 9}, {2, 4}, {3, 0}, {0, 1}};
  int bylWlasciciel = 0, bylSlot = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "owner " << c.owner << " item " << c.item);
    for (int k = 0; k < LiczbaKart; ++k)
      Okno().EditKarty[static_cast<size_t>(k)]->setText(QString::number(300 + k));
    QAccessibleInterface* radio = QAccessible::queryAccessibleInterface(
        Okno().Radio_group_Karty[static_cast<size_t>(c.owner)]->Item(c.item));
    ASSERT_NE(radio, nullptr);
    ASSERT_NE(radio->actionInterface(), nullptr);
    ASSERT_TRUE(radio->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    radio->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    OczekujWyboru(c.owner, c.item);

    Okno().ButtonKasuj->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main->KartaBox(c.owner, c.item)->text().isEmpty(); }));
    for (int k = 0; k < LiczbaKart; ++k)
      EXPECT_EQ(Okno().EditKarty[static_cast<size_t>(k)]->text(),
                k == 10 * c.owner + c.item ? QString() : QString::number(300 + k))
          << k;
    EXPECT_EQ(Main->KartaBox(bylWlasciciel, bylSlot)->text(),
              QString::number(300 + 10 * bylWlasciciel + bylSlot));
    bylWlasciciel = c.owner;
    bylSlot = c.item;
  }
}

// A slot checked from the program's code (as a click into a card box checks
// it) is the chosen slot as well, in whichever group it lies.
TEST_F(EdycjaKartTest, ASlotCheckedFromCodeIsTheChosenSlot) {
  Okno().Radio_group_Karty[1]->SetItemIndex(3);
  OczekujWyboru(1, 3);
  Okno().Radio_group_Karty[3]->SetItemIndex(8);
  OczekujWyboru(3, 8);
}

TEST_F(EdycjaKartTest, AClickIntoACardBoxChoosesItsOwnerAndSlot) {
  struct Przypadek {
    const char* box;
    int owner, slot;
  };
  const Przypadek cases[] = {{"Edit24", 2, 4}, {"Edit39", 3, 9}, {"Edit10", 1, 0}, {"Edit00", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    auto* box = Main->findChild<QLineEdit*>(QString::fromLatin1(c.box));
    ASSERT_NE(box, nullptr);
    Kliknij(box);
    OczekujWyboru(c.owner, c.slot);
  }
  // Only a click chooses: the focus moving into a box does not.
  QFocusEvent wejscie(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(Okno().EditKarty[15], &wejscie);
  OczekujWyboru(0, 0);
}

// ---------------------------------------------------------------------------
// capturing a card

TEST_F(EdycjaKartTest, AddWithNoSlotChosenCapturesIntoTheFirstBoxAndRemoveEmptiesIt) {
  Polacz();
  panel_->Station.CardAtReader = 12345u;
  std::optional<bool> czerwone, wylaczone, busy, modul, przyciski, klepsydra;
  QString postep;
  // Looked at while the capture runs on the link's thread.
  WTrakcie([&] {
    czerwone = Tlo(Okno().EditKarty[0]) == kolory::Czerwony;
    wylaczone = !Okno().EditKarty[0]->isEnabled();
    busy = Main->Sterownik().Zajety();
    modul = Okno().Modul_KRD->isEnabled();
    przyciski = !Okno().PanelButtons->isHidden();
    const QCursor* c = QApplication::overrideCursor();
    klepsydra = c && c->shape() == Qt::WaitCursor;
    postep = Okno().LabelProgres->text();
  });

  Okno().ButtonDodaj->click();
  CzekajNaWymiane();
  EXPECT_EQ(Okno().EditKarty[0]->text(), "12345");
  ASSERT_TRUE(czerwone.has_value());
  EXPECT_TRUE(*czerwone);
  EXPECT_TRUE(*wylaczone);
  EXPECT_TRUE(*busy);
  EXPECT_FALSE(*modul);
  EXPECT_FALSE(*przyciski);
  EXPECT_TRUE(*klepsydra);
  EXPECT_EQ(postep, Komunikat(kom::ZblizKarte));

  // Afterwards: the box white (not its start colour) and usable, the rest released.
  EXPECT_EQ(Tlo(Okno().EditKarty[0]), kolory::Bialy);
  EXPECT_TRUE(Okno().EditKarty[0]->isEnabled());
  EXPECT_FALSE(Main->Sterownik().Zajety());
  EXPECT_FALSE(panel_->IsOpen());
  EXPECT_TRUE(Okno().Modul_KRD->isEnabled());
  EXPECT_FALSE(Okno().PanelButtons->isHidden());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Okno().LabelProgres->text(), QString());
  ASSERT_EQ(panel_->Frames.size(), 1u);
  EXPECT_EQ(quint8(panel_->Frames[0][1]), 0x34);

  Okno().ButtonKasuj->click();
  EXPECT_EQ(Okno().EditKarty[0]->text(), "");
}

TEST_F(EdycjaKartTest, AValidReplyReplacesTheBoxAndNoReplyKeepsItWithMessage171) {
  struct Przypadek {
    const char* opis;
    std::optional<quint32> karta;
    bool kabel;
    const char* tekst;
    bool blad;  // message 171 shown
  };
  const Przypadek cases[] = {
      {"a card", 987654321u, true, "987654321", false},
      {"four bytes 0xFF", 0xFFFFFFFFu, true, "", false},
      {"the top bit set", 0x80000000u, true, "-2147483648", false},
      {"no card within the wait", std::nullopt, true, "777", true},
      {"the cable gone: the send fails", 5u, false, "777", true},
  };
  Polacz();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opis);
    Okno().EditKarty[22]->setText(QStringLiteral("777"));
    panel_->Station.CardAtReader = c.karta;
    panel_->Plugged = c.kabel;
    QString tekst, podpis;
    if (c.blad) {
      NaDialog([&](QWidget* d) {
        tekst = TekstDialogu(d);
        podpis = d->windowTitle();
        Nacisnij(d, QStringLiteral("OK"));
      });
    }
    const qint64 start = clock_.NowMs();
    KliknijDwukrotnie(Okno().EditKarty[22]);
    CzekajNaWymiane();
    EXPECT_TRUE(DialogiObsluzone());
    EXPECT_EQ(Okno().EditKarty[22]->text(), c.tekst);
    EXPECT_EQ(tekst, c.blad ? Komunikat(kom::BladOdczytuKarty) : QString());
    if (c.blad) {
      EXPECT_EQ(podpis, kTytulAplikacji);
    }
    EXPECT_EQ(Main->WybranyWlasciciel(), 2);
    EXPECT_EQ(Main->WybranySlot(), 2);
    if (!c.karta) {
      EXPECT_GE(clock_.NowMs() - start, 6000);
    }
    EXPECT_FALSE(Main->Sterownik().Zajety());
    EXPECT_TRUE(Okno().EditKarty[22]->isEnabled());
    EXPECT_EQ(Tlo(Okno().EditKarty[22]), kolory::Bialy);
    PorzucDialogi();
  }
  panel_->Plugged = true;
}

TEST_F(EdycjaKartTest, Message171IsInTheWindowsLanguage) {
  Polacz();
  Okno().JezykN[2]->trigger();  // German
  panel_->Station.CardAtReader = std::nullopt;
  QString tekst;
  NaDialog([&](QWidget* d) {
    tekst = TekstDialogu(d);
    Nacisnij(d, QStringLiteral("OK"));
  });
  KliknijDwukrotnie(Okno().EditKarty[3]);
  CzekajNaWymiane();
  EXPECT_EQ(tekst, QStringLiteral("Fehler beim Lesen der Karte!"));
}

TEST_F(EdycjaKartTest, ALongCardsLiftedLimitReturnsToNineOnceTheUserEdits) {
  Polacz();
  panel_->Station.CardAtReader = 0x80000000u;
  QLineEdit* box = Okno().EditKarty[7];
  KliknijDwukrotnie(box);
  CzekajNaWymiane();
  ASSERT_EQ(box->text(), QStringLiteral("-2147483648"));  // kept whole
  // The user replaces it by typing: at most nine digits go in.
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("1234567890"));
  EXPECT_EQ(box->text(), QStringLiteral("123456789"));
  EXPECT_EQ(box->maxLength(), 9);
}

// ---------------------------------------------------------------------------
// the window during a capture

class CaptureWithAGateTest : public EdycjaKartTest {
 protected:
  void SetUp() override {
    EdycjaKartTest::SetUp();
    bramka_ = std::make_shared<TPanelZBramka>();
    panel_ = bramka_;
    auto p = bramka_;
    SetDriverSource([p] { return p; });
    UtworzOknaPonownie();
    Polacz();
  }
  // Waits (on the test's thread) until the capture stands on the link's thread.
  void CzekajNaZatrzymanie() { ASSERT_TRUE(bramka_->wewnatrz.tryAcquire(1, 10000)); }
  std::shared_ptr<TPanelZBramka> bramka_;
};

TEST_F(CaptureWithAGateTest, ASecondDoubleClickDuringACaptureRunsAfterItAndBothEnd) {
  bramka_->zatrzymuj = true;
  bramka_->Station.CardAtReader = 4242u;
  bool drugaCzeka = false;
  WTrakcie([&] {
    CzekajNaZatrzymanie();
    // The second box's double click arrives while the first capture waits for a card.
    KliknijDwukrotnie(Okno().EditKarty[31]);
    // It waits, its box off but not yet red: the station is not waiting for its card.
    drugaCzeka = Main->Sterownik().KartaCzeka(31) && !Okno().EditKarty[31]->isEnabled() &&
                 Tlo(Okno().EditKarty[31]) != kolory::Czerwony &&
                 Tlo(Okno().EditKarty[12]) == kolory::Czerwony;
    bramka_->dalej.release();
    // The second capture stops too; let it go once it is there.
    std::thread([b = bramka_] {
      if (b->wewnatrz.tryAcquire(1, 10000)) b->dalej.release();
    }).detach();
  });
  KliknijDwukrotnie(Okno().EditKarty[12]);
  CzekajNaWymiane();
  EXPECT_TRUE(drugaCzeka);
  EXPECT_EQ(Okno().EditKarty[12]->text(), QStringLiteral("4243"));
  EXPECT_EQ(Okno().EditKarty[31]->text(), QStringLiteral("4244"));
  EXPECT_TRUE(Okno().EditKarty[12]->isEnabled());
  EXPECT_TRUE(Okno().EditKarty[31]->isEnabled());
  EXPECT_FALSE(Main->Sterownik().Zajety());
  EXPECT_FALSE(bramka_->IsOpen());
  int przechwycenia = 0;
  for (const QByteArray& f : bramka_->Frames) przechwycenia += quint8(f[1]) == 0x34;
  EXPECT_EQ(przechwycenia, 2);
  bramka_->zatrzymuj = false;
}

TEST_F(CaptureWithAGateTest, ClosingDuringACaptureWaitsForItsEnd) {
  Main->show();
  bramka_->zatrzymuj = true;
  bramka_->Station.CardAtReader = 5000u;
  bool zostalo = false;
  WTrakcie([&] {
    CzekajNaZatrzymanie();
    Main->close();  // asked while the capture waits for a card
    zostalo = Main->isVisible() && !Main->Sterownik().Zatrzymany();
    bramka_->dalej.release();
  });
  QString pytanie;
  NaDialog([&](QWidget* d) {  // the close question comes after the capture: do not save
    pytanie = TekstDialogu(d);
    Nacisnij(d, QStringLiteral("No"));
  });
  Okno().ButtonDodaj->click();
  CzekajNaWymiane();
  ASSERT_TRUE(QTest::qWaitFor([] { return !Main->isVisible(); }, 5000));
  EXPECT_TRUE(zostalo);
  EXPECT_EQ(pytanie, Komunikat(kom::UstawieniaZmienilySie));
  EXPECT_EQ(Okno().EditKarty[0]->text(), QStringLiteral("5001"));  // the capture was not lost
  EXPECT_TRUE(Main->Sterownik().Zatrzymany());
  bramka_->zatrzymuj = false;
}

TEST_F(EdycjaKartTest, WithoutAStationADoubleClickOnlySaysSo) {
  Okno().EditKarty[5]->setText(QStringLiteral("4321"));
  QString tekst, podpis, nazwa;
  NaDialog([&](QWidget* d) {
    tekst = TekstDialogu(d);
    podpis = d->windowTitle();
    nazwa = d->objectName();
    Nacisnij(d, QStringLiteral("OK"));
  });
  KliknijDwukrotnie(Okno().EditKarty[5]);
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_EQ(tekst, Komunikat(kom::BrakPolaczenia));
  EXPECT_EQ(podpis, kTytulAplikacji);
  EXPECT_EQ(nazwa, "ProstyKomunikat");
  EXPECT_EQ(Okno().EditKarty[5]->text(), "4321");
  EXPECT_TRUE(panel_->Frames.empty());
  EXPECT_FALSE(Main->Sterownik().Zajety());
}

// ---------------------------------------------------------------------------
// keys in the boxes

TEST_F(EdycjaKartTest, ACardBoxTakesOnlyDigitsAndBackspace) {
  struct Przypadek {
    const char* opis;
    const char* przed;
    Qt::Key key;
    Qt::KeyboardModifiers mod;
    QString text;
    const char* po;
  };
  const Przypadek cases[] = {
      {"a digit", "12", Qt::Key_5, Qt::NoModifier, "5", "125"},
      {"a letter", "12", Qt::Key_A, Qt::NoModifier, "a", "12"},
      {"a blank", "12", Qt::Key_Space, Qt::NoModifier, " ", "12"},
      {"a minus sign", "12", Qt::Key_Minus, Qt::NoModifier, "-", "12"},
      {"Enter", "12", Qt::Key_Return, Qt::NoModifier, "\r", "12"},
      {"Backspace", "12", Qt::Key_Backspace, Qt::NoModifier, "\b", "1"},
      {"a tenth digit", "123456789", Qt::Key_0, Qt::NoModifier, "0", "123456789"},
      {"Ctrl+V with its control character", "12", Qt::Key_V, Qt::ControlModifier, "\x16", "12"},
      {"Ctrl+V without text", "12", Qt::Key_V, Qt::ControlModifier, "", "12"},
      {"Shift+Insert", "12", Qt::Key_Insert, Qt::ShiftModifier, "", "12"},
      {"Ctrl+Z", "12", Qt::Key_Z, Qt::ControlModifier, "\x1a", "12"},
  };
  QGuiApplication::clipboard()->setText(QStringLiteral("999"));
  QLineEdit* box = Okno().EditKarty[7];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opis);
    box->setText(QString::fromLatin1(c.przed));
    box->setCursorPosition(static_cast<int>(box->text().size()));
    Klawisz(box, c.key, c.mod, c.text);
    EXPECT_EQ(box->text(), c.po);
  }
  // A key without a character, such as an arrow, still moves the cursor.
  box->setText(QStringLiteral("123"));
  box->setCursorPosition(3);
  Klawisz(box, Qt::Key_Left);
  EXPECT_EQ(box->cursorPosition(), 2);
}

TEST_F(EdycjaKartTest, CtrlCCopiesTheSelectedTextOfACardBox) {
  QGuiApplication::clipboard()->setText(QStringLiteral("x"));
  QLineEdit* box = Okno().EditKarty[31];
  box->setText(QStringLiteral("123456"));
  box->setSelection(1, 3);
  Klawisz(box, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "234");
  EXPECT_EQ(box->text(), "123456");
}

TEST_F(EdycjaKartTest, AnOpeningCodeStaysFourCharactersAndTakesDigitsOneAtATime) {
  struct Przypadek {
    const char* opis;
    const char* przed;
    int selStart, selLen;  // selLen 0: the cursor at selStart
    Qt::Key key;
    Qt::KeyboardModifiers mod;
    QString text;
    const char* po;
  };
  const Przypadek cases[] = {
      {"all selected, one digit", "1234", 0, 4, Qt::Key_5, Qt::NoModifier, "5", "5234"},
      {"two selected, one digit", "1234", 1, 2, Qt::Key_9, Qt::NoModifier, "9", "1934"},
      {"a digit over the third", "1234", 2, 0, Qt::Key_7, Qt::NoModifier, "7", "1274"},
      {"a digit over a blank station's code", "FFFF", 0, 0, Qt::Key_1, Qt::NoModifier, "1", "1FFF"},
      {"Backspace", "1234", 4, 0, Qt::Key_Backspace, Qt::NoModifier, "\b", "1234"},
      {"Backspace on a selection", "1234", 0, 4, Qt::Key_Backspace, Qt::NoModifier, "\b", "1234"},
      {"Delete", "1234", 0, 0, Qt::Key_Delete, Qt::NoModifier, "\x7f", "1234"},
      {"a hexadecimal letter", "1234", 0, 0, Qt::Key_A, Qt::NoModifier, "a", "1234"},
      {"a blank", "1234", 0, 0, Qt::Key_Space, Qt::NoModifier, " ", "1234"},
      {"Ctrl+V", "1234", 0, 0, Qt::Key_V, Qt::ControlModifier, "\x16", "1234"},
      {"Shift+Insert", "1234", 0, 0, Qt::Key_Insert, Qt::ShiftModifier, "", "1234"},
  };
  QGuiApplication::clipboard()->setText(QStringLiteral("ABCD"));
  QLineEdit* box = Okno().Edit_kod_lokalu[2];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opis);
    box->setText(QString::fromLatin1(c.przed));
    if (c.selLen > 0)
      box->setSelection(c.selStart, c.selLen);
    else
      box->setCursorPosition(c.selStart);
    Klawisz(box, c.key, c.mod, c.text);
    EXPECT_EQ(box->text(), c.po);
  }
  // Whatever the key, a wider selection shrinks to its first character.
  box->setText(QStringLiteral("1234"));
  box->setSelection(1, 3);
  Klawisz(box, Qt::Key_F5);
  EXPECT_EQ(box->selectedText(), "2");
  EXPECT_EQ(box->selectionStart(), 1);
  // Neither the paste menu nor a drop brings letters in behind the key filter.
  for (QLineEdit* code : Okno().Edit_kod_lokalu) {
    EXPECT_EQ(code->contextMenuPolicy(), Qt::NoContextMenu) << code->objectName().toStdString();
    EXPECT_FALSE(code->acceptDrops()) << code->objectName().toStdString();
  }
}

}  // namespace

// The main window's message box: buttons and their captions per kind, the
// result of every way of closing it, the icon, the caption.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <optional>

#include "lang/catalogue.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"
#include "tests/ini/qt_print.h"

namespace {

// The window's message box, asked and answered: the answer it gives once
// the dialogs queued for it have been dealt with (-1: none came).
int Zapytaj(const QString& text, const QString& caption, int kind, TMsgDlgType type) {
  // Empty until the callback runs, so a missing answer can be told from a result code; value_or
  // then makes it -1, which no row in these tests expects.
  std::optional<int> wynik;
  Main->MessageBox(text, caption, kind, type, [&wynik](int odpowiedz) { wynik = odpowiedz; });
  // The answer comes through the callback, and qWaitFor runs the event loop meanwhile, so the box
  // can open and the handlers queued with NaDialog can act. After 10 seconds the wait fails the
  // test.
  EXPECT_TRUE(QTest::qWaitFor([&wynik] { return wynik.has_value(); }, 10000));
  return wynik.value_or(-1);
}

// How the box is closed: a button by its name, a key, or the close box.
enum class Sposob { Button, Enter, Escape, CloseBox };

// One row of the closing test. The kind picks the set of buttons (0 OK, 3 Yes/No/Cancel, 4
// Yes/No); the results are 1 for OK, 2 for Cancel or the close box, 6 for Yes, 7 for No.
struct Zamkniecie {
  int kind;
  Sposob how;
  const char* button;  // for Sposob::Button
  int result;
};

class TOknoKomunikatu : public TOknoTest {
 protected:
  static void Zamknij(QWidget* d, Sposob how, const char* button) {
    QWidget* focus = d->focusWidget() ? d->focusWidget() : d;
    switch (how) {
      case Sposob::Button: Nacisnij(d, QString::fromLatin1(button)); break;
      case Sposob::Enter: QTest::keyClick(focus, Qt::Key_Return); break;
      case Sposob::Escape: QTest::keyClick(focus, Qt::Key_Escape); break;
      case Sposob::CloseBox: d->close(); break;
    }
  }
};

// The push buttons of a dialog, left to right, as "name:caption".
QStringList Przyciski(QWidget* d) {
  QList<QAbstractButton*> buttons;
  for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
    if (b->isVisibleTo(d)) buttons << b;
  // Positions are mapped into the dialog because a button's own x() counts from its direct parent,
  // so buttons in different containers could not be compared.
  std::sort(buttons.begin(), buttons.end(), [d](QAbstractButton* a, QAbstractButton* b) {
    return a->mapTo(d, QPoint(0, 0)).x() < b->mapTo(d, QPoint(0, 0)).x();
  });
  QStringList out;
  for (QAbstractButton* b : buttons) out << b->objectName() + ":" + b->text();
  return out;
}

// For its lifetime the application style asks for the button order of
// another desktop (No and Cancel before Yes).
class TInnyPulpit {
 public:
  // The name is taken before setStyle, which destroys the style in use; the destructor needs it to
  // make a style of the same kind again.
  TInnyPulpit() : name_(QApplication::style()->name()) {
    class Styl : public QProxyStyle {
     public:
      using QProxyStyle::QProxyStyle;
      int styleHint(StyleHint hint, const QStyleOption* o, const QWidget* w,
                    QStyleHintReturn* r) const override {
        if (hint == SH_DialogButtonLayout) return QDialogButtonBox::GnomeLayout;
        return QProxyStyle::styleHint(hint, o, w, r);
      }
    };
    // The proxy wraps a fresh style made by name, since the current one goes away with this call.
    // The application owns the proxy and the proxy owns its base.
    QApplication::setStyle(new Styl(QStyleFactory::create(name_)));
  }
  ~TInnyPulpit() { QApplication::setStyle(QStyleFactory::create(name_)); }

 private:
  QString name_;
};

}  // namespace

TEST_F(TOknoKomunikatu, EveryWayOfClosingGivesItsResult) {
  // Escape and the close box differ. Escape takes the button that refuses, or the sole one: 1 for
  // kind 0, 7 for kind 4, 2 for kind 3. The close box gives 2 for all three kinds, even where
  // there is no Cancel button.
  const Zamkniecie rows[] = {
      {0, Sposob::Button, "OK", 1},      {0, Sposob::Enter, nullptr, 1},  {0, Sposob::Escape, nullptr, 1},
      {0, Sposob::CloseBox, nullptr, 2}, {3, Sposob::Button, "Yes", 6},   {3, Sposob::Button, "No", 7},
      {3, Sposob::Button, "Cancel", 2},  {3, Sposob::Enter, nullptr, 6},  {3, Sposob::Escape, nullptr, 2},
      {3, Sposob::CloseBox, nullptr, 2}, {4, Sposob::Button, "Yes", 6},   {4, Sposob::Button, "No", 7},
      {4, Sposob::Enter, nullptr, 6},    {4, Sposob::Escape, nullptr, 7}, {4, Sposob::CloseBox, nullptr, 2},
  };
  for (const Zamkniecie& r : rows) {
    SCOPED_TRACE(r.kind);
    SCOPED_TRACE(static_cast<int>(r.how));
    SCOPED_TRACE(r.button ? r.button : "");
    // The handler is queued before the question is asked, because Zapytaj does not return until
    // the answer is there or its wait runs out.
    NaDialog([&](QWidget* d) { Zamknij(d, r.how, r.button); });
    EXPECT_EQ(Zapytaj(QStringLiteral("question"), QString(), r.kind, mtConfirmation), r.result);
    EXPECT_TRUE(DialogiObsluzone());
  }
}

TEST_F(TOknoKomunikatu, ButtonsStandLeftToRightWithCatalogueCaptionsOfTheMoment) {
  struct Przypadek {
    int language;
    int kind;
    QStringList buttons;
  };
  // Languages 0, 1 and 2 give Polish, English and German words. For 3, 4 and 5 the caption is a
  // question mark and the message number: 250 for OK, 251 for Yes, 252 for No, 253 for Cancel.
  const Przypadek rows[] = {
      {1, 0, {"OK:OK"}},
      {1, 3, {"Yes:Yes", "No:No", "Cancel:Cancel"}},
      {1, 4, {"Yes:Yes", "No:No"}},
      {0, 3, {"Yes:Tak", "No:Nie", "Cancel:Anuluj"}},
      {2, 3, {"Yes:Ja", "No:Nein", "Cancel:Abbrechen"}},
      {2, 0, {"OK:Bestätigen"}},
      {3, 3, {"Yes:?251", "No:?252", "Cancel:?253"}},
      {4, 0, {"OK:?250"}},
      {5, 3, {"Yes:?251", "No:?252", "Cancel:?253"}},
      {5, 4, {"Yes:?251", "No:?252"}},
  };
  // With this style in force a box that left the order to the desktop would not put Yes leftmost,
  // so the rows hold only if the box fixes its own order.
  TInnyPulpit pulpit;
  for (const Przypadek& r : rows) {
    SCOPED_TRACE(r.language);
    SCOPED_TRACE(r.kind);
    // The language changes through the menu while the same window lives on, so captions kept from
    // an earlier box would fail the next row.
    Okno().JezykN[static_cast<size_t>(r.language)]->trigger();
    QStringList seen;
    NaDialog([&](QWidget* d) {
      seen = Przyciski(d);
      d->close();
    });
    Zapytaj(QStringLiteral("text"), QString(), r.kind, mtInformation);
    EXPECT_EQ(seen, r.buttons);
  }
}

TEST_F(TOknoKomunikatu, IconTextAndCaption) {
  struct Przypadek {
    TMsgDlgType type;
    QMessageBox::Icon icon;
    const char* caption;
    const char* title;
  };
  // An empty caption gives the program's title; one that is passed appears unchanged.
  const Przypadek rows[] = {
      {mtWarning, QMessageBox::Warning, "", "Vestino PRO v1.0"},
      {mtError, QMessageBox::Critical, "Fehler", "Fehler"},
      {mtInformation, QMessageBox::Information, "", "Vestino PRO v1.0"},
      {mtConfirmation, QMessageBox::Question, "Pytanie", "Pytanie"},
      {mtCustom, QMessageBox::NoIcon, "", "Vestino PRO v1.0"},
  };
  const QString text = QStringLiteral("Line one\n<b>not markup</b>");
  for (const Przypadek& r : rows) {
    SCOPED_TRACE(r.type);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, shown, format, name;
    NaDialog([&](QWidget* d) {
      auto* box = qobject_cast<QMessageBox*>(d);
      // A failure here leaves the lambda alone, not the test; the values compared below then keep
      // their initial state.
      ASSERT_NE(box, nullptr);
      icon = box->icon();
      title = box->windowTitle();
      shown = box->text();
      name = box->objectName();
      EXPECT_EQ(box->textFormat(), Qt::PlainText);
      Nacisnij(d, QStringLiteral("OK"));
    });
    EXPECT_EQ(Zapytaj(text, QString::fromUtf8(r.caption), 0, r.type), 1);
    EXPECT_EQ(icon, r.icon);
    EXPECT_EQ(title, QString::fromUtf8(r.title));
    EXPECT_EQ(shown, text);
    EXPECT_EQ(name, QStringLiteral("MessageBox"));
  }
}

TEST_F(TOknoKomunikatu, AnUnknownKindIsAnnouncedThenOffersOkOnly) {
  for (int kind : {1, 2, 5, -1}) {
    SCOPED_TRACE(kind);
    QString noticeText, noticeTitle;
    QStringList noticeButtons, buttons;
    // Two handlers for one call: the first meets the notice, the second the box that was asked
    // for. They are queued in the order in which the two dialogs come.
    NaDialog([&](QWidget* d) {
      noticeText = TekstDialogu(d);
      noticeTitle = d->windowTitle();
      noticeButtons = Przyciski(d);
      Nacisnij(d, QStringLiteral("OK"));
    });
    NaDialog([&](QWidget* d) {
      buttons = Przyciski(d);
      Zamknij(d, Sposob::Enter, nullptr);
    });
    EXPECT_EQ(Zapytaj(QStringLiteral("text"), QStringLiteral("caption"), kind, mtWarning), 1);
    EXPECT_TRUE(DialogiObsluzone());
    EXPECT_EQ(noticeText, QStringLiteral("Unknown MessageBox!"));
    EXPECT_EQ(noticeTitle, QStringLiteral("Vestino PRO v1.0"));
    ASSERT_EQ(noticeButtons.size(), 1);
    EXPECT_EQ(buttons, QStringList{QStringLiteral("OK:OK")});
  }
}

// A box a test brings up and leaves unanswered is what the fixture fails a
// test for at its end: it is found, named and closed.
TEST_F(TOknoKomunikatu, ABoxLeftOpenIsFoundNamedAndClosed) {
  Main->show();
  Main->MessageBox(QStringLiteral("left open"), QStringLiteral("caption"), PrzyciskiTakNie, mtConfirmation);
  // The call above has no callback and does not wait for an answer, so the box is awaited before
  // it is looked for.
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
  const QStringList otwarte = ZamknijOtwarteDialogi();
  EXPECT_EQ(otwarte, QStringList{QStringLiteral("MessageBox \"left open\"")});
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(ZamknijOtwarteDialogi().isEmpty());
  Poczekaj();  // the box's answer (a close) is taken
}

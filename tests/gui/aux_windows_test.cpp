// The Info menu's windows: About with its pictures and links, the USB
// instructions with printing, and the update page view of the version check.
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QUrlQuery>

#include "dialogs/about.h"
#include "dialogs/o_usb.h"
#include "dialogs/panel_edycji.h"
#include "dialogs/web_view.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

// Drives the program's windows through their menu actions and compares what they show, open, print
// or download with fixed values. The checks on a dialog are handed to NaDialog before the action
// is triggered, since they run while the dialog is open and also close it. Nr_Jezyka is shared by
// the windows and is set before a window is shown. The About and USB fixtures replace the static
// hooks TAbout::OtworzLink and TO_USB::DialogDrukowania, and put the saved ones back at the end.
// For the page loads a loopback server plays the update site.
const QString kTemat = QStringLiteral("Dot. programu Vestino PRO VQ");

// ---------------------------------------------------------------------------
// About

class AboutTest : public TOknoTest {
 protected:
  void SetUp() override {
    TOknoTest::SetUp();
    // The hook is static and outlives the fixture, while the replacement captures `this`. Without
    // the saved copy a later test would call into a destroyed fixture.
    zapisaneOtwieranie_ = TAbout::OtworzLink;
    TAbout::OtworzLink = [this](const QUrl& url) {
      // Addresses are kept in the order of the clicks, which the link test relies on when it
      // indexes them.
      otwarte_.push_back(url);
      return true;
    };
  }
  void TearDown() override {
    TAbout::OtworzLink = zapisaneOtwieranie_;
    TOknoTest::TearDown();
  }

  // Opens the About window from the menu and runs `look` on it before OK.
  void PokazAbout(const std::function<void(TAbout*)>& look) {
    // Set inside the handler, so that a window that never opened fails the test; otherwise the
    // checks in `look` would be skipped unnoticed.
    bool seen = false;
    NaDialog([&](QWidget* d) {
      seen = true;
      auto* about = qobject_cast<TAbout*>(d);
      EXPECT_NE(about, nullptr) << d->objectName().toStdString();
      // EXPECT_NE does not stop the handler, so the pointer is tested again. The button is pressed
      // even for a wrong dialog, which would otherwise stay open and block the test.
      if (about) look(about);
      Nacisnij(d, QStringLiteral("ButtonZamknij"));
    });
    Okno().AkcjaONas->trigger();
    Poczekaj();
    EXPECT_TRUE(seen);
    // The window is only hidden by OK: the object behind the global pointer is used again by the
    // next showing.
    EXPECT_FALSE(About->isVisible());
  }

  std::vector<QUrl> otwarte_;
  std::function<bool(const QUrl&)> zapisaneOtwieranie_;
};

// Languages 0, 1 and 2 have one picture visible. For 3, 4 and 5 the three are visible together and
// the English one must lie on top, so visibility alone does not tell what the user sees.
TEST_F(AboutTest, PicturesFollowTheLanguage) {
  struct Przypadek {
    int jezyk;
    bool pl, en, de;
    const char* onTop;  // the picture the user sees
  };
  // In a sequence, so that a showing starts again from the initial state.
  const Przypadek cases[] = {
      {0, true, false, false, "ImagePolski"},    {1, false, true, false, "ImageAngielski"},
      {2, false, false, true, "ImageNiemiecki"}, {3, true, true, true, "ImageAngielski"},
      {0, true, false, false, "ImagePolski"},    {4, true, true, true, "ImageAngielski"},
      {5, true, true, true, "ImageAngielski"},   {2, false, false, true, "ImageNiemiecki"}};
  for (const Przypadek& c : cases) {
    Nr_Jezyka = c.jezyk;
    PokazAbout([&](TAbout* a) {
      EXPECT_EQ(a->windowTitle(), QStringLiteral("About us")) << c.jezyk;
      EXPECT_EQ(a->ImagePolski->isVisible(), c.pl) << c.jezyk;
      EXPECT_EQ(a->ImageAngielski->isVisible(), c.en) << c.jezyk;
      EXPECT_EQ(a->ImageNiemiecki->isVisible(), c.de) << c.jezyk;
      // childAt gives the topmost child at the point, while isVisible stays true for a picture
      // covered by another. The point (100, 100) is clear of the blank area, which starts at x 494
      // and y 170.
      QWidget* top = a->PanelONas->childAt(100, 100);
      // A failed ASSERT inside the lambda leaves just the lambda, so PokazAbout still closes the
      // window.
      ASSERT_NE(top, nullptr);
      EXPECT_EQ(top->objectName(), QString::fromLatin1(c.onTop)) << c.jezyk;
      // The labels and the button lie over the picture.
      EXPECT_EQ(a->PanelONas->childAt(a->LabelWww->geometry().center()), a->LabelWww);
      EXPECT_EQ(a->PanelONas->childAt(a->ButtonZamknij->geometry().center()), a->ButtonZamknij);
    });
  }
}

TEST_F(AboutTest, WindowAndPictures) {
  EXPECT_EQ(About->size(), QSize(663, 320));  // the panel inside a 2-pixel border
  EXPECT_EQ(About->PanelONas->geometry(), QRect(2, 2, 659, 316));
  EXPECT_EQ(About->PanelONas->palette().color(QPalette::Window), QColor(Qt::white));
  About->PokazObrazJezyka(1);  // the pictures are decoded when the window is first brought up
  QImage shown[3];
  int i = 0;
  for (QLabel* img : {About->ImagePolski, About->ImageAngielski, About->ImageNiemiecki}) {
    const QPixmap pm = img->pixmap();
    ASSERT_FALSE(pm.isNull()) << img->objectName().toStdString();
    EXPECT_EQ(pm.size(), QSize(656, 313));
    // Kept as images because QImage compares by content, pixel for pixel, which the three
    // inequalities below need.
    shown[i++] = pm.toImage();
  }
  EXPECT_NE(shown[0], shown[1]);  // three different pictures
  EXPECT_NE(shown[1], shown[2]);
  EXPECT_NE(shown[0], shown[2]);
  // The right-hand area where the labels and the button lie is left blank.
  for (const QImage& img : shown) {
    // Samples every third pixel: x from 494 to 653 and y from 170 to 311, that is 54 by 48 points
    // in a picture. A grey value above 240 passes as blank, which leaves room for slight tints.
    // ASSERT stops at the first dark point instead of reporting thousands.
    for (int y = 170; y < 313; y += 3)
      for (int x = 494; x < 656; x += 3) ASSERT_GT(qGray(img.pixel(x, y)), 240) << x << "," << y;
  }
}

TEST_F(AboutTest, LinksGoToTheDesktopWithTheFixedSubject) {
  // Written before the window is shown, as its labels and links are checked against these values.
  // The web label drops the scheme, but the click must open the full address with https.
  ZapiszPreferencje(
      QStringLiteral("[Ves-Pro]\nwww=https://www.vestino.example\nmail_biuro=biuro@vestino.example\n"
                     "mail_serwis=serwis@vestino.example\n"));
  // The links and the Polish subject must come out the same in each of these languages; 4 stands
  // for those without a picture of their own.
  for (int jezyk : {0, 1, 2, 4}) {
    Nr_Jezyka = jezyk;
    otwarte_.clear();
    PokazAbout([&](TAbout* a) {
      EXPECT_EQ(a->LabelWww->text(), QStringLiteral("www.vestino.example"));
      EXPECT_EQ(a->LabelPocztyBiura->text(), QStringLiteral("biuro@vestino.example"));
      EXPECT_EQ(a->LabelPocztySerwisu->text(), QStringLiteral("serwis@vestino.example"));
      // The order of this list is the order of the clicks, so otwarte_ holds the web page at 0,
      // the service mail at 1 and the office mail at 2.
      for (QLabel* l : {a->LabelWww, a->LabelPocztySerwisu, a->LabelPocztyBiura}) {
        EXPECT_TRUE(l->font().bold() && l->font().underline());
        EXPECT_EQ(l->font().pixelSize(), 16);
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_EQ(l->cursor().shape(), Qt::PointingHandCursor);
        // sizeHint is the width the text needs in its bold font; a narrower label would clip the
        // address.
        EXPECT_GE(l->width(), l->sizeHint().width()) << "address cut";
        EXPECT_LT(l->geometry().right(), a->PanelONas->width()) << "address beyond the panel";
        QTest::mouseClick(l, Qt::LeftButton);
        EXPECT_TRUE(a->isVisible()) << "the window stays open";
      }
    });
    // An ASSERT, because the lines below index three entries.
    ASSERT_EQ(otwarte_.size(), 3u) << jezyk;
    EXPECT_EQ(otwarte_[0], QUrl(QStringLiteral("https://www.vestino.example")));
    // The encoded form is compared so that spaces must be written as %20: a plus sign would reach
    // many mail programs as a literal plus.
    EXPECT_EQ(otwarte_[1].toEncoded(),
              QByteArray("mailto:serwis@vestino.example?subject=Dot.%20programu%20Vestino%20PRO%20VQ"));
    EXPECT_EQ(otwarte_[2].toEncoded(),
              QByteArray("mailto:biuro@vestino.example?subject=Dot.%20programu%20Vestino%20PRO%20VQ"));
    // Starts at 1 because entry 0 is the web address and has no subject.
    for (size_t k = 1; k < 3; ++k) {
      EXPECT_EQ(otwarte_[k].scheme(), QStringLiteral("mailto"));
      EXPECT_EQ(QUrlQuery(otwarte_[k]).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), kTemat);
    }
  }
  // A press that is dragged off the label before release opens nothing.
  otwarte_.clear();
  PokazAbout([&](TAbout* a) {
    QTest::mousePress(a->LabelWww, Qt::LeftButton);
    // The release goes to the same label but at (-5, -5), outside its rectangle, so it must not
    // count as a click.
    QTest::mouseRelease(a->LabelWww, Qt::LeftButton, {}, QPoint(-5, -5));
  });
  EXPECT_TRUE(otwarte_.empty());
}

// ---------------------------------------------------------------------------
// USB instructions and printing

// Pages of a PDF file written by Qt.
int StronyPdf(const QString& path) {
  QFile f(path);
  // -1 keeps an unreadable or absent file apart from one with no pages, and matches no page count
  // a test expects.
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray data = f.readAll();
  // The lookahead keeps the page tree out: "/Type /Page" followed by a line break counts, "/Type
  // /Pages" does not.
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
  int n = 0;
  // Latin-1 turns each byte into one character, so the binary streams in the file cannot upset the
  // conversion.
  auto it = page.globalMatch(QString::fromLatin1(data));
  while (it.hasNext()) {
    it.next();
    ++n;
  }
  return n;
}

class UsbTest : public TOknoTest {
 protected:
  void SetUp() override {
    TOknoTest::SetUp();
    // Saved for TearDown for the same reason as the link hook: the replacement captures this
    // fixture.
    zapisanyDialog_ = TO_USB::DialogDrukowania;
    pdf_ = dir_.filePath(QStringLiteral("wydruk.pdf"));
  }
  void TearDown() override {
    TO_USB::DialogDrukowania = zapisanyDialog_;
    TOknoTest::TearDown();
  }
  // The print dialog answered: printing to the PDF file, or cancelled.
  void DrukujDoPdf(bool accept) {
    // Stands in for the print dialog and answers at once through the callback. The printer is set
    // up before the callback because an accepted answer starts the printing. It is set up for a
    // cancelled answer too, so a print made in spite of the cancel would leave pdf_ behind and be
    // noticed.
    TO_USB::DialogDrukowania = [this, accept](QPrinter* printer, QWidget*,
                                              const TO_USB::TWyborDrukarki& wybrano) {
      ++dialogi_;
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf_);
      printer->setPageSize(QPageSize(QPageSize::A4));
      wybrano(accept);
    };
  }
  // Opens the window from the menu and runs `look` on it before OK.
  void PokazUsb(const std::function<void(TO_USB*)>& look) {
    bool seen = false;
    NaDialog([&](QWidget* d) {
      seen = true;
      auto* w = qobject_cast<TO_USB*>(d);
      EXPECT_NE(w, nullptr);
      if (w) look(w);
      Nacisnij(d, QStringLiteral("ButtonZamknij"));
    });
    Okno().AkcjaOUsb->trigger();
    Poczekaj();
    EXPECT_TRUE(seen);
  }

  QString pdf_;
  int dialogi_ = 0;
  std::function<void(QPrinter*, QWidget*, TO_USB::TWyborDrukarki)> zapisanyDialog_;
};

TEST_F(UsbTest, TextCaptionAndButtonFollowTheLanguage) {
  struct Przypadek {
    int jezyk;
    const char* memo;
    const char* caption;
    const char* print;
    const char* marks[2];  // what the shown text must mention
  };
  // Languages 3 and 5 show the English text, but their caption and button read "?27" and "?94",
  // the form expected where the catalogue has no text. Polish and German come twice, since a row
  // holds two marks; the second time also checks that their texts return after another language
  // was shown.
  const Przypadek cases[] = {
      {0, "MemoPolski", "O USB", "Drukuj", {"/dev/ttyUSB0", "grupy \"dialout\""}},
      {1, "MemoAngielski", "USB", "Print", {"/dev/vestino-cable", "the group \"dialout\""}},
      {2, "MemoNiemiecki", "USB", "Drucken", {"Gruppe „dialout“", "/dev/vestino-cable"}},
      {3, "MemoAngielski", "?27", "?94", {"port=/dev/ttyUSB0", "vestino-cli status"}},
      {5, "MemoAngielski", "?27", "?94", {"60-vestino-pro.rules", "sudo usermod -aG dialout $USER"}},
      {0, "MemoPolski", "O USB", "Drukuj", {"port=/dev/ttyUSB0", "vestino-cli status"}},
      {2, "MemoNiemiecki", "USB", "Drucken", {"port=/dev/ttyUSB0", "vestino-cli status"}},
  };
  for (const Przypadek& c : cases) {
    Nr_Jezyka = c.jezyk;
    PokazUsb([&](TO_USB* w) {
      EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption)) << c.jezyk;
      EXPECT_EQ(w->Button_drukuj->text(), QString::fromUtf8(c.print)) << c.jezyk;
      EXPECT_EQ(w->ButtonZamknij->text(), QStringLiteral("OK"));
      // Hidden memos are skipped by the loop, so with none visible its checks would not run at
      // all. The count of exactly 1 catches that, and two memos shown together.
      int visible = 0;
      for (QPlainTextEdit* m : {w->MemoPolski, w->MemoAngielski, w->MemoNiemiecki}) {
        if (!m->isVisible()) continue;
        ++visible;
        EXPECT_EQ(m->objectName(), QString::fromLatin1(c.memo)) << c.jezyk;
        for (const char* mark : c.marks)
          EXPECT_TRUE(m->toPlainText().contains(QString::fromUtf8(mark))) << mark;
        // Nothing of another system: no installer to run, no driver to install.
        for (const char* foreign : {".exe", "Windows", "XP/Vista"})
          EXPECT_FALSE(m->toPlainText().contains(QString::fromUtf8(foreign))) << foreign;
      }
      EXPECT_EQ(visible, 1) << c.jezyk;
      EXPECT_FALSE(w->RichEditDruk->isVisible());
      EXPECT_EQ(w->size(), QSize(790, 451));
    });
  }
}

TEST_F(UsbTest, CancelPrintsNothing) {
  DrukujDoPdf(false);
  Nr_Jezyka = 0;
  QStringList bufor;
  // Records each change of the print buffer. The buffer is empty again after a real print, so its
  // final state alone could not tell a cancelled print from a finished one.
  QObject::connect(O_USB->RichEditDruk, &QTextEdit::textChanged,
                   [&] { bufor << O_USB->RichEditDruk->toPlainText(); });
  PokazUsb([&](TO_USB* w) { QTest::mouseClick(w->Button_drukuj, Qt::LeftButton); });
  // Proves that the click reached the dialog, so that the missing file comes from the cancel and
  // not from a dead button.
  EXPECT_EQ(dialogi_, 1);
  EXPECT_FALSE(QFile::exists(pdf_));
  EXPECT_TRUE(bufor.isEmpty());
  EXPECT_TRUE(O_USB->RichEditDruk->toPlainText().isEmpty());
}

// DrukujDoPdf is not called here, so the hook keeps its own dialog. Three answers are queued in
// the order in which the dialogs ask: the USB window, the print dialog over it, and the USB window
// again once the print dialog is closed.
TEST_F(UsbTest, ThePlatformsPrintDialogCancelledPrintsNothing) {
  Nr_Jezyka = 1;
  QStringList bufor;
  QObject::connect(O_USB->RichEditDruk, &QTextEdit::textChanged,
                   [&] { bufor << O_USB->RichEditDruk->toPlainText(); });
  QString dialogName;
  NaDialog([](QWidget* d) {
    // Pressed once this answer has returned, so that the print dialog opens
    // as a dialog of its own.
    QTimer::singleShot(0, static_cast<TO_USB*>(d)->Button_drukuj, &QPushButton::click);
  });
  NaDialog([&](QWidget* d) {
    // The name is copied now and compared at the end, when the dialog may no longer exist.
    dialogName = d->objectName();
    d->close();
  });
  NaDialog([](QWidget* d) { Nacisnij(d, QStringLiteral("ButtonZamknij")); });
  Okno().AkcjaOUsb->trigger();
  Poczekaj();
  EXPECT_TRUE(DialogiObsluzone());
  EXPECT_EQ(dialogName, QStringLiteral("DialogDrukuj"));
  EXPECT_TRUE(bufor.isEmpty());
  EXPECT_TRUE(O_USB->RichEditDruk->toPlainText().isEmpty());
}

TEST_F(UsbTest, PrintsTheTextOfTheLanguageAndEmptiesTheBuffer) {
  DrukujDoPdf(true);
  struct Przypadek {
    int jezyk;
    // A pointer to member, so the row names the memo and the text is read from O_USB at the time
    // of the comparison.
    QPlainTextEdit* TO_USB::*memo;
  };
  for (const Przypadek& c : {Przypadek{0, &TO_USB::MemoPolski}, Przypadek{1, &TO_USB::MemoAngielski},
                             Przypadek{2, &TO_USB::MemoNiemiecki}, Przypadek{4, &TO_USB::MemoAngielski}}) {
    Nr_Jezyka = c.jezyk;
    // Without this the file of the previous language would still be there, and its page would be
    // counted if the new print wrote nothing.
    QFile::remove(pdf_);
    QStringList bufor;
    auto conn = QObject::connect(O_USB->RichEditDruk, &QTextEdit::textChanged,
                                 [&] { bufor << O_USB->RichEditDruk->toPlainText(); });
    PokazUsb([&](TO_USB* w) { QTest::mouseClick(w->Button_drukuj, Qt::LeftButton); });
    // The lambda refers to `bufor`, which ends with this pass of the loop, and the next pass
    // connects its own.
    QObject::disconnect(conn);
    // Two changes are expected, the filling and the emptying. A third would mean that the buffer
    // was written again; fewer would make the indexing below invalid.
    ASSERT_EQ(bufor.size(), 2) << c.jezyk;
    EXPECT_EQ(bufor[0], (O_USB->*c.memo)->toPlainText()) << c.jezyk;
    EXPECT_EQ(bufor[1], QString()) << "the buffer is emptied after printing";
    EXPECT_EQ(StronyPdf(pdf_), 1) << c.jezyk;
  }
}

TEST_F(UsbTest, LongTextRunsOverSeveralPagesWithoutLoss) {
  QString text;
  // 400 short lines, the long line of 3000 letters and the last line make 402 paragraphs. The last
  // has no line break after it, which would add an empty one.
  for (int i = 1; i <= 400; ++i) text += QStringLiteral("Line %1 of the instructions.\n").arg(i);
  text += QString(3000, QLatin1Char('W')) + QLatin1Char('\n');  // one line far wider than the page
  text += QStringLiteral("The last line.");
  O_USB->RichEditDruk->setPlainText(text);

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf_);
  printer.setPageSize(QPageSize(QPageSize::A4));
  // Called directly, without window or dialog. It prints what is in RichEditDruk and returns the
  // number of pages, which must agree with the pages found in the file.
  const int pages = O_USB->Drukuj(&printer);
  EXPECT_GT(pages, 3);
  EXPECT_EQ(StronyPdf(pdf_), pages);

  // The same layout, inspected: every line lies wholly on one page and within its width.
  QTextDocument doc;
  const QSizeF page(printer.width(), printer.height());
  // Lays out with the same printer and page size as the print above, since line breaks depend on
  // the font measures of the device; otherwise the page counts could differ.
  TO_USB::UlozDoDruku(doc, text, &printer, page);
  EXPECT_EQ(doc.pageCount(), pages);
  // Breaking the lines must not add or drop characters.
  EXPECT_EQ(doc.toPlainText(), text);
  int lines = 0;
  bool wrapped = false;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    QTextLayout* layout = b.layout();
    // Lines are measured from the start of their own paragraph. Moved by this origin they are in
    // document coordinates, which run on from page to page, so dividing by the page height gives
    // the page number.
    const QPointF origin = layout->position();
    wrapped = wrapped || layout->lineCount() > 1;
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QRectF r = layout->lineAt(i).naturalTextRect().translated(origin);
      ++lines;
      const int first = int(r.top() / page.height());
      // The small amount taken off keeps a line that ends exactly at a page's edge on that page.
      // With a height of 1000, a line from 980 to 1000 gives 0 for both; without it the bottom
      // would give 1.
      const int last = int((r.bottom() - 0.01) / page.height());
      ASSERT_EQ(first, last) << "line " << lines << " straddles pages";
      ASSERT_LT(first, pages);
      // Half a unit of slack absorbs the rounding of fractional text widths.
      ASSERT_LE(r.right(), page.width() + 0.5) << "line " << lines << " wider than the page";
    }
  }
  EXPECT_TRUE(wrapped);
  // There are 402 paragraphs, so more lines than that means that the long one was broken into
  // several.
  EXPECT_GT(lines, 402);
}

// ---------------------------------------------------------------------------
// The update page

// A loopback HTTP server that answers each request with one fixed response
// and remembers the request lines.
class TSerwerTestowy : public QObject {
 public:
  // The answer is fixed for the server's lifetime; a test that needs two different answers creates
  // two servers.
  explicit TSerwerTestowy(QByteArray status, QByteArray body)
      : status_(std::move(status)), body_(std::move(body)) {
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        // A request may arrive in several pieces, so each connection collects its own on the heap.
        // The buffer has to outlive this lambda and is freed when the socket disconnects.
        auto* buf = new QByteArray;
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buf] {
          *buf += s->readAll();
          // The empty line ends the headers, and a GET has no body after it. Until it has come,
          // nothing is recorded or answered.
          if (!buf->contains("\r\n\r\n")) return;
          requests << QString::fromLatin1(buf->left(buf->indexOf("\r\n")));
          // The length is that of the UTF-8 bytes, not of the letters: "ą" counts as two. Counted
          // in letters, the page would be cut short at the client.
          s->write("HTTP/1.1 " + status_ + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                   QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
          // Closes after the pending data has been written, so the answer is not lost.
          s->disconnectFromHost();
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, [s, buf] {
          delete buf;
          // Deferred, because the socket is still emitting the signal that runs this lambda.
          s->deleteLater();
        });
      }
    });
    // Port 0 lets the system choose a free port, so several servers can run side by side; Adres
    // reads the chosen one.
    server_.listen(QHostAddress::LocalHost, 0);
  }
  QString Adres() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
  QStringList requests;

 private:
  QTcpServer server_;
  QByteArray status_;
  QByteArray body_;
};

class WersjaTest : public TOknoTest {};

TEST_F(WersjaTest, AddressAsksForTheLanguageOfTheInterface) {
  TSerwerTestowy server(
      "200 OK", QStringLiteral("<html><body><p>Masz aktualną wersję programu.</p></body></html>").toUtf8());
  ZapiszPreferencje(QStringLiteral("[Ves-Pro]\nupdate_server=%1\n").arg(server.Adres()));
  // Polish is the one language that asks for "pl". German, 2, asks for "en" like the rest.
  const struct {
    int jezyk;
    const char* lang;
  } cases[] = {{0, "pl"}, {1, "en"}, {2, "en"}, {3, "en"}, {4, "en"}, {5, "en"}};
  TWebView view;
  QSignalSpy done(&view, &TWebView::DocumentComplete);
  for (const auto& c : cases) {
    Nr_Jezyka = c.jezyk;
    const QString path =
        QStringLiteral("/update/chkupdate.php?ver_nmb=10&prog=PROVQ&lang=") + QLatin1String(c.lang);
    EXPECT_EQ(TForm_Panel_Edycji::AdresSprawdzeniaWersji(), server.Adres() + path);
    // Emptied so that the text of the previous pass, which is the same, cannot satisfy the check
    // below.
    view.clear();
    done.clear();
    view.Navigate(TForm_Panel_Edycji::AdresSprawdzeniaWersji());
    ASSERT_TRUE(done.wait(10000)) << c.jezyk;
    ASSERT_FALSE(server.requests.isEmpty());
    EXPECT_EQ(server.requests.last(), QStringLiteral("GET ") + path + QStringLiteral(" HTTP/1.1"));
    EXPECT_FALSE(view.ErrorShown());
    EXPECT_EQ(view.toPlainText().trimmed(), QStringLiteral("Masz aktualną wersję programu."));
  }
  // One request for each of the six languages: a navigation must not ask twice.
  EXPECT_EQ(server.requests.size(), 6);
}

TEST_F(WersjaTest, DefaultServerIsHttps) {
  // No server is written to the preferences here, so the built-in address is used. The address is
  // just inspected, not fetched.
  Nr_Jezyka = 1;
  EXPECT_TRUE(TForm_Panel_Edycji::AdresSprawdzeniaWersji().startsWith(QStringLiteral("https://")));
  EXPECT_TRUE(TForm_Panel_Edycji::AdresSprawdzeniaWersji().endsWith(
      QStringLiteral("/update/chkupdate.php?ver_nmb=10&prog=PROVQ&lang=en")));
}

TEST_F(WersjaTest, UnreachableOrFailingServerShowsAnErrorPage) {
  // The bodies are words the error page has no need for, so finding one in the view would show
  // that the server's own page got through.
  TSerwerTestowy notFound("404 Not Found", "<html><body>missing</body></html>");
  TSerwerTestowy broken("500 Internal Server Error", "<html><body>oops</body></html>");
  QString nobody;
  {
    // Its destructor at the end of the block gives the port up, while the address is kept for the
    // cases below.
    QTcpServer closed;  // a port that was free a moment ago and has nobody listening now
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    nobody = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
  }
  const struct {
    QString server;
    const char* reason;  // what the error page must say beside the address
  } cases[] = {{notFound.Adres(), "404"}, {broken.Adres(), "500"}, {nobody, ""}};
  for (int jezyk : {0, 1, 2}) {
    Nr_Jezyka = jezyk;
    for (const auto& c : cases) {
      TWebView view;
      // Gives the view something to replace, so that an error page merely added to the old content
      // would be noticed.
      view.setHtml(QStringLiteral("<p>previous page</p>"));
      QSignalSpy done(&view, &TWebView::DocumentComplete);
      // Asks for "en" in each language, so the error page's language can come from Nr_Jezyka and
      // not from the address.
      const QString address =
          c.server + QStringLiteral("/update/chkupdate.php?ver_nmb=10&prog=PROVQ&lang=en");
      view.Navigate(address);
      ASSERT_TRUE(done.wait(10000)) << c.server.toStdString();
      EXPECT_TRUE(view.ErrorShown());
      const QString page = view.toPlainText();
      EXPECT_TRUE(page.contains(address)) << page.toStdString();
      EXPECT_TRUE(page.contains(QLatin1String(c.reason))) << page.toStdString();
      // In the interface's language.
      for (int n : {kom::StronaNiedostepna, kom::NieUdaloSiePobracStrony, kom::Przyczyna})
        EXPECT_TRUE(page.contains(Komunikat(n, jezyk))) << n << ": " << page.toStdString();
      EXPECT_FALSE(page.contains(QStringLiteral("previous page")));
      EXPECT_FALSE(page.contains(QStringLiteral("missing")) || page.contains(QStringLiteral("oops")));
    }
  }
}

TEST_F(WersjaTest, BlankEmptiesAtOnceAndDropsAPageStillLoading) {
  TSerwerTestowy server("200 OK", "<html><body><p>update page</p></body></html>");
  TWebView view;
  QSignalSpy done(&view, &TWebView::DocumentComplete);
  view.Navigate(server.Adres() + QStringLiteral("/update/chkupdate.php?ver_nmb=10&prog=PROVQ&lang=pl"));
  ASSERT_TRUE(done.wait(10000));
  EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("update page")));

  done.clear();
  // The blank page needs no request. Its completion is signalled inside the call, hence the count
  // of 1 before any event loop has run.
  view.Navigate(QStringLiteral("about:blank"));
  EXPECT_EQ(done.size(), 1);  // at once, without waiting
  EXPECT_TRUE(view.toPlainText().isEmpty());
  EXPECT_EQ(view.Address(), QStringLiteral("about:blank"));

  // A page asked for and left for the blank page before it came never shows.
  TSerwerTestowy second("200 OK", "<html><body><p>second page</p></body></html>");
  // Counting starts afresh here: one signal for the blank page and one for the second page make
  // the 2 checked at the end. A signal from the dropped request would make it 3.
  done.clear();
  view.Navigate(server.Adres() + QStringLiteral("/update/chkupdate.php?ver_nmb=10&prog=PROVQ&lang=en"));
  EXPECT_TRUE(view.Loading());
  // Follows the request with no event loop in between, so the answer cannot have arrived yet and
  // the view must drop a load in progress.
  view.Navigate(QStringLiteral("about:blank"));
  EXPECT_FALSE(view.Loading());
  view.Navigate(second.Adres() + QStringLiteral("/x"));
  ASSERT_TRUE(done.wait(10000));
  // Room for a stray answer of the dropped request, which must not show: the
  // view dropped it, so nothing tells when it would have come.
  QTest::qWait(50);
  EXPECT_EQ(view.toPlainText().trimmed(), QStringLiteral("second page"));
  EXPECT_EQ(done.size(), 2);  // the blank page and the second page only
}

TEST_F(WersjaTest, MenuShowsTheUpdatePageWithTheMonitorStopped) {
  TSerwerTestowy server("200 OK", "<html><body><p>Vestino PRO 1.0 is up to date.</p></body></html>");
  ZapiszPreferencje(QStringLiteral("[Ves-Pro]\nupdate_server=%1\n").arg(server.Adres()));
  EXPECT_FALSE(Okno().AkcjaSprawdzWersje->isVisible()) << "the entry stays hidden";
  TWebView* view = Form_Wersji->WebBrowserWersja;
  ASSERT_NE(view, nullptr);
  // Connected before the window opens, because the page may be complete before the handler gets to
  // run.
  QSignalSpy done(view, &TWebView::DocumentComplete);

  // First run: the page loads; OK leaves a blank page behind.
  Nr_Jezyka = 0;
  // Started by hand so that the test can see the timer stop while the window is open and run again
  // after it.
  Okno().TimerCheck->start();
  bool seen = false;
  NaDialog([&](QWidget* d) {
    seen = true;
    EXPECT_EQ(d, static_cast<QWidget*>(Form_Wersji));
    EXPECT_EQ(d->windowTitle(), kTytulAplikacji);
    EXPECT_FALSE(Okno().TimerCheck->isActive()) << "the monitor runs while the page is shown";
    EXPECT_TRUE(Form_Wersji->GroupBoxWersja->isVisible());
    EXPECT_FALSE(Form_Wersji->GroupBoxHaslo->isVisible());
    // The update page has a dialog of its own, not the password's.
    EXPECT_NE(d, static_cast<QWidget*>(Form_Panel_Edycji));
    EXPECT_FALSE(Form_Panel_Edycji->isVisible());
    // wait reports just a new signal, so for a page that came before the handler it returns false
    // after the full ten seconds. The second condition accepts that case.
    EXPECT_TRUE(done.wait(10000) || !done.isEmpty());
    EXPECT_EQ(view->toPlainText().trimmed(), QStringLiteral("Vestino PRO 1.0 is up to date."));
    Nacisnij(d, QStringLiteral("Button_sprawdz_wersje"));
  });
  Okno().AkcjaSprawdzWersje->trigger();
  Poczekaj();
  EXPECT_TRUE(seen);
  EXPECT_FALSE(Form_Wersji->isVisible());
  EXPECT_TRUE(Okno().TimerCheck->isActive());
  EXPECT_EQ(view->Address(), QStringLiteral("about:blank"));
  EXPECT_TRUE(view->toPlainText().isEmpty());
  ASSERT_EQ(server.requests.size(), 1);
  EXPECT_TRUE(server.requests[0].contains(QStringLiteral("lang=pl")));

  // Second run, German interface: the close box leaves the page loaded.
  Nr_Jezyka = 2;
  // The first run left signals behind, among them the blank page's, which would satisfy the
  // isEmpty check before the new page had loaded.
  done.clear();
  seen = false;
  NaDialog([&](QWidget* d) {
    seen = true;
    EXPECT_EQ(d->windowTitle(), kTytulAplikacji);
    EXPECT_TRUE(done.wait(10000) || !done.isEmpty());
    // Closes without the button that blanks the view, so the page must still be there afterwards.
    d->close();
  });
  Okno().AkcjaSprawdzWersje->trigger();
  Poczekaj();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(Okno().TimerCheck->isActive());
  EXPECT_EQ(view->toPlainText().trimmed(), QStringLiteral("Vestino PRO 1.0 is up to date."));
  // The second request shows that the page is fetched anew at each opening, now with the address
  // for the German interface.
  ASSERT_EQ(server.requests.size(), 2);
  EXPECT_TRUE(server.requests[1].contains(QStringLiteral("lang=en")));
}

}  // namespace

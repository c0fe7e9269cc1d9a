// Printing the USB instructions: a print that fails is reported, a machine
// without a printer is offered a PDF file, the job carries the window's
// title, and the page keeps margins.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "dialogs/o_usb.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

class UsbDruk : public TOknoTest {
 protected:
  void SetUp() override {
    TOknoTest::SetUp();
    zapisanyDialog_ = TO_USB::DialogDrukowania;
    zapisanaDrukarka_ = TO_USB::JestDrukarka;
  }
  void TearDown() override {
    TO_USB::DialogDrukowania = zapisanyDialog_;
    TO_USB::JestDrukarka = zapisanaDrukarka_;
    TOknoTest::TearDown();
  }

  // Opens the instructions from the menu, presses Print, answers every dialog
  // that follows with `answer`, and closes the window with OK.
  void Drukuj(int jezyk, const std::function<void(QWidget*)>& answer = {}) {
    Nr_Jezyka = jezyk;
    NaDialog([](QWidget* d) {
      // Pressed once this answer has returned, so that a dialog the print
      // opens is answered by the next one; OK when the print is over.
      QTimer::singleShot(0, d, [d] { DrukujIZamknij(static_cast<TO_USB*>(d)); });
    });
    if (answer) NaDialog(answer);
    Okno().AkcjaOUsb->trigger();
    Poczekaj();
    EXPECT_TRUE(DialogiObsluzone());
    PorzucDialogi();
  }

  // Print, then OK once the print has ended (its dialog and its error box answered).
  static void DrukujIZamknij(TO_USB* w) {
    QObject::connect(
        w, &TO_USB::DrukZakonczony, w, [w] { Nacisnij(w, QStringLiteral("ButtonZamknij")); },
        Qt::SingleShotConnection);
    w->Button_drukuj->click();
  }

  std::function<void(QPrinter*, QWidget*, TO_USB::TWyborDrukarki)> zapisanyDialog_;
  std::function<bool()> zapisanaDrukarka_;
};

TEST_F(UsbDruk, APrintThatFailsIsReportedNamingWhereItWasGoing) {
  struct Przypadek {
    int jezyk;
    const char* tekst;
  };
  const QString nowhere = dir_.filePath(QStringLiteral("no-such-folder/instructions.pdf"));
  for (const Przypadek& c : {Przypadek{1, "Printing failed:"}, Przypadek{0, "Drukowanie nie powiodło się:"},
                             Przypadek{2, "Drucken fehlgeschlagen:"}}) {
    SCOPED_TRACE(c.jezyk);
    TO_USB::DialogDrukowania = [&](QPrinter* printer, QWidget*, const TO_USB::TWyborDrukarki& wybrano) {
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(nowhere);  // a file that cannot be made
      wybrano(true);
    };
    QString text, title;
    Drukuj(c.jezyk, [&](QWidget* d) {
      EXPECT_EQ(d->objectName(), QStringLiteral("BladDruku"));
      text = TekstDialogu(d);
      title = d->windowTitle();
      Nacisnij(d, QStringLiteral("OK"));
    });
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.tekst))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(nowhere))) << text.toStdString();
    EXPECT_EQ(title, Komunikat(kom::OUsb));
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_TRUE(O_USB->RichEditDruk->toPlainText().isEmpty()) << "the buffer is emptied all the same";
  }
}

TEST_F(UsbDruk, WithoutAPrinterTheDialogOffersAPdfFileNamedAfterTheWindow) {
  struct Przypadek {
    bool drukarka;
    bool pdf;
  };
  for (const Przypadek& c : {Przypadek{false, true}, Przypadek{true, false}}) {
    SCOPED_TRACE(c.drukarka);
    TO_USB::JestDrukarka = [&] { return c.drukarka; };
    QPrinter::OutputFormat format = QPrinter::NativeFormat;
    QString file, job;
    const QString pdf = dir_.filePath(QStringLiteral("wydruk.pdf"));
    TO_USB::DialogDrukowania = [&](QPrinter* printer, QWidget*, const TO_USB::TWyborDrukarki& wybrano) {
      format = printer->outputFormat();
      file = printer->outputFileName();
      job = printer->docName();
      // The user keeps the offered PDF, in a folder of the test.
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf);
      wybrano(true);
    };
    Drukuj(1);
    EXPECT_EQ(job, QStringLiteral("USB"));
    if (c.pdf) {
      EXPECT_EQ(format, QPrinter::PdfFormat);
      EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("USB.pdf"));
      EXPECT_TRUE(QFileInfo(file).isAbsolute());
    } else {
      EXPECT_TRUE(file.isEmpty()) << "a printer that is set up is offered as it is, no file chosen";
    }
    EXPECT_TRUE(QFile::exists(pdf));  // printed, and no error box came
    QFile::remove(pdf);
  }
}

// The platform's own print dialog on a machine without a printer offers
// printing to the PDF file (its only choice there): the option is on and the
// file is preset. Cancelled here, so nothing is printed.
TEST_F(UsbDruk, WithoutAPrinterThePlatformsDialogOffersThePdfFile) {
  TO_USB::JestDrukarka = [] { return false; };
  Nr_Jezyka = 1;
  bool oferujePlik = false;
  QString plik;
  NaDialog([](QWidget* d) { QTimer::singleShot(0, d, [d] { DrukujIZamknij(static_cast<TO_USB*>(d)); }); });
  NaDialog([&](QWidget* d) {
    if (auto* dialog = qobject_cast<QPrintDialog*>(d)) {
      oferujePlik = dialog->testOption(QAbstractPrintDialog::PrintToFile) &&
                    dialog->printer()->outputFormat() == QPrinter::PdfFormat;
      plik = dialog->printer()->outputFileName();
    }
    d->close();
  });
  Okno().AkcjaOUsb->trigger();
  Poczekaj();
  EXPECT_TRUE(DialogiObsluzone());
  EXPECT_TRUE(oferujePlik);
  EXPECT_EQ(QFileInfo(plik).fileName(), QStringLiteral("USB.pdf"));
}

TEST_F(UsbDruk, TheJobIsNamedAfterTheWindowAndTheMarginsAreAtLeastTenMillimetres) {
  struct Przypadek {
    int jezyk;
    QMarginsF printers;  // the printer's own margins in millimetres
    QMarginsF expected;
  };
  const Przypadek cases[] = {
      {0, {0, 0, 0, 0}, {10, 10, 10, 10}},
      {2, {4, 12, 25, 3}, {10, 12, 25, 10}},  // wider margins of the printer stay
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.jezyk);
    Nr_Jezyka = c.jezyk;
    O_USB->FormShow();
    O_USB->RichEditDruk->setPlainText(O_USB->TekstJezyka()->toPlainText());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir_.filePath(QStringLiteral("margins.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    printer.setPageMargins(c.printers, QPageLayout::Millimeter);
    ASSERT_GT(O_USB->Drukuj(&printer), 0);
    O_USB->RichEditDruk->clear();
    EXPECT_EQ(printer.docName(), Komunikat(kom::OUsb, c.jezyk));
    const QMarginsF m = printer.pageLayout().margins(QPageLayout::Millimeter);
    EXPECT_NEAR(m.left(), c.expected.left(), 0.01);
    EXPECT_NEAR(m.top(), c.expected.top(), 0.01);
    EXPECT_NEAR(m.right(), c.expected.right(), 0.01);
    EXPECT_NEAR(m.bottom(), c.expected.bottom(), 0.01);
    // The text is laid out inside them: the painted area is the page less the margins.
    const QRectF paper = printer.paperRect(QPrinter::Millimeter);
    const QRectF area = printer.pageRect(QPrinter::Millimeter);
    EXPECT_NEAR(area.left() - paper.left(), c.expected.left(), 0.5);
    EXPECT_NEAR(paper.right() - area.right(), c.expected.right(), 0.5);
    EXPECT_FALSE(printer.fullPage());
  }
}

}  // namespace

// The USB cable instructions window, with printing.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPaintDevice;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QTextDocument;
class QTextEdit;

class TO_USB : public QDialog {
  Q_OBJECT
 public:
  explicit TO_USB(QWidget* parent = nullptr);

  QLabel* LabelTytul = nullptr;
  QPlainTextEdit* MemoPolski = nullptr;     // Polish instructions
  QPlainTextEdit* MemoAngielski = nullptr;  // English instructions
  QPlainTextEdit* MemoNiemiecki = nullptr;  // German instructions
  QTextEdit* RichEditDruk = nullptr;        // print buffer, always hidden
  QPushButton* ButtonZamknij = nullptr;
  QPushButton* Button_drukuj = nullptr;

  // The instruction texts as the program ships them.
  static QString TekstPolski();
  static QString TekstAngielski();
  static QString TekstNiemiecki();

  // The text shown and printed in the current language: Polish, English or
  // German; the languages without instructions of their own get the English.
  QPlainTextEdit* TekstJezyka() const;

  void FormShow();
  // Print: the print dialog (set to a PDF file when no printer is set up),
  // then the text of the language; a print that fails is reported. Nothing
  // waits in a loop of its own: the dialog and the error box answer later,
  // and DrukZakonczony comes when the print has ended either way.
  void Button_drukujClick();
  // Prints RichEditDruk's text on `printer` (the part after the print dialog) as
  // a job named after the window's title (unless the job has a name), with
  // margins of at least kMinimalnyMargines; returns the number of pages
  // printed, 0 when the printer could not be used.
  int Drukuj(QPrinter* printer);
  // Widens the printer's page margins to at least kMinimalnyMargines.
  static void UstawMarginesy(QPrinter* printer);

  static constexpr qreal kMinimalnyMargines = 10.0;  // millimetres on each side

  // Lays `text` out in the print font over pages of `page` (device pixels of
  // `device`): lines wrap at the page width and a line never straddles two pages.
  static void UlozDoDruku(QTextDocument& doc, const QString& text, QPaintDevice* device, const QSizeF& page);

  // The print dialog step, shown over `parent` without waiting for it:
  // `wybrano` gets true (from the event loop) when the user chose to print
  // on `printer`, false when they cancelled. Replaceable, so that tests
  // choose a printer without a dialog on screen.
  using TWyborDrukarki = std::function<void(bool)>;
  static std::function<void(QPrinter*, QWidget*, TWyborDrukarki)> DialogDrukowania;
  // Whether a printer is set up; replaceable likewise. The default asks the system.
  static std::function<bool()> JestDrukarka;
  static bool DomyslnieJestDrukarka();

 signals:
  // A print asked for with Button_drukuj has ended: cancelled, printed, or
  // failed and its error box answered.
  void DrukZakonczony();

 private:
  void Wydrukuj(const std::shared_ptr<QPrinter>& printer);
  void PokazBladDruku(const QPrinter& printer);

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
};

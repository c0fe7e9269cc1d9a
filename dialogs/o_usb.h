// The USB cable instructions window, with printing.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QTextEdit;

class TO_USB : public QDialog {
  Q_OBJECT
 public:
  explicit TO_USB(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;  // Polish instructions
  QPlainTextEdit* Memo2 = nullptr;  // English instructions
  QPlainTextEdit* Memo3 = nullptr;  // German instructions
  QTextEdit* RichEdit1 = nullptr;   // print buffer, always hidden
  QPushButton* Button1 = nullptr;
  QPushButton* Button_drukuj = nullptr;

  void FormShow();
  void Button_drukujClick();
  // Prints RichEdit1's text on `printer` (the part after the print dialog).
  void Drukuj(QPrinter* printer);

 protected:
  void showEvent(QShowEvent* e) override;
};

// The edit-panel dialog: a stack of panels of which one is shown at a time.
// Panel 3 takes or changes the installer password, panel 5 shows the update
// page. A change asks for the new password twice; taking a password into use
// asks once. The window keeps one of these for the password and another for the
// update page. The dialog keeps no copy of the operation it serves: the
// window sets the password panel's captions for the mode (UstawTryb) and
// switches its controls off while the station is being asked.
#pragma once

#include <QDialog>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class TWebView;

class TForm_Panel_Edycji : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_Panel_Edycji(QWidget* parent = nullptr);

  int Tag = 0;  // the panel shown

  QGroupBox* GroupBoxHaslo = nullptr;
  QLabel* LabelHasloInstalatora = nullptr;
  QLineEdit* D1_Edit_Parametry_Haslo_Instalatora = nullptr;
  // The new password typed a second time: shown in change mode only.
  QLabel* Label_Powtorz_Haslo = nullptr;
  QLineEdit* D1_Edit_Powtorz_Haslo = nullptr;
  QPushButton* D1_Button_Zatwierdz_zmiane_Parametrow = nullptr;
  QPushButton* D1_Button_Anuluj_zmiane_Parametrow = nullptr;
  QGroupBox* GroupBoxWersja = nullptr;
  QPushButton* Button_sprawdz_wersje = nullptr;
  QGroupBox* GroupBoxPrzegladarka = nullptr;
  TWebView* WebBrowserWersja = nullptr;

  void FormShow();
  // The password panel's captions for its mode, set by the window before it
  // shows the dialog: `bezZapisu` only takes a password into use, otherwise
  // a new one is written into the station, and the panel grows a second
  // box for the new password typed again.
  void UstawTryb(bool bezZapisu);
  // True while the panel asks for a new password (its second box is shown).
  bool TrybZmiany() const;
  // Key filter of the password boxes: true when the key is dropped (only the
  // digits 0..9 and Backspace may be typed).
  bool D1_Edit_Parametry_Haslo_InstalatoraKeyPress(QKeyEvent* e);
  void D1_Button_Zatwierdz_zmiane_ParametrowClick();
  void Button_sprawdz_wersjeClick();

  // The address of the update page for the current language.
  static QString AdresSprawdzeniaWersji();

  // While the window has the confirmed password written to the station it
  // switches the password panel's controls off; meanwhile the dialog cannot
  // be closed (a view of those controls, not a state of its own).
  bool Czeka() const;
  // Closes the dialog after its confirm step (the window calls it when it has
  // done what the confirmation asked for).
  void Zakoncz();

  // The password box's text with leading zeros to four digits (entry mode).
  static QString UzupelnijZerami(const QString& text);
  // Why a new password typed as `nowe` and again as `powtorzone` is refused:
  // the number of the message that says so, or 0 when it may be written (both
  // the same, four digits each). Nothing is padded.
  static int PowodOdmowy(const QString& nowe, const QString& powtorzone);

 signals:
  // The confirm step of the password panel: the entered password, padded to
  // four digits in entry mode, as typed (twice alike) in change mode. The window takes it into use or writes
  // it to the station (and says so), then closes the dialog with Zakoncz(); with no one listening the dialog
  // closes at once.
  void Zatwierdzono(const QString& haslo);
  // A new password refused before anything is sent (PowodOdmowy): the
  // dialog stays open and the window tells the user message `komunikat`.
  void Odrzucono(int komunikat);

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 public:
  void reject() override;
};

// The edit-panel dialog: panel 3 (the installer password) and panel 5 (the
// update page), laid out in code; one of them is shown at a time.
#include "dialogs/panel_edycji.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "dialogs/input_rules.h"
#include "dialogs/ui_helpers.h"
#include "dialogs/web_view.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"

namespace {

// How far change mode moves the buttons down for the second password box.
constexpr int kWierszPowtorzenia = 28;
// Panel 3's height in entry mode.
constexpr int kWysokoscPanelu3 = 129;

}  // namespace

TForm_Panel_Edycji::TForm_Panel_Edycji(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form_Panel_Edycji"));
  // A fixed dialog border: a close box, no resizing, no minimise or maximise box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFont(Czcionka(11));
  setModal(true);

  // ---- panel 3: the installer password
  GroupBoxHaslo = Nazwany(new QGroupBox(this), "GroupBoxHaslo");
  GroupBoxHaslo->setGeometry(8, 4, 253, kWysokoscPanelu3);

  LabelHasloInstalatora = Nazwany(new QLabel(GroupBoxHaslo), "LabelHasloInstalatora");
  LabelHasloInstalatora->setGeometry(12, 45, 136, 16);
  LabelHasloInstalatora->setFont(Czcionka(13));
  {
    QPalette p = LabelHasloInstalatora->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    LabelHasloInstalatora->setPalette(p);
  }

  // The password box and, below it, the box for the new password typed again:
  // the same font, colours, length and key filter.
  auto poleHasla = [this](const char* nazwa, int y) {
    auto* pole = Nazwany(new QLineEdit(GroupBoxHaslo), nazwa);
    pole->setGeometry(183, y, 40, 21);
    pole->setFont(Czcionka(11));
    pole->setMaxLength(zasady::kCyfrKodu);
    pole->setEchoMode(QLineEdit::Password);
    // Text that arrives other than by typing (pasting, input methods) is held to digits too.
    pole->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), pole));
    QPalette p = pole->palette();
    p.setColor(QPalette::Base, kolory::Kremowy);
    p.setColor(QPalette::Text, Qt::black);
    pole->setPalette(p);
    pole->installEventFilter(this);
    return pole;
  };
  D1_Edit_Parametry_Haslo_Instalatora = poleHasla("D1_Edit_Parametry_Haslo_Instalatora", 43);
  D1_Edit_Parametry_Haslo_Instalatora->setText(preferences::DefaultPasswordNew());
  LabelHasloInstalatora->setBuddy(D1_Edit_Parametry_Haslo_Instalatora);

  Label_Powtorz_Haslo = Nazwany(new QLabel(GroupBoxHaslo), "Label_Powtorz_Haslo");
  Label_Powtorz_Haslo->setGeometry(12, 45 + kWierszPowtorzenia, 136, 16);
  Label_Powtorz_Haslo->setFont(LabelHasloInstalatora->font());
  Label_Powtorz_Haslo->setPalette(LabelHasloInstalatora->palette());
  D1_Edit_Powtorz_Haslo = poleHasla("D1_Edit_Powtorz_Haslo", 43 + kWierszPowtorzenia);
  Label_Powtorz_Haslo->setBuddy(D1_Edit_Powtorz_Haslo);
  Label_Powtorz_Haslo->hide();
  D1_Edit_Powtorz_Haslo->hide();

  D1_Button_Zatwierdz_zmiane_Parametrow =
      Nazwany(new QPushButton(GroupBoxHaslo), "D1_Button_Zatwierdz_zmiane_Parametrow");
  D1_Button_Zatwierdz_zmiane_Parametrow->setGeometry(8, 88, 146, 26);
  D1_Button_Zatwierdz_zmiane_Parametrow->setDefault(true);
  connect(D1_Button_Zatwierdz_zmiane_Parametrow, &QPushButton::clicked, this,
          [this] { D1_Button_Zatwierdz_zmiane_ParametrowClick(); });

  D1_Button_Anuluj_zmiane_Parametrow =
      Nazwany(new QPushButton(GroupBoxHaslo), "D1_Button_Anuluj_zmiane_Parametrow");
  D1_Button_Anuluj_zmiane_Parametrow->setGeometry(160, 88, 84, 26);
  // Enter on a focused button presses that button; elsewhere it presses the
  // confirm button, the dialog's default.
  D1_Button_Anuluj_zmiane_Parametrow->setAutoDefault(true);
  connect(D1_Button_Anuluj_zmiane_Parametrow, &QPushButton::clicked, this,
          [this] { done(QDialog::Rejected); });
  setTabOrder(D1_Edit_Parametry_Haslo_Instalatora, D1_Edit_Powtorz_Haslo);
  setTabOrder(D1_Edit_Powtorz_Haslo, D1_Button_Zatwierdz_zmiane_Parametrow);
  setTabOrder(D1_Button_Zatwierdz_zmiane_Parametrow, D1_Button_Anuluj_zmiane_Parametrow);

  // ---- panel 5: the update page
  GroupBoxWersja = Nazwany(new QGroupBox(this), "GroupBoxWersja");
  GroupBoxWersja->setGeometry(8, 4, 311, 219);
  GroupBoxWersja->hide();

  Button_sprawdz_wersje = Nazwany(new QPushButton(GroupBoxWersja), "Button_sprawdz_wersje");
  Button_sprawdz_wersje->setGeometry(106, 182, 100, 25);
  Button_sprawdz_wersje->setText(QStringLiteral("OK"));
  Button_sprawdz_wersje->setAutoDefault(true);
  connect(Button_sprawdz_wersje, &QPushButton::clicked, this, [this] { Button_sprawdz_wersjeClick(); });

  GroupBoxPrzegladarka = Nazwany(new QGroupBox(GroupBoxWersja), "GroupBoxPrzegladarka");
  GroupBoxPrzegladarka->setGeometry(16, 20, 278, 150);

  // Wider than its frame, which clips it.
  WebBrowserWersja = Nazwany(new TWebView(GroupBoxPrzegladarka), "WebBrowserWersja");
  WebBrowserWersja->setGeometry(0, 0, 300, 150);

  setFixedSize(GroupBoxHaslo->width() + 16, GroupBoxHaslo->height() + 12);
}

int TForm_Panel_Edycji::PowodOdmowy(const QString& nowe, const QString& powtorzone) {
  if (nowe != powtorzone) return kom::HasloPowtorzoneInne;
  if (nowe.size() != zasady::kCyfrKodu) return kom::HasloZaKrotkie;
  return 0;
}

QString TForm_Panel_Edycji::UzupelnijZerami(const QString& text) {
  if (text.size() >= 4) return text;
  return QString(4 - text.size(), QLatin1Char('0')) + text;
}

void TForm_Panel_Edycji::FormShow() {
  if (Tag == 3) {
    GroupBoxWersja->hide();
    GroupBoxHaslo->show();
    // The box keeps its text between showings; it is shown wholly selected,
    // so typing replaces it.
    D1_Edit_Parametry_Haslo_Instalatora->setFocus();
    D1_Edit_Parametry_Haslo_Instalatora->selectAll();
    // The repetition is typed anew at every showing.
    D1_Edit_Powtorz_Haslo->clear();
    D1_Button_Anuluj_zmiane_Parametrow->setText(Komunikat(kom::Anuluj));
  } else if (Tag == 5) {
    GroupBoxHaslo->hide();
    GroupBoxWersja->show();
    WebBrowserWersja->Navigate(AdresSprawdzeniaWersji());
  }
}

void TForm_Panel_Edycji::UstawTryb(bool bezZapisu) {
  if (bezZapisu) {
    setWindowTitle(Komunikat(kom::HasloInstalatora));
    LabelHasloInstalatora->setText(Komunikat(kom::HasloInstalatora));
    D1_Button_Zatwierdz_zmiane_Parametrow->setText(Komunikat(kom::Ok));
  } else {
    setWindowTitle(Komunikat(kom::ZmianaHasla));
    LabelHasloInstalatora->setText(Komunikat(kom::NoweHasloInstalatora));
    D1_Button_Zatwierdz_zmiane_Parametrow->setText(Komunikat(kom::ZapiszDoPanelu));
  }
  Label_Powtorz_Haslo->setText(Komunikat(kom::PowtorzNoweHaslo));
  D1_Edit_Parametry_Haslo_Instalatora->setAccessibleName(LabelHasloInstalatora->text());
  D1_Edit_Powtorz_Haslo->setAccessibleName(Label_Powtorz_Haslo->text());
  Label_Powtorz_Haslo->setHidden(bezZapisu);
  D1_Edit_Powtorz_Haslo->setHidden(bezZapisu);

  // Change mode: the second row between the first and the buttons.
  const int dodatek = bezZapisu ? 0 : kWierszPowtorzenia;
  GroupBoxHaslo->resize(GroupBoxHaslo->width(), kWysokoscPanelu3 + dodatek);
  D1_Button_Zatwierdz_zmiane_Parametrow->move(D1_Button_Zatwierdz_zmiane_Parametrow->x(), 88 + dodatek);
  D1_Button_Anuluj_zmiane_Parametrow->move(D1_Button_Anuluj_zmiane_Parametrow->x(), 88 + dodatek);
  if (Tag == 3) setFixedSize(GroupBoxHaslo->width() + 16, GroupBoxHaslo->height() + 12);

  // A caption longer than its place (German) grows up to the password box.
  const int najdalej = D1_Edit_Parametry_Haslo_Instalatora->x() - 4 - LabelHasloInstalatora->x();
  for (QLabel* l : {LabelHasloInstalatora, Label_Powtorz_Haslo})
    l->resize(std::clamp(l->sizeHint().width(), 136, najdalej), l->height());
}

bool TForm_Panel_Edycji::TrybZmiany() const { return !D1_Edit_Powtorz_Haslo->isHidden(); }

bool TForm_Panel_Edycji::D1_Edit_Parametry_Haslo_InstalatoraKeyPress(QKeyEvent* e) {
  if (e->key() == Qt::Key_Backspace) return false;
  // Keys that type nothing (moving, Delete, Enter, Escape, Tab) and shortcuts
  // (Ctrl+V pastes through the box's digit check) are not typed characters.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape ||
      e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
    return false;
  if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const QString t = e->text();
  if (t.isEmpty()) return false;
  for (QChar c : t) {
    if (!zasady::ZnakWpisywany(c)) return true;
  }
  return false;
}

void TForm_Panel_Edycji::D1_Button_Zatwierdz_zmiane_ParametrowClick() {
  if (Czeka()) return;  // the previous confirmation is still with the station
  QString P;
  if (TrybZmiany()) {
    // A new password is written only as typed, twice alike, four digits:
    // a typo or a short entry is never sent to become the station's password.
    P = D1_Edit_Parametry_Haslo_Instalatora->text();
    if (const int powod = PowodOdmowy(P, D1_Edit_Powtorz_Haslo->text())) {
      if (powod == kom::HasloPowtorzoneInne) D1_Edit_Powtorz_Haslo->clear();
      D1_Edit_Parametry_Haslo_Instalatora->setFocus();
      D1_Edit_Parametry_Haslo_Instalatora->selectAll();
      emit Odrzucono(powod);
      return;
    }
  } else {
    P = UzupelnijZerami(D1_Edit_Parametry_Haslo_Instalatora->text());
    D1_Edit_Parametry_Haslo_Instalatora->setText(P);
  }
  // The window does the rest while this dialog is still open behind any box
  // it shows, and closes the dialog when it is done.
  if (isSignalConnected(QMetaMethod::fromSignal(&TForm_Panel_Edycji::Zatwierdzono)))
    emit Zatwierdzono(P);
  else
    Zakoncz();
}

bool TForm_Panel_Edycji::Czeka() const { return !GroupBoxHaslo->isEnabled(); }

void TForm_Panel_Edycji::Zakoncz() {
  if (isVisible()) done(QDialog::Accepted);
}

void TForm_Panel_Edycji::reject() {
  if (Czeka()) return;  // the station is being asked: the outcome comes first
  QDialog::reject();
}

void TForm_Panel_Edycji::closeEvent(QCloseEvent* e) {
  if (Czeka()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void TForm_Panel_Edycji::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TForm_Panel_Edycji::keyPressEvent(QKeyEvent* e) {
  // Escape closes nothing here; only the close box cancels.
  if (e->key() == Qt::Key_Escape && !(e->modifiers() & ~Qt::KeypadModifier)) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

bool TForm_Panel_Edycji::eventFilter(QObject* watched, QEvent* e) {
  if ((watched == D1_Edit_Parametry_Haslo_Instalatora || watched == D1_Edit_Powtorz_Haslo) &&
      e->type() == QEvent::KeyPress)
    return D1_Edit_Parametry_Haslo_InstalatoraKeyPress(static_cast<QKeyEvent*>(e));
  return QDialog::eventFilter(watched, e);
}

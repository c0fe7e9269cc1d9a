// The main window's message box, with the catalogue's button captions, and
// the platform's plain box with one OK button, which the error box, the
// plain notices and the password's confirmation use.
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>

#include "app/main_window.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"

namespace {

// A message dialog whose close box is told apart from its buttons.
class TMessageDialog : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  bool zamknietyKrzyzykiem = false;

 protected:
  void closeEvent(QCloseEvent* e) override {
    zamknietyKrzyzykiem = true;
    e->accept();
    QDialog::done(OdpowiedzAnuluj);
  }
};

// Lays a dialog's buttons out left to right as Yes, No, OK, Cancel, whatever
// order the desktop would choose.
class TUkladPrzyciskow : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_DialogButtonLayout) return QDialogButtonBox::WinLayout;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

QStyle* UkladPrzyciskow() {
  static QPointer<TUkladPrzyciskow> style;
  if (!style) {
    style = new TUkladPrzyciskow;
    style->setParent(qApp);
  }
  return style;
}

}  // namespace

int TMain::MessageBox(const QString& messText, const QString& messCaption, int messButtons,
                      TMsgDlgType messtype) {
  const QString caption = messCaption.isEmpty() ? kTytulAplikacji : messCaption;
  if (messButtons != PrzyciskiOk && messButtons != PrzyciskiTakNieAnuluj && messButtons != PrzyciskiTakNie) {
    PokazProstyKomunikat(this, QStringLiteral("Unknown MessageBox!"), QMessageBox::NoIcon,
                         QStringLiteral("UnknownMessageBox"));
    messButtons = PrzyciskiOk;  // the dialog that follows offers OK only
  }

  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (messtype) {
    case mtWarning: icon = QMessageBox::Warning; break;
    case mtError: icon = QMessageBox::Critical; break;
    case mtInformation: icon = QMessageBox::Information; break;
    case mtConfirmation: icon = QMessageBox::Question; break;
    case mtCustom: icon = QMessageBox::NoIcon; break;
  }
  TMessageDialog dlg(icon, caption, messText, QMessageBox::NoButton, this);
  dlg.setObjectName(QStringLiteral("MessageBox"));
  dlg.setTextFormat(Qt::PlainText);
  if (auto* box = dlg.findChild<QDialogButtonBox*>()) box->setStyle(UkladPrzyciskow());

  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  if (messButtons == PrzyciskiOk) {
    ok = dlg.addButton(Komunikat(kom::PrzyciskOk), QMessageBox::AcceptRole);
    dlg.setDefaultButton(ok);
    dlg.setEscapeButton(ok);
  } else {
    yes = dlg.addButton(Komunikat(kom::PrzyciskTak), QMessageBox::YesRole);
    no = dlg.addButton(Komunikat(kom::PrzyciskNie), QMessageBox::NoRole);
    dlg.setDefaultButton(yes);
    if (messButtons == PrzyciskiTakNieAnuluj) {
      cancel = dlg.addButton(Komunikat(kom::PrzyciskAnuluj), QMessageBox::RejectRole);
      dlg.setEscapeButton(cancel);
    } else {
      dlg.setEscapeButton(no);
    }
  }
  for (QPushButton* b : {yes, no, ok, cancel}) {
    if (b) b->setObjectName(b == yes ? "Yes" : b == no ? "No" : b == ok ? "OK" : "Cancel");
  }

  dlg.exec();
  if (dlg.zamknietyKrzyzykiem) return OdpowiedzAnuluj;
  QAbstractButton* clicked = dlg.clickedButton();
  if (clicked && clicked == ok) return OdpowiedzOk;
  if (clicked && clicked == yes) return OdpowiedzTak;
  if (clicked && clicked == no) return OdpowiedzNie;
  return OdpowiedzAnuluj;
}

void TMain::PokazProstyKomunikat(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                                 const QString& nazwa) {
  QMessageBox box(icon, kTytulAplikacji, text, QMessageBox::Ok, parent);
  box.setObjectName(nazwa);
  box.setTextFormat(Qt::PlainText);
  if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setObjectName(QStringLiteral("OK"));
  box.exec();
}

void TMain::PokazBlad(const QString& text) {
  PokazProstyKomunikat(isVisible() ? this : nullptr, text, QMessageBox::Critical, QStringLiteral("ErrorBox"));
}

// The main window's message box, with the catalogue's button captions, and
// the platform's plain box with one OK button, which the error box, the
// plain notices and the password's confirmation use. Every box is shown
// without an event loop of its own: the answer comes back from the main
// loop to the function the caller gave.
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QTextDocument>
#include <algorithm>
#include <memory>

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

namespace {

// The window's message box, built: its buttons by role, and the answer they give.
struct TBudowaOkna {
  TMessageDialog* dlg = nullptr;
  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;

  int Odpowiedz() const {
    if (dlg->zamknietyKrzyzykiem) return OdpowiedzAnuluj;
    QAbstractButton* clicked = dlg->clickedButton();
    if (clicked && clicked == ok) return OdpowiedzOk;
    if (clicked && clicked == yes) return OdpowiedzTak;
    if (clicked && clicked == no) return OdpowiedzNie;
    return OdpowiedzAnuluj;
  }
};

TBudowaOkna ZbudujPudelko(QWidget* parent, const QString& messText, const QString& messCaption,
                          int messButtons, TMsgDlgType messtype) {
  const QString caption = messCaption.isEmpty() ? kTytulAplikacji : messCaption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (messtype) {
    case mtWarning: icon = QMessageBox::Warning; break;
    case mtError: icon = QMessageBox::Critical; break;
    case mtInformation: icon = QMessageBox::Information; break;
    case mtConfirmation: icon = QMessageBox::Question; break;
    case mtCustom: icon = QMessageBox::NoIcon; break;
  }
  TBudowaOkna b;
  b.dlg = new TMessageDialog(icon, caption, messText, QMessageBox::NoButton, parent);
  TMessageDialog& dlg = *b.dlg;
  dlg.setObjectName(QStringLiteral("MessageBox"));
  dlg.setTextFormat(Qt::PlainText);
  if (auto* box = dlg.findChild<QDialogButtonBox*>()) box->setStyle(UkladPrzyciskow());
  if (messButtons == PrzyciskiOk) {
    b.ok = dlg.addButton(Komunikat(kom::PrzyciskOk), QMessageBox::AcceptRole);
    dlg.setDefaultButton(b.ok);
    dlg.setEscapeButton(b.ok);
  } else {
    b.yes = dlg.addButton(Komunikat(kom::PrzyciskTak), QMessageBox::YesRole);
    b.no = dlg.addButton(Komunikat(kom::PrzyciskNie), QMessageBox::NoRole);
    dlg.setDefaultButton(b.yes);
    if (messButtons == PrzyciskiTakNieAnuluj) {
      b.cancel = dlg.addButton(Komunikat(kom::PrzyciskAnuluj), QMessageBox::RejectRole);
      dlg.setEscapeButton(b.cancel);
    } else {
      dlg.setEscapeButton(b.no);
    }
  }
  for (QPushButton* x : {b.yes, b.no, b.ok, b.cancel}) {
    if (x) x->setObjectName(x == b.yes ? "Yes" : x == b.no ? "No" : x == b.ok ? "OK" : "Cancel");
  }
  return b;
}

// Puts `lista` into the box in a read-only scrolling area between its text and
// its buttons, one entry a line, with `opis` as what a screen reader names it.
void DodajListe(QMessageBox& dlg, const QString& opis, const QStringList& lista) {
  auto* grid = qobject_cast<QGridLayout*>(dlg.layout());
  auto* przyciski = dlg.findChild<QDialogButtonBox*>();
  if (!grid || !przyciski) return;
  auto* pole = new QPlainTextEdit(&dlg);
  pole->setObjectName(QStringLiteral("Lista"));
  pole->setReadOnly(true);
  pole->setLineWrapMode(QPlainTextEdit::NoWrap);
  pole->setPlainText(lista.join(QLatin1Char('\n')));
  pole->setAccessibleName(opis);
  // As wide as its longest line (within reason) and as high as its lines, up
  // to ten; a longer list scrolls.
  const QFontMetrics miary = pole->fontMetrics();
  int szerokosc = 0;
  for (const QString& l : lista) szerokosc = std::max(szerokosc, miary.horizontalAdvance(l));
  const int zapas = 2 * pole->frameWidth() + 4 * static_cast<int>(pole->document()->documentMargin());
  const int linie = std::min<int>(static_cast<int>(lista.size()), 10);
  pole->setMinimumWidth(std::clamp(szerokosc + zapas + miary.averageCharWidth(),
                                   40 * miary.averageCharWidth(), 100 * miary.averageCharWidth()));
  pole->setFixedHeight(linie * miary.lineSpacing() + zapas + miary.lineSpacing() / 2);
  // The buttons move below the list.
  grid->removeWidget(przyciski);
  const int wiersz = grid->rowCount();
  grid->addWidget(pole, wiersz, 0, 1, grid->columnCount());
  grid->addWidget(przyciski, wiersz + 1, 0, 1, grid->columnCount());
}

// `dalej`, with the user's question `pytanie` (when there is one) released
// just before it runs: what operations bring meanwhile waits for the answer,
// not for what the answer leads to.
template <typename P, typename... A>
std::function<void(A...)> PoZwolnieniu(std::shared_ptr<P> pytanie, std::function<void(A...)> dalej) {
  return [pytanie = std::move(pytanie), dalej = std::move(dalej)](A... a) {
    if (pytanie) pytanie->Zwolnij();
    if (dalej) dalej(a...);
  };
}

}  // namespace

void TMain::MessageBox(const QString& messText, const QString& messCaption, int messButtons,
                       TMsgDlgType messtype, std::function<void(int)> poOdpowiedzi) {
  if (messButtons != PrzyciskiOk && messButtons != PrzyciskiTakNieAnuluj && messButtons != PrzyciskiTakNie) {
    // The notice first; the box that follows offers OK only.
    PokazProstyKomunikat(this, QStringLiteral("Unknown MessageBox!"), QMessageBox::NoIcon,
                         QStringLiteral("UnknownMessageBox"),
                         [this, messText, messCaption, messtype, poOdpowiedzi = std::move(poOdpowiedzi)] {
                           MessageBox(messText, messCaption, PrzyciskiOk, messtype, poOdpowiedzi);
                         });
    return;
  }
  // The user's own question: what an operation brings meanwhile waits for the answer.
  PokazWynik(messText, messCaption, messButtons, messtype,
             PoZwolnieniu(std::make_shared<TPytanie>(*this), std::move(poOdpowiedzi)));
}

void TMain::PokazWynik(const QString& messText, const QString& messCaption, int messButtons,
                       TMsgDlgType messtype, std::function<void(int)> poOdpowiedzi) {
  PokazWynikZLista(messText, messCaption, messButtons, messtype, QString(), {}, std::move(poOdpowiedzi));
}

void TMain::PokazWynikZLista(const QString& messText, const QString& messCaption, int messButtons,
                             TMsgDlgType messtype, const QString& opisListy, const QStringList& lista,
                             std::function<void(int)> poOdpowiedzi) {
  if (messButtons != PrzyciskiOk && messButtons != PrzyciskiTakNieAnuluj && messButtons != PrzyciskiTakNie)
    messButtons = PrzyciskiOk;
  const TBudowaOkna b = ZbudujPudelko(this, messText, messCaption, messButtons, messtype);
  if (!lista.isEmpty()) DodajListe(*b.dlg, opisListy, lista);
  b.dlg->setAttribute(Qt::WA_DeleteOnClose);
  // The answer is taken once the box has closed, from the event loop; it
  // lives no longer than the window.
  connect(b.dlg, &QDialog::finished, this, [this, b, poOdpowiedzi = std::move(poOdpowiedzi)] {
    const int odpowiedz = b.Odpowiedz();
    QMetaObject::invokeMethod(
        this, [poOdpowiedzi, odpowiedz] { poOdpowiedzi(odpowiedz); }, Qt::QueuedConnection);
  });
  b.dlg->open();
}

void TMain::PokazProstyKomunikat(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                                 const QString& nazwa, std::function<void()> potem) {
  std::shared_ptr<TPytanie> pytanie;
  if (Main) pytanie = std::make_shared<TPytanie>(*Main);
  PokazProstyWynik(parent, text, PoZwolnieniu(std::move(pytanie), std::move(potem)), icon, nazwa);
}

void TMain::PokazProstyWynik(QWidget* parent, const QString& text, std::function<void()> poOk,
                             QMessageBox::Icon icon, const QString& nazwa) {
  auto* box = new QMessageBox(icon, kTytulAplikacji, text, QMessageBox::Ok, parent);
  box->setObjectName(nazwa);
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->setObjectName(QStringLiteral("OK"));
  // What follows the answer lives no longer than the window (or the dialog)
  // the box stands over.
  QObject* kontekst = parent ? static_cast<QObject*>(parent) : static_cast<QObject*>(Main);
  if (!kontekst) kontekst = box;
  QObject::connect(box, &QDialog::finished, kontekst, [kontekst, poOk = std::move(poOk)] {
    if (poOk) QMetaObject::invokeMethod(kontekst, poOk, Qt::QueuedConnection);
  });
  box->open();
}

void TMain::PokazBlad(const QString& text, std::function<void()> potem) {
  PokazProstyKomunikat(isVisible() ? this : nullptr, text, QMessageBox::Critical, QStringLiteral("ErrorBox"),
                       std::move(potem));
}

void TMain::OtworzDialog(QDialog* dialog, bool pytanieUzytkownika, std::function<void(int)> poZamknieciu) {
  std::shared_ptr<TPytanie> pytanie;
  if (pytanieUzytkownika) pytanie = std::make_shared<TPytanie>(*this);
  // The dialog lives on between showings: this showing's end is taken once.
  connect(
      dialog, &QDialog::finished, this,
      [this, dalej = PoZwolnieniu(std::move(pytanie), std::move(poZamknieciu))](int wynik) {
        QMetaObject::invokeMethod(
            this, [dalej, wynik] { dalej(wynik); }, Qt::QueuedConnection);
      },
      Qt::SingleShotConnection);
  dialog->open();
}

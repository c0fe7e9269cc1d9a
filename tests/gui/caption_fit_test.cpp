// Every caption fits the control that shows it, in every language: the text
// is measured with the control's own font and style and compared with the
// control's fixed geometry, so a translation that would be cut is caught
// here rather than on a screenshot.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>

#include "app/radio_group.h"
#include "dialogs/panel_edycji.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

int Szerokosc(const QWidget* w, const QString& t) { return QFontMetrics(w->font()).horizontalAdvance(t); }

// The width `w` leaves for its caption's text, by the rules of its style: the
// part of a button inside its frame, the part of a check box or radio button
// beside its indicator, the part of a group box's top edge between the
// title's margins, the inside of an edit box or a label.
int Miejsce(const QWidget* w) {
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    QStyle::SubElement e = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b)) e = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(b)) e = QStyle::SE_RadioButtonContents;
    if (auto* p = qobject_cast<const QPushButton*>(b); p && p->autoDefault())
      opt.features |= QStyleOptionButton::AutoDefaultButton;
    return b->style()->subElementRect(e, &opt, b).width();
  }
  if (auto* g = qobject_cast<const QGroupBox*>(w)) {
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    opt.textAlignment = g->alignment();
    const QRect r = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    return g->width() - r.left();
  }
  if (auto* e = qobject_cast<const QLineEdit*>(w)) {
    const QMargins m = e->textMargins();
    return e->contentsRect().width() - m.left() - m.right() - 2 * 2;  // the edit box's own inner margins
  }
  if (auto* l = qobject_cast<const QLabel*>(w)) {
    return l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
  }
  ADD_FAILURE() << "no rule for " << w->metaObject()->className();
  return 0;
}

struct Podpis {
  const QWidget* kontrolka;
  QString tekst;
};

// Every caption of the main window that the language sets, with the texts the
// monitor writes into the status controls.
std::vector<Podpis> PodpisyOkna(int jezyk) {
  std::vector<Podpis> p;
  auto dodaj = [&p](const QWidget* w, const QString& t) { p.push_back({w, t}); };
  for (auto* g : Okno().StronaUstawien->findChildren<QGroupBox*>()) dodaj(g, g->title());
  for (auto* b : Okno().StronaUstawien->findChildren<QAbstractButton*>()) dodaj(b, b->text());
  for (QLabel* l : {Okno().LabelOtwieranie, Okno().LabelOpoznienie, Okno().Label_haslo}) dodaj(l, l->text());
  for (QLabel* l : Okno().LabelKodu) dodaj(l, l->text());
  for (int n : {31, 33, 34}) dodaj(Okno().Pokaz_poloczenie, Komunikat(n, jezyk));
  const QString wersja =
      QStringLiteral("(") + Komunikat(kom::Wersja, jezyk) + QStringLiteral(" 1.1.3, rev.12)");
  for (const QString& t : {Komunikat(kom::BrakPolaczenia, jezyk), Komunikat(kom::ToNieJestPanel, jezyk),
                           wersja, Komunikat(kom::PolaczonoZPanelem, jezyk) + wersja})
    dodaj(Okno().LabelPolacz, t);
  return p;
}

void SprawdzPodpisy(const std::vector<Podpis>& podpisy, int jezyk) {
  for (const Podpis& p : podpisy) {
    EXPECT_LE(Szerokosc(p.kontrolka, p.tekst), Miejsce(p.kontrolka))
        << p.kontrolka->objectName().toStdString() << " in language " << jezyk << ": \""
        << p.tekst.toStdString() << "\" is cut";
  }
}

const int kJezyki[] = {0, 1, 2, 3, 4, 5};

}  // namespace

using TMieszczenie = TOknoTest;

TEST_F(TMieszczenie, EveryCaptionOfTheMainWindowFitsItsControl) {
  for (int jezyk : kJezyki) {
    Okno().JezykN[static_cast<size_t>(jezyk)]->trigger();
    const std::vector<Podpis> podpisy = PodpisyOkna(jezyk);
    ASSERT_GT(podpisy.size(), 75u);
    SprawdzPodpisy(podpisy, jezyk);
  }
}

// The progress label wraps its text over its two lines.
TEST_F(TMieszczenie, ProgressTextsFitTheProgressLabel) {
  const QLabel* l = Okno().LabelProgres;
  ASSERT_TRUE(l->wordWrap());
  for (int jezyk : kJezyki) {
    for (int n : {59, 188, 189, 196, 197}) {
      const QString t = Komunikat(n, jezyk);
      const QRect r =
          QFontMetrics(l->font()).boundingRect(l->contentsRect(), Qt::TextWordWrap | l->alignment(), t);
      EXPECT_LE(r.height(), l->contentsRect().height()) << n << "/" << jezyk << ": " << t.toStdString();
      EXPECT_LE(r.width(), l->contentsRect().width()) << n << "/" << jezyk << ": " << t.toStdString();
    }
  }
}

// The password dialog in both of its modes.
TEST_F(TMieszczenie, PasswordDialogCaptionsFit) {
  TForm_Panel_Edycji* d = Form_Panel_Edycji;
  for (int jezyk : kJezyki) {
    Nr_Jezyka = jezyk;
    for (bool tylkoHaslo : {true, false}) {
      d->Tag = 3;
      d->FormShow();
      d->UstawTryb(tylkoHaslo);
      SprawdzPodpisy(
          {{d->LabelHasloInstalatora, d->LabelHasloInstalatora->text()},
           {d->D1_Button_Zatwierdz_zmiane_Parametrow, d->D1_Button_Zatwierdz_zmiane_Parametrow->text()},
           {d->D1_Button_Anuluj_zmiane_Parametrow, d->D1_Button_Anuluj_zmiane_Parametrow->text()},
           {d->Label_Powtorz_Haslo, d->Label_Powtorz_Haslo->text()}},
          jezyk);
      // The captions grown for a long text still end before the password boxes.
      EXPECT_LE(d->LabelHasloInstalatora->geometry().right(), d->D1_Edit_Parametry_Haslo_Instalatora->x());
      EXPECT_LE(d->Label_Powtorz_Haslo->geometry().right(), d->D1_Edit_Powtorz_Haslo->x());
      // Every control of the panel lies within it, and the panel within the dialog.
      for (const QWidget* w : d->GroupBoxHaslo->findChildren<QWidget*>()) {
        if (w->isHidden()) continue;
        EXPECT_TRUE(QRect(QPoint(0, 0), d->GroupBoxHaslo->size()).contains(w->geometry()))
            << w->objectName().toStdString() << " in language " << jezyk;
      }
      EXPECT_TRUE(QRect(QPoint(0, 0), d->size()).contains(d->GroupBoxHaslo->geometry())) << jezyk;
      EXPECT_EQ(d->Label_Powtorz_Haslo->isHidden(), tylkoHaslo);
    }
  }
}

// The measure leaves a button's frame and a radio button's indicator out of
// the room for the text, and tells a title too long for its group box.
TEST_F(TMieszczenie, TheMeasureTellsACutCaption) {
  Okno().JezykN[2]->trigger();
  const QPushButton* b = Okno().Button_zmien_haslo;
  EXPECT_LE(Szerokosc(b, Komunikat(kom::ZmianaHasla, 2)), Miejsce(b));
  EXPECT_GT(Miejsce(b), 0);
  EXPECT_LT(Miejsce(b), b->width());
  const QGroupBox* g = Okno().GroupBox_Ustawienia[3];
  EXPECT_LE(Szerokosc(g, g->title()), Miejsce(g));
  EXPECT_GT(Szerokosc(g, QString(40, QLatin1Char('W'))), Miejsce(g));
  const QRadioButton* r = Okno().RadioGroup_Wyjscie_EZ_TR->Item(0);
  EXPECT_LT(Miejsce(r), r->width() - r->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth));
}

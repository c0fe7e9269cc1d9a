// The About window: a white panel inside a thin highlight-coloured border, the
// maker's identity picture in the current language, and three links handed to
// the desktop (web page, office mail, service mail).
#include "dialogs/about.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QUrlQuery>
#include <map>

#include "ini/preferences.h"

static void ZaladujObrazy() { Q_INIT_RESOURCE(about); }

const QString TAbout::kTematPoczty = QStringLiteral("Dot. programu Vestino PRO VQ");

std::function<bool(const QUrl&)> TAbout::OtworzLink = [](const QUrl& url) {
  return QDesktopServices::openUrl(url);
};

namespace {

constexpr int kRamka = 2;  // the highlight-coloured border around the panel

// The link labels' designed widths.
const std::map<QString, int> kSzerokoscEtykiety = {
    {QStringLiteral("Label6"), 125}, {QStringLiteral("Label3"), 139}, {QStringLiteral("Label7"), 149}};

QLabel* Obraz(QWidget* parent, const char* name, const char* resource, int width) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  // Decoded when the window is first brought up, not at program start.
  l->setProperty("obraz", QString::fromLatin1(resource));
  l->setGeometry(2, 2, width, 313);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

QLabel* Link(QWidget* parent, const char* name, int x, int y, int width) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  // The links are set in PT Sans; Liberation Sans stands in where it is missing.
  QFont f(QStringLiteral("PT Sans"));
  f.setFamilies({QStringLiteral("PT Sans"), QStringLiteral("Liberation Sans")});
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(16);
  f.setBold(true);
  f.setUnderline(true);
  l->setFont(f);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, QColor(0, 0, 255));
  l->setPalette(p);
  l->setCursor(Qt::PointingHandCursor);
  l->setTextFormat(Qt::PlainText);
  l->setGeometry(x, y, width, 19);
  return l;
}

// The text a link label shows: the address without its scheme.
QString Napis(const QUrl& url) {
  if (url.scheme() == QLatin1String("mailto")) return url.path();
  QString s = url.toDisplayString(QUrl::RemoveScheme | QUrl::StripTrailingSlash);
  if (s.startsWith(QLatin1String("//"))) s.remove(0, 2);
  return s;
}

QUrl LinkPoczty(const QString& address) {
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(address);
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("subject"), TAbout::kTematPoczty);
  url.setQuery(q);
  return url;
}

}  // namespace

TAbout::TAbout(QWidget* parent) : QDialog(parent) {
  ZaladujObrazy();
  setObjectName(QStringLiteral("About"));
  setWindowTitle(QStringLiteral("About us"));  // the same in every language
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  // The border: the dialog's own background in the highlight colour around the panel.
  QPalette ramka = palette();
  ramka.setColor(QPalette::Window, ramka.color(QPalette::Highlight));
  setPalette(ramka);
  setAutoFillBackground(true);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(kRamka, kRamka, 659, 316);
  Panel1->setFrameShape(QFrame::NoFrame);
  QPalette tlo = Panel1->palette();
  tlo.setColor(QPalette::Window, Qt::white);
  tlo.setColor(QPalette::WindowText, Qt::black);
  Panel1->setPalette(tlo);
  Panel1->setAutoFillBackground(true);
  setFixedSize(659 + 2 * kRamka, 316 + 2 * kRamka);

  // From the bottom of the drawing order to the top.
  Image3 = Obraz(Panel1, "Image3", ":/about/about_de.jpg", 656);
  Image1 = Obraz(Panel1, "Image1", ":/about/about_pl.jpg", 655);
  Image2 = Obraz(Panel1, "Image2", ":/about/about_en.jpg", 656);
  Label6 = Link(Panel1, "Label6", 498, 177, 125);
  Label3 = Link(Panel1, "Label3", 498, 217, 139);
  Label7 = Link(Panel1, "Label7", 498, 197, 149);
  for (QLabel* l : {Label6, Label3, Label7}) l->installEventFilter(this);

  Button1 = new QPushButton(QStringLiteral("OK"), Panel1);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(497, 258, 129, 33);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

  StanPoczatkowy();
}

void TAbout::StanPoczatkowy() {
  const std::pair<QLabel*, QUrl> linki[] = {
      {Label6, AdresWww()}, {Label3, LinkPocztyBiura()}, {Label7, LinkPocztySerwisu()}};
  // Never cut an address: a label grows to the right when its text needs it,
  // and the three move left together as far as needed to stay inside the panel.
  int left = 498;
  for (const auto& [label, url] : linki) {
    label->setText(Napis(url));
    const int width = std::max(kSzerokoscEtykiety.at(label->objectName()), label->sizeHint().width());
    label->resize(width, label->height());
    left = std::min(left, Panel1->width() - 4 - width);
  }
  for (const auto& [label, url] : linki) {
    label->move(std::max(0, left), label->y());
    label->setVisible(true);
  }
  for (QLabel* img : {Image3, Image1, Image2}) img->setVisible(true);
  Button1->setVisible(true);
}

void TAbout::PokazObrazJezyka(int jezyk) {
  for (QLabel* img : {Image1, Image2, Image3}) {
    if (img->pixmap().isNull()) img->setPixmap(QPixmap(img->property("obraz").toString()));
  }
  QLabel* wlasny = nullptr;
  switch (jezyk) {
    case 0: wlasny = Image1; break;
    case 1: wlasny = Image2; break;
    case 2: wlasny = Image3; break;
    default: return;  // all three stay visible; the English picture lies on top
  }
  for (QLabel* img : {Image1, Image2, Image3}) img->setVisible(img == wlasny);
}

namespace {
void Otworz(const QUrl& url) {
  if (TAbout::OtworzLink) TAbout::OtworzLink(url);  // a failing desktop call is not reported
}
}  // namespace

void TAbout::Label6Click() { Otworz(AdresWww()); }
void TAbout::Label3Click() { Otworz(LinkPocztyBiura()); }
void TAbout::Label7Click() { Otworz(LinkPocztySerwisu()); }

QUrl TAbout::AdresWww() { return QUrl(preferences::MakerWebAddress()); }
QUrl TAbout::LinkPocztyBiura() { return LinkPoczty(preferences::MakerOfficeMail()); }
QUrl TAbout::LinkPocztySerwisu() { return LinkPoczty(preferences::MakerServiceMail()); }

bool TAbout::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(e);
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint())) {
      if (watched == Label6)
        Label6Click();
      else if (watched == Label3)
        Label3Click();
      else if (watched == Label7)
        Label7Click();
    }
  }
  return QDialog::eventFilter(watched, e);
}

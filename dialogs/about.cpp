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
const std::map<QString, int> kSzerokoscEtykiety = {{QStringLiteral("LabelWww"), 125},
                                                   {QStringLiteral("LabelPocztyBiura"), 139},
                                                   {QStringLiteral("LabelPocztySerwisu"), 149}};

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

  PanelONas = new QFrame(this);
  PanelONas->setObjectName(QStringLiteral("PanelONas"));
  PanelONas->setGeometry(kRamka, kRamka, 659, 316);
  PanelONas->setFrameShape(QFrame::NoFrame);
  QPalette tlo = PanelONas->palette();
  tlo.setColor(QPalette::Window, Qt::white);
  tlo.setColor(QPalette::WindowText, Qt::black);
  PanelONas->setPalette(tlo);
  PanelONas->setAutoFillBackground(true);
  setFixedSize(659 + 2 * kRamka, 316 + 2 * kRamka);

  // From the bottom of the drawing order to the top.
  ImageNiemiecki = Obraz(PanelONas, "ImageNiemiecki", ":/about/about_de.jpg", 656);
  ImagePolski = Obraz(PanelONas, "ImagePolski", ":/about/about_pl.jpg", 655);
  ImageAngielski = Obraz(PanelONas, "ImageAngielski", ":/about/about_en.jpg", 656);
  LabelWww = Link(PanelONas, "LabelWww", 498, 177, 125);
  LabelPocztyBiura = Link(PanelONas, "LabelPocztyBiura", 498, 217, 139);
  LabelPocztySerwisu = Link(PanelONas, "LabelPocztySerwisu", 498, 197, 149);
  for (QLabel* l : {LabelWww, LabelPocztyBiura, LabelPocztySerwisu}) l->installEventFilter(this);

  ButtonZamknij = new QPushButton(QStringLiteral("OK"), PanelONas);
  ButtonZamknij->setObjectName(QStringLiteral("ButtonZamknij"));
  ButtonZamknij->setGeometry(497, 258, 129, 33);
  ButtonZamknij->setDefault(true);
  connect(ButtonZamknij, &QPushButton::clicked, this, &QDialog::accept);

  StanPoczatkowy();
}

void TAbout::StanPoczatkowy() {
  const std::pair<QLabel*, QUrl> linki[] = {{LabelWww, AdresWww()},
                                            {LabelPocztyBiura, LinkPocztyBiura()},
                                            {LabelPocztySerwisu, LinkPocztySerwisu()}};
  // Never cut an address: a label grows to the right when its text needs it,
  // and the three move left together as far as needed to stay inside the panel.
  int left = 498;
  for (const auto& [label, url] : linki) {
    label->setText(Napis(url));
    const int width = std::max(kSzerokoscEtykiety.at(label->objectName()), label->sizeHint().width());
    label->resize(width, label->height());
    left = std::min(left, PanelONas->width() - 4 - width);
  }
  for (const auto& [label, url] : linki) {
    label->move(std::max(0, left), label->y());
    label->setVisible(true);
  }
  for (QLabel* img : {ImageNiemiecki, ImagePolski, ImageAngielski}) img->setVisible(true);
  ButtonZamknij->setVisible(true);
}

void TAbout::PokazObrazJezyka(int jezyk) {
  for (QLabel* img : {ImagePolski, ImageAngielski, ImageNiemiecki}) {
    if (img->pixmap().isNull()) img->setPixmap(QPixmap(img->property("obraz").toString()));
  }
  QLabel* wlasny = nullptr;
  switch (jezyk) {
    case 0: wlasny = ImagePolski; break;
    case 1: wlasny = ImageAngielski; break;
    case 2: wlasny = ImageNiemiecki; break;
    default: return;  // all three stay visible; the English picture lies on top
  }
  for (QLabel* img : {ImagePolski, ImageAngielski, ImageNiemiecki}) img->setVisible(img == wlasny);
}

namespace {
void Otworz(const QUrl& url) {
  if (TAbout::OtworzLink) TAbout::OtworzLink(url);  // a failing desktop call is not reported
}
}  // namespace

void TAbout::LabelWwwClick() { Otworz(AdresWww()); }
void TAbout::LabelPocztyBiuraClick() { Otworz(LinkPocztyBiura()); }
void TAbout::LabelPocztySerwisuClick() { Otworz(LinkPocztySerwisu()); }

QUrl TAbout::AdresWww() { return QUrl(preferences::MakerWebAddress()); }
QUrl TAbout::LinkPocztyBiura() { return LinkPoczty(preferences::MakerOfficeMail()); }
QUrl TAbout::LinkPocztySerwisu() { return LinkPoczty(preferences::MakerServiceMail()); }

bool TAbout::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(e);
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint())) {
      if (watched == LabelWww)
        LabelWwwClick();
      else if (watched == LabelPocztyBiura)
        LabelPocztyBiuraClick();
      else if (watched == LabelPocztySerwisu)
        LabelPocztySerwisuClick();
    }
  }
  return QDialog::eventFilter(watched, e);
}

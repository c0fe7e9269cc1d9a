// The framed page view: one page at a time, fetched with Qt Network and shown
// as rich text. A page that cannot be fetched is replaced by a short error page
// that names the address and the reason.
#include "dialogs/web_view.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

#include "lang/catalogue.h"
#include "lang/message_numbers.h"

namespace {

constexpr auto kPusta = "about:blank";

}  // namespace

TWebView::TWebView(QWidget* parent) : QTextBrowser(parent) {
  setObjectName(QStringLiteral("WebBrowserWersja"));
  setOpenLinks(false);
  setOpenExternalLinks(false);
  // A link on the page opens in the same view, as in a browser frame.
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
    const QUrl target = QUrl(address_).resolved(link);
    if (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https"))
      Navigate(target.toString());
  });
}

void TWebView::Navigate(const QString& address) {
  if (reply_) {  // a page still loading is dropped
    QNetworkReply* old = reply_;
    reply_ = nullptr;
    old->disconnect(this);
    old->abort();
    old->deleteLater();
  }
  address_ = address;

  if (address == QLatin1String(kPusta)) {
    error_ = false;
    clear();
    emit DocumentComplete(address);
    return;
  }

  const QUrl url(address);
  if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
    ShowError(address, url.isValid() ? QStringLiteral("Unsupported address scheme") : url.errorString());
    return;
  }
  if (!net_) {  // made on first use: most runs never fetch a page
    net_ = new QNetworkAccessManager(this);
    net_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    net_->setTransferTimeout(kTransferTimeoutMs);
  }
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Vestino PRO"));
  reply_ = net_->get(request);
  QNetworkReply* reply = reply_;
  connect(reply, &QNetworkReply::finished, this, [this, reply] { Finished(reply); });
}

void TWebView::Finished(QNetworkReply* reply) {
  reply->deleteLater();
  if (reply != reply_) return;
  reply_ = nullptr;

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (reply->error() != QNetworkReply::NoError) {
    QString reason = reply->errorString();
    if (status.isValid()) {
      const QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
      reason = QStringLiteral("HTTP %1 %2").arg(status.toInt()).arg(phrase).trimmed();
    }
    ShowError(address_, reason);
    return;
  }

  const QByteArray body = reply->readAll();
  const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
  error_ = false;
  if (type.startsWith(QLatin1String("text/plain"))) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    setPlainText(utf8.decode(body));
  } else {
    // The declared character set (header or meta tag), UTF-8 otherwise.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
    const int at = type.indexOf(QLatin1String("charset="));
    if (at >= 0) {
      const QString name =
          type.mid(at + 8).section(QLatin1Char(';'), 0, 0).remove(QLatin1Char('"')).trimmed();
      QStringDecoder declared(name.toLatin1().constData());
      if (declared.isValid()) decoder = std::move(declared);
    }
    if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
    setHtml(decoder.decode(body));
  }
  emit DocumentComplete(address_);
}

void TWebView::ShowError(const QString& address, const QString& reason) {
  error_ = true;
  // In the interface's language.
  setHtml(QStringLiteral("<h3>%1</h3><p>%2<br><tt>%3</tt></p><p>%4 %5</p>")
              .arg(Komunikat(kom::StronaNiedostepna).toHtmlEscaped(),
                   Komunikat(kom::NieUdaloSiePobracStrony).toHtmlEscaped(), address.toHtmlEscaped(),
                   Komunikat(kom::Przyczyna).toHtmlEscaped(), reason.toHtmlEscaped()));
  emit DocumentComplete(address);
}

QVariant TWebView::loadResource(int, const QUrl&) { return QVariant(); }

// A framed page view: fetches a page over HTTP(S) with Qt Network and shows it
// as rich text; shows a readable error page when the server cannot be reached
// or answers with an error.
#pragma once

#include <QTextBrowser>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class TWebView : public QTextBrowser {
  Q_OBJECT
 public:
  explicit TWebView(QWidget* parent = nullptr);
  // Starts loading `address`; "about:blank" shows an empty page at once.
  void Navigate(const QString& address);
  QString Address() const { return address_; }

 signals:
  // The page (or the error page) has been put in the view.
  void DocumentComplete(const QString& address);

 private:
  QNetworkAccessManager* net_ = nullptr;
  QNetworkReply* reply_ = nullptr;
  QString address_;
};

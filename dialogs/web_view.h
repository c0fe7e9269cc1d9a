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
  // Starts loading `address`; "about:blank" shows an empty page at once. The
  // page shown so far stays until the new one (or its error page) arrives.
  void Navigate(const QString& address);
  QString Address() const { return address_; }
  // True while a page is being fetched.
  bool Loading() const { return reply_ != nullptr; }
  // True when the page shown is the error page.
  bool ErrorShown() const { return error_; }

  // How long a fetch may go without any data before it is given up.
  static constexpr int kTransferTimeoutMs = 20000;

 signals:
  // The page (or the error page) has been put in the view.
  void DocumentComplete(const QString& address);

 protected:
  // Pictures and other resources the page refers to are not fetched.
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  void Finished(QNetworkReply* reply);
  void ShowError(const QString& address, const QString& reason);

  QNetworkAccessManager* net_ = nullptr;
  QNetworkReply* reply_ = nullptr;
  QString address_;
  bool error_ = false;
};

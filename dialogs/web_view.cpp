// The framed page view. (Being built.)
#include "dialogs/web_view.h"

TWebView::TWebView(QWidget* parent) : QTextBrowser(parent) {}
void TWebView::Navigate(const QString& address) { address_ = address; }

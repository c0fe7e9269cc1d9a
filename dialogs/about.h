// The About window: the maker's identity picture in the current language and
// three links (web page, office mail, service mail).
#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;
class QFrame;

class TAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TAbout(QWidget* parent = nullptr);

  QFrame* PanelONas = nullptr;
  QLabel* ImageNiemiecki = nullptr;      // German picture (lowest)
  QLabel* ImagePolski = nullptr;         // Polish picture
  QLabel* ImageAngielski = nullptr;      // English picture (drawn over the other two)
  QLabel* LabelWww = nullptr;            // web page
  QLabel* LabelPocztyBiura = nullptr;    // office mail
  QLabel* LabelPocztySerwisu = nullptr;  // service mail
  QPushButton* ButtonZamknij = nullptr;

  // The subject every mail link carries, in every language.
  static const QString kTematPoczty;

  // Puts every picture and label back to its initial state (all visible).
  void StanPoczatkowy();
  // Shows the picture of language `jezyk` (0 Polish, 1 English, 2 German); any
  // other language leaves all three visible, the English one on top.
  void PokazObrazJezyka(int jezyk);

  void LabelWwwClick();
  void LabelPocztyBiuraClick();
  void LabelPocztySerwisuClick();

  // The links handed to the desktop.
  static QUrl AdresWww();
  static QUrl LinkPocztyBiura();
  static QUrl LinkPocztySerwisu();

  // Hands a link to the desktop (default browser or mail program). Replaceable,
  // so that tests see the links without starting anything. Its result is not examined.
  static std::function<bool(const QUrl&)> OtworzLink;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};

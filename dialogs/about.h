// The About window: the maker's identity picture in the current language and
// three links (web page, office mail, service mail).
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QFrame;

class TAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TAbout(QWidget* parent = nullptr);

  QFrame* Panel1 = nullptr;
  QLabel* Image1 = nullptr;  // Polish picture
  QLabel* Image2 = nullptr;  // English picture
  QLabel* Image3 = nullptr;  // German picture
  QLabel* Label6 = nullptr;  // web page
  QLabel* Label3 = nullptr;  // office mail
  QLabel* Label7 = nullptr;  // service mail
  QPushButton* Button1 = nullptr;

  // Puts every picture and label back to its initial state (all visible).
  void StanPoczatkowy();
  void Label6Click();
  void Label3Click();
  void Label7Click();
  // The links handed to the desktop.
  static QString AdresWww();
  static QString LinkPocztyBiura();
  static QString LinkPocztySerwisu();
};

// The tests' one way to the main window's controls, which are its own: each
// control found by its object name, and the parts built on first use
// (the memory grid, the file dialogs) as the window holds them. Nothing here
// changes the window's state; tests act on the controls as a user does.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <array>
#include <memory>

#include "app/main_window.h"
#include "app/radio_group.h"

class TDostepDoOkna {
 public:
  explicit TDostepDoOkna(TMain* m)
      : StringGrid1(m->StringGrid1), OpenDialog1(m->OpenDialog1), SaveDialog1(m->SaveDialog1), m_(m) {
    PageControl2 = K<QTabWidget>("PageControl2");
    TabSheet10 = K<QWidget>("TabSheet10");
    TabSheet11 = K<QWidget>("TabSheet11");
    StatusBar1 = K<QStatusBar>("StatusBar1");
    RadioGroup_Wyjscie_EZ_TR = K<TRadioGroup>("RadioGroup_Wyjscie_EZ_TR");
    RadioGroup_Wyjscie_EZ_PK = K<TRadioGroup>("RadioGroup_Wyjscie_EZ_PK");
    GroupBox1 = K<QGroupBox>("GroupBox1");
    Label267 = K<QLabel>("Label267");
    ComboBox1 = K<QComboBox>("ComboBox1");
    Label262 = K<QLabel>("Label262");
    ComboBox2 = K<QComboBox>("ComboBox2");
    CheckBox1 = K<QCheckBox>("CheckBox1");
    Modul_KRD = K<QGroupBox>("Modul_KRD");
    Panel_pod_haslem = K<QFrame>("Panel_pod_haslem");
    Label_haslo = K<QLabel>("Label_haslo");
    Edit_haslo = K<QLineEdit>("Edit_haslo");
    Button_zmien_haslo = K<QPushButton>("Button_zmien_haslo");
    Button1 = K<QPushButton>("Button1");
    Button2 = K<QPushButton>("Button2");
    for (int o = 0; o < 4; ++o) {
      const size_t i = static_cast<size_t>(o);
      GroupBox_Ustawienia[i] = K<QGroupBox>(o < 3 ? QStringLiteral("GroupBox_Ustawienia_Lokalu%1").arg(o + 1)
                                                  : QStringLiteral("GroupBox_Ustawienia_Administratora"));
      LabelKodu[i] = K<QLabel>(QStringLiteral("Label%1%1").arg(o));
      Edit_kod_lokalu[i] = K<QLineEdit>(QStringLiteral("Edit_kod_lokalu_%1").arg(o + 1));
      Radio_group_Karty[i] = K<TRadioGroup>(QStringLiteral("Radio_group_Karty%1").arg(o));
    }
    for (int k = 0; k < 40; ++k)
      EditKarty[static_cast<size_t>(k)] =
          K<QLineEdit>(QStringLiteral("Edit%1").arg(k, 2, 10, QLatin1Char('0')));
    GroupBox2 = K<QGroupBox>("GroupBox2");
    Pokaz_poloczenie = K<QLineEdit>("Pokaz_poloczenie");
    LabelPolacz = K<QLabel>("LabelPolacz");
    LabelProgres = K<QLabel>("LabelProgres");
    PanelButtons = K<QGroupBox>("PanelButtons");
    ButtonDodaj = K<QPushButton>("ButtonDodaj");
    ButtonKasuj = K<QPushButton>("ButtonKasuj");
    Plik1 = K<QMenu>("Plik1");
    Otwrz1 = K<QAction>("Otwrz1");
    Zapisz1 = K<QAction>("Zapisz1");
    Zapiszjako1 = K<QAction>("Zapiszjako1");
    KopieStacji1 = K<QAction>("KopieStacji1");
    MenuKreska1 = K<QAction>("MenuKreska1");
    Wyjcie1 = K<QAction>("Wyjcie1");
    Jezyk = K<QMenu>("Jezyk");
    for (int j = 0; j < 6; ++j) JezykN[static_cast<size_t>(j)] = K<QAction>(QStringLiteral("Jezyk%1").arg(j));
    Test1 = K<QMenu>("Test1");
    About1 = K<QMenu>("About1");
    OUSB1 = K<QAction>("OUSB1");
    Onas1 = K<QAction>("Onas1");
    SprWersj2 = K<QAction>("SprWersj2");
    TimerCheck = K<QTimer>("TimerCheck");
  }

  TMain* Okno() const { return m_; }
  QLineEdit* KartaBox(int owner, int slot) const { return EditKarty[static_cast<size_t>(10 * owner + slot)]; }

  QTabWidget* PageControl2;
  QWidget* TabSheet10;
  QWidget* TabSheet11;
  QStatusBar* StatusBar1;
  TRadioGroup* RadioGroup_Wyjscie_EZ_TR;
  TRadioGroup* RadioGroup_Wyjscie_EZ_PK;
  QGroupBox* GroupBox1;
  QLabel* Label267;
  QComboBox* ComboBox1;
  QLabel* Label262;
  QComboBox* ComboBox2;
  QCheckBox* CheckBox1;
  QGroupBox* Modul_KRD;
  QFrame* Panel_pod_haslem;
  QLabel* Label_haslo;
  QLineEdit* Edit_haslo;
  QPushButton* Button_zmien_haslo;
  QPushButton* Button1;
  QPushButton* Button2;
  std::array<QGroupBox*, 4> GroupBox_Ustawienia{};
  std::array<QLabel*, 4> LabelKodu{};
  std::array<QLineEdit*, 4> Edit_kod_lokalu{};
  std::array<TRadioGroup*, 4> Radio_group_Karty{};
  std::array<QLineEdit*, 40> EditKarty{};
  QGroupBox* GroupBox2;
  QLineEdit* Pokaz_poloczenie;
  QLabel* LabelPolacz;
  QLabel* LabelProgres;
  QGroupBox* PanelButtons;
  QPushButton* ButtonDodaj;
  QPushButton* ButtonKasuj;
  QMenu* Plik1;
  QAction* Otwrz1;
  QAction* Zapisz1;
  QAction* Zapiszjako1;
  QAction* KopieStacji1;
  QAction* MenuKreska1;
  QAction* Wyjcie1;
  QMenu* Jezyk;
  std::array<QAction*, 6> JezykN{};
  QMenu* Test1;
  QMenu* About1;
  QAction* OUSB1;
  QAction* Onas1;
  QAction* SprWersj2;
  QTimer* TimerCheck;  // the monitor's timer, the controller's
  // Built on first use: reaching them builds them, as the window does.
  const TNaZadanie<QTableWidget>& StringGrid1;
  const TNaZadanie<QFileDialog>& OpenDialog1;
  const TNaZadanie<QFileDialog>& SaveDialog1;

 private:
  template <class T>
  T* K(const QString& nazwa) const {
    if (m_->objectName() == nazwa) return qobject_cast<T*>(m_);
    return m_->findChild<T*>(nazwa);
  }
  template <class T>
  T* K(const char* nazwa) const {
    return K<T>(QString::fromLatin1(nazwa));
  }
  TMain* m_;
};

// The controls of the main window `Main`, looked up again whenever the
// window has been made anew.
inline TDostepDoOkna& Okno() {
  // A window made anew may stand where the old one stood: the guard tells.
  static QPointer<TMain> dla;
  static std::unique_ptr<TDostepDoOkna> dostep;
  if (!dostep || dla.isNull() || dla != Main) {
    dostep = std::make_unique<TDostepDoOkna>(Main);
    dla = Main;
  }
  return *dostep;
}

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

// Finds the main window's controls by object name once, in the constructor, and keeps plain
// pointers to them, so later access costs no search. The window keeps ownership of what is found,
// and the pointers are good only while that window lives. Tests reach the one shared instance
// through the free function Okno(), which builds it for the current Main and replaces it when the
// window has changed. The parts built on first use are held as references to the window's own
// holders instead of being looked up by name.
class TDostepDoOkna {
 public:
  // The window must already exist with its controls named, since the constructor reads it at once.
  // Binding the three references does not build the grid or the dialogs. m_ is set here because
  // K() searches through it in the body.
  explicit TDostepDoOkna(TMain* m)
      : SiatkaPamieci(m->SiatkaPamieci), DialogOtworz(m->DialogOtworz), DialogZapisz(m->DialogZapisz), m_(m) {
    ZakladkiOkna = K<QTabWidget>("ZakladkiOkna");
    StronaUstawien = K<QWidget>("StronaUstawien");
    StronaPamieci = K<QWidget>("StronaPamieci");
    PasekStanu = K<QStatusBar>("PasekStanu");
    RadioGroup_Wyjscie_EZ_TR = K<TRadioGroup>("RadioGroup_Wyjscie_EZ_TR");
    RadioGroup_Wyjscie_EZ_PK = K<TRadioGroup>("RadioGroup_Wyjscie_EZ_PK");
    GroupBoxUstawieniaDodatkowe = K<QGroupBox>("GroupBoxUstawieniaDodatkowe");
    LabelOtwieranie = K<QLabel>("LabelOtwieranie");
    ComboBoxOtwieranie = K<QComboBox>("ComboBoxOtwieranie");
    LabelOpoznienie = K<QLabel>("LabelOpoznienie");
    ComboBoxOpoznienie = K<QComboBox>("ComboBoxOpoznienie");
    CheckBoxBlokada = K<QCheckBox>("CheckBoxBlokada");
    Modul_KRD = K<QGroupBox>("Modul_KRD");
    Panel_pod_haslem = K<QFrame>("Panel_pod_haslem");
    Label_haslo = K<QLabel>("Label_haslo");
    Edit_haslo = K<QLineEdit>("Edit_haslo");
    Button_zmien_haslo = K<QPushButton>("Button_zmien_haslo");
    ButtonOdczyt = K<QPushButton>("ButtonOdczyt");
    ButtonZapis = K<QPushButton>("ButtonZapis");
    for (int o = 0; o < 4; ++o) {
      const size_t i = static_cast<size_t>(o);
      // Owners 0 to 2 give Lokalu1 to Lokalu3; owner 3 is the administrator, whose box has a name
      // of its own.
      GroupBox_Ustawienia[i] = K<QGroupBox>(o < 3 ? QStringLiteral("GroupBox_Ustawienia_Lokalu%1").arg(o + 1)
                                                  : QStringLiteral("GroupBox_Ustawienia_Administratora"));
      // One arg() call fills both places marked %1, so owner 2 gives "Label22".
      LabelKodu[i] = K<QLabel>(QStringLiteral("Label%1%1").arg(o));
      // Counted from one, unlike the card groups below: owner 0 has Edit_kod_lokalu_1 but
      // Radio_group_Karty0.
      Edit_kod_lokalu[i] = K<QLineEdit>(QStringLiteral("Edit_kod_lokalu_%1").arg(o + 1));
      Radio_group_Karty[i] = K<TRadioGroup>(QStringLiteral("Radio_group_Karty%1").arg(o));
    }
    // The number is padded to two digits: box 7 is "Edit07", box 39 "Edit39".
    for (int k = 0; k < 40; ++k)
      EditKarty[static_cast<size_t>(k)] =
          K<QLineEdit>(QStringLiteral("Edit%1").arg(k, 2, 10, QLatin1Char('0')));
    GroupBoxStanPolaczenia = K<QGroupBox>("GroupBoxStanPolaczenia");
    Pokaz_poloczenie = K<QLineEdit>("Pokaz_poloczenie");
    LabelPolacz = K<QLabel>("LabelPolacz");
    LabelProgres = K<QLabel>("LabelProgres");
    PanelButtons = K<QGroupBox>("PanelButtons");
    ButtonDodaj = K<QPushButton>("ButtonDodaj");
    ButtonKasuj = K<QPushButton>("ButtonKasuj");
    MenuPlik = K<QMenu>("MenuPlik");
    AkcjaOtworz = K<QAction>("AkcjaOtworz");
    AkcjaZapisz = K<QAction>("AkcjaZapisz");
    AkcjaZapiszJako = K<QAction>("AkcjaZapiszJako");
    AkcjaKopieStacji = K<QAction>("AkcjaKopieStacji");
    KreskaMenuPlik = K<QAction>("KreskaMenuPlik");
    AkcjaZamknij = K<QAction>("AkcjaZamknij");
    Jezyk = K<QMenu>("Jezyk");
    for (int j = 0; j < 6; ++j) JezykN[static_cast<size_t>(j)] = K<QAction>(QStringLiteral("Jezyk%1").arg(j));
    MenuTest = K<QMenu>("MenuTest");
    MenuInfo = K<QMenu>("MenuInfo");
    AkcjaOUsb = K<QAction>("AkcjaOUsb");
    AkcjaONas = K<QAction>("AkcjaONas");
    AkcjaSprawdzWersje = K<QAction>("AkcjaSprawdzWersje");
    TimerCheck = K<QTimer>("TimerCheck");
  }

  TMain* Okno() const { return m_; }
  // Ten boxes belong to each owner, so owner 2, slot 5 is index 25, "Edit25". Keep owner within 0
  // to 3 and slot within 0 to 9: slot 10 of owner 0 would be owner 1's first box.
  QLineEdit* KartaBox(int owner, int slot) const { return EditKarty[static_cast<size_t>(10 * owner + slot)]; }

  // These pointers have no initial value of their own, so a control added here also needs its
  // lookup in the constructor.
  QTabWidget* ZakladkiOkna;
  QWidget* StronaUstawien;
  QWidget* StronaPamieci;
  QStatusBar* PasekStanu;
  TRadioGroup* RadioGroup_Wyjscie_EZ_TR;
  TRadioGroup* RadioGroup_Wyjscie_EZ_PK;
  QGroupBox* GroupBoxUstawieniaDodatkowe;
  QLabel* LabelOtwieranie;
  QComboBox* ComboBoxOtwieranie;
  QLabel* LabelOpoznienie;
  QComboBox* ComboBoxOpoznienie;
  QCheckBox* CheckBoxBlokada;
  QGroupBox* Modul_KRD;
  QFrame* Panel_pod_haslem;
  QLabel* Label_haslo;
  QLineEdit* Edit_haslo;
  QPushButton* Button_zmien_haslo;
  QPushButton* ButtonOdczyt;
  QPushButton* ButtonZapis;
  std::array<QGroupBox*, 4> GroupBox_Ustawienia{};
  std::array<QLabel*, 4> LabelKodu{};
  std::array<QLineEdit*, 4> Edit_kod_lokalu{};
  std::array<TRadioGroup*, 4> Radio_group_Karty{};
  std::array<QLineEdit*, 40> EditKarty{};
  QGroupBox* GroupBoxStanPolaczenia;
  QLineEdit* Pokaz_poloczenie;
  QLabel* LabelPolacz;
  QLabel* LabelProgres;
  QGroupBox* PanelButtons;
  QPushButton* ButtonDodaj;
  QPushButton* ButtonKasuj;
  QMenu* MenuPlik;
  QAction* AkcjaOtworz;
  QAction* AkcjaZapisz;
  QAction* AkcjaZapiszJako;
  QAction* AkcjaKopieStacji;
  QAction* KreskaMenuPlik;
  QAction* AkcjaZamknij;
  QMenu* Jezyk;
  std::array<QAction*, 6> JezykN{};
  QMenu* MenuTest;
  QMenu* MenuInfo;
  QAction* AkcjaOUsb;
  QAction* AkcjaONas;
  QAction* AkcjaSprawdzWersje;
  QTimer* TimerCheck;  // the monitor's timer, the controller's
  // Built on first use: reaching them builds them, as the window does.
  const TNaZadanie<QTableWidget>& SiatkaPamieci;
  const TNaZadanie<QFileDialog>& DialogOtworz;
  const TNaZadanie<QFileDialog>& DialogZapisz;

 private:
  template <class T>
  T* K(const QString& nazwa) const {
    // findChild() looks only below the window, so the window's own name has to be compared
    // separately.
    if (m_->objectName() == nazwa) return qobject_cast<T*>(m_);
    // The search goes through all levels of children. It gives null when no child has both this
    // name and type T, so a renamed control shows up as a null pointer.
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
  // isNull() catches a window already destroyed, even if the new one has the same address; the
  // comparison catches a switch to another window while the old one still exists.
  if (!dostep || dla.isNull() || dla != Main) {
    // Main must point to a window here, as the constructor dereferences it.
    dostep = std::make_unique<TDostepDoOkna>(Main);
    dla = Main;
  }
  // Call Okno() again after remaking the window instead of keeping this reference: the next call
  // destroys the old object.
  return *dostep;
}

// The language: read from and written to the preferences, chosen in the
// language menu, and applied to every caption of the main window.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "app/accessibility.h"
#include "app/main_window.h"
#include "app/radio_group.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"

void TMain::Wczytaj_WJ_do_tablicy() { ::Wczytaj_WJ_do_tablicy(); }

void TMain::Odczytaj_Nr_Jezyka_z_INI() {
  int n = preferences::ReadInteger(QStringLiteral("Jezyk"), 1);
  if (n < 0 || n > 5) n = 1;
  Nr_Jezyka = n;
  for (int k = 0; k < LiczbaJezykow; ++k) JezykN[static_cast<size_t>(k)]->setChecked(k == n);
}

void TMain::Zapisz_Nr_Jezyka_do_INI() {
  QString blad;
  if (!preferences::WriteInteger(QStringLiteral("Jezyk"), Nr_Jezyka, &blad)) {
    PokazBlad(QStringLiteral("Unable to write to %1.\n%2").arg(preferences::Path(), blad));
  }
}

void TMain::JezykClick(int k) {
  for (int i = 0; i < LiczbaJezykow; ++i) JezykN[static_cast<size_t>(i)]->setChecked(i == k);
  Nr_Jezyka = k;
  Ustaw_WJ_na_komponentach();
  Zapisz_Nr_Jezyka_do_INI();
}

void TMain::Ustaw_WJ_na_komponentach() {
  auto w = [](int n) { return Komunikat(n); };
  const QString karty = QLatin1Char(' ') + w(47) + QLatin1Char(' ');

  Plik1->setTitle(w(0));
  Otwrz1->setText(w(1));
  Zapisz1->setText(w(3));
  Zapiszjako1->setText(w(4));
  Wyjcie1->setText(w(5));
  PageControl2->setTabText(0, w(15));
  PageControl2->setTabText(1, w(16));
  Test1->setTitle(w(17));
  Jezyk->setTitle(w(20));
  for (int k = 0; k < LiczbaJezykow; ++k) JezykN[static_cast<size_t>(k)]->setText(w(21 + k));
  OUSB1->setText(w(27));
  Onas1->setText(w(29));
  SprWersj2->setText(w(18));
  GroupBox2->setTitle(w(32));
  PanelButtons->setTitle(karty);
  Modul_KRD->setTitle(w(35));
  Button1->setText(w(36));
  Button2->setText(w(37));
  RadioGroup_Wyjscie_EZ_TR->setTitle(w(38));
  RadioGroup_Wyjscie_EZ_TR->SetItemText(0, w(39));
  RadioGroup_Wyjscie_EZ_TR->SetItemText(1, w(40));
  RadioGroup_Wyjscie_EZ_PK->setTitle(w(41));
  RadioGroup_Wyjscie_EZ_PK->SetItemText(0, w(42));
  RadioGroup_Wyjscie_EZ_PK->SetItemText(1, w(43));
  for (int o = 0; o < 3; ++o)
    GroupBox_Ustawienia[static_cast<size_t>(o)]->setTitle(FormatujKomunikat(w(44), o + 1));
  GroupBox_Ustawienia[3]->setTitle(w(46));

  if (W_LabelPolacz == 31 || W_LabelPolacz == 59)
    LabelPolacz->setText(w(31) + Co_polaczono);
  else
    LabelPolacz->setText(w(W_LabelPolacz));
  if (W_LabelPolacz == 59) LabelProgres->setText(w(59));

  for (auto* g : Radio_group_Karty) g->setTitle(karty);
  for (auto* l : LabelKodu) l->setText(w(48));
  Button_zmien_haslo->setText(w(153));
  Label_haslo->setText(w(156));
  GroupBox1->setTitle(w(50));
  Label267->setText(w(52));
  Label262->setText(w(53));
  CheckBox1->setText(w(54));
  ButtonDodaj->setText(w(79));
  ButtonKasuj->setText(w(80));

  // What a screen reader says of each control follows the captions.
  Ustaw_Opisy_Dostepnosci(*this);
}

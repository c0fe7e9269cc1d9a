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
#include "ini/ini_file.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"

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
    PokazBlad(UnableToWrite(preferences::Path()) + QLatin1Char('\n') + blad);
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
  const QString karty = QLatin1Char(' ') + w(kom::Karty) + QLatin1Char(' ');

  MenuPlik->setTitle(w(kom::Plik));
  AkcjaOtworz->setText(w(kom::Otworz));
  AkcjaZapisz->setText(w(kom::Zapisz));
  AkcjaZapiszJako->setText(w(kom::ZapiszJako));
  AkcjaKopieStacji->setText(w(kom::KopieStacji));
  AkcjaZamknij->setText(w(kom::Zamknij));
  ZakladkiOkna->setTabText(0, w(kom::Ustawienia));
  ZakladkiOkna->setTabText(1, w(kom::StanPamieci));
  MenuTest->setTitle(w(kom::MenuTest));
  Jezyk->setTitle(w(kom::Jezyk));
  for (int k = 0; k < LiczbaJezykow; ++k) JezykN[static_cast<size_t>(k)]->setText(w(kom::JezykPolski + k));
  AkcjaOUsb->setText(w(kom::OUsb));
  AkcjaONas->setText(w(kom::ONas));
  AkcjaSprawdzWersje->setText(w(kom::SprawdzWersje));
  GroupBoxStanPolaczenia->setTitle(w(kom::StanPolaczenia));
  PanelButtons->setTitle(karty);
  Modul_KRD->setTitle(w(kom::KomunikacjaZPanelem));
  ButtonOdczyt->setText(w(kom::OdczytUstawien));
  ButtonZapis->setText(w(kom::ZapisUstawien));
  RadioGroup_Wyjscie_EZ_TR->setTitle(w(kom::TypWyjscia));
  RadioGroup_Wyjscie_EZ_TR->SetItemText(0, w(kom::Normalne));
  RadioGroup_Wyjscie_EZ_TR->SetItemText(1, w(kom::Rewersyjne));
  RadioGroup_Wyjscie_EZ_PK->setTitle(w(kom::SterowanieWyjscia));
  RadioGroup_Wyjscie_EZ_PK->SetItemText(0, w(kom::Przekaznik));
  RadioGroup_Wyjscie_EZ_PK->SetItemText(1, w(kom::Elektrozaczep));
  for (int o = 0; o < 3; ++o)
    GroupBox_Ustawienia[static_cast<size_t>(o)]->setTitle(FormatujKomunikat(w(kom::UstawieniaLokalu), o + 1));
  GroupBox_Ustawienia[3]->setTitle(w(kom::UstawieniaAdministratora));

  for (auto* g : Radio_group_Karty) g->setTitle(karty);
  for (auto* l : LabelKodu) l->setText(w(kom::KodOtwierania));
  Button_zmien_haslo->setText(w(kom::ZmianaHasla));
  Label_haslo->setText(w(kom::Haslo));
  GroupBoxUstawieniaDodatkowe->setTitle(w(kom::UstawieniaDodatkowe));
  LabelOtwieranie->setText(w(kom::CzasWyjscia));
  LabelOpoznienie->setText(w(kom::CzasOpoznieniaInput));
  CheckBoxBlokada->setText(w(kom::BlokadaPrzywracania));
  ButtonDodaj->setText(w(kom::DodajKarte));
  ButtonKasuj->setText(w(kom::UsunKarte));

  // The status line, the progress text and the rest the controller's
  // snapshot decides are drawn again in this language. Until the next tick
  // the status label reads as the language puts the outcome the last tick
  // found (PokazStanMonitora in monitor.cpp says how).
  if (sterownik_) jezykPoTyku_ = sterownik_->StanMonitora().Tyki;
  PokazStan();

  // What a screen reader says of each control follows the captions.
  Ustaw_Opisy_Dostepnosci(*this);
}

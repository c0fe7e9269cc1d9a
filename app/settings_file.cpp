// Settings files (Open, Save, Save as), the snapshot of the configuration, and
// the questions asked when the main window closes.
#include "config/settings_file.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "app/main_window.h"
#include "app/radio_group.h"
#include "config/station_backup.h"
#include "ini/ini_file.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/file_guard.h"

// ---------------------------------------------------------------------------
// the snapshot

void TKontrolki::Zapamietaj() {
  Wyjscie = main_->RadioGroup_Wyjscie_EZ_TR->ItemIndex();
  Sterowanie = main_->RadioGroup_Wyjscie_EZ_PK->ItemIndex();
  Otwieranie = main_->ComboBox1->currentIndex();
  Opoznienie = main_->ComboBox2->currentIndex();
  Blokada = main_->CheckBox1->isChecked();
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    auto& wiersz = Karty[static_cast<size_t>(o)];
    wiersz[0] = main_->Edit_kod_lokalu[static_cast<size_t>(o)]->text();
    for (int j = 1; j <= LiczbaSlotow; ++j)
      wiersz[static_cast<size_t>(j)] = main_->KartaBox(o, j - 1)->text();
  }
}

bool TKontrolki::Porownaj() const {
  // Texts compare exactly: same length, same characters, no trimming and no
  // reading as numbers ("0123" differs from "123").
  bool wynik = Wyjscie == main_->RadioGroup_Wyjscie_EZ_TR->ItemIndex() &&
               Sterowanie == main_->RadioGroup_Wyjscie_EZ_PK->ItemIndex() &&
               Otwieranie == main_->ComboBox1->currentIndex() &&
               Opoznienie == main_->ComboBox2->currentIndex() && Blokada == main_->CheckBox1->isChecked();
  for (int o = 0; o < LiczbaWlascicieli && wynik; ++o) {
    const auto& wiersz = Karty[static_cast<size_t>(o)];
    wynik = wiersz[0] == main_->Edit_kod_lokalu[static_cast<size_t>(o)]->text();
    for (int j = 1; j <= LiczbaSlotow && wynik; ++j)
      wynik = wiersz[static_cast<size_t>(j)] == main_->KartaBox(o, j - 1)->text();
  }
  return wynik;
}

// ---------------------------------------------------------------------------
// files

void TMain::UstawBiezacyPlik(const QString& path) {
  Plik_Zapisu = QFileInfo(path).absoluteFilePath();
  Zapisz1->setEnabled(true);
  setWindowTitle(QStringLiteral("Vestino_PRO-VQ - ") + QDir::toNativeSeparators(Plik_Zapisu));
}

QString TMain::WybranyPlik(QFileDialog* dialog) {
  // The user's own question: what an operation brings meanwhile waits for the answer.
  TPytanie pytanie(*this);
  if (dialog->exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog->selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

bool TMain::Zapisz_Ustawienia_do_pliku() {
  SprawdzWpisaneKarty();  // a card number still being typed is checked before it is saved
  QString powod;
  if (!ZapiszPlikUstawien(Plik_Zapisu, Konfiguracja(), &powod)) {
    // The file on disk is as it was before; the configuration still counts as
    // changed. The box says why, as the system or the file's check told it.
    PokazBlad(UnableToWrite(Plik_Zapisu) + (powod.isEmpty() ? QString() : QLatin1Char('\n') + powod));
    return false;
  }
  Kontrolki->Zapamietaj();
  return true;
}

void TMain::Odczytaj_Ustawienia_z_pliku() {
  TKonfiguracja k = Konfiguracja();
  WczytajPlikUstawien(Plik_Zapisu, k);
  UstawKonfiguracje(k);
}

void TMain::Otwrz1Click() {
  const QString path = WybranyPlik(OpenDialog1);
  if (path.isEmpty()) return;
  UstawBiezacyPlik(path);
  Odczytaj_Ustawienia_z_pliku();
  // A copy kept before a write is what a station held then: it is opened to
  // be written back, never to be saved over. Save then asks for a name, as
  // Save as does; the caption still names the copy that was opened.
  if (KopiaStacjiWFolderze(path, preferences::StationBackupFolder())) Plik_Zapisu.clear();
  Kontrolki->Zapamietaj();
  PokazDuplikatyKart();
}

void TMain::Zapisz1Click() {
  if (Plik_Zapisu.isEmpty()) {  // no file chosen yet: ask for one instead of writing nowhere
    ZapiszJako();
    return;
  }
  Zapisz_Ustawienia_do_pliku();
}

TMain::TWynikZapisu TMain::ZapiszJako() {
  const QString path = WybranyPlik(SaveDialog1);
  if (path.isEmpty()) return TWynikZapisu::Anulowano;
  UstawBiezacyPlik(path);
  return Zapisz_Ustawienia_do_pliku() ? TWynikZapisu::Zapisano : TWynikZapisu::Blad;
}

void TMain::Zapiszjako1Click() { ZapiszJako(); }

void TMain::KopieStacji1Click() {
  // A copy opened here and then written restores that station's former content.
  const QString folder = preferences::StationBackupFolder();
  // Made as a write makes it: the user's alone.
  if (!folder.isEmpty() && pliki::FolderPrywatny(folder)) OpenDialog1->setDirectory(folder);
  Otwrz1Click();
}

// ---------------------------------------------------------------------------
// closing

bool TMain::ZmienioneOdMigawki() const { return !Kontrolki->Porownaj(); }

void TMain::FormCloseQuery(bool& CanClose) {
  CanClose = true;
  // While an operation with the station runs or waits, the window and its
  // link stay: the close comes after it.
  if (sterownik_->Zajety()) {
    CanClose = false;
    return;
  }
  SprawdzWpisaneKarty();  // a card number still being typed is checked first

  // Edited since the station last held this window's configuration? A close
  // that goes on after the write it started asks again only when something
  // changed since (a card captured meanwhile).
  const std::optional<TKonfiguracja>& stacja = sterownik_->StanStacji();
  const bool NeedSave = stacja.has_value() && *stacja != Konfiguracja();
  if (sterownik_->Polaczony() && NeedSave) {
    switch (MessageBox(Komunikat(kom::CzyPrzeslacZmiany), Komunikat(kom::WyjscieZProgramu),
                       PrzyciskiTakNieAnuluj, mtConfirmation)) {
      case OdpowiedzTak:
        // The write, with its own confirmation. Once confirmed it runs to its
        // end (after a tick in flight) and shows its outcome; the close goes
        // on from there when it succeeded.
        if (Button2Click()) {
          sterownik_->ZamknijPoZapisie();
          CanClose = false;
          return;
        }
        break;
      case OdpowiedzNie: break;
      default: CanClose = false; return;
    }
  }

  if (Kontrolki->Porownaj()) return;
  switch (MessageBox(Komunikat(kom::UstawieniaZmienilySie), Komunikat(kom::WyjscieZProgramu),
                     PrzyciskiTakNieAnuluj, mtConfirmation)) {
    case OdpowiedzTak:
      // A cancelled file dialog still closes; a save that failed keeps the window.
      CanClose = ZapiszJako() != TWynikZapisu::Blad;
      break;
    case OdpowiedzNie: break;
    default: CanClose = false; break;
  }
}

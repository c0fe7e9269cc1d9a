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
#include <QMessageBox>
#include <QStringList>
#include <utility>

#include "app/main_window.h"
#include "app/radio_group.h"
#include "ini/ini_file.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"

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

namespace {

// Makes `path` the current settings file: Save becomes usable and the caption names the file.
void UstawBiezacyPlik(TMain* m, const QString& path) {
  m->Plik_Zapisu = QFileInfo(path).absoluteFilePath();
  m->Zapisz1->setEnabled(true);
  m->setWindowTitle(QStringLiteral("Vestino_PRO-VQ - ") + QDir::toNativeSeparators(m->Plik_Zapisu));
}

// The file chosen in `dialog`, or nothing when the user cancelled.
QString WybranyPlik(QFileDialog* dialog) {
  if (dialog->exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog->selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

// The next Open or Save as starts in the folder of `path`, the settings file
// just opened or saved. The folder of the copies kept before each write is
// not remembered: "Station backups..." reaches it, and a user who restored a
// copy goes on in the folder of their own files. Remembering is a
// convenience: a preferences file that cannot be written costs nothing more.
void ZapamietajFolder(const QString& path) {
  const QString kopie = preferences::StationBackupFolder();
  if (!kopie.isEmpty() && QDir::cleanPath(QFileInfo(path).absolutePath()) == QDir::cleanPath(kopie)) return;
  preferences::RememberSettingsFileFolder(path);
}

// Both file dialogs, those already built, go back to the remembered folder,
// whichever folder the last one was left in.
void UstawFolderDialogow(TMain* m) {
  const QString folder = preferences::SettingsFileFolder();
  if (m->OpenDialog1.Zbudowany()) m->OpenDialog1->setDirectory(folder);
  if (m->SaveDialog1.Zbudowany()) m->SaveDialog1->setDirectory(folder);
}

// Values are shown at most this long, and at most this many entries are listed.
constexpr int kDlugoscWartosci = 40;
constexpr int kPokazaneWpisy = 16;

// The box that refuses a file which is not a settings file: message 176,
// the file, and the system's reason when it could not be read.
void PokazNiewlasciwyPlik(TMain* m, const QString& path, const TWynikWczytania& w) {
  QString tekst = Komunikat(kom::NiewlasciwyPlik) + QLatin1Char('\n') +
                  TekstDoPokazania(QDir::toNativeSeparators(path), 4 * kDlugoscWartosci);
  if (!w.Otwarty) tekst += QLatin1Char('\n') + Komunikat(kom::Przyczyna) + QLatin1Char(' ') + w.Powod;
  TMain::PokazProstyKomunikat(m, tekst, QMessageBox::NoIcon, QStringLiteral("NiewlasciwyPlik"));
}

// A file that Open refuses whole: one that is there but cannot be read, or
// holds none of the 49 entries. It does not become the file Save writes to.
// A file that is not there, or is there with nothing in it, is a new settings
// file: it becomes current, and the next Save writes it.
bool NiewlasciwyPlik(const QString& path, const TWynikWczytania& w) {
  const QFileInfo plik(path);
  if (!w.Otwarty) return plik.exists();
  return !w.ZawieraWpisy() && plik.size() > 0;
}

}  // namespace

bool TMain::Zapisz_Ustawienia_do_pliku() {
  SprawdzWpisaneKarty();  // a card number still being typed is checked before it is saved
  if (!ZapiszPlikUstawien(Plik_Zapisu, Konfiguracja())) {
    // The file on disk is as it was before; the configuration still counts as changed.
    PokazBlad(UnableToWrite(Plik_Zapisu));
    return false;
  }
  Kontrolki->Zapamietaj();
  return true;
}

void TMain::Odczytaj_Ustawienia_z_pliku() {
  TKonfiguracja k = Konfiguracja();
  const TWynikWczytania w = WczytajPlikUstawien(Plik_Zapisu, k);
  UstawKonfiguracje(k);
  Kontrolki->Zapamietaj();
  PokazNiePrzyjeteWpisy(w);
}

void TMain::PokazNiePrzyjeteWpisy(const TWynikWczytania& w) {
  if (w.Odrzucone.empty()) return;
  QStringList linie{Komunikat(kom::WpisyNiePrzyjete), QString()};
  const int ile = static_cast<int>(w.Odrzucone.size());
  for (int i = 0; i < ile && i < kPokazaneWpisy; ++i) {
    // The section and the key are the format's own names; the value is the
    // file's, shown as plain text between quotes.
    const TWpisPliku& e = w.Odrzucone[static_cast<size_t>(i)];
    linie << QStringLiteral("%1/%2 = \"%3\"")
                 .arg(e.Sekcja, e.Klucz, TekstDoPokazania(e.Tekst, kDlugoscWartosci));
  }
  if (ile > kPokazaneWpisy) linie << FormatujKomunikat(Komunikat(kom::IJeszcze), ile - kPokazaneWpisy);
  PokazProstyKomunikat(this, linie.join(QLatin1Char('\n')), QMessageBox::NoIcon,
                       QStringLiteral("NiePrzyjeteWpisy"));
}

void TMain::Otwrz1Click() {
  const QString path = WybranyPlik(OpenDialog1);
  if (path.isEmpty()) {
    UstawFolderDialogow(this);  // "Station backups..." may have left it in the copies' folder
    return;
  }
  // A file that is no settings file is refused before it becomes current; the
  // load proper reads it again into the controls.
  TKonfiguracja proba = Konfiguracja();
  const TWynikWczytania w = WczytajPlikUstawien(path, proba);
  const bool niewlasciwy = NiewlasciwyPlik(path, w);
  if (!niewlasciwy) ZapamietajFolder(path);
  UstawFolderDialogow(this);
  if (niewlasciwy) {
    PokazNiewlasciwyPlik(this, path, w);
    return;
  }
  UstawBiezacyPlik(this, path);
  Odczytaj_Ustawienia_z_pliku();  // with its snapshot and its notice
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
  if (path.isEmpty()) {
    UstawFolderDialogow(this);
    return TWynikZapisu::Anulowano;
  }
  UstawBiezacyPlik(this, path);
  const bool zapisano = Zapisz_Ustawienia_do_pliku();
  if (zapisano) ZapamietajFolder(path);
  UstawFolderDialogow(this);
  return zapisano ? TWynikZapisu::Zapisano : TWynikZapisu::Blad;
}

void TMain::Zapiszjako1Click() { ZapiszJako(); }

void TMain::KopieStacji1Click() {
  // A copy opened here and then written restores that station's former content.
  const QString folder = preferences::StationBackupFolder();
  if (!folder.isEmpty() && QDir().mkpath(folder)) OpenDialog1->setDirectory(folder);
  Otwrz1Click();
}

// ---------------------------------------------------------------------------
// closing

void TMain::FormCloseQuery(bool& CanClose) {
  CanClose = true;
  // While an operation with the station runs or waits, the window and its
  // link stay: the close comes after it.
  if (WymianaTrwa() || OperacjaTrwa()) {
    CanClose = false;
    return;
  }
  SprawdzWpisaneKarty();  // a card number still being typed is checked first

  // Edited since the station last held this window's configuration? Asked
  // once: a close that goes on after the write it started does not ask again.
  NeedSave = StanStacji.has_value() && *StanStacji != Konfiguracja();
  const bool rozstrzygniete = std::exchange(PrzeslanieRozstrzygniete, false);
  if (polaczony && NeedSave && !rozstrzygniete) {
    switch (MessageBox(Komunikat(kom::CzyPrzeslacZmiany), Komunikat(kom::WyjscieZProgramu),
                       PrzyciskiTakNieAnuluj, mtConfirmation)) {
      case OdpowiedzTak:
        // The write, with its own confirmation. Once confirmed it runs to its
        // end (after a tick in flight) and shows its outcome; the close goes
        // on from there when it succeeded.
        if (Button2Click()) {
          ZamknijPoZapisie = true;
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

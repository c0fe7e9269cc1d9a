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
  Otwieranie = main_->ComboBoxOtwieranie->currentIndex();
  Opoznienie = main_->ComboBoxOpoznienie->currentIndex();
  Blokada = main_->CheckBoxBlokada->isChecked();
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
               Otwieranie == main_->ComboBoxOtwieranie->currentIndex() &&
               Opoznienie == main_->ComboBoxOpoznienie->currentIndex() &&
               Blokada == main_->CheckBoxBlokada->isChecked();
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

void TMain::UstawFolderDialogow() {
  // Both file dialogs, those already built, go back to the remembered folder,
  // whichever folder the last one was left in.
  const QString folder = preferences::SettingsFileFolder();
  if (DialogOtworz.Zbudowany()) DialogOtworz->setDirectory(folder);
  if (DialogZapisz.Zbudowany()) DialogZapisz->setDirectory(folder);
}

void TMain::UstawBiezacyPlik(const QString& path) {
  Plik_Zapisu = QFileInfo(path).absoluteFilePath();
  setWindowTitle(QStringLiteral("Vestino_PRO-VQ - ") + QDir::toNativeSeparators(Plik_Zapisu));
  PokazStan();  // Save becomes usable
}

bool TMain::PlikWTytule() const { return !Plik_Zapisu.isEmpty() || windowTitle() != kTytulAplikacji; }

void TMain::WybierzPlik(QFileDialog* dialog, std::function<void(const QString&)> poWyborze) {
  // The user's own question: what an operation brings meanwhile waits for the answer.
  OtworzDialog(dialog, true, [dialog, poWyborze = std::move(poWyborze)](int wynik) {
    const QStringList files = wynik == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    poWyborze(files.isEmpty() ? QString() : files.first());
  });
}

namespace {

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

void TMain::Zapisz_Ustawienia_do_pliku(std::function<void(bool)> zapisano) {
  // A card number still being typed is checked before it is saved.
  SprawdzWpisaneKarty([this, zapisano = std::move(zapisano)] {
    QString powod;
    bool zawezony = false;
    if (!ZapiszPlikUstawien(Plik_Zapisu, Konfiguracja(), &powod, &zawezony)) {
      // The file on disk is as it was before; the configuration still counts as
      // changed. The box says why, as the system or the file's check told it.
      PokazBlad(UnableToWrite(Plik_Zapisu) + (powod.isEmpty() ? QString() : QLatin1Char('\n') + powod),
                [zapisano] {
                  if (zapisano) zapisano(false);
                });
      return;
    }
    Kontrolki->Zapamietaj();
    if (zawezony) {
      // Told once: the file is the user's alone from now on, so a later save
      // of it narrows nothing. What follows the save waits for the notice.
      PokazProstyKomunikat(
          this,
          Komunikat(kom::PlikZamknietyDlaInnych)
              .replace(QLatin1String("%s"),
                       TekstDoPokazania(QDir::toNativeSeparators(Plik_Zapisu), 4 * kDlugoscWartosci)),
          QMessageBox::Information, QStringLiteral("PlikZamkniety"), [zapisano] {
            if (zapisano) zapisano(true);
          });
      return;
    }
    if (zapisano) zapisano(true);
  });
}

void TMain::Odczytaj_Ustawienia_z_pliku(std::function<void()> potem) {
  TKonfiguracja k = Konfiguracja();
  const TWynikWczytania w = WczytajPlikUstawien(Plik_Zapisu, k);
  UstawKonfiguracje(k);
  Kontrolki->Zapamietaj();
  PokazNiePrzyjeteWpisy(w, std::move(potem));
}

void TMain::PokazNiePrzyjeteWpisy(const TWynikWczytania& w, std::function<void()> potem) {
  if (w.Odrzucone.empty()) {
    if (potem) potem();
    return;
  }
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
                       QStringLiteral("NiePrzyjeteWpisy"), std::move(potem));
}

void TMain::AkcjaOtworzClick() {
  WybierzPlik(DialogOtworz, [this](const QString& path) {
    if (path.isEmpty()) {
      UstawFolderDialogow();  // "Station backups..." may have left it in the copies' folder
      return;
    }
    OtworzPlik(path);
  });
}

void TMain::OtworzPlik(const QString& path, bool tylkoIstniejacy) {
  // A file that is no settings file is refused before it becomes current; the
  // load proper reads it again into the controls.
  TKonfiguracja proba = Konfiguracja();
  const TWynikWczytania w = WczytajPlikUstawien(path, proba);
  const bool niewlasciwy = NiewlasciwyPlik(path, w) || (tylkoIstniejacy && !w.ZawieraWpisy());
  if (!niewlasciwy) ZapamietajFolder(path);
  UstawFolderDialogow();
  if (niewlasciwy) {
    PokazNiewlasciwyPlik(this, path, w);
    return;
  }
  UstawBiezacyPlik(path);
  // A copy kept before a write is what a station held then: it is opened to
  // be written back, never to be saved over. Save then asks for a name, as
  // Save as does; the caption still names the copy that was opened.
  const bool kopia = KopiaStacjiWFolderze(path, preferences::StationBackupFolder());
  // The load, with its snapshot and its notice; then the cards held twice.
  Odczytaj_Ustawienia_z_pliku([this] { PokazDuplikatyKart(); });
  if (kopia) Plik_Zapisu.clear();
}

void TMain::AkcjaZapiszClick() {
  if (Plik_Zapisu.isEmpty()) {  // no file chosen yet: ask for one instead of writing nowhere
    ZapiszJako();
    return;
  }
  Zapisz_Ustawienia_do_pliku();
}

void TMain::ZapiszJako(std::function<void(TWynikZapisu)> wynik) {
  WybierzPlik(DialogZapisz, [this, wynik = std::move(wynik)](const QString& path) {
    if (path.isEmpty()) {
      UstawFolderDialogow();
      if (wynik) wynik(TWynikZapisu::Anulowano);
      return;
    }
    UstawBiezacyPlik(path);
    Zapisz_Ustawienia_do_pliku([this, path, wynik](bool zapisano) {
      if (zapisano) ZapamietajFolder(path);
      UstawFolderDialogow();
      if (wynik) wynik(zapisano ? TWynikZapisu::Zapisano : TWynikZapisu::Blad);
    });
  });
}

void TMain::AkcjaZapiszJakoClick() { ZapiszJako(); }

void TMain::AkcjaKopieStacjiClick() {
  // A copy opened here and then written restores that station's former content.
  const QString folder = preferences::StationBackupFolder();
  // Made as a write makes it: the user's alone.
  if (!folder.isEmpty() && pliki::FolderPrywatny(folder)) DialogOtworz->setDirectory(folder);
  AkcjaOtworzClick();
}

// ---------------------------------------------------------------------------
// closing

bool TMain::ZmienioneOdMigawki() const { return !Kontrolki->Porownaj(); }

void TMain::FormCloseQuery(std::function<void(bool)> mozna) {
  // While an operation with the station runs or waits, the window and its
  // link stay: the close comes after it.
  if (sterownik_->Zajety()) {
    mozna(false);
    return;
  }
  // A card number still being typed is checked first.
  SprawdzWpisaneKarty([this, mozna] {
    // Edited since the station last held this window's configuration? A close
    // that goes on after the write it started asks again only when something
    // changed since (a card captured meanwhile).
    const std::optional<TKonfiguracja>& stacja = sterownik_->StanStacji();
    const bool NeedSave = stacja.has_value() && *stacja != Konfiguracja();
    if (!sterownik_->Polaczony() || !NeedSave) {
      ZapytajOZmienioneUstawienia(mozna);
      return;
    }
    MessageBox(Komunikat(kom::CzyPrzeslacZmiany), Komunikat(kom::WyjscieZProgramu), PrzyciskiTakNieAnuluj,
               mtConfirmation, [this, mozna](int odpowiedz) {
                 switch (odpowiedz) {
                   case OdpowiedzTak:
                     // The write, with its own confirmation of what it
                     // changes. It runs to its end (after a tick in flight)
                     // and shows its outcome; the close goes on from there
                     // when the station holds the window's settings, and is
                     // dropped when the user answers No or the write fails.
                     ButtonZapisClick();
                     sterownik_->ZamknijPoZapisie();
                     mozna(false);
                     return;
                   case OdpowiedzNie: ZapytajOZmienioneUstawienia(mozna); return;
                   default: mozna(false); return;
                 }
               });
  });
}

void TMain::ZapytajOZmienioneUstawienia(std::function<void(bool)> mozna) {
  if (Kontrolki->Porownaj()) {
    mozna(true);
    return;
  }
  MessageBox(Komunikat(kom::UstawieniaZmienilySie), Komunikat(kom::WyjscieZProgramu), PrzyciskiTakNieAnuluj,
             mtConfirmation, [this, mozna](int odpowiedz) {
               switch (odpowiedz) {
                 case OdpowiedzTak:
                   // A cancelled file dialog still closes; a save that failed keeps the window.
                   ZapiszJako([mozna](TWynikZapisu w) { mozna(w != TWynikZapisu::Blad); });
                   return;
                 case OdpowiedzNie: mozna(true); return;
                 default: mozna(false); return;
               }
             });
}

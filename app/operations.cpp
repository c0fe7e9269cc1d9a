// How the window follows the station controller. The controller holds the
// life of every operation and what the monitor found; the window keeps no
// copy of it. One function, PokazStan, draws from the controller's snapshot
// what is locked, the menus, the status line, whether the hourglass shows and
// which progress text stands, each time the snapshot changes and after a
// change of language. The window shows each operation's outcome, and the
// user's answer names the operation it ends.
//
//   phase         user operation       the window
//   Spoczynek     none (a tick may     controls as the last tick left them,
//                 run)                 the monitor's own progress text
//   Spoczynek     waiting in queue     station controls and the file and
//                                      language menus locked
//   Praca         read, write,         locked, hourglass, the operation's
//                 capture, password    progress text (a capture: its box red)
//   Praca         memory read          hourglass only
//   UUzytkownika  any                  locked, no hourglass: the outcome box
//                                      or the password dialog waits
// A read, running or waiting, also locks the settings page the station's
// answer will fill; a capture locks the box it fills.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "app/main_window.h"
#include "app/radio_group.h"
#include "dialogs/panel_edycji.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"

TMain::TPytanie::TPytanie(TMain& m) : s_(m.sterownik_.get()) {
  if (s_) s_->PytanieUzytkownika(true);
}

TMain::TPytanie::~TPytanie() { Zwolnij(); }

void TMain::TPytanie::Zwolnij() {
  if (s_) s_->PytanieUzytkownika(false);
  s_ = nullptr;
}

namespace {

int TekstOperacji(TRodzajOperacji r) {
  switch (r) {
    case TRodzajOperacji::Odczyt: return kom::TrwaOdczyt;
    case TRodzajOperacji::Zapis: return kom::TrwaZapis;
    case TRodzajOperacji::Przechwycenie: return kom::ZblizKarte;
    case TRodzajOperacji::ZmianaHasla: return kom::TrwaZmianaHasla;
    default: return -1;
  }
}

}  // namespace

void TMain::PokazStan() {
  if (!sterownik_) return;
  const TSterownikStacji& s = *sterownik_;

  // The hourglass only while the station works and nobody waits for the user.
  if (s.Klepsydra() != klepsydra_) {
    klepsydra_ = s.Klepsydra();
    if (klepsydra_)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  }

  // Opening or saving a file and changing the language wait for the end of a
  // user operation: the entries show that they cannot be used now. Open,
  // Save as and the backups come with the first tick; Save once a settings
  // file names the window.
  const bool blokada = s.Blokada();
  const bool pliki = s.StanMonitora().PlikiDostepne() && !blokada;
  AkcjaOtworz->setEnabled(pliki);
  AkcjaZapiszJako->setEnabled(pliki);
  AkcjaKopieStacji->setEnabled(pliki);
  AkcjaZapisz->setEnabled(PlikWTytule() && !blokada);
  Jezyk->menuAction()->setEnabled(!blokada);
  for (QAction* a : JezykN) a->setEnabled(!blokada);

  // The station's controls: only with a supported station that takes the
  // password, and never while a user operation runs or waits. Before the
  // first tick they stand as the form has them: the group off, the card
  // buttons shown.
  const bool przedTykiem = s.StanMonitora().Tyki == 0;
  const bool polaczono = s.WynikProby() == TWynikProby::Polaczono;
  ButtonOdczyt->setEnabled(przedTykiem || polaczono);
  ButtonZapis->setEnabled(przedTykiem || polaczono);
  const bool stacja = polaczono && s.HasloPrzyjete();
  Modul_KRD->setEnabled(stacja && !blokada);
  PanelButtons->setVisible((przedTykiem || stacja) && !blokada);

  // The page the station's answer fills takes no input meanwhile.
  const bool strona = !s.BlokadaStrony();
  // (A widget's own switch is its WA_ForceDisabled; isEnabled() also says
  // whether its parent is on.)
  const auto ustaw = [](QWidget* w, bool wlaczony) {
    if (w->testAttribute(Qt::WA_ForceDisabled) == wlaczony) w->setEnabled(wlaczony);
  };
  ustaw(RadioGroup_Wyjscie_EZ_TR, strona);
  ustaw(RadioGroup_Wyjscie_EZ_PK, strona);
  ustaw(GroupBoxUstawieniaDodatkowe, strona);
  for (QGroupBox* g : GroupBox_Ustawienia) ustaw(g, strona);

  // A card box whose capture runs is red and off; one whose capture waits is
  // off. A capture leaves its box white (an owner's first box too, which the
  // form makes pale yellow); the others keep the form's colours.
  const TOperacja& op = s.Biezaca();
  for (int k = 0; k < LiczbaKart; ++k) {
    QLineEdit* box = EditKarty[static_cast<size_t>(k)];
    const bool czerwona = op.Jak(TRodzajOperacji::Przechwycenie, k) && s.Faza() == TFaza::Praca;
    const QColor teraz = box->palette().color(QPalette::Base);
    const QColor tlo = czerwona ? kolory::Czerwony : teraz == kolory::Czerwony ? kolory::Bialy : teraz;
    if (teraz != tlo) UstawTlo(box, tlo);
    ustaw(box, !s.KartaCzeka(k));
  }

  // The password dialog takes no input while its new password is with the station.
  if (Form_Panel_Edycji.Zbudowany())
    ustaw(Form_Panel_Edycji->GroupBoxHaslo,
          !(op.Rodzaj == TRodzajOperacji::ZmianaHasla && s.Faza() == TFaza::Praca));

  // The status line: what the last tick found.
  PokazStanMonitora();

  // The progress text of the operation that runs, or of the first that waits
  // for the link; a capture's prompt only while the station waits for the
  // card (a card held to the reader earlier would be missed). Nothing of the
  // user's: the monitor's own text (an unsupported firmware).
  int tekst = -1;
  if (s.Faza() != TFaza::Spoczynek) {
    tekst = TekstOperacji(op.Rodzaj);
    if (op.Rodzaj == TRodzajOperacji::Przechwycenie && s.Faza() != TFaza::Praca) tekst = -1;
  } else {
    for (const TOperacja& czeka : s.Kolejka()) {
      if (!czeka.Blokuje()) continue;
      if (czeka.Rodzaj != TRodzajOperacji::Przechwycenie) tekst = TekstOperacji(czeka.Rodzaj);
      break;
    }
  }
  QString postep;
  QColor tloPostepu = palette().color(QPalette::Button);
  if (tekst >= 0) {
    postep = Komunikat(tekst);
    tloPostepu = kolory::Akwamaryna;
  } else if (!blokada && s.WynikProby() == TWynikProby::NieobslugiwanaWersja) {
    postep = Komunikat(kom::NieobslugiwanaWersja);
  }
  if (LabelProgres->text() != postep || LabelProgres->palette().color(QPalette::Window) != tloPostepu) {
    UstawTlo(LabelProgres, tloPostepu);
    LabelProgres->setText(postep);
    LabelProgres->repaint();
  }
}

void TMain::PokazDialogHasla(int id, bool bezZapisu) {
  TForm_Panel_Edycji* d = Form_Panel_Edycji;
  d->Tag = 3;
  d->UstawTryb(bezZapisu);  // the mode sets the panel's height, which the sizing and centring take
  Ustaw_Formatke_Panelow_Edycji(3);
  PokazStan();  // the dialog's controls as the snapshot has them
  // This showing's confirm step, and its end, which ends operation `id`.
  auto zatwierdzono = connect(d, &TForm_Panel_Edycji::Zatwierdzono, this,
                              [this, id](const QString& haslo) { HasloZatwierdzone(id, haslo); });
  // A new password refused by the dialog: the user is told over it, and it stays open.
  auto odrzucono = connect(d, &TForm_Panel_Edycji::Odrzucono, this, [d](int komunikat) {
    PokazProstyKomunikat(d, Komunikat(komunikat), QMessageBox::Warning, QStringLiteral("HasloOdrzucone"));
  });
  connect(
      d, &QDialog::finished, this,
      [this, id, zatwierdzono, odrzucono] {
        disconnect(zatwierdzono);
        disconnect(odrzucono);
        sterownik_->Zakoncz(id);
      },
      Qt::SingleShotConnection);
  d->open();
}

void TMain::HasloZatwierdzone(int id, const QString& haslo) {
  TForm_Panel_Edycji* d = Form_Panel_Edycji;
  const TOperacja& op = sterownik_->Biezaca();
  if (op.Id != id) return;  // a confirmation for an operation that has ended
  if (op.Rodzaj != TRodzajOperacji::ZmianaHasla) {
    // Entry mode: the password is only taken into use.
    Edit_haslo->setText(haslo);
    d->Zakoncz();
    return;
  }
  // The dialog waits, its controls off (PokazStan), until the station has been asked.
  sterownik_->HasloZatwierdzone(id, haslo);
}

// How the window follows the station controller. The controller holds the
// life of every operation; the window derives from its phase alone what is
// locked, whether the hourglass shows and which progress text stands, and it
// shows each operation's outcome, whose answer ends the operation.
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

void TMain::WyczyscPostep() {
  UstawTlo(LabelProgres, palette().color(QPalette::Button));
  LabelProgres->setText(QString());
  LabelProgres->repaint();
}

void TMain::PokazFaze() {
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
  // user operation: the entries show that they cannot be used now.
  // (Only when the lock comes or goes: otherwise the entries stay as the
  // monitor and the settings files left them.)
  const bool blokada = s.Blokada();
  if (blokada != menuZablokowane_) {
    menuZablokowane_ = blokada;
    Otwrz1->setEnabled(plikiDostepne_ && !blokada);
    Zapiszjako1->setEnabled(plikiDostepne_ && !blokada);
    KopieStacji1->setEnabled(plikiDostepne_ && !blokada);
    Zapisz1->setEnabled(!Plik_Zapisu.isEmpty() && !blokada);
    Jezyk->menuAction()->setEnabled(!blokada);
    for (QAction* a : JezykN) a->setEnabled(!blokada);
  }

  // The station's controls: only with a supported station that takes the
  // password, and never while a user operation runs or waits.
  const bool stacja = s.WynikProby() == TWynikProby::Polaczono && s.HasloPrzyjete();
  Modul_KRD->setEnabled(stacja && !blokada);
  PanelButtons->setVisible(stacja && !blokada);

  // The page the station's answer fills takes no input meanwhile.
  const bool strona = !s.BlokadaStrony();
  // (A widget's own switch is its WA_ForceDisabled; isEnabled() also says
  // whether its parent is on.)
  const auto ustaw = [](QWidget* w, bool wlaczony) {
    if (w->testAttribute(Qt::WA_ForceDisabled) == wlaczony) w->setEnabled(wlaczony);
  };
  ustaw(RadioGroup_Wyjscie_EZ_TR, strona);
  ustaw(RadioGroup_Wyjscie_EZ_PK, strona);
  ustaw(GroupBox1, strona);
  for (QGroupBox* g : GroupBox_Ustawienia) ustaw(g, strona);

  // A card box whose capture runs is red and off; one whose capture waits is off.
  const TOperacja& op = s.Biezaca();
  for (int k = 0; k < LiczbaKart; ++k) {
    QLineEdit* box = EditKarty[static_cast<size_t>(k)];
    const bool czeka = s.KartaCzeka(k);
    const bool czerwona =
        op.Rodzaj == TRodzajOperacji::Przechwycenie && op.Cel == k && s.Faza() == TFaza::Praca;
    const QColor tlo = czerwona ? kolory::Czerwony : kolory::Bialy;
    if (box->palette().color(QPalette::Base) != tlo) UstawTlo(box, tlo);
    ustaw(box, !czeka);
  }

  // The progress text of the operation that runs, or of the first that waits
  // for the link; a capture's prompt only while the station waits for the
  // card (a card held to the reader earlier would be missed).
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
  if (tekst >= 0) {
    const QString t = Komunikat(tekst);
    if (LabelProgres->text() != t || LabelProgres->palette().color(QPalette::Window) != kolory::Akwamaryna) {
      UstawTlo(LabelProgres, kolory::Akwamaryna);
      LabelProgres->setText(t);
      LabelProgres->repaint();
    }
  } else if (blokada) {
    if (!LabelProgres->text().isEmpty() ||
        LabelProgres->palette().color(QPalette::Window) != palette().color(QPalette::Button))
      WyczyscPostep();
  } else if (LabelProgres->palette().color(QPalette::Window) == kolory::Akwamaryna ||
             LabelProgres->text() != postepMonitora_) {
    // Nothing of the user's runs: the monitor's own text (an unsupported firmware) stands.
    UstawTlo(LabelProgres, palette().color(QPalette::Button));
    LabelProgres->setText(postepMonitora_);
    LabelProgres->repaint();
  }
}

void TMain::PokazDialogHasla(bool bezZapisu) {
  TForm_Panel_Edycji* d = Form_Panel_Edycji;
  Ustaw_Formatke_Panelow_Edycji(3);
  d->BezZapisu = bezZapisu;
  // This showing's confirm step, and its end, which ends the operation.
  auto zatwierdzono = connect(d, &TForm_Panel_Edycji::Zatwierdzono, this, &TMain::HasloZatwierdzone);
  auto koniec = std::make_shared<QMetaObject::Connection>();
  *koniec = connect(d, &QDialog::finished, this, [this, zatwierdzono, koniec] {
    disconnect(zatwierdzono);
    disconnect(*koniec);
    sterownik_->Zakoncz();
  });
  d->open();
}

void TMain::HasloZatwierdzone(const QString& haslo) {
  TForm_Panel_Edycji* d = Form_Panel_Edycji;
  if (sterownik_->Biezaca().Rodzaj != TRodzajOperacji::ZmianaHasla) {
    // Entry mode: the password is only taken into use.
    Edit_haslo->setText(haslo);
    d->Zakoncz();
    return;
  }
  // The dialog waits, its buttons off, until the station has been asked.
  d->Czekaj(true);
  sterownik_->HasloZatwierdzone(haslo);
}

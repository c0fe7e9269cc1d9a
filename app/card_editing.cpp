// Card and opening-code editing on the settings tab: choosing the owner and
// slot, the key filters of the card and code boxes, removing a card, and
// capturing a card's number at the station's reader.
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "app/main_window.h"
#include "app/radio_group.h"
#include "config/card_duplicates.h"
#include "dialogs/input_rules.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"

namespace {

// Keys that make a line edit paste, whatever text the platform gives them.
bool JestWklejeniem(const QKeyEvent* e) {
  const Qt::KeyboardModifiers mod = e->modifiers();
  if (e->key() == Qt::Key_V && (mod & Qt::ControlModifier)) return true;
  if (e->key() == Qt::Key_Insert && (mod & Qt::ShiftModifier)) return true;
  return e->matches(QKeySequence::Paste);
}

// Keys that move the focus on; they are no characters for the box.
bool JestPrzejsciem(const QKeyEvent* e) { return e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab; }

bool JestCyfra(const QString& text) { return text.size() == 1 && zasady::ZnakWpisywany(text[0]); }

}  // namespace

// ---------------------------------------------------------------------------
// choosing the owner and the slot

void TMain::Radio_group_KartyClick(int owner) {
  if (owner < 0 || owner >= LiczbaWlascicieli) return;
  numer_lok = owner;
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    if (o != owner) Radio_group_Karty[static_cast<size_t>(o)]->SetItemIndex(-1);
  }
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    Radio_group_Karty[static_cast<size_t>(o)]->SetBackground(o == owner ? kolory::ZielonyPieniadza
                                                                        : palette().color(QPalette::Button));
  }
  numer_odcz = Radio_group_Karty[static_cast<size_t>(owner)]->ItemIndex();
}

void TMain::EditKartyClick(int owner, QLineEdit* box) {
  if (!box || owner < 0 || owner >= LiczbaWlascicieli) return;
  Radio_group_KartyClick(owner);
  // The box is named "Edit" followed by the owner's digit and the slot's digit.
  const QString name = box->objectName();
  const int s = name.isEmpty() ? -1 : name.back().digitValue();
  if (s < 0 || s >= LiczbaSlotow) return;
  numer_odcz = s;
  Radio_group_Karty[static_cast<size_t>(owner)]->SetItemIndex(s);
  numer_lok = owner;
}

// ---------------------------------------------------------------------------
// the card boxes' keys

bool TMain::Edit00KeyPress(QLineEdit* box, QKeyEvent* e) {
  if (JestWklejeniem(e)) return true;
  // Enter ends the typing (and is no character for the box).
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    Edit00Exit(box);
    return true;
  }
  if (JestPrzejsciem(e) || e->key() == Qt::Key_Delete) return false;
  const QString text = e->text();
  if (text.isEmpty()) return false;  // arrows, Home, End: no character
  if (text == QStringLiteral("\b") || JestCyfra(text)) return false;
  return true;
}

void TMain::Edit00Exit(QLineEdit* box) {
  for (int k = 0; k < LiczbaKart; ++k)
    if (EditKarty[static_cast<size_t>(k)] == box) SprawdzWpisanaKarte(k);
}

bool TMain::Edit00KeyDown(QLineEdit* box, QKeyEvent* e) {
  if (e->key() == Qt::Key_C && (e->modifiers() & Qt::ControlModifier)) {
    QGuiApplication::clipboard()->setText(box->selectedText());
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// removing and capturing a card

void TMain::ButtonKasujClick() {
  if (numer_lok < 0 || numer_lok >= LiczbaWlascicieli || numer_odcz < 0 || numer_odcz >= LiczbaSlotow) return;
  QLineEdit* box = KartaBox(numer_lok, numer_odcz);
  ZapytajOUsuniecieDuplikatow(box, [box] { box->setText(QString()); });
}

void TMain::ButtonDodajClick() {
  if (numer_lok < 0 || numer_lok >= LiczbaWlascicieli || numer_odcz < 0 || numer_odcz >= LiczbaSlotow) return;
  Edit00DblClick(KartaBox(numer_lok, numer_odcz));
}

void TMain::Edit00DblClick(QLineEdit* box) {
  const int k = IndeksKarty(box);
  if (k < 0) return;
  // A box whose capture runs or waits takes no second one.
  if (sterownik_->KartaCzeka(k)) return;
  if (!sterownik_->Polaczony()) {
    PokazProstyKomunikat(this, Komunikat(kom::BrakPolaczenia));
    return;
  }
  // The box turns red and the prompt shows when the station starts waiting
  // for the card (PokazStan), not while another operation still holds the link.
  sterownik_->Przechwycenie(k);
}

void TMain::PrzechwycenieKoniec(int id, int k, const TWynikPrzechwycenia& w) {
  QLineEdit* pole = EditKarty[static_cast<size_t>(k)];
  const auto wpisz = [pole](const QString& numer) {
    // A card with the top bit set reads as a negative number, which can be
    // longer than a user may type; the box keeps it whole.
    pole->setMaxLength(std::max(zasady::kCyfrKarty, static_cast<int>(numer.size())));
    pole->setText(numer);
  };
  // Only a reply the station gave is written into the box; after a failed
  // send, a wait that ran out or a cable that went, the box keeps its card.
  if (!w.Poprawny) {
    PokazProstyWynik(this, Komunikat(kom::BladOdczytuKarty), [this, id] { sterownik_->Zakoncz(id); });
    return;
  }
  const QString numer = w.Numer;
  const std::vector<int> inne = numer.isEmpty() || numer == pole->text()
                                    ? std::vector<int>{}
                                    : InneMiejscaKarty(TekstyKart(), k, numer);
  if (inne.empty()) {
    if (numer != pole->text()) wpisz(numer);
    sterownik_->Zakoncz(id);
    return;
  }
  // A card another slot holds goes in only when the user moves it here.
  ZapytajOPrzeniesienie(
      numer, inne,
      [this, id, wpisz, numer](bool tak) {
        if (tak) wpisz(numer);
        sterownik_->Zakoncz(id);
      },
      true);
}

void TMain::Edit00Change(QLineEdit* box) {
  // A long card read from the station lifted the box's limit; once the user
  // edits the box, it holds what a user may type again.
  if (box && box->maxLength() != zasady::kCyfrKarty) box->setMaxLength(zasady::kCyfrKarty);
}

// ---------------------------------------------------------------------------
// the opening-code boxes' keys

bool TMain::Edit_kod_lokalu_KeyDown(QLineEdit* box, QKeyEvent* e) {
  const bool usun = e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete;
  // Typing overwrites one digit at a time: a wider selection shrinks to its first character.
  if (box->hasSelectedText() && box->selectedText().size() > 1) box->setSelection(box->selectionStart(), 1);
  if (usun) return true;
  if (JestWklejeniem(e)) return true;
  // Cutting and undoing would leave blanks under the mask: the code stays four characters.
  if (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo))
    return true;
  if (JestPrzejsciem(e)) return false;
  const QString text = e->text();
  if (text.isEmpty()) return false;
  return !JestCyfra(text);
}

// The questions about a card that sits in two slots: a card typed or captured
// into a box while another slot holds it, Remove on a card that another slot
// also holds, and the list of such cards after a settings file is opened. A
// station opens for a card whatever slot holds it, so a card forgotten in a
// second slot keeps opening the door after it was removed from the first.
#include "config/card_duplicates.h"

#include <QLineEdit>
#include <QStringList>

#include "app/main_window.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"

namespace {

// Joins two pieces of a message with one blank between them, unless one of
// them already brings its own blank at the join (the catalogue's texts differ
// in that from language to language).
QString Dolacz(const QString& a, const QString& b) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  if (a.back().isSpace() || b.front().isSpace()) return a + b;
  return a + QLatin1Char(' ') + b;
}

// The caption of owner o's group box, without its padding: "Button 2 Settings".
QString NazwaWlasciciela(int o) {
  const QString caption = o < 3 ? FormatujKomunikat(Komunikat(kom::UstawieniaLokalu), o + 1)
                                : Komunikat(kom::UstawieniaAdministratora);
  return caption.trimmed();
}

// Card index k as the window shows it: "Button 2 Settings position 5".
QString OpisMiejsca(int k) {
  return Dolacz(Dolacz(NazwaWlasciciela(k / LiczbaSlotow), Komunikat(kom::NaPozycji)),
                QString::number(k % LiczbaSlotow + 1));
}

QString OpisMiejsc(const std::vector<int>& miejsca) {
  QStringList opisy;
  for (int k : miejsca) opisy << OpisMiejsca(k);
  return opisy.join(QStringLiteral(", "));
}

}  // namespace

std::array<QString, LiczbaKart> TMain::TekstyKart() const {
  std::array<QString, LiczbaKart> karty;
  for (size_t i = 0; i < karty.size(); ++i) karty[i] = EditKarty[i]->text();
  return karty;
}

int TMain::IndeksKarty(const QLineEdit* box) const {
  for (int k = 0; k < LiczbaKart; ++k)
    if (EditKarty[static_cast<size_t>(k)] == box) return k;
  return -1;
}

namespace {

QString TekstPrzeniesienia(const QString& nowy, const std::vector<int>& inne) {
  return Dolacz(Komunikat(kom::ProbujeszWpisacKarte), nowy) + QLatin1Char('\n') +
         Dolacz(Komunikat(kom::KartaJuzPrzypisana), OpisMiejsc(inne));
}

}  // namespace

void TMain::ZapytajOPrzeniesienie(const QString& nowy, const std::vector<int>& inne,
                                  std::function<void(bool)> poOdpowiedzi, bool wynik) {
  auto odpowiedz = [this, inne, poOdpowiedzi = std::move(poOdpowiedzi)](int o) {
    const bool tak = o == OdpowiedzTak;  // not No, nor the close box
    if (tak)
      for (int j : inne) EditKarty[static_cast<size_t>(j)]->setText(QString());
    poOdpowiedzi(tak);
  };
  const QString tekst = TekstPrzeniesienia(nowy, inne);
  if (wynik)
    PokazWynik(tekst, Komunikat(kom::Uwaga), PrzyciskiTakNie, mtWarning, std::move(odpowiedz));
  else
    MessageBox(tekst, Komunikat(kom::Uwaga), PrzyciskiTakNie, mtWarning, std::move(odpowiedz));
}

void TMain::PrzygotujKontroleDuplikatow() {
  for (int k = 0; k < LiczbaKart; ++k) {
    QLineEdit* box = EditKarty[static_cast<size_t>(k)];
    KartaPrzedZmiana[static_cast<size_t>(k)] = box->text();
    // A text the program puts in (a read, a file, a capture, Remove, No) leaves
    // the box unmodified and becomes the text a later No returns to; the
    // user's typing modifies the box and is checked when it ends.
    connect(box, &QLineEdit::textChanged, this, [this, box, k](const QString& text) {
      if (!box->isModified()) KartaPrzedZmiana[static_cast<size_t>(k)] = text;
    });
  }
}

bool TMain::SprawdzWpisanaKarte(int k, std::function<void()> poOdpowiedzi) {
  // While a question of the user's is up (this one among them), the focus
  // leaving a box checks nothing.
  if (k < 0 || k >= LiczbaKart || sterownik_->PytaniaOtwarte()) return false;
  QLineEdit* box = EditKarty[static_cast<size_t>(k)];
  if (!box->isModified()) return false;  // not typed into since the last check
  const QString przed = KartaPrzedZmiana[static_cast<size_t>(k)];
  const QString nowy = box->text();
  // The change is checked once, whatever the answer.
  box->setModified(false);
  KartaPrzedZmiana[static_cast<size_t>(k)] = nowy;
  if (nowy.isEmpty() || nowy == przed) return false;
  const std::vector<int> inne = InneMiejscaKarty(TekstyKart(), k, nowy);
  if (inne.empty()) return false;
  ZapytajOPrzeniesienie(nowy, inne, [box, przed, poOdpowiedzi = std::move(poOdpowiedzi)](bool tak) {
    if (!tak) box->setText(przed);
    if (poOdpowiedzi) poOdpowiedzi();
  });
  return true;
}

void TMain::SprawdzWpisaneKarty(std::function<void()> potem, int od) {
  for (int k = od; k < LiczbaKart; ++k) {
    // The next box once this one's question is answered.
    if (SprawdzWpisanaKarte(k, [this, potem, k] { SprawdzWpisaneKarty(potem, k + 1); })) return;
  }
  if (potem) potem();
}

void TMain::ZapytajOUsuniecieDuplikatow(QLineEdit* box, std::function<void()> potem) {
  const int k = IndeksKarty(box);
  const std::vector<int> inne = k < 0 ? std::vector<int>{} : InneMiejscaKarty(TekstyKart(), k, box->text());
  if (inne.empty()) {
    potem();
    return;
  }
  const QString numer = box->text();
  const QString miejsca = OpisMiejsc(inne);
  const QString text =
      Dolacz(Komunikat(kom::KartaJuzPrzypisana), miejsca) + QLatin1Char('\n') +
      Dolacz(Dolacz(Dolacz(Komunikat(kom::CzyNadpisacKarte), numer), Komunikat(kom::ZKomorki)), miejsca);
  MessageBox(text, Komunikat(kom::Uwaga), PrzyciskiTakNie, mtWarning,
             [this, inne, potem = std::move(potem)](int odpowiedz) {
               if (odpowiedz == OdpowiedzTak)
                 for (int j : inne) EditKarty[static_cast<size_t>(j)]->setText(QString());
               potem();
             });
}

void TMain::PokazDuplikatyKart() {
  const std::vector<TDuplikatKarty> duplikaty = DuplikatyKart(TekstyKart());
  if (duplikaty.empty()) return;
  QStringList linie;
  for (const TDuplikatKarty& d : duplikaty)
    linie << Dolacz(Komunikat(kom::KartaNr), d.Numer) + QStringLiteral(" - ") + OpisMiejsc(d.Miejsca);
  MessageBox(linie.join(QLatin1Char('\n')), Komunikat(kom::Uwaga), PrzyciskiOk, mtWarning);
}

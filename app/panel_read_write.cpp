// Reading the whole configuration from the station into the controls, and
// writing the controls back into the station. Each is an operation of the
// station controller (one job on the link's thread: open, every exchange,
// close); its outcome is shown here, and the user's answer ends it.
#include <QDir>
#include <QLineEdit>
#include <QStringList>
#include <algorithm>

#include "app/entry_names.h"
#include "app/main_window.h"
#include "config/settings_file.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"

// ---------------------------------------------------------------------------
// reading

void TMain::Button1Click() { sterownik_->Odczyt(); }

void TMain::OdczytKoniec(int id, const TWynikOdczytu& w) {
  // Only what the station gave goes into the controls; the parts after a
  // failure keep what the boxes hold (the page was locked meanwhile).
  TKonfiguracja k = Konfiguracja();
  if (w.Ustawienia) {
    k.Wyjscie = w.K.Wyjscie;
    k.Sterowanie = w.K.Sterowanie;
    k.Otwieranie = w.K.Otwieranie;
    k.Opoznienie = w.K.Opoznienie;
    k.Blokada = w.K.Blokada;
  }
  if (w.Kody) k.Kody = w.K.Kody;
  const int karty = std::clamp(4 * w.WierszeKart, 0, LiczbaKart);
  std::copy_n(w.K.Karty.begin(), karty, k.Karty.begin());
  UstawKonfiguracje(k);

  const auto koniec = [this, id](int) { sterownik_->Zakoncz(id); };
  if (w.Calosc())
    PokazWynik(Komunikat(kom::OdczytPoprawny), Komunikat(kom::OdczytZPanelu), PrzyciskiOk, mtInformation,
               koniec);
  else
    PokazWynik(Komunikat(kom::BladOdczytu), Komunikat(kom::OdczytZPanelu), PrzyciskiOk, mtError, koniec);
}

// ---------------------------------------------------------------------------
// writing

void TMain::Button2Click(std::function<void(bool)> poOdpowiedzi) {
  MessageBox(Komunikat(kom::UstawieniaZostanaNadpisane), Komunikat(kom::ZapisUstawien), PrzyciskiTakNie,
             mtConfirmation, [this, poOdpowiedzi = std::move(poOdpowiedzi)](int odpowiedz) {
               const bool tak = odpowiedz == OdpowiedzTak;
               // What the station gets is what the boxes hold when the write begins.
               if (tak) sterownik_->Zapis();
               if (poOdpowiedzi) poOdpowiedzi(tak);
             });
}

void TMain::ZapisKoniec(int id, const TWynikZapisuStacji& w, const TKonfiguracja&) {
  if (w.Kopia == TWynikZapisuStacji::TKopia::NieOdczytana ||
      w.Kopia == TWynikZapisuStacji::TKopia::NieZapisana) {
    // Nothing was written. The user says whether to go on without the copy.
    const QString powod = w.Kopia == TWynikZapisuStacji::TKopia::NieOdczytana
                              ? Komunikat(kom::OdczytDoKopiiNieUdany)
                              : w.BladKopii;
    QString tekst = Komunikat(kom::KopiaNieZachowana);
    tekst.replace(QStringLiteral("%s"), powod);
    PokazWynik(tekst, Komunikat(kom::ZapisDoPanelu), PrzyciskiTakNie, mtWarning,
               [this, id](int odpowiedz) { sterownik_->ZapisBezKopii(id, odpowiedz == OdpowiedzTak); });
    return;
  }
  if (!w.Zapisano) {
    PokazBladZapisu(id, w);
    return;
  }
  PokazWynik(Komunikat(kom::ZapisPoprawnyZapiszKopie), Komunikat(kom::ZapisDoPanelu), PrzyciskiTakNie,
             mtConfirmation, [this, id](int odpowiedz) {
               // The operation ends with the answer (a close the close
               // question's write carried goes on once nothing else waits);
               // Save as runs straight away, not through its menu entry, and
               // what waits starts after its dialog.
               sterownik_->Zakoncz(id);
               if (odpowiedz == OdpowiedzTak) ZapiszJako();
             });
}

namespace {

// At most this many entries are named; the rest are counted.
constexpr int kNazwaneWpisy = 16;
// A copy's path is shown at most this long.
constexpr int kDlugoscSciezki = 160;

}  // namespace

void TMain::PokazBladZapisu(int id, const TWynikZapisuStacji& w) {
  // The error as it always reads, then the entries of every row the station
  // does not hold as written, in the order of its memory.
  QStringList linie{Komunikat(kom::BladZapisu)};
  std::vector<quint8> adresy = w.Niezgodne;
  std::sort(adresy.begin(), adresy.end());
  adresy.erase(std::unique(adresy.begin(), adresy.end()), adresy.end());
  QStringList wpisy;
  for (quint8 adres : adresy) wpisy << WpisyWiersza(adres);
  if (!wpisy.isEmpty()) {
    linie << QString() << Komunikat(kom::WpisyNieZapisane);
    const int ile = static_cast<int>(wpisy.size());
    for (int i = 0; i < ile && i < kNazwaneWpisy; ++i) linie << NazwaWpisuWOknie(wpisy[i]);
    if (ile > kNazwaneWpisy) linie << FormatujKomunikat(Komunikat(kom::IJeszcze), ile - kNazwaneWpisy);
  }
  // Without a copy there is nothing to offer: the error is all.
  const bool kopia = w.Kopia == TWynikZapisuStacji::TKopia::Zachowana && !w.SciezkaKopii.isEmpty();
  if (!kopia) {
    PokazWynik(linie.join(QLatin1Char('\n')), Komunikat(kom::ZapisDoPanelu), PrzyciskiOk, mtError,
               [this, id](int) { sterownik_->Zakoncz(id); });
    return;
  }
  linie << QString()
        << Komunikat(kom::KopiaDoPrzywrocenia)
               .replace(QLatin1String("%s"),
                        TekstDoPokazania(QDir::toNativeSeparators(w.SciezkaKopii), kDlugoscSciezki));
  PokazWynik(linie.join(QLatin1Char('\n')), Komunikat(kom::ZapisDoPanelu), PrzyciskiTakNie, mtError,
             [this, id, sciezka = w.SciezkaKopii](int odpowiedz) {
               // The operation ends with the answer. Yes loads the copy as
               // "Station backups..." opens one: Write settings then gives the
               // station its former configuration back. No leaves the window.
               sterownik_->Zakoncz(id);
               if (odpowiedz == OdpowiedzTak) OtworzPlik(sciezka, true);
             });
}

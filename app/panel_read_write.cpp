// Reading the whole configuration from the station into the controls, and
// writing the controls back into the station. Each is an operation of the
// station controller (one job on the link's thread: open, every exchange,
// close); its outcome is shown here, and the user's answer ends it.
#include <QLineEdit>
#include <algorithm>

#include "app/main_window.h"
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
    PokazWynik(Komunikat(kom::BladZapisu), Komunikat(kom::ZapisDoPanelu), PrzyciskiOk, mtError,
               [this, id](int) { sterownik_->Zakoncz(id); });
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

// Reading the whole configuration from the station into the controls, and
// writing the controls back into the station. Each is one job on the link's
// thread (open, every exchange, close); its completion shows the outcome.
#include <QAction>
#include <QLineEdit>
#include <algorithm>

#include "app/main_window.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/ftdi.h"

// ---------------------------------------------------------------------------
// reading

void TMain::Button1Click() {
  ZablokujDoOperacji(kom::TrwaOdczyt);
  // Starts at once, or as soon as a tick in progress has let go of the link.
  ZajmijLacze([this] {
    if (!QAVFTDI) return;
    // A tick that ended meanwhile may have changed the locked face.
    PokazOperacje(kom::TrwaOdczyt);
    QAVFTDI->Zlec<TWynikOdczytu>(
        [haslo = Edit_haslo->text(), k = Konfiguracja()](TQAVFTDI& link) {
          TWynikOdczytu w;
          w.K = k;
          link.Open();
          w.Ustawienia = OdczytajUstawienia(link, haslo, w.K);
          if (w.Ustawienia) w.Kody = OdczytajKody(link, haslo, w.K);
          if (w.Kody) OdczytajKarty(link, haslo, w.K, &w.WierszeKart);
          link.Close();
          return w;
        },
        [this](TWynikOdczytu w) { OdczytKoniec(w); });
  });
}

void TMain::OdczytKoniec(const TWynikOdczytu& w) {
  // Only what the station gave goes into the controls; the parts after a
  // failure keep what the boxes hold now, typed during the read included.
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

  const bool ok = w.Ustawienia && w.Kody && karty == LiczbaKart;
  if (ok) StanStacji = k;
  if (ok)
    MessageBox(Komunikat(kom::OdczytPoprawny), Komunikat(kom::OdczytZPanelu), PrzyciskiOk, mtInformation);
  else
    MessageBox(Komunikat(kom::BladOdczytu), Komunikat(kom::OdczytZPanelu), PrzyciskiOk, mtError);
  ZwolnijLacze();
  OdblokujPoOperacji();
}

// ---------------------------------------------------------------------------
// writing

bool TMain::Button2Click() {
  if (MessageBox(Komunikat(kom::UstawieniaZostanaNadpisane), Komunikat(kom::ZapisUstawien), PrzyciskiTakNie,
                 mtConfirmation) != OdpowiedzTak)
    return false;
  ZablokujDoOperacji(kom::TrwaZapis);
  ZajmijLacze([this] {
    if (!QAVFTDI) return;
    PokazOperacje(kom::TrwaZapis);
    // What the station gets is what the boxes hold when the write begins.
    const TKonfiguracja k = Konfiguracja();
    QAVFTDI->Zlec<bool>(
        [haslo = Edit_haslo->text(), k](TQAVFTDI& link) {
          // A configuration that cannot be written whole is not begun: no
          // frame goes out, so the station is never left with only part of it.
          if (!MoznaZapisac(k)) return false;
          link.Open();
          const bool ok =
              ZapiszUstawienia(link, haslo, k) && ZapiszKody(link, haslo, k) && ZapiszKarty(link, haslo, k);
          link.Close();
          return ok;
        },
        [this, k](bool ok) { ZapisKoniec(k, ok); });
  });
  return true;
}

void TMain::ZapisKoniec(const TKonfiguracja& zapisana, bool ok) {
  int odpowiedz = OdpowiedzNie;
  if (ok) {
    StanStacji = zapisana;
    odpowiedz = MessageBox(Komunikat(kom::ZapisPoprawnyZapiszKopie), Komunikat(kom::ZapisDoPanelu),
                           PrzyciskiTakNie, mtConfirmation);
  } else {
    MessageBox(Komunikat(kom::BladZapisu), Komunikat(kom::ZapisDoPanelu), PrzyciskiOk, mtError);
  }
  ZwolnijLacze();
  OdblokujPoOperacji();
  // As if the user had chosen "Save as" from the menu.
  if (odpowiedz == OdpowiedzTak) Zapiszjako1->trigger();

  // The close question sent this write: the close goes on once it has
  // succeeded; after a failure the window stays with the user's values.
  if (ZamknijPoZapisie) {
    ZamknijPoZapisie = false;
    if (ok) {
      PrzeslanieRozstrzygniete = true;
      ZamknijPoWymianie = true;
      QMetaObject::invokeMethod(
          this, [this] { UruchomOczekujace(); }, Qt::QueuedConnection);
    }
  }
}

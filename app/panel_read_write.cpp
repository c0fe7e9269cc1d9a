// Reading the whole configuration from the station into the controls, and
// writing the controls back into the station. Each is one job on the link's
// thread (open, every exchange, close); its completion shows the outcome.
#include <QAction>
#include <QDateTime>
#include <QLineEdit>
#include <algorithm>
#include <utility>

#include "app/main_window.h"
#include "config/panel_exchange.h"
#include "config/station_backup.h"
#include "config/station_write.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/ftdi.h"

// ---------------------------------------------------------------------------
// reading

void TMain::Button1Click() {
  RozpocznijOperacje(kom::TrwaOdczyt, [this] {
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
  ZakonczOperacje();
}

// ---------------------------------------------------------------------------
// writing

bool TMain::Button2Click() {
  if (MessageBox(Komunikat(kom::UstawieniaZostanaNadpisane), Komunikat(kom::ZapisUstawien), PrzyciskiTakNie,
                 mtConfirmation) != OdpowiedzTak)
    return false;
  RozpocznijOperacje(kom::TrwaZapis, [this] {
    // What the station gets is what the boxes hold when the write begins.
    ZlecZapis(Konfiguracja(), true);
  });
  return true;
}

void TMain::ZlecZapis(const TKonfiguracja& k, bool zKopia) {
  // The copy's folder and time are taken here; the job reads, keeps and writes.
  const QString folder = zKopia ? preferences::StationBackupFolder() : QString();
  const QDateTime teraz = QDateTime::currentDateTime();
  QAVFTDI->Zlec<TWynikZapisuStacji>(
      [haslo = Edit_haslo->text(), k, zKopia, folder, teraz](TQAVFTDI& link) {
        TWynikZapisuStacji w;
        // A configuration that cannot be written whole is not begun: no
        // frame goes out, so the station is never left with only part of it.
        if (!MoznaZapisac(k)) return w;
        TZlecenieZapisu z;
        z.K = k;
        z.Haslo = haslo;
        z.ZKopia = zKopia;
        z.FolderKopii = folder;
        z.Kiedy = teraz;
        link.Open();
        // Copy, then only the rows that differ, each read back.
        const ::TWynikZapisuStacji r = ZapiszKonfiguracjeStacji(link, z);
        link.Close();
        w.Kopia = static_cast<TWynikZapisuStacji::TKopia>(r.Kopia);  // the same four cases in the same order
        w.SciezkaKopii = r.SciezkaKopii;
        w.BladKopii = r.BladKopii;
        w.Zapisano = r.Zapisano;
        return w;
      },
      [this, k](TWynikZapisuStacji w) { ZapisKoniec(k, w); });
}

void TMain::ZapisKoniec(const TKonfiguracja& zapisana, const TWynikZapisuStacji& w) {
  if (w.Kopia == TWynikZapisuStacji::TKopia::NieOdczytana ||
      w.Kopia == TWynikZapisuStacji::TKopia::NieZapisana) {
    // Nothing was written. The user says whether to go on without the copy.
    const QString powod = w.Kopia == TWynikZapisuStacji::TKopia::NieOdczytana
                              ? Komunikat(kom::OdczytDoKopiiNieUdany)
                              : w.BladKopii;
    QString tekst = Komunikat(kom::KopiaNieZachowana);
    tekst.replace(QStringLiteral("%s"), powod);
    if (MessageBox(tekst, Komunikat(kom::ZapisDoPanelu), PrzyciskiTakNie, mtWarning) == OdpowiedzTak &&
        QAVFTDI) {
      ZlecZapis(zapisana, false);  // the same operation goes on: Busy stays taken
      return;
    }
    ZamknijPoZapisie = false;  // nothing was sent: the window stays
    ZakonczOperacje();
    return;
  }

  const bool ok = w.Zapisano;
  int odpowiedz = OdpowiedzNie;
  if (ok) {
    StanStacji = zapisana;
    odpowiedz = MessageBox(Komunikat(kom::ZapisPoprawnyZapiszKopie), Komunikat(kom::ZapisDoPanelu),
                           PrzyciskiTakNie, mtConfirmation);
  } else {
    MessageBox(Komunikat(kom::BladZapisu), Komunikat(kom::ZapisDoPanelu), PrzyciskiOk, mtError);
  }
  // The close question sent this write: the close goes on once it has
  // succeeded (after the Save as below, if any); after a failure the window
  // stays with the user's values.
  if (std::exchange(ZamknijPoZapisie, false) && ok) {
    PrzeslanieRozstrzygniete = true;
    ZamknijPoWymianie = true;
  }
  ZakonczOperacje();
  // As if the user had chosen "Save as" from the menu.
  if (odpowiedz == OdpowiedzTak) Zapiszjako1->trigger();
}

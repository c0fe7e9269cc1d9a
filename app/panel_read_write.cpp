// Reading the whole configuration from the station into the controls, and
// writing the controls back into the station. Each is an operation of the
// station controller (one job on the link's thread: open, every exchange,
// close); its outcome is shown here, and the user's answer ends it.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <algorithm>

#include "app/entry_names.h"
#include "app/main_window.h"
#include "app/radio_group.h"
#include "config/settings_file.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"

// ---------------------------------------------------------------------------
// reading

void TMain::ButtonOdczytClick() { sterownik_->Odczyt(); }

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

void TMain::ButtonZapisClick() {
  // What the station gets is what the boxes hold when the write begins.
  sterownik_->Zapis();
}

QString TMain::WartoscWOknie(const QString& wpis, const QString& tekst) const {
  using namespace zasady;
  const QString sekcja = wpis.section(QLatin1Char('/'), 0, 0);
  const QString klucz = wpis.section(QLatin1Char('/'), 1);
  if (sekcja != kSekcjaParam) return tekst.isEmpty() ? Komunikat(kom::WartoscPusta) : tekst;
  // A setting reads as the caption of its choice in its control.
  bool liczba = false;
  const int v = tekst.toInt(&liczba);
  if (!liczba) return tekst;
  auto opcja = [v, &tekst](const TRadioGroup* grupa) {
    if (v < 0 || v >= grupa->Count()) return tekst;
    return grupa->Item(v)->text().remove(QLatin1Char('&'));
  };
  auto pozycja = [v, &tekst](const QComboBox* lista) {
    return v >= 0 && v < lista->count() ? lista->itemText(v) : tekst;
  };
  if (klucz == kKluczTyp) return opcja(RadioGroup_Wyjscie_EZ_TR);
  if (klucz == kKluczSterowanie) return opcja(RadioGroup_Wyjscie_EZ_PK);
  if (klucz == kKluczOtwieranie) return pozycja(ComboBoxOtwieranie);
  if (klucz == kKluczInput) return pozycja(ComboBoxOpoznienie);
  if (klucz == kKluczBlokada) return Komunikat(v ? kom::PrzyciskTak : kom::PrzyciskNie);
  return tekst;
}

void TMain::PotwierdzenieZapisu(int id, const TPlanZapisu& plan, bool ponownie) {
  if (plan.Pusty()) {
    // The station holds every byte already: nothing was sent.
    PokazWynik(Komunikat(kom::PanelMaUstawienia), Komunikat(kom::ZapisUstawien), PrzyciskiOk, mtInformation,
               [this, id](int) { sterownik_->Zakoncz(id); });
    return;
  }
  // The entries the write changes, the station's value first; those changed
  // at the station since the window read it are marked.
  QStringList lista;
  int zmienioneWPanelu = 0;
  for (const TZmianaWpisu& z : plan.Zmiany) {
    QString linia = NazwaWpisuWOknie(z.Wpis) + QStringLiteral(": ") + WartoscWOknie(z.Wpis, z.Stara) +
                    QStringLiteral(" \u2192 ") + WartoscWOknie(z.Wpis, z.Nowa);
    if (z.ZmienionaNaStacji) {
      linia += QLatin1Char(' ') + Komunikat(kom::ZmienionyWPanelu);
      ++zmienioneWPanelu;
    }
    lista << linia;
  }
  // Only bytes no entry shows differ (the rest of the settings row).
  if (lista.isEmpty()) lista << Komunikat(kom::BajtyNiewidoczne);
  QStringList tekst;
  if (ponownie) tekst << Komunikat(kom::PanelZmienilSie) << QString();
  tekst << Komunikat(kom::UstawieniaZostanaNadpisane);
  if (zmienioneWPanelu > 0)
    tekst << QString() << FormatujKomunikat(Komunikat(kom::ZmienioneOdOdczytu), zmienioneWPanelu);
  tekst << QString() << Komunikat(kom::ZapisZmieni);
  PokazWynikZLista(tekst.join(QLatin1Char('\n')), Komunikat(kom::ZapisUstawien), PrzyciskiTakNie,
                   mtConfirmation, Komunikat(kom::ZapisZmieni), lista, [this, id](int odpowiedz) {
                     sterownik_->ZapisPotwierdzony(id, odpowiedz == OdpowiedzTak);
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

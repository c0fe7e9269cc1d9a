// The verified write and the confirmed password change.
#include "config/station_write.h"

#include <algorithm>

#include "config/settings_file.h"
#include "config/station_backup.h"
#include "link/ftdi.h"
#include "link/station_formats.h"

using namespace protokol;

namespace {

using TBajtyWiersza = std::array<quint8, kBajtowWWierszu>;

// How many times a deciding read asks at most before it gives up on a row.
constexpr int kProbyOdczytu = 4;

// A read of sixteen bytes from `adres` that something is decided on. The
// station's replies may or may not end in the XOR of their payload: a reply
// is trusted when its last byte is that XOR, otherwise when two replies to
// the same request, read one after the other, carry the same bytes (a byte
// changed on the way, or bytes of something else in the reply's place, do
// not come twice alike). A few tries at most; a request that gets no
// fitting reply at all ends it.
bool CzytajWiersz(TQAVFTDI& link, quint8 adres, const QString& haslo, TBajtyWiersza& bajty) {
  std::optional<TBajtyWiersza> poprzedni;
  for (int proba = 0; proba < kProbyOdczytu; ++proba) {
    link.ClearBufOut();
    if (!link.ReadRow(adres, haslo)) return false;
    const auto odp = link.Odpowiedz();
    const TBajtyWiersza w = link.DaneWiersza();
    if (Suma(odp.data(), kPozycjaDanychOdpowiedzi, kBajtowWWierszu) == odp[kDlugoscWiersza - 1] ||
        (poprzedni && *poprzedni == w)) {
      bajty = w;
      return true;
    }
    poprzedni = w;
  }
  return false;
}

// What the station should hold in the sixteen bytes from `adres`, where it is known.
struct TOczekiwane {
  TBajtyWiersza Bajty{};
  std::array<bool, kBajtowWWierszu> Znane{};
};

// Whether the station holds `o` at `adres`: every known byte of a trusted
// read must be as expected. A read that does not show it may have caught
// something else in the reply's place (a late answer to a write); the line is
// let go quiet and the row read again, a few times at most, before the row
// counts as not holding it. `ostatni` gets the last trusted read (nothing
// when none came at all).
bool Zgodny(TQAVFTDI& link, quint8 adres, const QString& haslo, const TOczekiwane& o,
            std::optional<TBajtyWiersza>* ostatni = nullptr) {
  for (int proba = 0; proba < kProbyOdczytu - 1; ++proba) {
    if (proba > 0) link.UciszLinie();
    TBajtyWiersza odczyt;
    if (!CzytajWiersz(link, adres, haslo, odczyt)) continue;
    if (ostatni) *ostatni = odczyt;
    bool rowne = true;
    for (int i = 0; i < kBajtowWWierszu; ++i)
      if (o.Znane[static_cast<size_t>(i)] &&
          o.Bajty[static_cast<size_t>(i)] != odczyt[static_cast<size_t>(i)])
        rowne = false;
    if (rowne) return true;
  }
  return false;
}

QString JakoTekst(const std::array<quint8, kDanychWZapisie>& bajty) {
  QString t;
  for (quint8 b : bajty) t += ByteToHex(b);
  return t;
}

bool Wyslij(TQAVFTDI& link, const QString& haslo, const TWierszZapisu& w) {
  return link.Write8(w.Adres, haslo, JakoTekst(w.Bajty));
}

// Reads back `wiersze` (sorted by address), one read for each sixteen bytes
// (two rows). Each read is compared byte for byte with what the station
// should now hold there: the rows written as written (`pamiec` holds them),
// the rest as the copy read it (`znane` tells which bytes are known). Rows of
// a read that does not show them go into `zle`. When no trusted read comes at
// all the station is not heard from any more: the rest go into `zle` unread
// and the check ends.
void Sprawdz(TQAVFTDI& link, const QString& haslo, const std::vector<TWierszZapisu>& wiersze,
             const std::array<quint8, kRozmiarPamieci>& pamiec,
             const std::array<bool, kRozmiarPamieci>& znane, std::vector<TWierszZapisu>& zle) {
  size_t i = 0;
  while (i < wiersze.size()) {
    const quint8 adres = wiersze[i].Adres;
    TOczekiwane o;
    for (int b = 0; b < kBajtowWWierszu; ++b) {
      const size_t a = static_cast<size_t>((adres + b) & 0xFF);
      o.Bajty[static_cast<size_t>(b)] = pamiec[a];
      o.Znane[static_cast<size_t>(b)] = znane[a];
    }
    size_t koniec = i;
    while (koniec < wiersze.size() && wiersze[koniec].Adres + kDanychWZapisie <= adres + kBajtowWWierszu)
      ++koniec;
    std::optional<TBajtyWiersza> odczyt;
    if (Zgodny(link, adres, haslo, o, &odczyt)) {
      i = koniec;
      continue;
    }
    if (!odczyt) {
      zle.insert(zle.end(), wiersze.begin() + static_cast<std::ptrdiff_t>(i), wiersze.end());
      return;
    }
    // The rows whose own bytes the last trusted read does not show; when
    // only bytes beside them differ, every row of the read stays in doubt.
    const size_t przed = zle.size();
    for (size_t j = i; j < koniec; ++j) {
      const int od = wiersze[j].Adres - adres;
      if (!std::equal(wiersze[j].Bajty.begin(), wiersze[j].Bajty.end(), odczyt->begin() + od))
        zle.push_back(wiersze[j]);
    }
    if (zle.size() == przed)
      zle.insert(zle.end(), wiersze.begin() + static_cast<std::ptrdiff_t>(i),
                 wiersze.begin() + static_cast<std::ptrdiff_t>(koniec));
    i = koniec;
  }
}

// Whether the station, as `stacja` found it, holds other bytes than row `r`:
// a row nobody read counts as differing.
bool Rozny(const TObrazStacji& stacja, const TWierszZapisu& r) {
  return !stacja.Odczytane[r.Adres / kBajtowWWierszu] ||
         !std::equal(r.Bajty.begin(), r.Bajty.end(), stacja.Pamiec.begin() + r.Adres);
}

// Whether two reads of the station found the same bytes in every row both read.
bool TeSame(const TObrazStacji& a, const TObrazStacji& b) {
  for (int w = 0; w < kWierszy; ++w) {
    const auto od = a.Pamiec.begin() + kBajtowWWierszu * w;
    if (a.Odczytane[static_cast<size_t>(w)] && b.Odczytane[static_cast<size_t>(w)] &&
        !std::equal(od, od + kBajtowWWierszu, b.Pamiec.begin() + kBajtowWWierszu * w))
      return false;
  }
  return true;
}

}  // namespace

bool OdczytajObrazStacji(TQAVFTDI& link, const QString& haslo, TObrazStacji& obraz) {
  std::vector<quint8> adresy{kWierszUstawien, kAdresKodow};
  for (int a = kAdresKart; a < kAdresKart + kBajtowKarty * LiczbaKart; a += kBajtowWWierszu)
    adresy.push_back(static_cast<quint8>(a));
  for (quint8 adres : adresy) {
    TBajtyWiersza w;
    if (!CzytajWiersz(link, adres, haslo, w)) return false;
    std::copy(w.begin(), w.end(), obraz.Pamiec.begin() + adres);
    obraz.Odczytane[adres / kBajtowWWierszu] = true;
  }
  return true;
}

TKonfiguracja KonfiguracjaZObrazu(const TObrazStacji& obraz) {
  const auto& m = obraz.Pamiec;
  TKonfiguracja k = KonfiguracjaStartowa();
  DekodujUstawienia(m[kAdresUstawien], m[kAdresOpoznienia], k);
  for (int o = 0; o < LiczbaWlascicieli; ++o)
    k.Kody[static_cast<size_t>(o)] =
        ByteToHexSwapped(m[kAdresKodow + 2 * o]) + ByteToHexSwapped(m[kAdresKodow + 2 * o + 1]);
  for (int i = 0; i < LiczbaKart; ++i)
    k.Karty[static_cast<size_t>(i)] = CardBytesToText(m.data() + kAdresKart + kBajtowKarty * i);
  return k;
}

std::vector<TWierszZapisu> WierszeKonfiguracji(const TKonfiguracja& k, const QString& haslo, quint8 bajt0) {
  std::vector<TWierszZapisu> wiersze;
  TWierszZapisu u;
  u.Adres = kWierszUstawien;
  u.Bajty.fill(kPustyBajt);  // 0x05..0x07: unused memory
  u.Bajty[0] = bajt0;
  PackDigits(haslo, &u.Bajty[kAdresHasla], &u.Bajty[kAdresHasla + 1]);
  u.Bajty[kAdresUstawien] = BajtUstawien(k);
  u.Bajty[kAdresOpoznienia] = static_cast<quint8>(k.Opoznienie);
  wiersze.push_back(u);

  TWierszZapisu kody;
  kody.Adres = kAdresKodow;
  for (int o = 0; o < LiczbaWlascicieli; ++o)
    PackDigits(k.Kody[static_cast<size_t>(o)], &kody.Bajty[2 * o], &kody.Bajty[2 * o + 1]);
  wiersze.push_back(kody);

  for (int j = 0; j < LiczbaKart / kKartWZapisie; ++j) {
    TWierszZapisu w;
    w.Adres = static_cast<quint8>(kAdresKart + kDanychWZapisie * j);
    for (int c = 0; c < kKartWZapisie; ++c) {
      quint32 slowo = 0xFFFFFFFFu;
      zasady::KartaStacji(k.Karty[static_cast<size_t>(kKartWZapisie * j + c)], &slowo);
      for (int b = 0; b < kBajtowKarty; ++b)
        w.Bajty[static_cast<size_t>(kBajtowKarty * c + b)] = static_cast<quint8>(slowo >> (24 - 8 * b));
    }
    wiersze.push_back(w);
  }
  return wiersze;
}

TPlanZapisu PlanZapisu(const TObrazStacji& stacja, const TKonfiguracja& k, const QString& haslo,
                       const std::optional<TKonfiguracja>& odczytana) {
  TPlanZapisu plan;
  plan.Stacja = stacja;
  const quint8 bajt0 = stacja.Pamiec[kWierszUstawien];
  // The station as it would be once `x` is written, read back into entries.
  auto poZapisie = [&](const TKonfiguracja& x, int* rozne) {
    TObrazStacji po = stacja;
    for (const TWierszZapisu& r : WierszeKonfiguracji(x, haslo, bajt0)) {
      if (!Rozny(stacja, r)) continue;
      if (rozne) ++*rozne;
      std::copy(r.Bajty.begin(), r.Bajty.end(), po.Pamiec.begin() + r.Adres);
      po.Odczytane[r.Adres / kBajtowWWierszu] = true;
    }
    return WpisyKonfiguracji(KonfiguracjaZObrazu(po));
  };
  const std::vector<TWpisPliku> przed = WpisyKonfiguracji(KonfiguracjaZObrazu(stacja));
  const std::vector<TWpisPliku> potem = poZapisie(k, &plan.Wiersze);
  // What the window read, in the form the station gives it back (a text the
  // station would store alike, such as a card's leading zero, is no change).
  std::vector<TWpisPliku> przeczytane;
  if (odczytana)
    przeczytane = MoznaZapisac(*odczytana) ? poZapisie(*odczytana, nullptr) : WpisyKonfiguracji(*odczytana);
  for (size_t i = 0; i < przed.size(); ++i) {
    if (przed[i].Tekst == potem[i].Tekst) continue;
    const bool zmieniona = i < przeczytane.size() && przeczytane[i].Tekst != przed[i].Tekst;
    plan.Zmiany.push_back(
        {przed[i].Sekcja + QLatin1Char('/') + przed[i].Klucz, przed[i].Tekst, potem[i].Tekst, zmieniona});
  }
  return plan;
}

QStringList WpisyWiersza(quint8 adres) {
  using namespace zasady;
  auto nazwa = [](const QString& sekcja, const QString& klucz) { return sekcja + QLatin1Char('/') + klucz; };
  if (adres == kWierszUstawien)
    return {nazwa(kSekcjaParam, kKluczTyp), nazwa(kSekcjaParam, kKluczSterowanie),
            nazwa(kSekcjaParam, kKluczOtwieranie), nazwa(kSekcjaParam, kKluczInput),
            nazwa(kSekcjaParam, kKluczBlokada)};
  if (adres == kAdresKodow) {
    QStringList l;
    for (int o = 0; o < LiczbaWlascicieli; ++o) l << nazwa(SekcjaWlasciciela(o), kKluczKod);
    return l;
  }
  QStringList l;
  if (adres < kAdresKart || (adres - kAdresKart) % kDanychWZapisie != 0) return l;
  const int pierwsza = (adres - kAdresKart) / kBajtowKarty;
  for (int i = pierwsza; i < pierwsza + kKartWZapisie && i < LiczbaKart; ++i)
    l << nazwa(SekcjaWlasciciela(i / LiczbaSlotow), KluczKarty(i % LiczbaSlotow));
  return l;
}

TWynikZapisuStacji ZapiszKonfiguracjeStacji(TQAVFTDI& link, const TZlecenieZapisu& z) {
  TWynikZapisuStacji w;
  // A configuration that cannot be written whole is not begun: no frame goes
  // out, so the station is never left with only part of it.
  if (!MoznaZapisac(z.K)) return w;

  std::optional<TObrazStacji> stacja = z.Stacja;
  if (z.ZKopia && !stacja) {
    TObrazStacji obraz;
    if (!OdczytajObrazStacji(link, z.Haslo, obraz)) {
      w.Kopia = TWynikZapisuStacji::TKopia::NieOdczytana;
      return w;
    }
    stacja = obraz;
    if (z.Pokazana && !TeSame(*z.Pokazana, obraz)) {
      // The station holds something else than what the user agreed to
      // change: nothing goes out, and nothing is kept.
      w.Zmieniona = true;
      w.Stacja = obraz;
      return w;
    }
  }
  if (z.ZKopia) {
    // What the station holds now is kept first; the write starts only once
    // that copy is safely on disk.
    w.SciezkaKopii = ZachowajKopieStacji(z.FolderKopii, KonfiguracjaZObrazu(*stacja), z.Kiedy, &w.BladKopii);
    if (w.SciezkaKopii.isEmpty()) {
      w.Kopia = TWynikZapisuStacji::TKopia::NieZapisana;
      return w;
    }
    w.Kopia = TWynikZapisuStacji::TKopia::Zachowana;
  }

  // What the station should hold once the write is done, where it is known:
  // what the read of the station found, then every row of the configuration.
  std::array<quint8, kRozmiarPamieci> oczekiwane{};
  std::array<bool, kRozmiarPamieci> znane{};
  if (stacja) {
    oczekiwane = stacja->Pamiec;
    for (int a = 0; a < kRozmiarPamieci; ++a)
      znane[static_cast<size_t>(a)] = stacja->Odczytane[static_cast<size_t>(a / kBajtowWWierszu)];
  }
  // The byte at 0x00 goes back as the station holds it. Without a read of the
  // station, the settings row is read for it; that read also proves the
  // password before anything is written.
  quint8 bajt0 = 0;
  if (stacja && stacja->Odczytane[kWierszUstawien / kBajtowWWierszu]) {
    bajt0 = stacja->Pamiec[kWierszUstawien];
  } else {
    TBajtyWiersza wiersz0;
    if (!CzytajWiersz(link, kWierszUstawien, z.Haslo, wiersz0)) return w;
    bajt0 = wiersz0[0];
    std::copy(wiersz0.begin(), wiersz0.end(), oczekiwane.begin() + kWierszUstawien);
    std::fill_n(znane.begin() + kWierszUstawien, kBajtowWWierszu, true);
  }
  w.Rozpoczeto = true;

  // Only the rows whose bytes differ from the station's go out; without a
  // read of the station, every row.
  std::vector<TWierszZapisu> doWyslania;
  for (const TWierszZapisu& r : WierszeKonfiguracji(z.K, z.Haslo, bajt0)) {
    std::copy(r.Bajty.begin(), r.Bajty.end(), oczekiwane.begin() + r.Adres);
    std::fill_n(znane.begin() + r.Adres, kDanychWZapisie, true);
    if (stacja && !Rozny(*stacja, r)) continue;
    doWyslania.push_back(r);
  }
  w.WierszeRozne = static_cast<int>(doWyslania.size());

  auto wyslij = [&](const std::vector<TWierszZapisu>& wiersze) {
    for (size_t i = 0; i < wiersze.size(); ++i) {
      if (!Wyslij(link, z.Haslo, wiersze[i])) {
        // The cable refused the frame: this row and those after it are not
        // there, and those sent before it were never read back, so none of
        // them is known to be stored.
        for (const TWierszZapisu& r : wiersze) w.Niezgodne.push_back(r.Adres);
        return false;
      }
      ++w.Wyslane;
    }
    return true;
  };

  if (!wyslij(doWyslania)) return w;
  std::vector<TWierszZapisu> zle;
  Sprawdz(link, z.Haslo, doWyslania, oczekiwane, znane, zle);
  if (!zle.empty()) {
    // Each row that does not read back as written goes out once more.
    w.Ponowione = static_cast<int>(zle.size());
    if (!wyslij(zle)) return w;
    std::vector<TWierszZapisu> nadal;
    Sprawdz(link, z.Haslo, zle, oczekiwane, znane, nadal);
    for (const TWierszZapisu& r : nadal) w.Niezgodne.push_back(r.Adres);
  }
  w.Zapisano = w.Niezgodne.empty();
  return w;
}

TWynikZmianyHasla ZmienHasloStacji(TQAVFTDI& link, const QString& stare, const QString& nowe) {
  TWynikZmianyHasla w;
  // A password the keypad cannot type would lock the installer out of the station.
  if (!zasady::HasloStacji(nowe) || !zasady::HasloStacji(stare)) return w;
  // The read proves the old password and gives the bytes the row keeps.
  TBajtyWiersza byly;
  if (!CzytajWiersz(link, kWierszUstawien, stare, byly)) return w;
  TWierszZapisu wiersz;
  wiersz.Adres = kWierszUstawien;
  std::copy_n(byly.begin(), kDanychWZapisie, wiersz.Bajty.begin());
  PackDigits(nowe, &wiersz.Bajty[kAdresHasla], &wiersz.Bajty[kAdresHasla + 1]);
  if (!Wyslij(link, stare, wiersz)) return w;
  w.Wyslano = true;

  // The row as the station should hold it now: the eight bytes written, the
  // rest as the read before found them.
  TOczekiwane o;
  o.Bajty = byly;
  std::copy(wiersz.Bajty.begin(), wiersz.Bajty.end(), o.Bajty.begin());
  o.Znane.fill(true);
  if (Zgodny(link, kWierszUstawien, nowe, o)) {
    w.Potwierdzono = true;
    w.WMocy = nowe;
    return w;
  }
  // Not confirmed. The row goes out once more under the password the station
  // takes now: the new one (it was stored with a byte wrong, or the reads
  // were spoilt) or the old one (the write was not stored). A station that
  // takes neither is left alone.
  // The password the station takes now: the new one, else the old, else none.
  auto wMocy = [&]() -> QString {
    TBajtyWiersza r;
    if (CzytajWiersz(link, kWierszUstawien, nowe, r)) return nowe;
    if (CzytajWiersz(link, kWierszUstawien, stare, r)) return stare;
    return QString();
  };
  w.WMocy = wMocy();
  if (w.WMocy.isEmpty()) return w;
  if (!Wyslij(link, w.WMocy, wiersz)) return w;
  if (Zgodny(link, kWierszUstawien, nowe, o)) {
    w.Potwierdzono = true;
    w.WMocy = nowe;
    return w;
  }
  // Still not confirmed: the password in force is the one the station takes now.
  w.WMocy = wMocy();
  return w;
}

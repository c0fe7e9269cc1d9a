#include "control/station_controller.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "ini/preferences.h"
#include "link/ftdi.h"

TSterownikStacji::TSterownikStacji(TWatekLacza::TFabryka fabryka, const TDaneOperacji& dane, QObject* parent)
    : QObject(parent), lacze_(std::make_unique<TWatekLacza>(std::move(fabryka))), dane_(dane) {
  setObjectName(QStringLiteral("SterownikStacji"));
  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("TimerCheck"));
  timer_->setInterval(kOkresMonitoraMs);
  connect(timer_, &QTimer::timeout, this, &TSterownikStacji::Tyk);
}

TSterownikStacji::~TSterownikStacji() { Zatrzymaj(); }

// ---------------------------------------------------------------------------
// the snapshot

bool TSterownikStacji::Blokada() const {
  return biezaca_.Blokuje() ||
         std::any_of(kolejka_.begin(), kolejka_.end(), [](const TOperacja& o) { return o.Blokuje(); });
}

bool TSterownikStacji::BlokadaStrony() const {
  return biezaca_.WypelniaStrone() ||
         std::any_of(kolejka_.begin(), kolejka_.end(), [](const TOperacja& o) { return o.WypelniaStrone(); });
}

bool TSterownikStacji::Klepsydra() const { return faza_ == TFaza::Praca && pytania_ == 0 && !wstrzymany_; }

bool TSterownikStacji::Zajety() const {
  return faza_ != TFaza::Spoczynek || !kolejka_.empty() || tykTrwa_ || wstrzymany_.has_value();
}

bool TSterownikStacji::KartaCzeka(int k) const {
  const auto jest = [k](const TOperacja& o) { return o.Jak(TRodzajOperacji::Przechwycenie, k); };
  return jest(biezaca_) || std::any_of(kolejka_.begin(), kolejka_.end(), jest);
}

bool TSterownikStacji::Polaczony() const {
  return monitor_.Wynik != TWynikProby::BrakPolaczenia && monitor_.Wynik != TWynikProby::BrakPanelu;
}

int TSterownikStacji::ZadaniaWToku() const { return lacze_ ? lacze_->Oczekujace() : 0; }

void TSterownikStacji::Zglos() { emit ZmianaStanu(); }

// ---------------------------------------------------------------------------
// verbs

void TSterownikStacji::UruchomMonitor() {
  monitorUruchomiony_ = true;
  UstawTimer();
}

int TSterownikStacji::Odczyt() { return Dodaj(TRodzajOperacji::Odczyt); }

int TSterownikStacji::Zapis() { return Dodaj(TRodzajOperacji::Zapis); }

int TSterownikStacji::Przechwycenie(int k) {
  if (k < 0 || k >= LiczbaKart || KartaCzeka(k)) return 0;
  return Dodaj(TRodzajOperacji::Przechwycenie, k);
}

int TSterownikStacji::WpisHasla() { return Dodaj(TRodzajOperacji::WpisHasla); }

int TSterownikStacji::ZmianaHasla() { return Dodaj(TRodzajOperacji::ZmianaHasla); }

int TSterownikStacji::Pamiec() {
  // A memory read that waits reads when it starts: it serves this one too.
  for (const TOperacja& o : kolejka_)
    if (o.Rodzaj == TRodzajOperacji::Pamiec) return o.Id;
  return Dodaj(TRodzajOperacji::Pamiec);
}

void TSterownikStacji::PorzucPamiec() {
  const auto przed = kolejka_.size();
  std::erase_if(kolejka_, [](const TOperacja& o) { return o.Rodzaj == TRodzajOperacji::Pamiec; });
  if (kolejka_.size() == przed) return;
  Zglos();
  Dalej();  // a close kept behind it may go on
}

int TSterownikStacji::Dodaj(TRodzajOperacji rodzaj, int cel) {
  if (zatrzymany_) return 0;
  const TOperacja op{nastepnyId_++, rodzaj, cel};
  kolejka_.push_back(op);
  Zglos();
  // Asked for by the user: starts at once when nothing holds the link or the user.
  DalejZPetli();
  return op.Id;
}

void TSterownikStacji::Dalej() {
  if (dalejZaplanowane_ || zatrzymany_) return;
  dalejZaplanowane_ = true;
  // Never from inside the operation that just ended: from the event loop.
  QMetaObject::invokeMethod(
      this, [this] { DalejZPetli(); }, Qt::QueuedConnection);
}

void TSterownikStacji::DalejZPetli() {
  dalejZaplanowane_ = false;
  if (zatrzymany_ || faza_ != TFaza::Spoczynek || tykTrwa_ || pytania_ > 0 || wstrzymany_) return;
  if (!kolejka_.empty()) {
    const TOperacja op = kolejka_.front();
    kolejka_.pop_front();
    Rozpocznij(op);
    return;
  }
  if (zamkniecie_ == TZamkniecie::PoOperacji) {
    zamkniecie_ = TZamkniecie::Brak;
    Zglos();
    emit Zamknij();
  }
}

void TSterownikStacji::NaLaczu(int id, std::function<TWynik(TQAVFTDI&)> przepis) {
  lacze_->Zlec<TWynik>(
      [przepis = std::move(przepis)](TQAVFTDI& link) -> TWynik {
        // A recipe on a link that would not open says so in its outcome.
        link.Open();
        TWynik w = przepis(link);
        // The link is never kept open between jobs.
        link.Close();
        return w;
      },
      [this, id](TWynik w) { Przyjmij(id, std::move(w)); });
}

void TSterownikStacji::Rozpocznij(const TOperacja& op) {
  biezaca_ = op;
  const QString haslo = dane_.Haslo();
  switch (op.Rodzaj) {
    case TRodzajOperacji::Odczyt: {
      const TKonfiguracja k = dane_.Konfiguracja();
      UstawFaze(TFaza::Praca);
      NaLaczu(op.Id, [haslo, k](TQAVFTDI& link) -> TWynik { return OdczytajWszystko(link, haslo, k); });
      break;
    }
    case TRodzajOperacji::Zapis: {
      // What the station gets is what the boxes hold when the write begins.
      zapisywana_ = dane_.Konfiguracja();
      zapisUdany_ = false;
      pokazana_.reset();
      // The station is read first, for the user to see what the write
      // changes; nothing is sent before the answer.
      UstawFaze(TFaza::Praca);
      NaLaczu(op.Id, [haslo, k = zapisywana_, odczytana = stanStacji_](TQAVFTDI& link) -> TWynik {
        if (!MoznaZapisac(k)) return TWynikZapisu{{}, k};
        TObrazStacji obraz;
        if (!OdczytajObrazStacji(link, haslo, obraz)) {
          TWynikZapisuStacji w;
          w.Kopia = TWynikZapisuStacji::TKopia::NieOdczytana;
          return TWynikZapisu{w, k};
        }
        return TPlanu{PlanZapisu(obraz, k, haslo, odczytana), false};
      });
      break;
    }
    case TRodzajOperacji::Przechwycenie:
      UstawFaze(TFaza::Praca);
      NaLaczu(op.Id, [haslo](TQAVFTDI& link) -> TWynik { return PrzechwycKarte(link, haslo); });
      break;
    case TRodzajOperacji::WpisHasla:
      UstawFaze(TFaza::UUzytkownika);
      UstawTimer();
      emit PokazWpisHasla(op.Id);
      break;
    case TRodzajOperacji::ZmianaHasla:
      // The dialog first; the link is not held while the user types.
      UstawFaze(TFaza::UUzytkownika);
      UstawTimer();
      emit PokazZmianeHasla(op.Id);
      break;
    case TRodzajOperacji::Pamiec:
      UstawFaze(TFaza::Praca);
      NaLaczu(op.Id, [haslo](TQAVFTDI& link) -> TWynik { return OdczytajPamiec(link, haslo, true); });
      break;
    case TRodzajOperacji::Brak: KoniecOperacji(); break;
  }
}

void TSterownikStacji::ZlecZapis(bool zKopia) {
  TZlecenieZapisu z;
  z.K = zapisywana_;
  z.Haslo = dane_.Haslo();
  z.ZKopia = zKopia;
  if (zKopia) {
    z.FolderKopii = preferences::StationBackupFolder();
    z.Kiedy = QDateTime::currentDateTime();
    z.Pokazana = pokazana_;
  }
  UstawFaze(TFaza::Praca);
  NaLaczu(biezaca_.Id, [z, odczytana = stanStacji_](TQAVFTDI& link) -> TWynik {
    TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(link, z);
    // The station changed while the user was deciding: what the write would
    // change now is asked again.
    if (w.Zmieniona) return TPlanu{PlanZapisu(w.Stacja, z.K, z.Haslo, odczytana), true};
    return TWynikZapisu{std::move(w), z.K};
  });
}

void TSterownikStacji::ZapisPotwierdzony(int id, bool tak) {
  if (id != biezaca_.Id || biezaca_.Rodzaj != TRodzajOperacji::Zapis || faza_ != TFaza::UUzytkownika ||
      !pokazana_)
    return;
  if (tak && !zatrzymany_ && !zapisUdany_) {
    ZlecZapis(true);  // the same operation goes on
    return;
  }
  Zakoncz(id);  // nothing was sent
}

void TSterownikStacji::ZapisBezKopii(int id, bool dalej) {
  if (id != biezaca_.Id || biezaca_.Rodzaj != TRodzajOperacji::Zapis || faza_ != TFaza::UUzytkownika ||
      pokazana_)
    return;
  if (dalej && !zatrzymany_) {
    ZlecZapis(false);  // the same operation goes on
    return;
  }
  Zakoncz(id);  // nothing was sent
}

void TSterownikStacji::HasloZatwierdzone(int id, const QString& nowe) {
  if (id != biezaca_.Id || biezaca_.Rodzaj != TRodzajOperacji::ZmianaHasla || faza_ != TFaza::UUzytkownika ||
      zatrzymany_)
    return;
  noweHaslo_ = nowe;
  UstawFaze(TFaza::Praca);
  NaLaczu(id, [stare = dane_.Haslo(), nowe](TQAVFTDI& link) -> TWynik {
    return ZmienHasloStacji(link, stare, nowe);
  });
}

void TSterownikStacji::Tyk() {
  if (zatrzymany_ || tykTrwa_ || faza_ != TFaza::Spoczynek || wstrzymany_) return;
  tykTrwa_ = true;
  tykId_ = nastepnyId_++;
  timer_->stop();
  // A newly connected station is tested with the factory password of its generation.
  std::optional<QString> haslo;
  if (!setdefpas_) haslo = dane_.Haslo();
  NaLaczu(tykId_,
          [haslo, nowe = preferences::DefaultPasswordNew(), stare = preferences::DefaultPasswordOld()](
              TQAVFTDI& link) -> TWynik { return TWynikTyku{ProbujStacje(link, haslo, nowe, stare, true)}; });
  Zglos();
}

bool TSterownikStacji::ZadajZamkniecia() {
  if (zatrzymany_) return false;
  // The close the questions are being asked for, or already let go.
  if (zamkniecie_ == TZamkniecie::Pytania || zamkniecie_ == TZamkniecie::Zatwierdzone) return false;
  if (Zajety() || pytania_ > 0) {
    if (zamkniecie_ == TZamkniecie::Brak) {
      zamkniecie_ = TZamkniecie::PoOperacji;
      Zglos();
    }
    return false;
  }
  zamkniecie_ = TZamkniecie::Pytania;
  Zglos();
  return true;
}

void TSterownikStacji::PytaniaZamknieciaOdpowiedziane(bool mozna) {
  if (zamkniecie_ == TZamkniecie::Pytania)
    zamkniecie_ = mozna ? TZamkniecie::Zatwierdzone : TZamkniecie::Brak;
  else if (zamkniecie_ == TZamkniecie::Zatwierdzone && !mozna)
    zamkniecie_ = TZamkniecie::Brak;
  else
    return;  // a write carries the close (PoZapisie), or none is asked for
  Zglos();
}

void TSterownikStacji::ZamknijPoZapisie() {
  zamkniecie_ = TZamkniecie::PoZapisie;
  Zglos();
}

void TSterownikStacji::Zatrzymaj() {
  if (zatrzymany_) return;
  zatrzymany_ = true;
  timer_->stop();
  kolejka_.clear();
  wstrzymany_.reset();
  lacze_.reset();  // waits for a job still on the line; drops those that wait
}

void TSterownikStacji::Zakoncz(int id) {
  if (id == 0 || id != biezaca_.Id || faza_ != TFaza::UUzytkownika) return;
  if (biezaca_.Rodzaj == TRodzajOperacji::Zapis && zamkniecie_ == TZamkniecie::PoZapisie)
    zamkniecie_ = zapisUdany_ ? TZamkniecie::PoOperacji : TZamkniecie::Brak;
  KoniecOperacji();
}

void TSterownikStacji::KoniecOperacji() {
  biezaca_ = {};
  UstawFaze(TFaza::Spoczynek);
  UstawTimer();
  Dalej();
}

void TSterownikStacji::PytanieUzytkownika(bool otwarte) {
  if (otwarte) {
    ++pytania_;
  } else if (pytania_ > 0 && --pytania_ == 0) {
    // What came meanwhile is applied from the event loop, after the answer.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (pytania_ > 0 || !wstrzymany_ || zatrzymany_) return;
          TWstrzymany w = std::move(*wstrzymany_);
          wstrzymany_.reset();
          Zastosuj(w.Id, std::move(w.W), true);
        },
        Qt::QueuedConnection);
    // What waits, and a close kept meanwhile, go on after it.
    Dalej();
  }
  Zglos();
}

void TSterownikStacji::WstrzymajMonitor(TWstrzymanie powod, bool wstrzymaj) {
  const int bit = static_cast<int>(powod);
  wstrzymania_ = wstrzymaj ? (wstrzymania_ | bit) : (wstrzymania_ & ~bit);
  UstawTimer();
}

// ---------------------------------------------------------------------------
// completions

void TSterownikStacji::Przyjmij(int id, TWynik w) {
  if (zatrzymany_) return;
  // Only the tick on the line and the current operation's job come back here.
  const bool tyk = tykTrwa_ && id == tykId_;
  if (!tyk && (id != biezaca_.Id || faza_ != TFaza::Praca)) return;
  if (pytania_ > 0) {
    // The user has a question open: the outcome waits for the answer.
    wstrzymany_ = TWstrzymany{id, std::move(w)};
    Zglos();
    return;
  }
  Zastosuj(id, std::move(w));
}

void TSterownikStacji::Zastosuj(int id, TWynik w, bool poPytaniu) {
  if (id == tykId_ && tykTrwa_) {
    const auto* t = std::get_if<TWynikTyku>(&w);
    ZastosujTyk(t ? t->P : TProba{}, poPytaniu);
    return;
  }
  // An outcome of an operation that is no longer current changes nothing.
  if (id != biezaca_.Id || faza_ != TFaza::Praca) return;
  UstawFaze(TFaza::UUzytkownika);
  switch (biezaca_.Rodzaj) {
    case TRodzajOperacji::Odczyt: {
      const auto* o = std::get_if<TWynikOdczytu>(&w);
      const TWynikOdczytu odczyt = o ? *o : TWynikOdczytu{};
      if (odczyt.Calosc()) stanStacji_ = odczyt.K;
      emit WynikOdczytu(id, odczyt);
      break;
    }
    case TRodzajOperacji::Zapis: {
      if (const auto* p = std::get_if<TPlanu>(&w)) {
        pokazana_ = p->P.Stacja;
        if (p->P.Pusty()) {
          // The station holds it already: nothing is sent, and the write is done.
          zapisUdany_ = true;
          stanStacji_ = zapisywana_;
        }
        emit PotwierdzZapis(id, p->P, p->Ponownie);
        break;
      }
      pokazana_.reset();
      const auto* z = std::get_if<TWynikZapisu>(&w);
      const TWynikZapisu zapis = z ? *z : TWynikZapisu{{}, zapisywana_};
      zapisUdany_ = zapis.W.Zapisano;
      if (zapis.W.Zapisano) stanStacji_ = zapis.K;
      emit WynikZapisu(id, zapis.W, zapis.K);
      break;
    }
    case TRodzajOperacji::Przechwycenie: {
      const auto* c = std::get_if<TWynikPrzechwycenia>(&w);
      emit WynikPrzechwycenia(id, biezaca_.Cel, c ? *c : TWynikPrzechwycenia{});
      break;
    }
    case TRodzajOperacji::ZmianaHasla: {
      const auto* h = std::get_if<TWynikZmianyHasla>(&w);
      emit WynikZmianyHasla(id, noweHaslo_, h ? *h : TWynikZmianyHasla{});
      break;
    }
    case TRodzajOperacji::Pamiec: {
      const auto* p = std::get_if<TOdczytPamieci>(&w);
      emit WynikPamieci(id, p ? *p : TOdczytPamieci{});
      KoniecOperacji();  // the page tells no outcome
      break;
    }
    case TRodzajOperacji::WpisHasla:
    case TRodzajOperacji::Brak: KoniecOperacji(); break;
  }
}

void TSterownikStacji::ZastosujTyk(const TProba& p, bool poPytaniu) {
  tykTrwa_ = false;
  tykId_ = 0;
  const bool polaczono = p.Wynik == TWynikProby::Polaczono;
  monitor_.Poprzedni = monitor_.Wynik;
  monitor_.Wynik = p.Wynik;
  ++monitor_.Tyki;
  if (p.Wynik == TWynikProby::Polaczono || p.Wynik == TWynikProby::NieobslugiwanaWersja) {
    monitor_.MaWersje = true;
    monitor_.B3 = p.B3;
    monitor_.B4 = p.B4;
  }
  if (!polaczono) setdefpas_ = true;
  monitor_.HasloPrzyjete = polaczono && p.HasloPrzyjete;
  if (polaczono && p.HasloDomyslne && setdefpas_) {
    setdefpas_ = false;
    emit HasloDomyslne(p.Haslo);
  }
  emit WynikTyku(p);
  // The password the station expects is asked for when nothing else runs
  // or waits and nothing holds the monitor; otherwise (a tick that ended
  // under the user's own question among them) the next tick asks.
  if (polaczono && !monitor_.HasloPrzyjete && !poPytaniu && faza_ == TFaza::Spoczynek && kolejka_.empty() &&
      wstrzymania_ == 0 && pytania_ == 0 && zamkniecie_ == TZamkniecie::Brak && !zatrzymany_) {
    Rozpocznij({nastepnyId_++, TRodzajOperacji::WpisHasla});
    return;
  }
  Zglos();
  UstawTimer();
  Dalej();
}

void TSterownikStacji::UstawFaze(TFaza f) {
  faza_ = f;
  Zglos();
}

void TSterownikStacji::UstawTimer() {
  const bool hasloPyta = faza_ == TFaza::UUzytkownika && (biezaca_.Rodzaj == TRodzajOperacji::WpisHasla ||
                                                          biezaca_.Rodzaj == TRodzajOperacji::ZmianaHasla);
  const bool dziala = monitorUruchomiony_ && !zatrzymany_ && wstrzymania_ == 0 && !tykTrwa_ && !hasloPyta;
  if (!dziala)
    timer_->stop();
  else if (!timer_->isActive())
    timer_->start();
}

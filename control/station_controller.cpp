#include "control/station_controller.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>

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
// what the window shows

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
  const TOperacja szukana{TRodzajOperacji::Przechwycenie, k};
  return biezaca_ == szukana || std::find(kolejka_.begin(), kolejka_.end(), szukana) != kolejka_.end();
}

bool TSterownikStacji::Polaczony() const {
  return wynikProby_ != TWynikProby::BrakPolaczenia && wynikProby_ != TWynikProby::BrakPanelu;
}

int TSterownikStacji::ZadaniaWToku() const { return lacze_ ? lacze_->Oczekujace() : 0; }

// ---------------------------------------------------------------------------
// verbs

void TSterownikStacji::UruchomMonitor() {
  monitorUruchomiony_ = true;
  UstawTimer();
}

void TSterownikStacji::Odczyt() { Dodaj({TRodzajOperacji::Odczyt}); }

void TSterownikStacji::Zapis() { Dodaj({TRodzajOperacji::Zapis}); }

bool TSterownikStacji::Przechwycenie(int k) {
  if (k < 0 || k >= LiczbaKart || KartaCzeka(k) || zatrzymany_) return false;
  Dodaj({TRodzajOperacji::Przechwycenie, k});
  return true;
}

void TSterownikStacji::WpisHasla() { Dodaj({TRodzajOperacji::WpisHasla}); }

void TSterownikStacji::ZmianaHasla() { Dodaj({TRodzajOperacji::ZmianaHasla}); }

void TSterownikStacji::Pamiec() { Dodaj({TRodzajOperacji::Pamiec}); }

void TSterownikStacji::Dodaj(const TOperacja& op) {
  if (zatrzymany_) return;
  kolejka_.push_back(op);
  emit ZmianaFazy();
  // Asked for by the user: starts at once when nothing holds the link or the user.
  DalejZPetli();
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
    emit Zamknij();
  }
}

void TSterownikStacji::Rozpocznij(const TOperacja& op) {
  biezaca_ = op;
  const QString haslo = dane_.Haslo();
  switch (op.Rodzaj) {
    case TRodzajOperacji::Odczyt: {
      const TKonfiguracja k = dane_.Konfiguracja();
      pracaTrwa_ = true;
      UstawFaze(TFaza::Praca);
      lacze_->Zlec<TWynik>(
          [haslo, k](TQAVFTDI& link) -> TWynik {
            link.Open();
            TWynikOdczytu w = OdczytajWszystko(link, haslo, k);
            link.Close();
            return w;
          },
          [this](TWynik w) { Przyjmij(std::move(w)); });
      break;
    }
    case TRodzajOperacji::Zapis:
      // What the station gets is what the boxes hold when the write begins.
      zapisywana_ = dane_.Konfiguracja();
      zapisUdany_ = false;
      ZlecZapis(op.ZKopia);
      break;
    case TRodzajOperacji::Przechwycenie:
      pracaTrwa_ = true;
      UstawFaze(TFaza::Praca);
      lacze_->Zlec<TWynik>(
          [haslo](TQAVFTDI& link) -> TWynik {
            link.Open();
            TWynikPrzechwycenia w = PrzechwycKarte(link, haslo);
            link.Close();
            return w;
          },
          [this](TWynik w) { Przyjmij(std::move(w)); });
      break;
    case TRodzajOperacji::WpisHasla:
      UstawFaze(TFaza::UUzytkownika);
      UstawTimer();
      emit PokazWpisHasla();
      break;
    case TRodzajOperacji::ZmianaHasla:
      // The dialog first; the link is not held while the user types.
      UstawFaze(TFaza::UUzytkownika);
      UstawTimer();
      emit PokazZmianeHasla();
      break;
    case TRodzajOperacji::Pamiec:
      pracaTrwa_ = true;
      UstawFaze(TFaza::Praca);
      lacze_->Zlec<TWynik>(
          [haslo](TQAVFTDI& link) -> TWynik {
            TOdczytPamieci p = OdczytajPamiecStacji(link, haslo);
            link.Close();
            return p;
          },
          [this](TWynik w) { Przyjmij(std::move(w)); });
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
  }
  pracaTrwa_ = true;
  UstawFaze(TFaza::Praca);
  lacze_->Zlec<TWynik>(
      [z](TQAVFTDI& link) -> TWynik {
        link.Open();
        TWynikZapisu w{ZapiszKonfiguracjeStacji(link, z), z.K};
        link.Close();
        return w;
      },
      [this](TWynik w) { Przyjmij(std::move(w)); });
}

void TSterownikStacji::ZapisBezKopii(bool dalej) {
  if (biezaca_.Rodzaj != TRodzajOperacji::Zapis || faza_ != TFaza::UUzytkownika) return;
  if (dalej && !zatrzymany_) {
    ZlecZapis(false);  // the same operation goes on
    return;
  }
  Zakoncz();  // nothing was sent
}

void TSterownikStacji::HasloZatwierdzone(const QString& nowe) {
  if (biezaca_.Rodzaj != TRodzajOperacji::ZmianaHasla || faza_ != TFaza::UUzytkownika || zatrzymany_) return;
  noweHaslo_ = nowe;
  pracaTrwa_ = true;
  UstawFaze(TFaza::Praca);
  lacze_->Zlec<TWynik>(
      [stare = dane_.Haslo(), nowe](TQAVFTDI& link) -> TWynik {
        link.Open();
        TWynikZmianyHasla w = ZmienHasloStacji(link, stare, nowe);
        link.Close();
        return w;
      },
      [this](TWynik w) { Przyjmij(std::move(w)); });
}

void TSterownikStacji::Tyk() {
  if (zatrzymany_ || tykTrwa_ || pracaTrwa_ || faza_ != TFaza::Spoczynek || wstrzymany_) return;
  tykTrwa_ = true;
  timer_->stop();
  // A newly connected station is tested with the factory password of its generation.
  std::optional<QString> haslo;
  if (!setdefpas_) haslo = dane_.Haslo();
  lacze_->Zlec<TWynik>(
      [haslo, nowe = preferences::DefaultPasswordNew(),
       stare = preferences::DefaultPasswordOld()](TQAVFTDI& link) -> TWynik {
        TWynikTyku t{SprawdzStacje(link, haslo, nowe, stare)};
        // The link is never kept open between ticks.
        link.Close();
        return t;
      },
      [this](TWynik w) { Przyjmij(std::move(w)); });
}

bool TSterownikStacji::ZadajZamkniecia() {
  if (!Zajety()) return true;
  if (zamkniecie_ == TZamkniecie::Brak) zamkniecie_ = TZamkniecie::PoOperacji;
  return false;
}

void TSterownikStacji::ZamknijPoZapisie() { zamkniecie_ = TZamkniecie::PoZapisie; }

void TSterownikStacji::Zatrzymaj() {
  if (zatrzymany_) return;
  zatrzymany_ = true;
  timer_->stop();
  kolejka_.clear();
  wstrzymany_.reset();
  lacze_.reset();  // waits for a job still on the line; drops those that wait
}

void TSterownikStacji::Zakoncz() {
  if (faza_ != TFaza::UUzytkownika) return;
  if (biezaca_.Rodzaj == TRodzajOperacji::Zapis && zamkniecie_ == TZamkniecie::PoZapisie)
    zamkniecie_ = zapisUdany_ ? TZamkniecie::PoOperacji : TZamkniecie::Brak;
  KoniecOperacji();
}

void TSterownikStacji::KoniecOperacji() {
  biezaca_ = {};
  pracaTrwa_ = false;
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
          TWynik w = std::move(*wstrzymany_);
          wstrzymany_.reset();
          Zastosuj(std::move(w), true);
        },
        Qt::QueuedConnection);
    Dalej();
  }
  emit ZmianaFazy();
}

void TSterownikStacji::WstrzymajMonitor(TWstrzymanie powod, bool wstrzymaj) {
  const int bit = static_cast<int>(powod);
  wstrzymania_ = wstrzymaj ? (wstrzymania_ | bit) : (wstrzymania_ & ~bit);
  UstawTimer();
}

// ---------------------------------------------------------------------------
// completions

void TSterownikStacji::Przyjmij(TWynik w) {
  if (zatrzymany_) return;
  if (pytania_ > 0) {
    // The user has a question open: the outcome waits for the answer.
    wstrzymany_ = std::move(w);
    emit ZmianaFazy();
    return;
  }
  Zastosuj(std::move(w));
}

void TSterownikStacji::Zastosuj(TWynik w, bool poPytaniu) {
  if (auto* t = std::get_if<TWynikTyku>(&w)) {
    tykTrwa_ = false;
    const TProba& p = t->P;
    wynikProby_ = p.Wynik;
    const bool polaczono = p.Wynik == TWynikProby::Polaczono;
    if (!polaczono) setdefpas_ = true;
    hasloPrzyjete_ = polaczono && p.HasloPrzyjete;
    if (polaczono && p.HasloDomyslne && setdefpas_) {
      setdefpas_ = false;
      emit HasloDomyslne(p.Haslo);
    }
    emit WynikTyku(p);
    // The password the station expects is asked for when nothing else runs
    // or waits and nothing holds the monitor; otherwise (a tick that ended
    // under the user's own question among them) the next tick asks.
    if (polaczono && !hasloPrzyjete_ && !poPytaniu && faza_ == TFaza::Spoczynek && kolejka_.empty() &&
        wstrzymania_ == 0 && pytania_ == 0 && !zatrzymany_) {
      Rozpocznij({TRodzajOperacji::WpisHasla});
      return;
    }
    UstawTimer();
    Dalej();
    return;
  }

  pracaTrwa_ = false;
  UstawFaze(TFaza::UUzytkownika);
  if (auto* o = std::get_if<TWynikOdczytu>(&w)) {
    if (o->Calosc()) stanStacji_ = o->K;
    emit WynikOdczytu(*o);
  } else if (auto* z = std::get_if<TWynikZapisu>(&w)) {
    zapisUdany_ = z->W.Zapisano;
    if (z->W.Zapisano) stanStacji_ = z->K;
    emit WynikZapisu(z->W, z->K);
  } else if (auto* c = std::get_if<TWynikPrzechwycenia>(&w)) {
    emit WynikPrzechwycenia(biezaca_.Cel, *c);
  } else if (auto* h = std::get_if<TWynikZmianyHasla>(&w)) {
    emit WynikZmianyHasla(noweHaslo_, *h);
  } else if (auto* p = std::get_if<TOdczytPamieci>(&w)) {
    emit WynikPamieci(*p);
    KoniecOperacji();  // the page tells no outcome
  }
}

void TSterownikStacji::UstawFaze(TFaza f) {
  faza_ = f;
  emit ZmianaFazy();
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

// The station controller: the life of every operation with the station, and
// no widgets. It owns the link's thread and the monitor's timer, keeps the
// operations asked for in a queue of plain values, and holds one value for the
// phase the current operation is in and one for a close that was asked for.
// The window calls its verbs, answers through it, and shows what its signals
// say; tests drive it without any window.
//
// The life of a user operation (read, write, capture, password entry and
// change, memory read):
//   asked for  -> waits in the queue while the link or the user is busy
//   Praca      -> its job is on the link's thread; the station works
//   UUzytkownika -> its outcome (or its dialog) waits for the user's answer
//   the answer -> Zakoncz(), or a verb that goes on with the same operation
// A job's completion that arrives while the user has a question of their own
// open (PytanieUzytkownika) is held and applied once the question is answered.
// A tick of the monitor runs only when no user operation is current.
#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <variant>

#include "config/configuration.h"
#include "config/station_jobs.h"
#include "config/station_probe.h"
#include "config/station_write.h"
#include "link/link_thread.h"

class QTimer;

// What the controller needs of the window when an operation starts: the
// configuration the controls hold and the installer password in use.
class TDaneOperacji {
 public:
  virtual ~TDaneOperacji() = default;
  virtual TKonfiguracja Konfiguracja() const = 0;
  virtual QString Haslo() const = 0;
};

enum class TRodzajOperacji {
  Brak,
  Odczyt,         // read everything into the settings page
  Zapis,          // keep a copy, then write
  Przechwycenie,  // capture a card into box Cel
  WpisHasla,      // take the password the station expects into use (the dialog only)
  ZmianaHasla,    // the dialog, then the write of a new password
  Pamiec          // the memory page's read
};

// An operation as the queue holds it: its kind and its target.
struct TOperacja {
  TRodzajOperacji Rodzaj = TRodzajOperacji::Brak;
  int Cel = -1;        // Przechwycenie: the card box
  bool ZKopia = true;  // Zapis: keep a copy first
  bool operator==(const TOperacja&) const = default;
  // Operations that lock the station's controls while they run or wait.
  bool Blokuje() const { return Rodzaj != TRodzajOperacji::Brak && Rodzaj != TRodzajOperacji::Pamiec; }
  // Operations whose answer fills the whole settings page: it is locked
  // meanwhile (a capture fills one box, which its own wait locks).
  bool WypelniaStrone() const { return Rodzaj == TRodzajOperacji::Odczyt; }
};

enum class TFaza {
  Spoczynek,     // no user operation is current (a tick may run)
  Praca,         // the current operation's job is on the line
  UUzytkownika,  // the current operation waits for the user (its dialog or its outcome)
};

enum class TZamkniecie {
  Brak,        // no close asked for
  PoOperacji,  // the window closes once nothing runs or waits
  PoZapisie,   // the close question sent changes: the close follows a successful write
};

// Why the monitor holds still (several may hold at once).
enum class TWstrzymanie { StronaPamieci = 1, DialogHasla = 2, SprawdzenieWersji = 4 };

class TSterownikStacji : public QObject {
  Q_OBJECT
 public:
  // The link is made by `fabryka` on its own thread. `dane` outlives the controller.
  TSterownikStacji(TWatekLacza::TFabryka fabryka, const TDaneOperacji& dane, QObject* parent = nullptr);
  ~TSterownikStacji() override;

  static constexpr int kOkresMonitoraMs = 1000;

  // ---- verbs ----------------------------------------------------------------
  // Starts the monitor: its first tick comes after one period.
  void UruchomMonitor();
  void Odczyt();
  // The write, once the user has confirmed it; with the copy kept first.
  void Zapis();
  // The current write's copy could not be kept: the user goes on without it
  // (the same operation goes on) or not (it ends, nothing was sent).
  void ZapisBezKopii(bool dalej);
  // A capture into card box k; false when one for that box runs or waits.
  bool Przechwycenie(int k);
  // Opens the password-entry dialog (PokazWpisHasla) when nothing else runs.
  void WpisHasla();
  void ZmianaHasla();
  // The change dialog's confirm step: the new password goes to the station.
  void HasloZatwierdzone(const QString& nowe);
  void Pamiec();
  // One tick of the monitor: does nothing while a job holds the link, an
  // operation is current or a completion waits.
  void Tyk();
  // The window is asked to close: true when nothing runs or waits and it may
  // go now; otherwise the close is kept and Zamknij() is signalled once the
  // operations and their outcomes have ended.
  bool ZadajZamkniecia();
  // The close question sent changes: the write that follows carries the close.
  void ZamknijPoZapisie();
  // The window has closed: nothing more starts, no completion is applied,
  // and the link's thread ends (the job on the line first).
  void Zatrzymaj();
  // The current operation's outcome has been answered: it ends.
  void Zakoncz();

  // The user opens (true) or answers (false) a question of their own; while
  // any is open, completions wait.
  void PytanieUzytkownika(bool otwarte);
  void WstrzymajMonitor(TWstrzymanie powod, bool wstrzymaj);

  // ---- what the window shows ------------------------------------------------
  TFaza Faza() const { return faza_; }
  const TOperacja& Biezaca() const { return biezaca_; }
  const std::deque<TOperacja>& Kolejka() const { return kolejka_; }
  TZamkniecie Zamkniecie() const { return zamkniecie_; }
  // A user operation is current or waits: the controls stay locked.
  bool Blokada() const;
  // The page the station's answer fills is locked (a read current or waiting).
  bool BlokadaStrony() const;
  // The station works while the window waits: the hourglass shows.
  bool Klepsydra() const;
  // Anything at all runs or waits (a tick included).
  bool Zajety() const;
  bool TykTrwa() const { return tykTrwa_; }
  bool PytaniaOtwarte() const { return pytania_ > 0; }
  bool WynikWstrzymany() const { return wstrzymany_.has_value(); }
  // A capture into box k runs or waits.
  bool KartaCzeka(int k) const;
  // What the last tick found.
  TWynikProby WynikProby() const { return wynikProby_; }
  bool Polaczony() const;
  bool HasloPrzyjete() const { return hasloPrzyjete_; }
  bool HasloDomyslneWymagane() const { return setdefpas_; }
  // The configuration as the station held it after the last complete read or
  // successful write; nothing before the first.
  const std::optional<TKonfiguracja>& StanStacji() const { return stanStacji_; }
  // The monitor's timer (object name "TimerCheck").
  const QTimer* Monitor() const { return timer_; }
  bool MonitorWstrzymany() const { return wstrzymania_ != 0; }
  // The window has closed: the link is released and nothing starts any more.
  bool Zatrzymany() const { return zatrzymany_; }
  // Jobs handed to the link's thread and not yet back.
  int ZadaniaWToku() const;

 signals:
  void ZmianaFazy();
  // A tick's probe; `domyslne` is the generation's default password when the
  // window should take it into use.
  void WynikTyku(const TProba& proba);
  void HasloDomyslne(const QString& haslo);
  void WynikOdczytu(const TWynikOdczytu& w);
  void WynikZapisu(const TWynikZapisuStacji& w, const TKonfiguracja& zapisana);
  void WynikPrzechwycenia(int k, const TWynikPrzechwycenia& w);
  void WynikZmianyHasla(const QString& nowe, const TWynikZmianyHasla& w);
  void WynikPamieci(const TOdczytPamieci& p);
  void PokazWpisHasla();
  void PokazZmianeHasla();
  // A close asked for may go on now.
  void Zamknij();

 private:
  struct TWynikTyku {
    TProba P;
  };
  struct TWynikZapisu {
    TWynikZapisuStacji W;
    TKonfiguracja K;
  };
  using TWynik = std::variant<TWynikTyku, TWynikOdczytu, TWynikZapisu, TWynikPrzechwycenia, TWynikZmianyHasla,
                              TOdczytPamieci>;

  void Dodaj(const TOperacja& op);
  // Starts what waits, from the event loop, once nothing holds the link or the user.
  void Dalej();
  void DalejZPetli();
  void Rozpocznij(const TOperacja& op);
  void ZlecZapis(bool zKopia);
  void Przyjmij(TWynik w);
  // `poPytaniu`: the outcome waited for the user's question to be answered.
  void Zastosuj(TWynik w, bool poPytaniu = false);
  void UstawFaze(TFaza f);
  void KoniecOperacji();
  void UstawTimer();

  std::unique_ptr<TWatekLacza> lacze_;
  const TDaneOperacji& dane_;
  QTimer* timer_ = nullptr;
  TFaza faza_ = TFaza::Spoczynek;
  TOperacja biezaca_;
  std::deque<TOperacja> kolejka_;
  TZamkniecie zamkniecie_ = TZamkniecie::Brak;
  bool tykTrwa_ = false;
  bool pracaTrwa_ = false;  // the current operation's job is on the line
  int pytania_ = 0;
  int wstrzymania_ = 0;
  bool zatrzymany_ = false;
  bool dalejZaplanowane_ = false;
  std::optional<TWynik> wstrzymany_;
  TWynikProby wynikProby_ = TWynikProby::BrakPolaczenia;
  bool hasloPrzyjete_ = false;
  bool setdefpas_ = true;
  bool zapisUdany_ = false;
  bool monitorUruchomiony_ = false;
  TKonfiguracja zapisywana_;  // the current write's configuration, taken when it began
  QString noweHaslo_;         // the current password change's new password
  std::optional<TKonfiguracja> stanStacji_;
};

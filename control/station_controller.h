// The station controller: the life of every operation with the station, and
// no widgets. It owns the link's thread and the monitor's timer, keeps the
// operations asked for in a queue of plain values, and holds everything the
// window shows about the station and its operations: the phase the current
// operation is in, what waits, what the last tick found, and a close that was
// asked for. The window calls its verbs, answers through it, and draws itself
// from that snapshot each time ZmianaStanu says it changed; tests drive it
// without any window.
//
// The life of a user operation (read, write, capture, password entry and
// change, memory read):
//   asked for  -> waits in the queue while the link or the user is busy
//   Praca      -> its job is on the link's thread; the station works
//   UUzytkownika -> its outcome (or its dialog) waits for the user's answer
//   the answer -> Zakoncz(id), or a verb that goes on with the same operation
// Every operation has an identity: a verb returns it, the outcome signals
// carry it, and an answer names it. An answer for an operation that has
// already ended does nothing.
//
// A job's completion that arrives while the user has a question of their own
// open (PytanieUzytkownika) is held and applied once the question is answered.
// A tick of the monitor runs only when no user operation is current.
//
// The queue's policy: a memory read that waits serves a second one asked for
// meanwhile (it reads when it starts); leaving the memory page drops a memory
// read that has not started (PorzucPamiec). A close asked for while anything
// runs or waits, or while a question of the user's is up, is kept and comes
// (Zamknij) once all of it has ended; a close asked for while the close
// questions are being asked is that same close.
#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <variant>

#include "config/configuration.h"
#include "config/memory_dump.h"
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
  Zapis,          // read the station, the user confirms what changes, keep a copy, then write
  Przechwycenie,  // capture a card into box Cel
  WpisHasla,      // take the password the station expects into use (the dialog only)
  ZmianaHasla,    // the dialog, then the write of a new password
  Pamiec          // the memory page's read
};

// An operation as the queue holds it: its identity, its kind and its target.
struct TOperacja {
  int Id = 0;  // 0: none
  TRodzajOperacji Rodzaj = TRodzajOperacji::Brak;
  int Cel = -1;  // Przechwycenie: the card box
  // The same kind with the same target (whichever operation it is).
  bool Jak(TRodzajOperacji r, int cel = -1) const { return Rodzaj == r && Cel == cel; }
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
  Brak,          // no close asked for
  PoOperacji,    // kept: the window closes once nothing runs, waits or asks
  PoZapisie,     // the close questions sent changes: the close follows a successful write
  Pytania,       // the close questions are being asked
  Zatwierdzone,  // the close questions let the window go
};

// What the monitor's ticks found, as the window shows it.
struct TStanMonitora {
  int Tyki = 0;                                         // ticks ended so far; none: nothing found yet
  TWynikProby Wynik = TWynikProby::BrakPolaczenia;      // the last tick's outcome
  TWynikProby Poprzedni = TWynikProby::BrakPolaczenia;  // the outcome of the tick before it
  bool HasloPrzyjete = false;                           // the last tick's station took the password
  // The firmware of the last station that told it (a foreign device leaves it).
  bool MaWersje = false;
  quint8 B3 = 0;
  quint8 B4 = 0;
  // The settings files may be used (apart from an operation) once a tick has ended.
  bool PlikiDostepne() const { return Tyki > 0; }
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
  // Each verb that asks for an operation returns its identity (0: none was
  // asked for, the controller has stopped).
  // Starts the monitor: its first tick comes after one period.
  void UruchomMonitor();
  int Odczyt();
  // The write: the station is read first and the user shown what the write
  // would change (PotwierdzZapis); once confirmed (ZapisPotwierdzony), the
  // copy is kept and the write made.
  int Zapis();
  // Write `id`'s confirmation is answered: Yes writes, No ends it (nothing was sent).
  void ZapisPotwierdzony(int id, bool tak);
  // Write `id`'s copy could not be kept: the user goes on without it (the
  // same operation goes on) or not (it ends, nothing was sent).
  void ZapisBezKopii(int id, bool dalej);
  // A capture into card box k; 0 when one for that box runs or waits.
  int Przechwycenie(int k);
  // Opens the password-entry dialog (PokazWpisHasla) when nothing else runs.
  int WpisHasla();
  int ZmianaHasla();
  // Password change `id`'s confirm step: the new password goes to the station.
  void HasloZatwierdzone(int id, const QString& nowe);
  // The memory page's read; one that waits already serves and is returned.
  int Pamiec();
  // The memory page was left: a memory read that has not started is dropped.
  void PorzucPamiec();
  // One tick of the monitor: does nothing while a job holds the link, an
  // operation is current or a completion waits.
  void Tyk();
  // The window is asked to close. True when the close questions may be asked
  // now (nothing runs, waits or asks); otherwise the close is kept and
  // Zamknij() is signalled once all of that has ended, or, while the close
  // questions are up, it is the close they are asked for.
  bool ZadajZamkniecia();
  // The close questions are answered: the window may go (`mozna`) or stays.
  void PytaniaZamknieciaOdpowiedziane(bool mozna);
  // The close questions sent changes: the write that follows carries the close.
  void ZamknijPoZapisie();
  // The window has closed: nothing more starts, no completion is applied,
  // and the link's thread ends (the job on the line first).
  void Zatrzymaj();
  // Operation `id`'s outcome has been answered: it ends. Nothing happens for
  // an operation that is not the current one (it has ended already).
  void Zakoncz(int id);

  // The user opens (true) or answers (false) a question of their own; while
  // any is open, completions wait.
  void PytanieUzytkownika(bool otwarte);
  void WstrzymajMonitor(TWstrzymanie powod, bool wstrzymaj);

  // ---- the snapshot the window draws ----------------------------------------
  TFaza Faza() const { return faza_; }
  const TOperacja& Biezaca() const { return biezaca_; }
  const std::deque<TOperacja>& Kolejka() const { return kolejka_; }
  TZamkniecie Zamkniecie() const { return zamkniecie_; }
  const TStanMonitora& StanMonitora() const { return monitor_; }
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
  TWynikProby WynikProby() const { return monitor_.Wynik; }
  bool Polaczony() const;
  bool HasloPrzyjete() const { return monitor_.HasloPrzyjete; }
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
  // The snapshot changed (an operation asked for, started, waiting for the
  // user or ended; a tick started or ended; a question opened or answered; a
  // close asked for or settled).
  void ZmianaStanu();
  // A tick's probe.
  void WynikTyku(const TProba& proba);
  // The generation's default password, for the window to take into use.
  void HasloDomyslne(const QString& haslo);
  void WynikOdczytu(int id, const TWynikOdczytu& w);
  void WynikZapisu(int id, const TWynikZapisuStacji& w, const TKonfiguracja& zapisana);
  // Write `id` has read the station: what it would change, for the user to
  // confirm (ZapisPotwierdzony). `ponownie`: the station changed while the
  // last confirmation was open, and this is what the write changes now. An
  // empty plan has nothing to send: the station holds it already (the write
  // counts as done), and the answer ends the operation.
  void PotwierdzZapis(int id, const TPlanZapisu& plan, bool ponownie);
  void WynikPrzechwycenia(int id, int k, const TWynikPrzechwycenia& w);
  void WynikZmianyHasla(int id, const QString& nowe, const TWynikZmianyHasla& w);
  void WynikPamieci(int id, const TOdczytPamieci& p);
  void PokazWpisHasla(int id);
  void PokazZmianeHasla(int id);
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
  struct TPlanu {
    TPlanZapisu P;
    bool Ponownie = false;
  };
  // std::monostate: the job did not run (the link could not be made).
  using TWynik = std::variant<std::monostate, TWynikTyku, TWynikOdczytu, TWynikZapisu, TPlanu,
                              TWynikPrzechwycenia, TWynikZmianyHasla, TOdczytPamieci>;
  struct TWstrzymany {
    int Id = 0;
    TWynik W;
  };

  int Dodaj(TRodzajOperacji rodzaj, int cel = -1);
  // Starts what waits, from the event loop, once nothing holds the link or the user.
  void Dalej();
  void DalejZPetli();
  void Rozpocznij(const TOperacja& op);
  // The one place a job meets the link: opened, the recipe, closed; its end
  // comes back to Przyjmij with the identity `id`.
  void NaLaczu(int id, std::function<TWynik(TQAVFTDI&)> przepis);
  void ZlecZapis(bool zKopia);
  void Przyjmij(int id, TWynik w);
  // `poPytaniu`: the outcome waited for the user's question to be answered.
  void Zastosuj(int id, TWynik w, bool poPytaniu = false);
  void ZastosujTyk(const TProba& p, bool poPytaniu);
  void UstawFaze(TFaza f);
  void KoniecOperacji();
  void UstawTimer();
  // Tells the window the snapshot changed.
  void Zglos();

  std::unique_ptr<TWatekLacza> lacze_;
  const TDaneOperacji& dane_;
  QTimer* timer_ = nullptr;
  TFaza faza_ = TFaza::Spoczynek;
  TOperacja biezaca_;
  std::deque<TOperacja> kolejka_;
  TZamkniecie zamkniecie_ = TZamkniecie::Brak;
  TStanMonitora monitor_;
  int nastepnyId_ = 1;
  int tykId_ = 0;  // the tick on the line (0: none)
  bool tykTrwa_ = false;
  int pytania_ = 0;
  int wstrzymania_ = 0;
  bool zatrzymany_ = false;
  bool dalejZaplanowane_ = false;
  std::optional<TWstrzymany> wstrzymany_;
  bool setdefpas_ = true;
  bool zapisUdany_ = false;
  bool monitorUruchomiony_ = false;
  TKonfiguracja zapisywana_;              // the current write's configuration, taken when it began
  std::optional<TObrazStacji> pokazana_;  // the station as the current write's confirmation showed it
  QString noweHaslo_;                     // the current password change's new password
  std::optional<TKonfiguracja> stanStacji_;
};

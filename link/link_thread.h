// The link's own thread. One worker thread owns the TQAVFTDI (made there, so
// a serial port lives on the thread that uses it) and runs jobs on it, one
// after another in the order they were handed over. A job is one whole user
// operation or one monitor tick; the thread that made this object gets each
// job's end back as a queued call with the job's result, so it never waits on
// the line and never runs an event loop of its own to wait for one.
#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <utility>

class TQAVFTDI;

class TWatekLacza : public QObject {
  Q_OBJECT
 public:
  // Makes the link on the link's thread; the factory runs there once.
  using TFabryka = std::function<std::unique_ptr<TQAVFTDI>()>;
  explicit TWatekLacza(TFabryka fabryka, QObject* parent = nullptr);
  // Drops the jobs that have not started, lets the running one finish (every
  // job ends by itself: the longest, a card capture, after about six
  // seconds), releases the link on its own thread and ends the thread. No
  // completion runs once this object is being destroyed. Should the running
  // job outlast kNajdluzszeZadanieMs, the thread is left to finish on its own
  // (it holds everything it touches) instead of holding the program.
  ~TWatekLacza() override;
  TWatekLacza(const TWatekLacza&) = delete;
  TWatekLacza& operator=(const TWatekLacza&) = delete;

  static constexpr int kNajdluzszeZadanieMs = 15000;

  // Runs `praca` on the link's thread; then `gotowe` (if any) on this
  // object's thread, as a queued call. Nothing runs `gotowe` once this object
  // is gone or going.
  void Zlec(std::function<void(TQAVFTDI&)> praca, std::function<void()> gotowe = {});

  // The same with a result: `praca` returns a plain value (no widget, nothing
  // the link's thread keeps), which `gotowe` gets on this object's thread. A
  // link that could not be made runs nothing: `gotowe` gets R{}.
  template <class R>
  void Zlec(std::function<R(TQAVFTDI&)> praca, std::function<void(R)> gotowe) {
    auto wynik = std::make_shared<R>();
    Zlec([wynik, praca = std::move(praca)](TQAVFTDI& l) { *wynik = praca(l); },
         [wynik, gotowe = std::move(gotowe)] { gotowe(std::move(*wynik)); });
  }

  // How many jobs have been handed over and not yet ended (this thread's view).
  int Oczekujace() const { return oczekujace_; }
  // How many owners, in the whole program, are in their destructor waiting
  // for their link's thread to end. Any thread may ask.
  static int Konczace();

 signals:
  // A job handed over by Zlec has ended (after its `gotowe` ran).
  void Zakonczono();

 private:
  struct TStan;
  std::shared_ptr<TStan> stan_;  // shared with the link's thread
  int oczekujace_ = 0;
};

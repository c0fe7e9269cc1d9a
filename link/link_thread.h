// The link's own thread. One worker thread owns the TQAVFTDI (made there, so
// a serial port lives on the thread that uses it) and runs whole exchanges on
// it, one after another in the order they were handed over. The thread that
// made this object gets each exchange's end back as a queued call, so it never
// waits on the line.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

class TQAVFTDI;

class TWatekLacza : public QObject {
  Q_OBJECT
 public:
  // Makes the link on the link's thread; the factory runs there once.
  using TFabryka = std::function<std::unique_ptr<TQAVFTDI>()>;
  explicit TWatekLacza(TFabryka fabryka, QObject* parent = nullptr);
  // Lets the exchanges already handed over finish, releases the link on its
  // own thread (closing it if it is still open) and ends the thread.
  ~TWatekLacza() override;
  TWatekLacza(const TWatekLacza&) = delete;
  TWatekLacza& operator=(const TWatekLacza&) = delete;

  // Runs `praca` on the link's thread; then `gotowe` (if any) on this
  // object's thread, as a queued call. Nothing runs `gotowe` once this object
  // is gone.
  void Zlec(std::function<void(TQAVFTDI&)> praca, std::function<void()> gotowe = {});

  // Runs `praca` on the link's thread and returns its result. Meanwhile the
  // calling thread runs a local event loop that keeps painting, timers and
  // queued calls going but holds the user's keyboard and mouse input queued
  // until the exchange has ended. The exchange itself never waits for this
  // thread, so the loop always ends.
  template <class F>
  auto Wykonaj(F praca) -> decltype(praca(std::declval<TQAVFTDI&>())) {
    using R = decltype(praca(std::declval<TQAVFTDI&>()));
    auto wynik = std::make_shared<std::optional<R>>();
    auto koniec = std::make_shared<bool>(false);
    QEventLoop petla;
    QEventLoop* p = &petla;
    Zlec([wynik, praca = std::move(praca)](TQAVFTDI& l) mutable { wynik->emplace(praca(l)); },
         [koniec, p] {
           *koniec = true;
           p->quit();
         });
    // The end comes as a queued call, so it cannot have run before the loop starts.
    while (!*koniec) petla.exec(QEventLoop::ExcludeUserInputEvents);
    // A link that could not be made runs nothing: the exchange's plain result.
    return wynik->has_value() ? std::move(**wynik) : R{};
  }

  // How many exchanges have been handed over and not yet ended (this thread's view).
  int Oczekujace() const { return oczekujace_; }

 signals:
  // An exchange handed over by Zlec has ended (after its `gotowe` ran).
  void Zakonczono();

 private:
  QThread watek_;
  QObject* robotnik_ = nullptr;      // lives on watek_
  std::unique_ptr<TQAVFTDI> lacze_;  // touched on watek_ only
  int oczekujace_ = 0;
};

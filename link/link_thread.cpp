#include "link/link_thread.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QtGlobal>
#include <atomic>
#include <mutex>

#include "link/ftdi.h"

#ifdef VESTINO_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace {

// A job and its completion change hands through Qt's event queues, whose
// locks ThreadSanitizer does not see (Qt is not built with it). Under the
// sanitizer each posted call tells it about the hand-over itself, on its own
// address (the one place both threads know without reading anything): it
// releases that address once it has been built into Qt's queue, and the
// thread that runs it acquires it first and releases it when done; whichever
// thread frees it acquires it before. Qt's own event around the call is made
// after the call is built and freed on the other thread: the posting thread
// holds the link's post lock until the event is posted, and the call takes the
// same lock as it runs and as it is freed, so the event's making comes before
// its freeing.
// (Qt may free the call on the posting thread, inside the post: the lock is a
// recursive one.)
// Without the sanitizer all of this is nothing.
using TPoczta = std::shared_ptr<std::recursive_mutex>;

inline void Oddaj([[maybe_unused]] const void* adres) {
#ifdef VESTINO_TSAN
  __tsan_release(const_cast<void*>(adres));
#endif
}
inline void Przejmij([[maybe_unused]] const void* adres) {
#ifdef VESTINO_TSAN
  __tsan_acquire(const_cast<void*>(adres));
#endif
}

// A call posted to another thread.
template <class F>
class TPrzekazane {
 public:
  TPrzekazane(TPoczta poczta, F f) : poczta_(std::move(poczta)), f_(std::move(f)) { Oddaj(this); }
  TPrzekazane(TPrzekazane&& o) noexcept : poczta_(std::move(o.poczta_)), f_(std::move(o.f_)) {
    o.poczta_ = nullptr;
    Oddaj(this);
  }
  TPrzekazane(const TPrzekazane&) = delete;
  TPrzekazane& operator=(const TPrzekazane&) = delete;
  ~TPrzekazane() {
    if (!poczta_) return;  // moved from: Qt holds the call
    Przejmij(this);
#ifdef VESTINO_TSAN
    std::lock_guard<std::recursive_mutex> czekaj(*poczta_);
#endif
  }
  void operator()() {
    Przejmij(this);
#ifdef VESTINO_TSAN
    // Qt's event is freed on this thread after the call, also when the
    // posting thread drops the call last: the lock orders its making first.
    { std::lock_guard<std::recursive_mutex> czekaj(*poczta_); }
#endif
    f_();
    Oddaj(this);
  }

 private:
  TPoczta poczta_;
  F f_;
};

// Posts `f` to `cel`'s thread as a queued call.
template <class F>
void Przekaz(QObject* cel, const TPoczta& poczta, F f) {
#ifdef VESTINO_TSAN
  std::lock_guard<std::recursive_mutex> wysylam(*poczta);
#endif
  QMetaObject::invokeMethod(cel, TPrzekazane<F>(poczta, std::move(f)), Qt::QueuedConnection);
}

std::atomic<int> konczace{0};

}  // namespace

int TWatekLacza::Konczace() { return konczace.load(); }

// What the link's thread uses. The thread holds it too, so it stays whole
// even if the thread outlives this object.
struct TWatekLacza::TStan {
  QThread watek;
  QObject* robotnik = nullptr;      // lives on watek
  std::unique_ptr<TQAVFTDI> lacze;  // touched on watek only
  // Set once the owner is being destroyed: jobs not yet started are dropped
  // and no completion is posted any more. Completions are posted under the
  // lock, so none reaches an owner that has begun to go.
  std::atomic<bool> konczy{false};
  std::mutex wysylka;
  TWatekLacza* wlasciciel = nullptr;
  // Held while a call is posted (see TPrzekazane); shared with the calls, which
  // may be freed after this state.
  TPoczta poczta = std::make_shared<std::recursive_mutex>();
};

TWatekLacza::TWatekLacza(TFabryka fabryka, QObject* parent)
    : QObject(parent), stan_(std::make_shared<TStan>()) {
  stan_->wlasciciel = this;
  stan_->watek.setObjectName(QStringLiteral("lacze"));
  stan_->robotnik = new QObject;
  stan_->robotnik->moveToThread(&stan_->watek);
  stan_->watek.start();
  Przekaz(stan_->robotnik, stan_->poczta,
          [s = stan_.get(), fabryka = std::move(fabryka)] { s->lacze = fabryka(); });
}

TWatekLacza::~TWatekLacza() {
  {
    std::lock_guard<std::mutex> lock(stan_->wysylka);
    stan_->konczy = true;
    stan_->wlasciciel = nullptr;
  }
  // Queued behind every job handed over before; those not yet started skip.
  std::shared_ptr<TStan> s = stan_;
  Przekaz(s->robotnik, s->poczta, [s] {
    s->lacze.reset();
    QThread::currentThread()->quit();
    Oddaj(s.get());  // the thread's last work, before the join below
  });
  ++konczace;
  const bool skonczyl = s->watek.wait(QDeadlineTimer(kNajdluzszeZadanieMs));
  --konczace;
  if (skonczyl) {
    Przejmij(s.get());
    delete s->robotnik;
    s->robotnik = nullptr;
    return;
  }
  // A job that does not end: the thread keeps its state and finishes alone.
  qWarning("vestino: the link's thread did not end within %d ms; left to finish", kNajdluzszeZadanieMs);
  new std::shared_ptr<TStan>(std::move(s));  // never freed: the running thread still uses it
}

void TWatekLacza::Zlec(std::function<void(TQAVFTDI&)> praca, std::function<void()> gotowe) {
  if (stan_->konczy) return;
  ++oczekujace_;
  TStan* s = stan_.get();
  Przekaz(s->robotnik, s->poczta, [s, praca = std::move(praca), gotowe = std::move(gotowe)]() mutable {
    if (s->konczy) return;  // dropped: the owner is going
    if (s->lacze) praca(*s->lacze);
    std::lock_guard<std::mutex> lock(s->wysylka);
    TWatekLacza* wlasciciel = s->wlasciciel;
    if (!wlasciciel) return;
    // Back on the owner's thread. The completion runs from the event loop,
    // never inside a call of this object's that it could destroy.
    Przekaz(wlasciciel, s->poczta, [wlasciciel, gotowe = std::move(gotowe)] {
      --wlasciciel->oczekujace_;
      QPointer<TWatekLacza> zyje(wlasciciel);
      if (gotowe) gotowe();
      // The completion may have closed the window and with it this object.
      if (zyje) emit zyje->Zakonczono();
    });
  });
}

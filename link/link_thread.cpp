#include "link/link_thread.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QtGlobal>
#include <atomic>
#include <mutex>

#include "link/ftdi.h"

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
};

TWatekLacza::TWatekLacza(TFabryka fabryka, QObject* parent)
    : QObject(parent), stan_(std::make_shared<TStan>()) {
  stan_->wlasciciel = this;
  stan_->watek.setObjectName(QStringLiteral("lacze"));
  stan_->robotnik = new QObject;
  stan_->robotnik->moveToThread(&stan_->watek);
  stan_->watek.start();
  QMetaObject::invokeMethod(
      stan_->robotnik, [s = stan_.get(), fabryka = std::move(fabryka)] { s->lacze = fabryka(); },
      Qt::QueuedConnection);
}

TWatekLacza::~TWatekLacza() {
  {
    std::lock_guard<std::mutex> lock(stan_->wysylka);
    stan_->konczy = true;
    stan_->wlasciciel = nullptr;
  }
  // Queued behind every job handed over before; those not yet started skip.
  std::shared_ptr<TStan> s = stan_;
  QMetaObject::invokeMethod(
      s->robotnik,
      [s] {
        s->lacze.reset();
        QThread::currentThread()->quit();
      },
      Qt::QueuedConnection);
  if (s->watek.wait(QDeadlineTimer(kNajdluzszeZadanieMs))) {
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
  QMetaObject::invokeMethod(
      s->robotnik,
      [s, praca = std::move(praca), gotowe = std::move(gotowe)]() mutable {
        if (s->konczy) return;  // dropped: the owner is going
        if (s->lacze) praca(*s->lacze);
        std::lock_guard<std::mutex> lock(s->wysylka);
        TWatekLacza* wlasciciel = s->wlasciciel;
        if (!wlasciciel) return;
        // Back on the owner's thread. The completion runs from the event
        // loop, never inside a call of this object's that it could destroy.
        QMetaObject::invokeMethod(
            wlasciciel,
            [wlasciciel, gotowe = std::move(gotowe)] {
              --wlasciciel->oczekujace_;
              QPointer<TWatekLacza> zyje(wlasciciel);
              if (gotowe) gotowe();
              // The completion may have closed the window and with it this object.
              if (zyje) emit zyje->Zakonczono();
            },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

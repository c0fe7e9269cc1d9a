#include "link/link_thread.h"

#include "link/ftdi.h"

TWatekLacza::TWatekLacza(TFabryka fabryka, QObject* parent) : QObject(parent) {
  watek_.setObjectName(QStringLiteral("lacze"));
  robotnik_ = new QObject;
  robotnik_->moveToThread(&watek_);
  watek_.start();
  QMetaObject::invokeMethod(
      robotnik_, [this, fabryka = std::move(fabryka)] { lacze_ = fabryka(); }, Qt::QueuedConnection);
}

TWatekLacza::~TWatekLacza() {
  // Queued behind every exchange handed over before: they end first.
  QMetaObject::invokeMethod(
      robotnik_,
      [this] {
        lacze_.reset();
        QThread::currentThread()->quit();
      },
      Qt::QueuedConnection);
  watek_.wait();
  delete robotnik_;
}

void TWatekLacza::Zlec(std::function<void(TQAVFTDI&)> praca, std::function<void()> gotowe) {
  ++oczekujace_;
  QMetaObject::invokeMethod(
      robotnik_,
      [this, praca = std::move(praca), gotowe = std::move(gotowe)]() mutable {
        if (lacze_) praca(*lacze_);
        // Back on the thread that handed the exchange over. A call posted to
        // this object is dropped if the object is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, gotowe = std::move(gotowe)] {
              --oczekujace_;
              if (gotowe) gotowe();
              emit Zakonczono();
            },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

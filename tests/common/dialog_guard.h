// Fails a test instead of letting it hang when a modal dialog stays up for
// about three seconds (nobody expected it, or its answer never ran).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class TStraznikDialogow {
 public:
  void Start() {
    timer_.setInterval(100);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) {
        seen_ = nullptr;
        return;
      }
      if (w != seen_) {
        seen_ = w;
        polls_ = 0;
      } else if (++polls_ >= 30) {
        ADD_FAILURE() << "unexpected dialog " << w->objectName().toStdString();
        w->close();
      }
    });
    timer_.start();
  }
  void Stop() { timer_.stop(); }

 private:
  QTimer timer_;
  QPointer<QWidget> seen_;
  int polls_ = 0;
};

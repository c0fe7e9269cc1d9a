// A link on the virtual panel, with a manual clock: nothing in these tests
// waits in real time.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <memory>
#include <ostream>

#include "link/clock.h"
#include "link/ftdi.h"
#include "link/virtual_panel.h"

// Readable failure messages for texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

// "55 35 30" -> the bytes.
inline QByteArray Bytes(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }
inline QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLinkClock(&clock);
    panel = std::make_shared<TVirtualPanel>();
    SetDriverSource([p = panel]() -> std::shared_ptr<TFtdiDriver> { return p; });
  }
  void TearDown() override {
    link.reset();
    SetDriverSource({});
    SetLinkClock(nullptr);
  }

  // The link the window would own, already open unless told otherwise.
  TQAVFTDI& Link(bool open = true) {
    link = std::make_unique<TQAVFTDI>();
    if (open) {
      EXPECT_TRUE(link->Open());
      panel->Calls.clear();
    }
    return *link;
  }

  TManualClock clock;
  std::shared_ptr<TVirtualPanel> panel;
  std::unique_ptr<TQAVFTDI> link;
};

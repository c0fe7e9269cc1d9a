// Why an open failed: the link names the device and gives the system's reason,
// so that the window and the command line can tell a missing cable from one
// the user may not open.
#include <QFileInfo>
#include <QTemporaryDir>

#include "link/serial_driver.h"
#include "tests/link/link_fixture.h"

// Each row breaks one thing on a fresh panel, checks the error code and text of the failed open,
// then undoes the fault and opens the same link again, so a leftover error from the first try
// would show.
TEST_F(LinkTest, OpenSaysWhyItFailedAndForgetsItOnSuccess) {
  struct Przypadek {
    const char* nazwa;
    std::function<void(TVirtualPanel&)> ustaw;
    TOpenError blad;
    // Empty for a good open. With a device to name it reads "device: reason"; the rows for no
    // driver and no cable expect the reason alone.
    QString tekst;  // OpenErrorString()
  };
  const Przypadek przypadki[] = {
      {"opens", [](TVirtualPanel&) {}, TOpenError::None, QString()},
      {"no driver", [](TVirtualPanel& p) { p.DriverVersion = 0x00030000; }, TOpenError::NoDriver,
       QStringLiteral("no usable driver")},
      {"no cable", [](TVirtualPanel& p) { p.Plugged = false; }, TOpenError::NoDevice,
       QStringLiteral("no such device")},
      {"refused",
       [](TVirtualPanel& p) {
         p.RefusedOpen = TOpenReport{QStringLiteral("/dev/ttyUSB0"), TOpenError::NoPermission,
                                     QStringLiteral("Permission denied")};
       },
       TOpenError::NoPermission, QStringLiteral("/dev/ttyUSB0: Permission denied")},
      {"refused without a reason",
       [](TVirtualPanel& p) {
         // With an empty system reason the text falls back on the error code: lower-case
         // "permission denied" here, against the passed-on "Permission denied" of the row above.
         p.RefusedOpen = TOpenReport{QStringLiteral("/dev/ttyUSB1"), TOpenError::NoPermission, QString()};
       },
       TOpenError::NoPermission, QStringLiteral("/dev/ttyUSB1: permission denied")},
      {"line not configurable",
       [](TVirtualPanel& p) { p.FailingEntryPoints << QStringLiteral("FT_SetTimeouts"); }, TOpenError::Other,
       QStringLiteral("virtual station: the serial line could not be configured")},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    panel = std::make_shared<TVirtualPanel>();
    // The lambda holds its own copy of the pointer, so the source stays tied to this row's panel.
    // The fault is set before the first open, which is the one that must meet it.
    SetDriverSource([q = panel]() -> std::shared_ptr<TFtdiDriver> { return q; });
    p.ustaw(*panel);
    TQAVFTDI& l = Link(false);
    EXPECT_EQ(l.Open(), p.blad == TOpenError::None);
    EXPECT_EQ(l.OpenError().Error, p.blad);
    EXPECT_EQ(l.OpenErrorString(), p.tekst);
    // The steps below do not restore DriverVersion, so a second open could not succeed in this
    // row.
    if (p.blad == TOpenError::NoDriver) continue;
    // The cable takes one user at a time, so the row that opened must close before it opens again.
    if (p.blad == TOpenError::None) {
      EXPECT_TRUE(l.Close());
    }

    // Once the cause is gone, the next open succeeds and the account is cleared.
    panel->Plugged = true;
    panel->RefusedOpen.reset();
    panel->FailingEntryPoints.clear();
    EXPECT_TRUE(l.Open());
    EXPECT_EQ(l.OpenError().Error, TOpenError::None);
    // Success clears the error and its text but keeps the device name.
    EXPECT_EQ(l.OpenError().Device, QStringLiteral("virtual station"));
    EXPECT_TRUE(l.OpenErrorString().isEmpty());
    EXPECT_TRUE(l.Close());
  }
}

// The serial layer names the device and passes the system's reason on. A
// device another user holds is busy, not a matter of rights.
TEST(SerialLayerOpenError, NamesTheDeviceAndTheSystemsReason) {
  // A new, empty directory guarantees that the path inside it does not exist.
  QTemporaryDir dir;
  const QString brak = dir.filePath(QStringLiteral("ttyNothing"));
  SetDriverSource([brak] { return CreateSerialDriver(brak); });
  {
    TQAVFTDI link;
    EXPECT_FALSE(link.Open());
    EXPECT_EQ(link.OpenError().Error, TOpenError::NoDevice);
    EXPECT_EQ(link.OpenErrorString(), brak + QStringLiteral(": No such file or directory"));
  }
  // /dev/null exists but is not a terminal, so the failure is neither a missing device nor one of
  // rights. Only the presence of a reason is checked, not its wording.
  SetDriverSource([] { return CreateSerialDriver(QStringLiteral("/dev/null")); });
  {
    TQAVFTDI link;
    EXPECT_FALSE(link.Open());
    EXPECT_EQ(link.OpenError().Error, TOpenError::Other);
    EXPECT_EQ(link.OpenError().Device, QStringLiteral("/dev/null"));
    EXPECT_FALSE(link.OpenError().Reason.isEmpty());
  }

  auto station = std::make_shared<TVirtualStation>();
  TPtyPanel pty(station);
  ASSERT_TRUE(pty.Start());
  const QString path = pty.DevicePath();
  SetDriverSource([path] { return CreateSerialDriver(path); });
  {
    TQAVFTDI first;
    ASSERT_TRUE(first.Open());
    EXPECT_EQ(first.OpenError().Device, path);
    // Opened while the first link still holds the terminal. The exact code is left open: it must
    // be an error, but not NoPermission.
    TQAVFTDI second;
    EXPECT_FALSE(second.Open());
    EXPECT_EQ(second.OpenError().Device, path);
    EXPECT_NE(second.OpenError().Error, TOpenError::NoPermission) << second.OpenErrorString().toStdString();
    EXPECT_NE(second.OpenError().Error, TOpenError::None);
    EXPECT_TRUE(first.Close());
  }
  pty.Stop();
  // Drops the source that still names the stopped terminal, so that it does not carry over into
  // later tests.
  SetDriverSource({});
}

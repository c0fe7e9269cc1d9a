// The serial layer end to end: the link on Qt SerialPort, talking to a virtual
// station behind a pseudo-terminal. These run on the system clock; the waits are
// the real read timeouts (a few hundred milliseconds in all).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <cstring>
#include <mutex>

#include "link/clock.h"
#include "link/ftdi.h"
#include "link/serial_driver.h"
#include "link/virtual_panel.h"
#include "link_fixture.h"

class SerialPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    station = std::make_shared<TVirtualStation>();
    server = std::make_unique<TPtyPanel>(station);
    ASSERT_TRUE(server->Start());
    ASSERT_TRUE(server->DevicePath().startsWith("/dev/"));
    const QString path = server->DevicePath();
    SetDriverSource([path] { return CreateSerialDriver(path); });
  }
  void TearDown() override {
    SetDriverSource({});
    server.reset();
  }

  std::shared_ptr<TVirtualStation> station;
  std::unique_ptr<TPtyPanel> server;
};

TEST_F(SerialPtyTest, OpensTheDeviceByPathAndReadsAndWritesMemory) {
  TQAVFTDI link;
  ASSERT_TRUE(link.DriverPresent());
  ASSERT_TRUE(link.Open());
  EXPECT_TRUE(link.Opened());
  ASSERT_TRUE(link.ReadRow(0x00, "8396"));
  EXPECT_EQ(Hex(QByteArray(reinterpret_cast<const char*>(link.Odpowiedz().data()), 18)),
            "AA A5 38 69 05 00 FF FF FF FF FF FF FF FF FF FF FF 0E");
  ASSERT_TRUE(link.Write2Cards(0x30, "8396", "300", "-2"));
  QString a, b, c, d;
  ASSERT_TRUE(link.Read4Cards(0x30, "8396", a, b, c, d));
  EXPECT_EQ(QStringList({a, b, c, d}), QStringList({"300", "-2", "", ""}));
  ASSERT_TRUE(link.ZapiszHaslo("8396", "1234"));
  EXPECT_TRUE(link.Close());
  {
    std::lock_guard<std::mutex> lock(station->Mutex());
    EXPECT_EQ(station->Memory[0x33], 0x2C);
  }
  EXPECT_EQ(station->Password(), "1234");
  // The station saw five frames, each exactly as sent.
  const std::vector<QByteArray> frames = server->Frames();
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(Hex(frames[0]), "55 35 00 00 00 00 00 00 00 00 00 00 00 00 00 38 69 64");
  EXPECT_EQ(Hex(frames[1]), "55 36 30 00 00 01 2C FF FF FF FE 00 00 00 00 38 69 7B");

  // A second round on the same device, with the new password.
  ASSERT_TRUE(link.Open());
  EXPECT_TRUE(link.ReadRow(0x00, "1234"));
  EXPECT_TRUE(link.Close());
}

TEST_F(SerialPtyTest, AReadWaitsOutItsTimeoutAndReturnsWhatArrived) {
  TQAVFTDI link;
  ASSERT_TRUE(link.Open());
  // The identify answer is 6 bytes; asking for 18 gets those 6 after the timeout.
  const QByteArray identify = Bytes("55 33 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 33");
  std::memcpy(link.Zapytanie().data(), identify.constData(), 18);
  quint32 n = 0;
  ASSERT_TRUE(link.Write(18, n));
  EXPECT_EQ(n, 18u);
  QElapsedTimer timer;
  timer.start();
  ASSERT_TRUE(link.Read(18, n));
  EXPECT_GE(timer.elapsed(), 190);  // it waited for the rest
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(Hex(QByteArray(reinterpret_cast<const char*>(link.Odpowiedz().data()), 6)), "AA 00 00 05 00 05");

  // A silent station: nothing arrives, the command fails after the timeout.
  // (The station serves the terminal from a thread of its own: its lock.)
  {
    std::lock_guard<std::mutex> lock(station->Mutex());
    station->Answers = false;
  }
  timer.restart();
  EXPECT_FALSE(link.ReadRow(0x00, "8396"));
  EXPECT_GE(timer.elapsed(), 190);
  EXPECT_TRUE(link.Close());
}

TEST_F(SerialPtyTest, TheDeviceServesOneUserAtATime) {
  TQAVFTDI first;
  ASSERT_TRUE(first.Open());
  TQAVFTDI second;
  EXPECT_FALSE(second.Open());
  EXPECT_FALSE(second.Opened());
  EXPECT_TRUE(first.Close());
  EXPECT_TRUE(second.Open());
  EXPECT_TRUE(second.Close());
}

// Whether closing the device would hang up (drop RTS and DTR), as the terminal
// settings of the device say; -1 when they cannot be read.
int HangsUpOnClose(int fd) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return -1;
  return (tio.c_cflag & HUPCL) ? 1 : 0;
}

TEST_F(SerialPtyTest, RoundsOfOpenAndCloseDoNotHangUpTheLine) {
  // A second user of the device, holding it open only to look at its settings.
  const int fd = ::open(server->DevicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  termios tio{};
  ASSERT_EQ(::tcgetattr(fd, &tio), 0);
  tio.c_cflag |= HUPCL;  // the usual setting of a freshly plugged-in device
  ASSERT_EQ(::tcsetattr(fd, TCSANOW, &tio), 0);
  ASSERT_EQ(HangsUpOnClose(fd), 1);

  TQAVFTDI link;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(link.Open());
    EXPECT_EQ(HangsUpOnClose(fd), 0) << "open clears hang-up on close";
    EXPECT_TRUE(link.ReadRow(0x00, "8396"));
    EXPECT_TRUE(link.Close());
    EXPECT_EQ(HangsUpOnClose(fd), 0) << "close does not bring it back";
  }
  // The line's own settings are those of the link all the same.
  ASSERT_EQ(::tcgetattr(fd, &tio), 0);
  EXPECT_EQ(cfgetospeed(&tio), speed_t(B9600));
  EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_FALSE(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS));
  ::close(fd);
}

TEST_F(SerialPtyTest, ADeviceWithoutModemLinesStillOpensEveryRound) {
  // A pseudo-terminal has no RTS or DTR to put back after the open; the link
  // must work all the same, also after it asked for RTS (which the device refuses).
  TQAVFTDI link;
  ASSERT_TRUE(link.Open());
  link.SetRTS();
  EXPECT_TRUE(link.Close());
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(link.Open()) << round;
    EXPECT_TRUE(link.ReadRow(0x00, "8396")) << round;
    EXPECT_TRUE(link.Close()) << round;
  }
}

TEST(SerialLayer, OffersAllEntryPointsAndAUsableVersion) {
  auto driver = CreateSerialDriver();
  ASSERT_TRUE(driver->Version().has_value());
  EXPECT_GT(*driver->Version(), 0x00030000u);
  for (const char* name : kFtdiEntryPoints) EXPECT_TRUE(driver->HasEntryPoint(name)) << name;
  EXPECT_FALSE(driver->HasEntryPoint("FT_GetStatus"));
}

TEST(SerialLayer, WithoutTheCableOpenFindsNothingAndTouchesNoHandle) {
  auto driver = CreateSerialDriver();
  FT_HANDLE h = 0;
  EXPECT_EQ(driver->FT_OpenEx("VEZORO no such cable", FT_OPEN_BY_DESCRIPTION, &h), FT_DEVICE_NOT_FOUND);
  quint8 buf[18] = {};
  quint32 n = 5;
  EXPECT_EQ(driver->FT_Read(1, buf, 18, &n), FT_INVALID_HANDLE);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(driver->FT_Close(1), FT_INVALID_HANDLE);
  auto missing = CreateSerialDriver("/dev/no-such-serial-device");
  EXPECT_NE(missing->FT_OpenEx("VEZORO", FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
}

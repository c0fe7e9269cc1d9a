// Without a port named, the link finds the cable among the system's serial
// ports by its USB product description ("VEZORO"). The ports are listed here
// by the test; two of them are stations behind pseudo-terminals, so which one
// was opened shows in what each station received.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "link/ftdi.h"
#include "link/serial_driver.h"
#include "link/virtual_panel.h"

namespace {

class CableByNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& s : stacje_) {
      s.stacja = std::make_shared<TVirtualStation>();
      s.serwer = std::make_unique<TPtyPanel>(s.stacja);
      ASSERT_TRUE(s.serwer->Start());
    }
  }
  void TearDown() override {
    SetDriverSource({});
    for (auto& s : stacje_) s.serwer.reset();
  }

  // The link takes its driver from the serial layer with `porty` as the system's list.
  void Porty(std::vector<TSerialPortEntry> porty) {
    lista_ = std::make_shared<std::vector<TSerialPortEntry>>(std::move(porty));
    auto lista = lista_;
    SetDriverSource([lista] { return CreateSerialDriver(QString(), [lista] { return *lista; }); });
  }

  QString Urzadzenie(int i) const { return stacje_[i].serwer->DevicePath(); }
  size_t Ramki(int i) const { return stacje_[i].serwer->Frames().size(); }

  struct TStacja {
    std::shared_ptr<TVirtualStation> stacja;
    std::unique_ptr<TPtyPanel> serwer;
  };
  TStacja stacje_[2];
  std::shared_ptr<std::vector<TSerialPortEntry>> lista_;
};

TEST_F(CableByNameTest, TheCableIsTheOnePortNamedExactlyLikeItAmongOthers) {
  Porty({
      {QStringLiteral("/dev/ttyS0"), QString()},
      {Urzadzenie(1), QStringLiteral("FT232R USB UART")},  // another adapter, a station all the same
      {QStringLiteral("/dev/ttyUSB5"), QStringLiteral("VEZORO 2")},
      {QStringLiteral("/dev/ttyUSB6"), QStringLiteral("vezoro")},
      {Urzadzenie(0), QString::fromLatin1(kCableDescription)},
      {QStringLiteral("/dev/ttyACM0"), QStringLiteral("VEZOR")},
  });
  TQAVFTDI link;
  ASSERT_TRUE(link.Open()) << link.OpenErrorString().toStdString();
  EXPECT_EQ(link.OpenError().Device, Urzadzenie(0));
  EXPECT_TRUE(link.ReadRow(0x00, "8396"));
  EXPECT_TRUE(link.Close());
  EXPECT_EQ(Ramki(0), 1u);
  EXPECT_EQ(Ramki(1), 0u);
}

// Two cables plugged in: the first the system lists is opened, every time.
TEST_F(CableByNameTest, OfTwoCablesTheFirstListedIsOpened) {
  const QString nazwa = QString::fromLatin1(kCableDescription);
  struct Przypadek {
    int pierwsza, druga;  // the stations in the list's order
  };
  for (const Przypadek& p : {Przypadek{0, 1}, Przypadek{1, 0}}) {
    SCOPED_TRACE(p.pierwsza);
    Porty({{Urzadzenie(p.pierwsza), nazwa}, {Urzadzenie(p.druga), nazwa}});
    const size_t przed[2] = {Ramki(0), Ramki(1)};
    TQAVFTDI link;
    for (int runda = 0; runda < 2; ++runda) {
      ASSERT_TRUE(link.Open()) << link.OpenErrorString().toStdString();
      EXPECT_EQ(link.OpenError().Device, Urzadzenie(p.pierwsza));
      EXPECT_TRUE(link.ReadRow(0x00, "8396"));
      EXPECT_TRUE(link.Close());
    }
    EXPECT_EQ(Ramki(p.pierwsza), przed[p.pierwsza] + 2);
    EXPECT_EQ(Ramki(p.druga), przed[p.druga]);
  }
}

// No port carries the name: the open fails as "no device", saying what was
// looked for, and touches no port. The list is asked again at each open, so
// a cable plugged in afterwards is found.
TEST_F(CableByNameTest, WithoutAPortOfThatNameNothingIsOpenedUntilOneIsListed) {
  const std::vector<TSerialPortEntry> listy[] = {
      {},
      {{Urzadzenie(0), QStringLiteral("FT232R USB UART")}, {Urzadzenie(1), QString()}},
  };
  for (const std::vector<TSerialPortEntry>& porty : listy) {
    SCOPED_TRACE(porty.size());
    Porty(porty);
    TQAVFTDI link;
    EXPECT_FALSE(link.Open());
    EXPECT_EQ(link.OpenError().Error, TOpenError::NoDevice);
    EXPECT_TRUE(link.OpenError().Reason.contains(QStringLiteral("\"VEZORO\"")))
        << link.OpenErrorString().toStdString();
    EXPECT_TRUE(link.OpenError().Device.isEmpty()) << link.OpenError().Device.toStdString();
    EXPECT_FALSE(link.Opened());
  }
  EXPECT_EQ(Ramki(0), 0u);
  EXPECT_EQ(Ramki(1), 0u);

  // The cable is plugged in: the same link finds it at its next open.
  TQAVFTDI link;
  EXPECT_FALSE(link.Open());
  lista_->push_back({Urzadzenie(1), QString::fromLatin1(kCableDescription)});
  ASSERT_TRUE(link.Open()) << link.OpenErrorString().toStdString();
  EXPECT_EQ(link.OpenError().Device, Urzadzenie(1));
  EXPECT_TRUE(link.ReadRow(0x00, "8396"));
  EXPECT_TRUE(link.Close());
  EXPECT_EQ(Ramki(1), 1u);
}

}  // namespace

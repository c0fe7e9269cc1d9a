// A cable that is plugged in but that the system will not let this user open:
// the monitor's outcome stays "no cable", and the user is told once per run
// which device it is and what to do.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/ftdi.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

class CableRights : public TOknoStrzezoneTest {
 protected:
  static TOpenReport Odmowa() {
    return {QStringLiteral("/dev/ttyUSB0"), TOpenError::NoPermission, QStringLiteral("Permission denied")};
  }
};

}  // namespace

TEST_F(CableRights, RefusedOpenIsExplainedOncePerRunNamingTheDevice) {
  panel_->RefusedOpen = Odmowa();
  QStringList pokazane;
  NaDialog([&](QWidget* d) {
    pokazane << TekstDialogu(d);
    Nacisnij(d, QStringLiteral("OK"));
  });
  Tyknij();
  // The monitor's outcome is the one of any failed open.
  EXPECT_EQ(Okno().Pokaz_poloczenie->text(), Komunikat(kom::BrakKablaUsb));
  EXPECT_FALSE(Main->Sterownik().Polaczony());
  ASSERT_TRUE(QTest::qWaitFor([this] { return DialogiObsluzone(); }, 5000));
  ASSERT_EQ(pokazane.size(), 1);
  EXPECT_TRUE(pokazane[0].contains(QStringLiteral("/dev/ttyUSB0"))) << pokazane[0].toStdString();
  EXPECT_TRUE(pokazane[0].contains(QStringLiteral("dialout"))) << pokazane[0].toStdString();

  // Later refusals in the same run say nothing more.
  for (int i = 0; i < 3; ++i) Tyknij();
  Dostarcz();  // what the ticks' ends posted, a box among it, comes now
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(Okno().Pokaz_poloczenie->text(), Komunikat(kom::BrakKablaUsb));

  // The cable becomes usable: the monitor connects as ever.
  panel_->RefusedOpen.reset();
  Tyknij();
  EXPECT_TRUE(Main->Sterownik().Polaczony());
  EXPECT_EQ(Okno().Pokaz_poloczenie->text(), Komunikat(kom::PolaczonoZPanelem));
}

// In each language, and only for a refusal of rights: a missing cable or a
// device that is no serial line shows no box.
TEST_F(CableRights, TheTextIsTheWindowsLanguageAndOtherFailuresShowNothing) {
  struct Przypadek {
    int jezyk;
    const char* poczatek;
  };
  const Przypadek przypadki[] = {
      {0, "Kabel USB jest podłączony (/dev/ttyUSB0)"},
      {1, "The USB cable is plugged in (/dev/ttyUSB0)"},
      {2, "Das USB-Kabel ist angeschlossen (/dev/ttyUSB0)"},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.jezyk);
    UtworzOknaPonownie();
    Okno().JezykN[static_cast<size_t>(p.jezyk)]->trigger();
    panel_->RefusedOpen = Odmowa();
    QString tekst;
    NaDialog([&](QWidget* d) {
      tekst = TekstDialogu(d);
      Nacisnij(d, QStringLiteral("OK"));
    });
    Tyknij();
    ASSERT_TRUE(QTest::qWaitFor([this] { return DialogiObsluzone(); }, 5000));
    EXPECT_TRUE(tekst.startsWith(QString::fromUtf8(p.poczatek))) << tekst.toStdString();
  }

  UtworzOknaPonownie();
  panel_->RefusedOpen.reset();
  panel_->Plugged = false;
  Tyknij();
  panel_->Plugged = true;
  panel_->RefusedOpen = TOpenReport{QStringLiteral("/dev/null"), TOpenError::Other,
                                    QStringLiteral("Inappropriate ioctl for device")};
  Tyknij();
  Dostarcz();  // what the ticks' ends posted, a box among it, comes now
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(Okno().Pokaz_poloczenie->text(), Komunikat(kom::BrakKablaUsb));
}

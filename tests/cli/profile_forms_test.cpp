// The command-line tool and settings files edited by hand: it reads them as
// the Windows profile API reads them, as the window does.
#include <QStringList>

#include "tests/cli/cli_fixture.h"

TEST_F(TCliTest, AFileIsReadAsTheProfileApiReadsIt) {
  // A repeated section counts only where it first appears, in any letter
  // case; one pair of quotes around a value is not part of it.
  ZapiszPlik(QStringLiteral("edited.txt"),
             "[Lokal1]\r\nKarta0=\"111\"\r\nKarta1='222'\r\n[Lokal2]\r\nKarta0=5\r\n"
             "[lokal1]\r\nKarta2=333\r\n[LOKAL2]\r\nKarta1=6\r\n");
  const TWynikCli r = Uruchom({QStringLiteral("cards"), Plik(QStringLiteral("edited.txt"))});
  ASSERT_EQ(r.rc, cli::kSukces) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("slot\tcard\nLokal1/Karta0\t111\nLokal1/Karta1\t222\nLokal2/Karta0\t5\n"));
  EXPECT_TRUE(panel_->Frames.empty());

  // A code must still be four digits, quoted or not: nothing is sent.
  for (const char* kod : {"Kod=-123", "Kod=\"-123\""}) {
    SCOPED_TRACE(kod);
    ZapiszPlik(QStringLiteral("code.txt"), QByteArray("[Lokal1]\r\n") + kod + "\r\n");
    const TWynikCli w = Uruchom({QStringLiteral("write"), Plik(QStringLiteral("code.txt"))});
    EXPECT_EQ(w.rc, cli::kBladPliku) << w.err.toStdString();
    EXPECT_TRUE(w.err.contains(QLatin1String("Lokal1/Kod"))) << w.err.toStdString();
  }
}

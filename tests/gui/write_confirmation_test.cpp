// Write settings' question: before anything is sent the station is read, and
// the question lists what the write changes in it, entry by entry, the
// station's value first; entries changed at the station since the window read
// it are marked. Driven through the window, as a user presses and types,
// against the virtual station.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/station_formats.h"
#include "tests/common/frames.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

using testy::Ustaw;

// What the question showed, and what the station had received by then.
struct TPytanieZapisu {
  QString tekst;
  QStringList lista;
  QString opisListy;     // what a screen reader names the list
  int przewijanie = 0;   // how far the list scrolls
  int zapisyPrzed = -1;  // write frames the station had received when the question came
};

class PotwierdzenieZapisuTest : public TOknoTest {
 protected:
  void SetUp() override {
    TOknoTest::SetUp();
    PrzygotujStacje();
    Main->show();
    Polacz();
  }

  // A station with settings, four codes and forty distinct cards (card k =
  // 1000 + k), slot 4 of Button 2 free, and the unused bytes of the settings
  // row as a write leaves them.
  void PrzygotujStacje() {
    auto& m = panel_->Station.Memory;
    Ustaw(m, 0x03, {0x57, 12, 0xFF, 0xFF, 0xFF});
    Ustaw(m, 0x20, {0x21, 0x43, 0x65, 0x87, 0x09, 0x21, 0x43, 0x65});
    for (int k = 0; k < LiczbaKart; ++k) Ustaw(m, 0x30 + 4 * k, {0, 0, (1000 + k) >> 8, (1000 + k) & 0xFF});
    Ustaw(m, 0x30 + 4 * 13, {0xFF, 0xFF, 0xFF, 0xFF});
  }

  // The monitor finds the station, and the window reads it.
  void Polacz() {
    Tyknij();
    ASSERT_TRUE(Okno().Modul_KRD->isEnabled());
    OdczytajStacje();
    panel_->Frames.clear();
  }

  // Types `tekst` over what box `pole` holds, as a user does.
  void Wpisz(QLineEdit* pole, const QString& tekst) {
    Main->activateWindow();
    pole->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([pole] { return pole->hasFocus(); }, 5000));
    pole->selectAll();
    PiszPrzezOkno(pole, tekst);
    Dostarcz();
    ASSERT_EQ(pole->text(), tekst);
  }

  // Presses Write settings and answers its question with `odpowiedz`; after
  // Yes, No to the offer to save a copy. The question is noted as it stood.
  TPytanieZapisu Zapisz(const QString& odpowiedz) {
    TPytanieZapisu p;
    NaDialog([this, &p, odpowiedz](QWidget* d) {
      p.tekst = TekstDialogu(d);
      p.lista = ListaDialogu(d);
      if (auto* lista = d->findChild<QPlainTextEdit*>(QStringLiteral("Lista"))) {
        p.opisListy = lista->accessibleName();
        p.przewijanie = lista->verticalScrollBar()->maximum();
      }
      p.zapisyPrzed = testy::IleRamek(panel_->Frames, 0x36);
      Nacisnij(d, odpowiedz);
    });
    if (odpowiedz == QLatin1String("Yes")) NaDialog([](QWidget* d) { Nacisnij(d, QStringLiteral("No")); });
    KliknijPrzezOkno(Okno().ButtonZapis);
    Poczekaj();
    CzekajNaWymiane();
    EXPECT_TRUE(DialogiObsluzone());
    PorzucDialogi();
    return p;
  }

  quint32 Karta(int k) {
    std::lock_guard<std::mutex> lock(panel_->Station.Mutex());
    const auto& m = panel_->Station.Memory;
    const size_t a = static_cast<size_t>(0x30 + 4 * k);
    return (quint32(m[a]) << 24) | (quint32(m[a + 1]) << 16) | (quint32(m[a + 2]) << 8) | m[a + 3];
  }

  static QString Strzalka() { return QStringLiteral(" \u2192 "); }
};

TEST_F(PotwierdzenieZapisuTest, TheQuestionNamesTheChangedCardWithItsNewNumberAndNoSendsNothing) {
  Wpisz(Okno().EditKarty[13], QStringLiteral("1234567"));
  const auto przed = panel_->Station.Memory;

  const TPytanieZapisu nie = Zapisz(QStringLiteral("No"));
  EXPECT_TRUE(nie.tekst.startsWith(Komunikat(kom::UstawieniaZostanaNadpisane))) << nie.tekst.toStdString();
  EXPECT_TRUE(nie.tekst.endsWith(Komunikat(kom::ZapisZmieni)));
  EXPECT_EQ(nie.lista, QStringList{QStringLiteral("Button 2, card 4: (empty)") + Strzalka() + "1234567"});
  EXPECT_EQ(nie.opisListy, Komunikat(kom::ZapisZmieni));
  // The station was read for the question; nothing was written before the
  // answer, nor after No.
  EXPECT_EQ(nie.zapisyPrzed, 0);
  EXPECT_EQ(testy::IleRamek(panel_->Frames, 0x36), 0);
  EXPECT_EQ(panel_->Station.Memory, przed);
  EXPECT_EQ(Okno().EditKarty[13]->text(), QStringLiteral("1234567"));  // the window keeps what was typed
  EXPECT_FALSE(Main->Sterownik().Zajety());

  const TPytanieZapisu tak = Zapisz(QStringLiteral("Yes"));
  EXPECT_EQ(tak.lista, nie.lista);
  EXPECT_EQ(tak.zapisyPrzed, 0);
  EXPECT_EQ(Karta(13), 1234567u);
  EXPECT_EQ(*Main->Sterownik().StanStacji(), Main->Konfiguracja());
}

TEST_F(PotwierdzenieZapisuTest, AnEntryChangedAtTheStationSinceTheReadIsNamedAndNoLeavesTheStationAsItWas) {
  // Another tool gives the administrator the code 4321 at the station.
  {
    std::lock_guard<std::mutex> lock(panel_->Station.Mutex());
    Ustaw(panel_->Station.Memory, 0x26, {0x34, 0x12});
  }
  Wpisz(Okno().EditKarty[13], QStringLiteral("77"));
  const auto przed = panel_->Station.Memory;

  const TPytanieZapisu p = Zapisz(QStringLiteral("No"));
  const QStringList oczekiwana{
      QStringLiteral("Button 2, card 4: (empty)") + Strzalka() + "77",
      QStringLiteral("Admin, opening code: 4321") + Strzalka() + "3456 " + Komunikat(kom::ZmienionyWPanelu)};
  EXPECT_EQ(p.lista, oczekiwana);
  EXPECT_TRUE(p.tekst.contains(FormatujKomunikat(Komunikat(kom::ZmienioneOdOdczytu), 1)))
      << p.tekst.toStdString();
  EXPECT_EQ(testy::IleRamek(panel_->Frames, 0x36), 0);
  EXPECT_EQ(panel_->Station.Memory, przed);
}

TEST_F(PotwierdzenieZapisuTest, WhenNothingDiffersTheUserIsToldAndNothingIsSent) {
  struct Przypadek {
    const char* co;
    bool ukryteBajty;  // a byte of the settings row no control shows differs
  };
  for (const Przypadek& c : {Przypadek{"the station holds the window", false},
                             Przypadek{"only a byte no control shows differs", true}}) {
    SCOPED_TRACE(c.co);
    if (c.ukryteBajty) {
      std::lock_guard<std::mutex> lock(panel_->Station.Mutex());
      panel_->Station.Memory[0x06] = 0x01;
    }
    const auto przed = panel_->Station.Memory;
    panel_->Frames.clear();
    const TPytanieZapisu p = Zapisz(c.ukryteBajty ? QStringLiteral("No") : QStringLiteral("OK"));
    if (c.ukryteBajty) {
      EXPECT_TRUE(p.tekst.startsWith(Komunikat(kom::UstawieniaZostanaNadpisane)));
      EXPECT_EQ(p.lista, QStringList{Komunikat(kom::BajtyNiewidoczne)});
    } else {
      EXPECT_EQ(p.tekst, Komunikat(kom::PanelMaUstawienia));
      EXPECT_TRUE(p.lista.isEmpty());
    }
    EXPECT_EQ(testy::IleRamek(panel_->Frames, 0x36), 0);
    EXPECT_EQ(panel_->Station.Memory, przed);
    EXPECT_FALSE(Main->Sterownik().Zajety());
  }
}

TEST_F(PotwierdzenieZapisuTest, ALongListScrolls) {
  TKonfiguracja k = Main->Konfiguracja();
  for (int i = 0; i < LiczbaKart; ++i) k.Karty[static_cast<size_t>(i)] = QString::number(5000 + i);
  Main->UstawKonfiguracje(k);
  const TPytanieZapisu p = Zapisz(QStringLiteral("No"));
  EXPECT_EQ(p.lista.size(), LiczbaKart);
  EXPECT_GT(p.przewijanie, 0);
  EXPECT_EQ(testy::IleRamek(panel_->Frames, 0x36), 0);
}

// The list reads in the window's language: the entry's name as the window
// gives it, a setting as its control's choice reads.
TEST_F(PotwierdzenieZapisuTest, TheListReadsInPolishEnglishAndGerman) {
  struct Jezyk {
    int nr;
    const char* karta;
    const char* czas;
    const char* blokada;
  };
  const Jezyk jezyki[] = {
      {0, "Lokal 2, karta 4: (pusty)", "Czas wyjścia: 7", "Blokada przywracania"},
      {1, "Button 2, card 4: (empty)", "Output time: 7", "Disable"},
      {2, "Taste 2, Karte 4: (leer)", "TÖ-Dauer (Sek.): 7", "Reset nur mit Passwort"},
  };
  for (const Jezyk& j : jezyki) {
    SCOPED_TRACE(j.nr);
    ZapiszPreferencje(QStringLiteral("[Ves-Pro]\r\nJezyk=%1\r\n").arg(j.nr));
    UtworzOknaPonownie();
    PrzygotujStacje();
    Main->show();
    Polacz();
    Wpisz(Okno().EditKarty[13], QStringLiteral("1234567"));
    Okno().ComboBoxOtwieranie->setCurrentIndex(9);
    Okno().CheckBoxBlokada->setChecked(!Okno().CheckBoxBlokada->isChecked());
    const TPytanieZapisu p = Zapisz(QStringLiteral("No"));
    ASSERT_EQ(p.lista.size(), 3) << p.lista.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p.lista[0], QString::fromUtf8(j.czas) + Strzalka() + "9");
    // The block reads as the answers Yes and No of the window's language.
    EXPECT_TRUE(p.lista[1].endsWith(Komunikat(kom::PrzyciskNie) + Strzalka() + Komunikat(kom::PrzyciskTak)))
        << p.lista[1].toStdString();
    EXPECT_TRUE(p.lista[1].startsWith(QString::fromUtf8(j.blokada)));
    EXPECT_EQ(p.lista[2], QString::fromUtf8(j.karta) + Strzalka() + "1234567");
    EXPECT_TRUE(p.tekst.startsWith(Komunikat(kom::UstawieniaZostanaNadpisane)));
    EXPECT_EQ(p.opisListy, Komunikat(kom::ZapisZmieni));
  }
}

}  // namespace

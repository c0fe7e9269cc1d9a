// Reading the configuration from the station into the window and writing it
// back, driven through the window against the virtual station.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <vector>

#include "app/radio_group.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "tests/common/frames.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

// "8396", the station's factory password, packed: 16 * 3 + 8 and 16 * 6 + 9.
constexpr quint8 kHaslo1 = 0x38;
constexpr quint8 kHaslo2 = 0x69;

QByteArray Ramka(quint8 cmd, quint8 addr, const std::array<quint8, 8>& data = {}) {
  return testy::Ramka(cmd, addr, data, kHaslo1, kHaslo2);
}

using testy::Ustaw;

// The window as a message box of the exchange finds it.
struct Stan {
  QString tekst, podpis;
  QStringList lista;  // what Write settings' question lists
  bool busy = false, laczeOtwarte = false, modulWlaczony = true, przyciskiWidoczne = true, klepsydra = false;
  QString postep;
  QColor tloPostepu;
};

bool Klepsydra() {
  const QCursor* c = QApplication::overrideCursor();
  return c && c->shape() == Qt::WaitCursor;
}

class OdczytZapisTest : public TOknoTest {
 protected:
  // One tick of the monitor: the station answers and takes the factory password.
  void Polacz() {
    Tyknij();
    ASSERT_TRUE(Main->Sterownik().Polaczony());
    ASSERT_TRUE(Okno().Modul_KRD->isEnabled());
    panel_->Frames.clear();
  }

  // Answers the next message box with `button`, noting the window's state first.
  void Odpowiedz(Stan& stan, const QString& button) {
    NaDialog([this, &stan, button](QWidget* d) {
      stan.tekst = TekstDialogu(d);
      stan.lista = ListaDialogu(d);
      stan.podpis = d->windowTitle();
      stan.busy = Main->Sterownik().Zajety();
      stan.laczeOtwarte = panel_->IsOpen();
      stan.modulWlaczony = Okno().Modul_KRD->isEnabled();
      stan.przyciskiWidoczne = !Okno().PanelButtons->isHidden();
      stan.klepsydra = Klepsydra();
      stan.postep = Okno().LabelProgres->text();
      stan.tloPostepu = Okno().LabelProgres->palette().color(QPalette::Window);
      Nacisnij(d, button);
    });
  }

  // Everything back to normal after an exchange.
  void OczekujZwolnienia() {
    EXPECT_FALSE(Main->Sterownik().Zajety());
    EXPECT_FALSE(panel_->IsOpen());
    EXPECT_TRUE(Okno().Modul_KRD->isEnabled());
    EXPECT_FALSE(Okno().PanelButtons->isHidden());
    EXPECT_FALSE(Klepsydra());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Okno().LabelProgres->text(), QString());
    EXPECT_EQ(Okno().LabelProgres->palette().color(QPalette::Window),
              Main->palette().color(QPalette::Button));
  }

  // Boxes and settings that differ from everything the stations below hold.
  void StareWartosci() {
    Okno().RadioGroup_Wyjscie_EZ_TR->SetItemIndex(0);
    Okno().RadioGroup_Wyjscie_EZ_PK->SetItemIndex(0);
    Okno().ComboBoxOtwieranie->setCurrentIndex(9);
    Okno().ComboBoxOpoznienie->setCurrentIndex(11);
    Okno().CheckBoxBlokada->setChecked(true);
    for (QLineEdit* e : Okno().Edit_kod_lokalu) e->setText(QStringLiteral("0000"));
    for (QLineEdit* e : Okno().EditKarty) e->setText(QStringLiteral("777"));
  }

  // A station with settings 0x7F / 30, four codes and forty distinct cards (card k = 1000 + k).
  void WypelnijStacje() {
    auto& m = panel_->Station.Memory;
    Ustaw(m, 0x03, {0x7F, 30});
    Ustaw(m, 0x20, {0x21, 0x43, 0x65, 0x87, 0xFF, 0xFF, 0x5A, 0x0B});
    for (int k = 0; k < LiczbaKart; ++k) Ustaw(m, 0x30 + 4 * k, {0, 0, (1000 + k) >> 8, (1000 + k) & 0xFF});
  }
};

// ---------------------------------------------------------------------------
// reading

TEST_F(OdczytZapisTest, AReadFillsEveryControl) {
  WypelnijStacje();
  auto& m = panel_->Station.Memory;
  Ustaw(m, 0x30, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});  // "0" and a free slot
  Ustaw(m, 0xCC, {0x80, 0, 0, 5});                       // the top bit set: longer than nine characters
  Polacz();
  StareWartosci();

  Stan stan;
  Odpowiedz(stan, QStringLiteral("OK"));
  Okno().ButtonOdczyt->click();
  CzekajNaWymiane();
  ASSERT_TRUE(DialogiObsluzone());

  EXPECT_EQ(stan.tekst, Komunikat(kom::OdczytPoprawny));
  EXPECT_EQ(stan.podpis, Komunikat(kom::OdczytZPanelu));
  EXPECT_TRUE(stan.busy);
  EXPECT_FALSE(stan.laczeOtwarte);  // the job has closed the link before its outcome is shown
  EXPECT_FALSE(stan.modulWlaczony);
  EXPECT_FALSE(stan.przyciskiWidoczne);
  EXPECT_FALSE(stan.klepsydra);  // the box waits for the user: no hourglass over it
  EXPECT_EQ(stan.postep, Komunikat(kom::TrwaOdczyt));
  EXPECT_EQ(stan.tloPostepu, kolory::Akwamaryna);
  OczekujZwolnienia();

  // 0x7F with a delay of 30: opening time 15, electric lock, reverse, no delay, no block.
  EXPECT_EQ(Okno().ComboBoxOtwieranie->currentIndex(), 15);
  EXPECT_EQ(Okno().RadioGroup_Wyjscie_EZ_PK->ItemIndex(), 1);
  EXPECT_EQ(Okno().RadioGroup_Wyjscie_EZ_TR->ItemIndex(), 1);
  EXPECT_EQ(Okno().ComboBoxOpoznienie->currentIndex(), 0);
  EXPECT_FALSE(Okno().CheckBoxBlokada->isChecked());
  const char* kody[] = {"1234", "5678", "FFFF", "A5B0"};
  for (int o = 0; o < 4; ++o) EXPECT_EQ(Okno().Edit_kod_lokalu[static_cast<size_t>(o)]->text(), kody[o]) << o;
  EXPECT_EQ(Okno().EditKarty[0]->text(), "0");
  EXPECT_EQ(Okno().EditKarty[1]->text(), "");
  EXPECT_EQ(Okno().EditKarty[39]->text(), "-2147483643");
  for (int k = 2; k < 39; ++k)
    EXPECT_EQ(Okno().EditKarty[static_cast<size_t>(k)]->text(), QString::number(1000 + k));

  std::vector<QByteArray> expected{Ramka(0x35, 0x00), Ramka(0x35, 0x20)};
  for (int j = 0; j < 10; ++j) expected.push_back(Ramka(0x35, static_cast<quint8>(0x30 + 16 * j)));
  EXPECT_EQ(panel_->Frames, expected);
  ASSERT_TRUE(Main->Sterownik().StanStacji().has_value());
  EXPECT_EQ(*Main->Sterownik().StanStacji(), Main->Konfiguracja());
}

TEST_F(OdczytZapisTest, AFailedReadReportsAndKeepsWhatWasReadBefore) {
  struct Przypadek {
    int cableFrames;  // frames that reach the station; the last gets no answer
    bool ustawienia, kody;
    int karty;  // cards read before the failing row
  };
  const Przypadek cases[] = {{1, false, false, 0}, {3, true, true, 0}, {6, true, true, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cable pulled after " << c.cableFrames << " frames");
    UtworzOknaPonownie();
    panel_->Plugged = true;
    WypelnijStacje();
    Polacz();
    StareWartosci();
    const TKonfiguracja przed = Main->Konfiguracja();
    panel_->PullCableAfterFrames = c.cableFrames;

    Stan stan;
    Odpowiedz(stan, QStringLiteral("OK"));
    Okno().ButtonOdczyt->click();
    CzekajNaWymiane();
    ASSERT_TRUE(DialogiObsluzone());
    EXPECT_EQ(stan.tekst, Komunikat(kom::BladOdczytu));
    EXPECT_EQ(stan.podpis, Komunikat(kom::OdczytZPanelu));
    EXPECT_TRUE(stan.busy);
    OczekujZwolnienia();

    const TKonfiguracja po = Main->Konfiguracja();
    if (c.ustawienia) {
      EXPECT_EQ(po.Otwieranie, 15);
      EXPECT_EQ(po.Wyjscie, 1);
    } else {
      EXPECT_EQ(po.Otwieranie, przed.Otwieranie);
      EXPECT_EQ(po.Opoznienie, przed.Opoznienie);
      EXPECT_EQ(po.Blokada, przed.Blokada);
    }
    EXPECT_EQ(po.Kody[0], c.kody ? "1234" : "0000");
    for (int k = 0; k < LiczbaKart; ++k)
      EXPECT_EQ(po.Karty[static_cast<size_t>(k)], k < c.karty ? QString::number(1000 + k) : "777") << k;
    EXPECT_EQ(static_cast<int>(panel_->Frames.size()), c.cableFrames);
    EXPECT_FALSE(Main->Sterownik().StanStacji().has_value());

    // The next tick finds no cable and locks the station's controls again.
    Tyknij();
    EXPECT_FALSE(Okno().Modul_KRD->isEnabled());
  }
}

TEST_F(OdczytZapisTest, AReadAskedForDuringATickRunsRightAfterIt) {
  WypelnijStacje();
  Polacz();
  // A tick: its probe is on the link's thread and holds Busy until it is back.
  PuscZegar();
  ASSERT_TRUE(Main->Sterownik().Zajety());
  Stan stan;
  Odpowiedz(stan, QStringLiteral("OK"));
  Okno().ButtonOdczyt->click();  // returns at once; the read waits for the tick
  // Locked meanwhile, so the user sees the read is coming.
  EXPECT_FALSE(Okno().Modul_KRD->isEnabled());
  EXPECT_EQ(Okno().LabelProgres->text(), Komunikat(kom::TrwaOdczyt));
  CzekajNaWymiane();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_EQ(stan.tekst, Komunikat(kom::OdczytPoprawny));
  EXPECT_TRUE(stan.busy);
  EXPECT_FALSE(stan.modulWlaczony);  // the tick's end did not release the controls under the read
  EXPECT_FALSE(stan.przyciskiWidoczne);
  EXPECT_EQ(stan.postep, Komunikat(kom::TrwaOdczyt));  // nor cleared the read's progress text
  // The tick's identify and password test, then the read's twelve rows, with nothing between.
  const auto& f = panel_->Frames;
  ASSERT_EQ(f.size(), 14u);
  EXPECT_EQ(quint8(f[0][1]), 0x33);
  EXPECT_EQ(quint8(f[1][1]), 0x35);
  for (size_t i = 2; i < f.size(); ++i) EXPECT_EQ(quint8(f[i][1]), 0x35) << i;
  EXPECT_EQ(quint8(f[2][2]), 0x00);
  EXPECT_EQ(quint8(f[3][2]), 0x20);
  EXPECT_EQ(Okno().EditKarty[39]->text(), QStringLiteral("1039"));
  OczekujZwolnienia();
}

// ---------------------------------------------------------------------------
// writing

// The frames' bytes are the exchange's own business (the configuration suite
// checks them); here the window: its question and outcome, its locked face,
// the copy read first, and a station that then holds what the boxes showed.
TEST_F(OdczytZapisTest, AWriteKeepsACopyFirstThenTheStationHoldsWhatTheWindowShowed) {
  Polacz();
  Okno().RadioGroup_Wyjscie_EZ_TR->SetItemIndex(1);  // reverse
  Okno().RadioGroup_Wyjscie_EZ_PK->SetItemIndex(0);  // relay
  Okno().ComboBoxOtwieranie->setCurrentIndex(7);
  Okno().ComboBoxOpoznienie->setCurrentIndex(3);
  Okno().CheckBoxBlokada->setChecked(true);
  const char* kody[] = {"1234", "5678", "9012", "3456"};
  for (int o = 0; o < 4; ++o) Okno().Edit_kod_lokalu[static_cast<size_t>(o)]->setText(kody[o]);
  for (QLineEdit* e : Okno().EditKarty) e->clear();
  Okno().EditKarty[0]->setText(QStringLiteral("1"));
  Okno().EditKarty[39]->setText(QStringLiteral("2147483647"));
  const TKonfiguracja wyslana = Main->Konfiguracja();

  Stan pytanie, wynik;
  Odpowiedz(pytanie, QStringLiteral("Yes"));
  Odpowiedz(wynik, QStringLiteral("No"));
  Okno().ButtonZapis->click();
  Poczekaj();
  CzekajNaWymiane();
  ASSERT_TRUE(DialogiObsluzone());

  // The question comes once the station has been read, with what the write
  // changes in it; the write waits for the answer with the link let go.
  EXPECT_TRUE(pytanie.tekst.startsWith(Komunikat(kom::UstawieniaZostanaNadpisane)))
      << pytanie.tekst.toStdString();
  EXPECT_EQ(pytanie.podpis, Komunikat(kom::ZapisUstawien));
  EXPECT_TRUE(pytanie.busy);
  EXPECT_FALSE(pytanie.laczeOtwarte);
  EXPECT_TRUE(pytanie.lista.contains(QStringLiteral("Button 1, card 1: (empty) \u2192 1")))
      << pytanie.lista.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(pytanie.lista.contains(QStringLiteral("Output Type: Normal \u2192 Reverse")));
  EXPECT_EQ(wynik.tekst, Komunikat(kom::ZapisPoprawnyZapiszKopie));
  EXPECT_EQ(wynik.podpis, Komunikat(kom::ZapisDoPanelu));
  EXPECT_TRUE(wynik.busy);
  EXPECT_FALSE(wynik.laczeOtwarte);
  EXPECT_FALSE(wynik.modulWlaczony);
  EXPECT_FALSE(wynik.przyciskiWidoczne);
  EXPECT_FALSE(wynik.klepsydra);  // the box waits for the user: no hourglass over it
  EXPECT_EQ(wynik.postep, Komunikat(kom::TrwaZapis));
  EXPECT_EQ(wynik.tloPostepu, kolory::Akwamaryna);
  OczekujZwolnienia();

  // First the twelve rows read for the question, then the twelve of the
  // copy, then the writes of the rows that differ, then only the reads that
  // check them; nothing written before the copy was read.
  ASSERT_GT(panel_->Frames.size(), 24u);
  for (size_t i = 0; i < 24; ++i) EXPECT_EQ(quint8(panel_->Frames[i][1]), 0x35) << "frame " << i;
  size_t n = 24;
  while (n < panel_->Frames.size() && quint8(panel_->Frames[n][1]) == 0x36) ++n;
  EXPECT_GT(n, 24u);
  EXPECT_LT(n, panel_->Frames.size());
  for (size_t i = n; i < panel_->Frames.size(); ++i)
    EXPECT_EQ(quint8(panel_->Frames[i][1]), 0x35) << "frame " << i;
  ASSERT_TRUE(Main->Sterownik().StanStacji().has_value());
  EXPECT_EQ(*Main->Sterownik().StanStacji(), wyslana);

  // A fresh window reads back what this one showed.
  UtworzOknaPonownie();
  Polacz();
  Stan odczyt;
  Odpowiedz(odczyt, QStringLiteral("OK"));
  Okno().ButtonOdczyt->click();
  CzekajNaWymiane();
  ASSERT_EQ(odczyt.tekst, Komunikat(kom::OdczytPoprawny));
  EXPECT_EQ(Main->Konfiguracja(), wyslana);
}

// Every station the protocol allows: whatever it puts last in a reply,
// whether and when it answers a write, in how many pieces and how late its
// replies come, Write settings ends in "Writing succeeded" and the station
// holds what the window showed.
TEST_F(OdczytZapisTest, WriteSettingsSucceedsOnEveryStationTheProtocolAllows) {
  struct Stacja {
    const char* co;
    void (*ustaw)(TVirtualPanel&);
  };
  const Stacja stacje[] = {
      {"replies end in 0x00",
       [](TVirtualPanel& p) { p.Station.ReplyLastByte = TVirtualStation::LastByte::Constant; }},
      {"writes answered 80 ms late with one byte",
       [](TVirtualPanel& p) {
         p.Station.WriteAnswerBytes = 1;
         p.Station.WriteAnswerDelayMs = 80;
       }},
      {"writes answered 120 ms late with 18 bytes",
       [](TVirtualPanel& p) {
         p.Station.WriteAnswerBytes = 18;
         p.Station.WriteAnswerDelayMs = 120;
       }},
      {"replies in two halves 60 ms apart",
       [](TVirtualPanel& p) {
         p.Station.ReplyGapMs = 60;
         p.HandsOverPieces = true;
       }},
      {"reads answered 170 ms late", [](TVirtualPanel& p) { p.Station.ReplyDelayMs = 170; }},
  };
  int n = 0;
  for (const Stacja& st : stacje) {
    SCOPED_TRACE(st.co);
    st.ustaw(*panel_);
    Polacz();
    const QString karta = QString::number(4242 + ++n);
    Okno().EditKarty[7]->setText(karta);
    Okno().Edit_kod_lokalu[1]->setText(QStringLiteral("%1").arg(1000 + n));
    const TKonfiguracja wyslana = Main->Konfiguracja();
    Stan pytanie, wynik;
    Odpowiedz(pytanie, QStringLiteral("Yes"));
    Odpowiedz(wynik, QStringLiteral("No"));
    Okno().ButtonZapis->click();
    Poczekaj();
    CzekajNaWymiane();
    ASSERT_TRUE(DialogiObsluzone());
    EXPECT_EQ(wynik.tekst, Komunikat(kom::ZapisPoprawnyZapiszKopie));
    ASSERT_TRUE(Main->Sterownik().StanStacji().has_value());
    EXPECT_EQ(*Main->Sterownik().StanStacji(), wyslana);
    const auto& m = panel_->Station.Memory;
    EXPECT_EQ((quint32(m[0x30 + 28]) << 24) | (quint32(m[0x30 + 29]) << 16) | (quint32(m[0x30 + 30]) << 8) |
                  m[0x30 + 31],
              karta.toUInt());
    OczekujZwolnienia();
    panel_->Station.ReplyLastByte = TVirtualStation::LastByte::Xor;
    panel_->Station.WriteAnswerBytes = 0;
    panel_->Station.ReplyGapMs = 0;
    panel_->Station.ReplyDelayMs = 0;
    panel_->HandsOverPieces = false;
  }
}

// The station takes every write and never stores the row of cards 0 and 1:
// the write is not a success, whatever frames went out.
TEST_F(OdczytZapisTest, AStationThatNeverStoresARowGetsTheWriteErrorNeverSuccess) {
  Polacz();
  panel_->NeverStoresRow = 0x30;
  Okno().EditKarty[0]->setText(QStringLiteral("4242"));
  Stan pytanie, wynik;
  Odpowiedz(pytanie, QStringLiteral("Yes"));
  Odpowiedz(wynik, QStringLiteral("No"));  // the copy kept before the write is not loaded
  Okno().ButtonZapis->click();
  Poczekaj();
  CzekajNaWymiane();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_TRUE(wynik.tekst.startsWith(Komunikat(kom::BladZapisu) + QLatin1Char('\n')))
      << wynik.tekst.toStdString();
  EXPECT_EQ(wynik.podpis, Komunikat(kom::ZapisDoPanelu));
  EXPECT_FALSE(Main->Sterownik().StanStacji().has_value());
  EXPECT_EQ(Okno().EditKarty[0]->text(), QStringLiteral("4242"));  // the window keeps the user's value
  int zapisy = 0;
  for (const QByteArray& f : panel_->Frames) zapisy += quint8(f[1]) == 0x36 && quint8(f[2]) == 0x30;
  EXPECT_EQ(zapisy, 2);  // sent, and sent once more
  OczekujZwolnienia();
}

TEST_F(OdczytZapisTest, AStationThatRefusesThePasswordGetsNoWriteFrame) {
  Polacz();
  panel_->Station.SetPassword(QStringLiteral("1111"));
  panel_->Frames.clear();
  const auto przed = panel_->Station.Memory;
  // The copy's read is refused: the user is asked, and either answer writes nothing.
  for (const char* dalej : {"No", "Yes"}) {
    SCOPED_TRACE(dalej);
    panel_->Frames.clear();
    // The station cannot be read for the question: the first box asks
    // whether to write without a copy (and without a list of changes).
    Stan kopia, wynik;
    Odpowiedz(kopia, QString::fromLatin1(dalej));
    const bool dalejZapis = QByteArray(dalej) == "Yes";
    if (dalejZapis) Odpowiedz(wynik, QStringLiteral("OK"));
    Okno().ButtonZapis->click();
    Poczekaj();
    CzekajNaWymiane();
    ASSERT_TRUE(DialogiObsluzone());
    EXPECT_EQ(kopia.tekst, Komunikat(kom::KopiaNieZachowana)
                               .replace(QStringLiteral("%s"), Komunikat(kom::OdczytDoKopiiNieUdany)));
    EXPECT_EQ(kopia.podpis, Komunikat(kom::ZapisDoPanelu));
    if (dalejZapis) {
      // Without a copy the write's own password test refuses it.
      EXPECT_EQ(wynik.tekst, Komunikat(kom::BladZapisu));
      EXPECT_EQ(wynik.podpis, Komunikat(kom::ZapisDoPanelu));
      EXPECT_FALSE(wynik.laczeOtwarte);
    }
    for (const QByteArray& f : panel_->Frames) EXPECT_EQ(quint8(f[1]), 0x35);
    EXPECT_EQ(static_cast<int>(panel_->Frames.size()), dalejZapis ? 2 : 1);
    EXPECT_EQ(panel_->Station.Memory, przed);
    EXPECT_FALSE(Main->Sterownik().StanStacji().has_value());
    OczekujZwolnienia();
  }
}

TEST_F(OdczytZapisTest, NoToTheConfirmationSendsNothingAndChangesNothing) {
  Polacz();
  Okno().EditKarty[3]->setText(QStringLiteral("42"));
  const TKonfiguracja przed = Main->Konfiguracja();
  const auto pamiec = panel_->Station.Memory;
  Stan pytanie;
  Odpowiedz(pytanie, QStringLiteral("No"));
  Okno().ButtonZapis->click();
  Poczekaj();
  CzekajNaWymiane();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_TRUE(pytanie.tekst.startsWith(Komunikat(kom::UstawieniaZostanaNadpisane)));
  EXPECT_TRUE(pytanie.lista.contains(QStringLiteral("Button 1, card 4: (empty) \u2192 42")))
      << pytanie.lista.join(QLatin1Char('\n')).toStdString();
  // The station was read for the question, and nothing was written.
  EXPECT_FALSE(panel_->Frames.empty());
  EXPECT_EQ(testy::IleRamek(panel_->Frames, 0x36), 0);
  EXPECT_EQ(panel_->Station.Memory, pamiec);
  EXPECT_EQ(Main->Konfiguracja(), przed);
  EXPECT_FALSE(Main->Sterownik().StanStacji().has_value());
  OczekujZwolnienia();
}

TEST_F(OdczytZapisTest, AConfigurationThatCannotBeWrittenWholeSendsNothing) {
  struct Przypadek {
    const char* opis;
    int karta;
    const char* tekst;
    int kod;
    const char* tekstKodu;
  };
  const Przypadek cases[] = {
      {"letters in the last card", 39, "12a", -1, nullptr},
      {"a card beyond 32 bits", 17, "99999999999", -1, nullptr},
      {"a code cut short", -1, nullptr, 1, "12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opis);
    UtworzOknaPonownie();
    Polacz();
    const auto przed = panel_->Station.Memory;
    // The way a settings file brings such texts into the boxes.
    TKonfiguracja k = Main->Konfiguracja();
    if (c.karta >= 0) k.Karty[static_cast<size_t>(c.karta)] = QString::fromLatin1(c.tekst);
    if (c.kod >= 0) k.Kody[static_cast<size_t>(c.kod)] = QString::fromLatin1(c.tekstKodu);
    Main->UstawKonfiguracje(k);
    ASSERT_EQ(Main->Konfiguracja(), k);
    // Refused before the station is read or anything asked.
    Stan wynik;
    Odpowiedz(wynik, QStringLiteral("OK"));
    Okno().ButtonZapis->click();
    Poczekaj();
    CzekajNaWymiane();
    ASSERT_TRUE(DialogiObsluzone());
    EXPECT_EQ(wynik.tekst, Komunikat(kom::BladZapisu));
    EXPECT_TRUE(panel_->Frames.empty());
    EXPECT_EQ(panel_->Station.Memory, przed);
    EXPECT_FALSE(Main->Sterownik().StanStacji().has_value());
    OczekujZwolnienia();
  }
}

TEST_F(OdczytZapisTest, AReadFollowedByAWriteGivesTheStationItsBytesBack) {
  auto& m = panel_->Station.Memory;
  for (size_t i = 0x03; i < m.size(); ++i) m[i] = static_cast<quint8>(i * 37 + 11);
  Ustaw(m, 0x03, {0xD7, 12, 0xFF, 0xFF, 0xFF});
  Ustaw(m, 0x20,
        {0xFF, 0xFF, 0xA0, 0x0F, 0x99, 0x99, 0xC3, 0x5E});  // a blank station's codes, nibbles above 9
  Ustaw(m, 0x30, {0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x01});  // a free slot, the top bit set
  Ustaw(m, 0xCC, {0xFF, 0xFF, 0xFF, 0xFE});
  const auto przed = m;
  Polacz();

  Stan odczyt, pytanie;
  Odpowiedz(odczyt, QStringLiteral("OK"));
  Okno().ButtonOdczyt->click();
  CzekajNaWymiane();
  ASSERT_EQ(odczyt.tekst, Komunikat(kom::OdczytPoprawny));
  EXPECT_EQ(Okno().Edit_kod_lokalu[0]->text(), "FFFF");
  EXPECT_EQ(Okno().EditKarty[1]->text(), "-2147483647");

  // The station holds every byte the window would write: it is told so, and
  // nothing is sent.
  panel_->Frames.clear();
  Odpowiedz(pytanie, QStringLiteral("OK"));
  Okno().ButtonZapis->click();
  Poczekaj();
  CzekajNaWymiane();
  ASSERT_TRUE(DialogiObsluzone());
  ASSERT_EQ(pytanie.tekst, Komunikat(kom::PanelMaUstawienia));
  EXPECT_EQ(testy::IleRamek(panel_->Frames, 0x36), 0);
  for (size_t i = 0; i < m.size(); ++i) EXPECT_EQ(int(m[i]), int(przed[i])) << "address " << i;
}

TEST_F(OdczytZapisTest, YesAfterASuccessfulWriteOpensSaveAsWithTheWindowUnlocked) {
  Polacz();
  Stan pytanie, wynik;
  Odpowiedz(pytanie, QStringLiteral("Yes"));
  Odpowiedz(wynik, QStringLiteral("Yes"));
  QString dialog;
  Stan zapis;
  NaDialog([&](QWidget* d) {
    dialog = d->objectName();
    zapis.busy = Main->Sterownik().Zajety();
    zapis.laczeOtwarte = panel_->IsOpen();
    zapis.modulWlaczony = Okno().Modul_KRD->isEnabled();
    zapis.klepsydra = Klepsydra();
    zapis.postep = Okno().LabelProgres->text();
    if (auto* dlg = qobject_cast<QDialog*>(d)) dlg->reject();
  });
  Okno().ButtonZapis->click();
  Poczekaj();
  CzekajNaWymiane();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_EQ(wynik.tekst, Komunikat(kom::ZapisPoprawnyZapiszKopie));
  EXPECT_EQ(dialog, "DialogZapisz");
  EXPECT_FALSE(zapis.busy);
  EXPECT_FALSE(zapis.laczeOtwarte);
  EXPECT_TRUE(zapis.modulWlaczony);
  EXPECT_FALSE(zapis.klepsydra);
  EXPECT_EQ(zapis.postep, QString());
  // Writing takes no snapshot and names no file.
  EXPECT_TRUE(Main->PlikZapisu().isEmpty());
}

}  // namespace

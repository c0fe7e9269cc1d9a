// A write the station does not fully take: the window's error names every
// entry the station does not hold as written, names the copy of its former
// configuration, and offers to load that copy so that Write settings can put
// it back. Driven through the window against the virtual station.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "app/entry_names.h"
#include "config/station_backup.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "tests/common/frames.h"
#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

using testy::Ustaw;

// What the write's error box showed.
struct TBladZapisu {
  QString tekst;
  bool tak = false;  // it offers Yes and No
  bool ok = false;   // it offers OK only
};

class NiezapisaneTest : public TOknoTest {
 protected:
  void SetUp() override {
    TOknoTest::SetUp();
    // A station with settings, four codes and forty distinct cards (card k = 1000 + k).
    auto& m = panel_->Station.Memory;
    Ustaw(m, 0x03, {0x57, 12});
    Ustaw(m, 0x20, {0x21, 0x43, 0x65, 0x87, 0x09, 0x21, 0x43, 0x65});
    for (int k = 0; k < LiczbaKart; ++k) Ustaw(m, 0x30 + 4 * k, {0, 0, (1000 + k) >> 8, (1000 + k) & 0xFF});
    Tyknij();
    ASSERT_TRUE(Okno().Modul_KRD->isEnabled());
    OdczytajStacje();
    stacjaPrzed_ = Main->Konfiguracja();
    pamiecPrzed_ = m;
    panel_->Frames.clear();
  }

  QString Folder() const { return dir_.filePath(QStringLiteral("station-backups")); }

  // Write settings as the user does: Yes to its question, `bezKopii` to the
  // question about a copy that could not be kept (when it comes), then
  // `odpowiedz` to the write's error, whose box is noted.
  TBladZapisu Zapisz(const QString& odpowiedz, const QString& bezKopii = QString()) {
    TBladZapisu blad;
    NaDialog([](QWidget* d) { Nacisnij(d, QStringLiteral("Yes")); });
    if (!bezKopii.isEmpty()) NaDialog([bezKopii](QWidget* d) { Nacisnij(d, bezKopii); });
    NaDialog([&blad, odpowiedz](QWidget* d) {
      blad.tekst = TekstDialogu(d);
      blad.tak = d->findChild<QPushButton*>(QStringLiteral("Yes")) &&
                 d->findChild<QPushButton*>(QStringLiteral("No"));
      blad.ok = d->findChild<QPushButton*>(QStringLiteral("OK")) && !blad.tak;
      Nacisnij(d, odpowiedz);
    });
    Okno().ButtonZapis->click();
    Poczekaj();
    CzekajNaWymiane();
    EXPECT_TRUE(DialogiObsluzone());
    return blad;
  }

  // The window's values: card 0 (the row the station never stores), card 17
  // and the second code (rows it stores).
  void ZmienWOknie() {
    Okno().EditKarty[0]->setText(QStringLiteral("4242"));
    Okno().EditKarty[17]->setText(QStringLiteral("99"));
    Okno().Edit_kod_lokalu[1]->setText(QStringLiteral("5555"));
  }

  // The newest copy kept before a write.
  QString NajnowszaKopia() const {
    const std::vector<TKopiaStacji> kopie = KopieStacji(Folder());
    return kopie.empty() ? QString() : kopie.front().Sciezka;
  }
  // The copy a text names on a line of its own (empty when it names none).
  QString NazwanaKopia(const QString& tekst) const {
    const QStringList linie = tekst.split(QLatin1Char('\n'));
    for (const TKopiaStacji& k : KopieStacji(Folder()))
      if (linie.contains(QDir::toNativeSeparators(k.Sciezka))) return k.Sciezka;
    return QString();
  }

  TKonfiguracja stacjaPrzed_;
  std::array<quint8, 256> pamiecPrzed_{};
};

// ---------------------------------------------------------------------------
// what the error says

TEST_F(NiezapisaneTest, TheErrorNamesTheEntriesNotStoredAndTheCopyInEachLanguage) {
  struct Przypadek {
    int jezyk;
    const char* karta1;
    const char* karta2;
  };
  const Przypadek przypadki[] = {
      {0, "Lokal 1, karta 1", "Lokal 1, karta 2"},
      {1, "Button 1, card 1", "Button 1, card 2"},
      {2, "Taste 1, Karte 1", "Taste 1, Karte 2"},
  };
  panel_->NeverStoresRow = 0x30;  // cards 0 and 1
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.jezyk);
    Okno().JezykN[static_cast<size_t>(p.jezyk)]->trigger();
    ZmienWOknie();
    Okno().EditKarty[0]->setText(QStringLiteral("%1").arg(4242 + p.jezyk));  // a change each time
    const TKonfiguracja wpisana = Main->Konfiguracja();
    const TBladZapisu b = Zapisz(QStringLiteral("No"));
    EXPECT_TRUE(b.tak);
    // The error keeps its text, then names the two entries of the row and nothing else.
    EXPECT_TRUE(b.tekst.startsWith(Komunikat(kom::BladZapisu) + QLatin1Char('\n'))) << b.tekst.toStdString();
    const QStringList linie = b.tekst.split(QLatin1Char('\n'));
    const qsizetype naglowek = linie.indexOf(Komunikat(kom::WpisyNieZapisane));
    ASSERT_GE(naglowek, 0) << b.tekst.toStdString();
    ASSERT_GT(linie.size(), naglowek + 3);
    EXPECT_EQ(linie[naglowek + 1], QString::fromUtf8(p.karta1));
    EXPECT_EQ(linie[naglowek + 2], QString::fromUtf8(p.karta2));
    EXPECT_EQ(linie[naglowek + 3], QString());
    // The copy's file, and the offer.
    EXPECT_FALSE(NazwanaKopia(b.tekst).isEmpty()) << b.tekst.toStdString();
    EXPECT_TRUE(b.tekst.endsWith(Komunikat(kom::KopiaDoPrzywrocenia).section(QLatin1Char('\n'), 2)));
    // No leaves the window as it was.
    EXPECT_EQ(Main->Konfiguracja(), wpisana);
    EXPECT_TRUE(Main->PlikZapisu().isEmpty());
    EXPECT_FALSE(Main->Sterownik().Zajety());
    EXPECT_TRUE(Okno().Modul_KRD->isEnabled());
  }
  Okno().JezykN[1]->trigger();
}

TEST_F(NiezapisaneTest, EveryRowNotStoredIsNamedAndALongListIsCut) {
  struct Przypadek {
    const char* opis;
    std::function<void(TVirtualPanel&)> stacja;
    std::function<void()> okno;
    QStringList nazwy;  // the first entries named, in this order
    int reszta;         // entries counted, not named
  };
  const std::vector<Przypadek> przypadki = {
      {"the settings row",
       [](TVirtualPanel& p) { p.NeverStoresRow = 0x00; },
       [] { Okno().ComboBoxOtwieranie->setCurrentIndex(3); },
       {"Output Type", "Output Control", "Output time", "INPUT delay time",
        "Disable recovery factory codes and cards"},
       0},
      {"the codes' row",
       [](TVirtualPanel& p) { p.NeverStoresRow = 0x20; },
       [] { Okno().Edit_kod_lokalu[3]->setText(QStringLiteral("1357")); },
       {"Button 1, opening code", "Button 2, opening code", "Button 3, opening code", "Admin, opening code"},
       0},
      {"the last card row",
       [](TVirtualPanel& p) { p.NeverStoresRow = 0xC8; },
       [] { Okno().EditKarty[39]->setText(QStringLiteral("7")); },
       {"Admin, card 9", "Admin, card 10"},
       0},
      // Nothing written is stored: 22 rows, 49 entries, sixteen of them named.
      {"every row",
       [](TVirtualPanel& p) { p.DropWrites = 1000; },
       [] {
         Okno().ComboBoxOtwieranie->setCurrentIndex(3);
         for (QLineEdit* e : Okno().Edit_kod_lokalu) e->setText(QStringLiteral("2468"));
         for (int k = 0; k < LiczbaKart; ++k) Okno().EditKarty[k]->setText(QString::number(500 + k));
       },
       {"Output Type", "Output Control", "Output time", "INPUT delay time",
        "Disable recovery factory codes and cards", "Button 1, opening code", "Button 2, opening code",
        "Button 3, opening code", "Admin, opening code", "Button 1, card 1", "Button 1, card 2",
        "Button 1, card 3", "Button 1, card 4", "Button 1, card 5", "Button 1, card 6", "Button 1, card 7"},
       49 - 16},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    p.stacja(*panel_);
    p.okno();
    const TBladZapisu b = Zapisz(QStringLiteral("No"));
    panel_->NeverStoresRow.reset();
    panel_->DropWrites = 0;
    const QStringList linie = b.tekst.split(QLatin1Char('\n'));
    const qsizetype naglowek = linie.indexOf(Komunikat(kom::WpisyNieZapisane));
    ASSERT_GE(naglowek, 0) << b.tekst.toStdString();
    ASSERT_GT(linie.size(), naglowek + p.nazwy.size() + 1);
    EXPECT_EQ(linie.mid(naglowek + 1, p.nazwy.size()), p.nazwy) << b.tekst.toStdString();
    const QString poNazwach = linie[naglowek + 1 + p.nazwy.size()];
    if (p.reszta > 0)
      EXPECT_EQ(poNazwach, FormatujKomunikat(Komunikat(kom::IJeszcze), p.reszta));
    else
      EXPECT_EQ(poNazwach, QString());
    EXPECT_TRUE(b.tak);
    // The next case starts from what the station holds now.
    UtworzOknaPonownie();
    Tyknij();
    OdczytajStacje();
    panel_->Frames.clear();
  }
}

// ---------------------------------------------------------------------------
// restoring the former configuration

TEST_F(NiezapisaneTest, YesLoadsTheCopyAndWriteSettingsThenGivesTheStationItsFormerConfiguration) {
  panel_->NeverStoresRow = 0x30;
  ZmienWOknie();
  const TBladZapisu b = Zapisz(QStringLiteral("Yes"));
  ASSERT_TRUE(b.tak) << b.tekst.toStdString();
  // The station took the rows it stores: card 17 and the code are the window's now.
  ASSERT_NE(panel_->Station.Memory, pamiecPrzed_);
  const QString kopia = NazwanaKopia(b.tekst);
  ASSERT_FALSE(kopia.isEmpty()) << b.tekst.toStdString();

  // The window shows what the station held before the write, as the copy
  // opened from "Station backups..." shows it: the caption names the copy,
  // which is not the file Save writes to.
  EXPECT_EQ(Main->Konfiguracja(), stacjaPrzed_);
  EXPECT_TRUE(Main->windowTitle().endsWith(QDir::toNativeSeparators(kopia)))
      << Main->windowTitle().toStdString();
  EXPECT_TRUE(Main->PlikZapisu().isEmpty());
  EXPECT_FALSE(Main->ZmienioneOdMigawki());
  EXPECT_FALSE(Main->Sterownik().Zajety());
  EXPECT_TRUE(Okno().Modul_KRD->isEnabled());

  // Write settings puts it back.
  QStringList teksty;
  NaDialog([](QWidget* d) { Nacisnij(d, QStringLiteral("Yes")); });
  NaDialog([&teksty](QWidget* d) {
    teksty << TekstDialogu(d);
    Nacisnij(d, QStringLiteral("No"));
  });
  Okno().ButtonZapis->click();
  Poczekaj();
  CzekajNaWymiane();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_EQ(teksty, QStringList{Komunikat(kom::ZapisPoprawnyZapiszKopie)});
  EXPECT_EQ(panel_->Station.Memory, pamiecPrzed_);
}

// A copy that is gone by the time the user answers is refused as Open
// refuses a file it cannot read; the window keeps its values.
TEST_F(NiezapisaneTest, ACopyGoneBeforeTheAnswerIsRefusedAndTheWindowKeepsItsValues) {
  panel_->NeverStoresRow = 0x30;
  ZmienWOknie();
  const TKonfiguracja wpisana = Main->Konfiguracja();
  QString niewlasciwy;
  NaDialog([](QWidget* d) { Nacisnij(d, QStringLiteral("Yes")); });
  NaDialog([this](QWidget* d) {
    ASSERT_TRUE(QFile::remove(NajnowszaKopia()));
    Nacisnij(d, QStringLiteral("Yes"));
  });
  NaDialog([&niewlasciwy](QWidget* d) {
    niewlasciwy = d->objectName();
    Nacisnij(d, QStringLiteral("OK"));
  });
  Okno().ButtonZapis->click();
  Poczekaj();
  CzekajNaWymiane();
  ASSERT_TRUE(DialogiObsluzone());
  EXPECT_EQ(niewlasciwy, QStringLiteral("NiewlasciwyPlik"));
  EXPECT_EQ(Main->Konfiguracja(), wpisana);
  EXPECT_TRUE(Main->PlikZapisu().isEmpty());
}

// When no copy could be kept and the user wrote all the same, the error names
// the entries and offers nothing.
TEST_F(NiezapisaneTest, WithoutACopyTheErrorNamesTheEntriesAndOffersNothing) {
  // A file where the folder should be: no copy can be written there.
  QFile zawada(Folder());
  ASSERT_TRUE(zawada.open(QIODevice::WriteOnly));
  zawada.close();
  panel_->NeverStoresRow = 0x30;
  ZmienWOknie();
  const TKonfiguracja wpisana = Main->Konfiguracja();
  const TBladZapisu b = Zapisz(QStringLiteral("OK"), QStringLiteral("Yes"));
  EXPECT_TRUE(b.ok);
  EXPECT_EQ(b.tekst, QStringList({Komunikat(kom::BladZapisu), QString(), Komunikat(kom::WpisyNieZapisane),
                                  QStringLiteral("Button 1, card 1"), QStringLiteral("Button 1, card 2")})
                         .join(QLatin1Char('\n')));
  EXPECT_EQ(Main->Konfiguracja(), wpisana);
  EXPECT_FALSE(Main->Sterownik().Zajety());
}

// ---------------------------------------------------------------------------
// the names

TEST_F(NiezapisaneTest, EntriesAreNamedAsTheWindowCaptionsThem) {
  struct Przypadek {
    const char* wpis;
    const char* nazwy[3];  // Polish, English, German
  };
  const Przypadek przypadki[] = {
      {"Param/Typ", {"Typ Wyjścia", "Output Type", "Türöffner"}},
      {"Param/Otwieranie", {"Czas wyjścia", "Output time", "TÖ-Dauer (Sek.)"}},
      {"Param/Blokada",
       {"Blokada przywracania fabr. kodów i kart", "Disable recovery factory codes and cards",
        "Reset nur mit Passwort"}},
      {"Lokal1/Kod", {"Lokal 1, kod otwierania", "Button 1, opening code", "Taste 1, Zugangscode"}},
      {"Admin/Kod", {"Administrator, kod otwierania", "Admin, opening code", "Admin, Zugangscode"}},
      {"Lokal2/Karta3", {"Lokal 2, karta 4", "Button 2, card 4", "Taste 2, Karte 4"}},
      {"Lokal3/Karta0", {"Lokal 3, karta 1", "Button 3, card 1", "Taste 3, Karte 1"}},
      {"Admin/Karta9", {"Administrator, karta 10", "Admin, card 10", "Admin, Karte 10"}},
      // Not an entry of the file: shown as it stands.
      {"Lokal4/Karta0", {"Lokal4/Karta0", "Lokal4/Karta0", "Lokal4/Karta0"}},
      {"Param/Haslo", {"Param/Haslo", "Param/Haslo", "Param/Haslo"}},
  };
  for (int j : {0, 1, 2}) {
    Okno().JezykN[static_cast<size_t>(j)]->trigger();
    for (const Przypadek& p : przypadki)
      EXPECT_EQ(NazwaWpisuWOknie(QString::fromLatin1(p.wpis)), QString::fromUtf8(p.nazwy[j]))
          << p.wpis << " in language " << j;
  }
  Okno().JezykN[1]->trigger();
}

}  // namespace

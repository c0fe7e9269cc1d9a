// The message catalogue: every message the code names has a real text in
// each language of the window, filling in the same values; the placeholders of the untranslated languages,
// the lookup through the current language and the formatting of the one text with a number in it.
#include "lang/catalogue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lang/message_numbers.h"
#include "tests/common/source_tree.h"

namespace {

constexpr int Polski = 0, Angielski = 1, Niemiecki = 2, Testowy = 3, Czeski = 4, Slowacki = 5;

struct Jeden {
  int n;
  const char* tekst;
};

// clang-format off
// German texts whose wording is fixed; the others only have to be real German.
const std::vector<Jeden> NiemieckiUstalony = {
    {0, "Datei"},
    {1, "Öffnen"},
    {3, "Speichern"},
    {4, "Speichern unter"},
    {5, "Schließen"},
    {20, "Sprachauswahl"},
    {21, "Polnisch"},
    {22, "Englisch"},
    {23, "Deutsch"},
    {24, "Test"},
    {25, "Tschechisch"},
    {26, "Slowakisch"},
    {30, "Keine Türsprechstelle angeschlossen"},
    {31, "Türstation verbunden"},
    {33, "Keine Schnittstelle angeschlossen"},
    {34, "Schnittstelle verbunden"},
    {38, " Türöffner "},
    {39, "Arbeitsstrom"},
    {40, "Ruhestrom"},
    {41, " TÖ-Spannung "},
    {42, "Dauer"},
    {43, "Puls"},
    {44, " Tastenbelegung %d "},
    {47, "RFID Transponder"},
    {48, "Zugangscode:"},
    {49, "?49"},
    {52, "TÖ-Dauer (Sek.)"},
    {53, "TÖ-Verzögerung (Sek.)"},
    {54, "Reset nur mit Passwort"},
    {59, "?59"},
    {250, "Bestätigen"},
    {251, "Ja"},
    {252, "Nein"},
    {253, "Abbrechen"},
};

// Slovak texts that are not placeholders.
const std::vector<Jeden> SlowackiPrzetlumaczony = {
    {0, "Súbor"},
    {1, "Otvor"},
    {3, "Ulož"},
    {4, "Ulož ako"},
    {5, "Zavrieť"},
    {15, "Nastavenie "},
    {20, "Jazyk"},
    {21, "Poľsky"},
    {22, "Anglicky"},
    {23, "Nemecky"},
    {24, "Rusky"},
    {25, "Česky"},
    {26, "Slovensky"},
    {100, "Poslať"},
    {105, "Vyčistiť"},
    {106, "Zmeniť meno"},
    {141, "Použiť"},
    {142, "Zrušiť"},
    {143, "Zmeniť meno"},
    {145, "145"},
    {146, "146"},
    {147, "147"},
    {148, "148"},
    {149, "149"},
    {150, "Ulož"},
    {151, "Zrušiť"},
    {152, "Heslo inštalátora"},
    {153, "Heslo inštalátora"},
    {154, "OK"},
    {155, "Heslo"},
    {156, "Heslo"},
    {351, "Nainštaluj USB ovládač!"},
    {352, "Naozaj chcete ukončiť?"},
    {370, "Stav Pripojenie: Pripojený"},
    {371, "Stav Pripojenie: Odpojený"},
};
// clang-format on

std::string Tekst(int n, int jezyk) { return Komunikat(n, jezyk).toStdString(); }

std::string Zastepczy(int n) { return "?" + std::to_string(n); }

// The numbers that carry a text: those with a text in any language.
std::vector<int> Niesione() {
  std::vector<int> n;
  for (int i = 0; i < LiczbaKomunikatow; ++i)
    for (int j = 0; j < LiczbaJezykow; ++j)
      if (!Komunikat(i, j).isEmpty()) {
        n.push_back(i);
        break;
      }
  return n;
}

// The message names of lang/message_numbers.h, as its source says, with
// their numbers: the catalogue is checked against every name the code may
// call, not against a list kept here.
std::vector<std::pair<QString, int>> NazwaneKomunikaty() {
  const QString zrodla = testy::FolderZrodel(__FILE__, QStringLiteral("tests/lang/catalogue_test.cpp"));
  QFile f(QDir(zrodla).filePath(QStringLiteral("lang/message_numbers.h")));
  if (zrodla.isEmpty() || !f.open(QIODevice::ReadOnly)) return {};
  const QString tekst = QString::fromUtf8(f.readAll());
  static const QRegularExpression stala(QStringLiteral("constexpr\\s+int\\s+(\\w+)\\s*=\\s*(\\d+)\\s*;"));
  std::vector<std::pair<QString, int>> nazwane;
  for (const QRegularExpressionMatch& m : stala.globalMatch(tekst))
    nazwane.emplace_back(m.captured(1), m.captured(2).toInt());
  return nazwane;
}

// What a text fills in: its printf markers (%s, %d) in their order, then its
// numbered markers (%1 to %9) sorted, since a translation may reorder those.
QStringList Znaczniki(const QString& t) {
  static const QRegularExpression printf(QStringLiteral("%[sd]"));
  static const QRegularExpression numerowany(QStringLiteral("%[1-9]"));
  QStringList kolejne, numerowane;
  for (const QRegularExpressionMatch& m : printf.globalMatch(t)) kolejne << m.captured();
  for (const QRegularExpressionMatch& m : numerowany.globalMatch(t)) numerowane << m.captured();
  numerowane.sort();
  return kolejne + numerowane;
}

// The languages the window's menu offers.
constexpr int kJezykiOkna[] = {Polski, Angielski, Niemiecki};

// Where the system itself leaves a message untranslated in a language the
// window offers: German shows the placeholder for a foreign device (49) and
// for an unsupported version (59).
bool ZastepczyZamierzony(int n, int j) {
  return j == Niemiecki && (n == kom::ToNieJestPanel || n == kom::NieobslugiwanaWersja);
}

bool JestZastepczy(const QString& t) {
  static const QRegularExpression re(QStringLiteral("^\\?\\d+$"));
  return re.match(t).hasMatch();
}

class Katalog : public ::testing::Test {
 protected:
  void SetUp() override {
    zachowany_ = Nr_Jezyka;
    Wczytaj_WJ_do_tablicy();
  }
  void TearDown() override { Nr_Jezyka = zachowany_; }
  int zachowany_ = 1;
};

}  // namespace

// ---- the texts the code names ---------------------------------------------------

// Every message the code names has a real text in Polish, English and German:
// not empty, not blanks alone, not the "?N" placeholder of a missing translation.
TEST_F(Katalog, EveryNamedMessageHasARealTextInEachLanguageOfTheWindow) {
  const std::vector<std::pair<QString, int>> nazwane = NazwaneKomunikaty();
  ASSERT_FALSE(nazwane.empty()) << "lang/message_numbers.h was not found from " << __FILE__;
  // The names read are the ones the code compiles against.
  std::map<QString, int> wedlugNazwy(nazwane.begin(), nazwane.end());
  EXPECT_EQ(wedlugNazwy[QStringLiteral("OdczytPoprawny")], kom::OdczytPoprawny);
  EXPECT_EQ(wedlugNazwy[QStringLiteral("Plik")], kom::Plik);
  EXPECT_EQ(wedlugNazwy[QStringLiteral("KopiaDoPrzywrocenia")], kom::KopiaDoPrzywrocenia);
  for (const auto& [nazwa, n] : nazwane) {
    ASSERT_TRUE(n >= 0 && n < LiczbaKomunikatow) << "kom::" << nazwa.toStdString() << " = " << n;
    for (int j : kJezykiOkna) {
      const QString t = Komunikat(n, j);
      SCOPED_TRACE("kom::" + nazwa.toStdString() + " (" + std::to_string(n) + "), language " +
                   std::to_string(j) + ": \"" + t.toStdString() + "\"");
      if (ZastepczyZamierzony(n, j)) {
        EXPECT_EQ(t, QString::fromStdString(Zastepczy(n)));
        continue;
      }
      EXPECT_FALSE(t.trimmed().isEmpty());
      EXPECT_FALSE(JestZastepczy(t));
    }
  }
}

// A text fills in the same values in each language: the same printf markers
// in the same order, the same numbered markers.
TEST_F(Katalog, EachTextFillsInTheSameValuesInEveryLanguageOfTheWindow) {
  for (const int n : Niesione()) {
    const QStringList polskie = Znaczniki(Komunikat(n, Polski));
    for (int j : kJezykiOkna) {
      if (ZastepczyZamierzony(n, j)) continue;
      EXPECT_EQ(Znaczniki(Komunikat(n, j)), polskie)
          << "message " << n << ", language " << j << ": \"" << Tekst(n, j) << "\" against \""
          << Tekst(n, Polski) << "\"";
    }
  }
}

// A number carries a text in all six languages or in none; no carried text
// is empty, and in the window's languages none is blanks alone.
TEST_F(Katalog, NoCarriedTextIsEmpty) {
  const std::vector<int> niesione = Niesione();
  ASSERT_FALSE(niesione.empty());
  EXPECT_EQ(LiczbaTekstowWbudowanych(), static_cast<int>(niesione.size()));
  for (const int n : niesione) {
    for (int j = 0; j < LiczbaJezykow; ++j) EXPECT_FALSE(Komunikat(n, j).isEmpty()) << n << "/" << j;
    for (int j : kJezykiOkna) EXPECT_FALSE(Komunikat(n, j).trimmed().isEmpty()) << n << "/" << j;
  }
}

// The German and Slovak texts whose wording the system fixes; every other
// Slovak text is the placeholder.
TEST_F(Katalog, GermanAndSlovakHoldTheWordingsTheSystemFixes) {
  for (const Jeden& w : NiemieckiUstalony) EXPECT_EQ(Tekst(w.n, Niemiecki), std::string(w.tekst)) << w.n;
  std::set<int> slowackie;
  for (const Jeden& w : SlowackiPrzetlumaczony) {
    EXPECT_EQ(Tekst(w.n, Slowacki), std::string(w.tekst)) << w.n;
    slowackie.insert(w.n);
  }
  for (const int n : Niesione()) {
    if (!slowackie.count(n)) {
      EXPECT_EQ(Tekst(n, Slowacki), Zastepczy(n)) << n;
    }
  }
}

// Blanks, runs of blanks and non-ASCII letters, spelled out by hand.
TEST_F(Katalog, KeepsBlanksAndLettersExactly) {
  struct Przypadek {
    int n, j;
    const char* tekst;
  };
  const Przypadek przypadki[] = {
      {kom::StanPolaczenia, Polski, " Stan po\u0142\u0105czenia "},
      {kom::UstawieniaLokalu, Angielski, " Button %d Settings "},
      {kom::CzyNadpisacKarte, Polski, "Czy nadpisa\u0107  kart\u0119 nr "},
      {168, Polski, "    Brak dost\u0119pu - Niew\u0142a\u015Bciwy czytnik!   "},
      {168, Angielski, "   Lack of access - Wrong reader!   "},
      {185, Angielski, "       - the device is "},
      {370, Polski, "Stan po\u0142\u0105czenia: Po\u0142\u0105czony       "},
      {371, Angielski, "Connection status: Disconnected  "},
      {kom::Zamknij, Niemiecki, "Schlie\u00DFen"},
      {kom::SterowanieWyjscia, Niemiecki, " T\u00D6-Spannung "},
      {370, Slowacki, "Stav Pripojenie: Pripojen\u00FD"},
      {kom::NoweHasloInstalatora, Slowacki, "Heslo in\u0161tal\u00E1tora"},
  };
  for (const Przypadek& p : przypadki) {
    EXPECT_EQ(Tekst(p.n, p.j), std::string(p.tekst)) << "message " << p.n << " language " << p.j;
  }
  EXPECT_EQ(Komunikat(168, Polski).size(), 42);
  EXPECT_EQ(Komunikat(371, Angielski).size(), 33);
}

// ---- the untranslated languages -------------------------------------------------

TEST_F(Katalog, TestAndCzechHoldOnlyPlaceholders) {
  EXPECT_EQ(Tekst(kom::Plik, Testowy), "?0");
  EXPECT_EQ(Tekst(24, Testowy), "Test");
  EXPECT_EQ(Tekst(kom::UstawieniaLokalu, Czeski), "?44");
  for (int n = 21; n <= 26; ++n) EXPECT_EQ(Tekst(n, Czeski), Zastepczy(n));
  for (const int n : Niesione()) {
    if (n != 24) {
      EXPECT_TRUE(JestZastepczy(Komunikat(n, Testowy))) << n;
    }
    EXPECT_TRUE(JestZastepczy(Komunikat(n, Czeski))) << n;
  }
}

TEST_F(Katalog, SlovakTranslatesMenusButNotTheRest) {
  EXPECT_EQ(Tekst(kom::Plik, Slowacki), "S\u00FAbor");
  EXPECT_EQ(Tekst(24, Slowacki), "Rusky");
  EXPECT_EQ(Tekst(kom::StanPamieci, Slowacki), "?16");
  for (int n = 250; n <= 253; ++n) EXPECT_EQ(Tekst(n, Slowacki), Zastepczy(n));
  for (int n = 145; n <= 149; ++n) EXPECT_EQ(Tekst(n, Slowacki), std::to_string(n));
  int niezastepcze = 0;
  for (const int n : Niesione()) niezastepcze += JestZastepczy(Komunikat(n, Slowacki)) ? 0 : 1;
  EXPECT_EQ(niezastepcze, 35);
}

TEST_F(Katalog, GermanHasPlaceholdersOnlyAt49And59) {
  EXPECT_EQ(Tekst(kom::ToNieJestPanel, Niemiecki), "?49");
  EXPECT_EQ(Tekst(kom::NieobslugiwanaWersja, Niemiecki), "?59");
  for (const int n : Niesione()) {
    if (n == 49 || n == 59) continue;
    const QString t = Komunikat(n, Niemiecki);
    EXPECT_FALSE(t.trimmed().isEmpty()) << n;
    EXPECT_FALSE(JestZastepczy(t)) << n << ": " << t.toStdString();
  }
}

// The German texts speak of the station as "Türstation" and of reading it as
// "auslesen"; "Modul" is left only to the KRD reader module's own name, and
// message 30 keeps the wording it was given.
TEST_F(Katalog, GermanCallsTheStationOneThing) {
  for (const int n : Niesione()) {
    const QString t = Komunikat(n, Niemiecki);
    QString bezKrd = t;
    bezKrd.remove(QStringLiteral("KRD-Modul"));
    EXPECT_FALSE(bezKrd.contains(QStringLiteral("Modul"))) << n << ": " << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Panel"))) << n << ": " << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Gerät"))) << n << ": " << t.toStdString();
    if (n != 30) {
      EXPECT_FALSE(t.contains(QStringLiteral("Türsprechstelle"))) << n;
    }
  }
  struct Przypadek {
    int n;
    const char* tekst;
  };
  const Przypadek przypadki[] = {
      {kom::StanPamieci, "Speicherinhalt"},
      {kom::CzyPrzeslacZmiany, "Möchten Sie die Änderungen an die Türstation senden?"},
      {kom::ZapiszDoPanelu, "In die Türstation schreiben"},
      {kom::OdczytZPanelu, "Auslesen der Türstation"},
      {kom::OdczytPoprawny, "Auslesen erfolgreich"},
      {kom::BladOdczytu, "Fehler beim Auslesen der Türstation!"},
      {kom::TrwaOdczyt, "Auslesen läuft..."},
  };
  for (const Przypadek& p : przypadki) EXPECT_EQ(Tekst(p.n, Niemiecki), std::string(p.tekst)) << p.n;
}

// Group-box captions are framed by one blank on each side in every real language.
// (Whether a caption fits its control is measured against the window itself.)
TEST_F(Katalog, GroupCaptionsKeepTheirBlankFrame) {
  for (int n : {kom::StanPolaczenia, kom::KomunikacjaZPanelem, kom::TypWyjscia, kom::SterowanieWyjscia,
                kom::UstawieniaLokalu, kom::UstawieniaAdministratora}) {
    for (int j : {Polski, Angielski, Niemiecki}) {
      const QString t = Komunikat(n, j);
      ASSERT_GE(t.size(), 3) << n;
      EXPECT_TRUE(t.startsWith(u' ') && !t.startsWith(u"  "))
          << n << "/" << j << ": '" << t.toStdString() << "'";
      EXPECT_TRUE(t.endsWith(u' ') && !t.endsWith(u"  ")) << n << "/" << j << ": '" << t.toStdString() << "'";
    }
  }
}

// ---- lookup ---------------------------------------------------------------------

TEST_F(Katalog, LookupFollowsTheCurrentLanguageAtEachCall) {
  Nr_Jezyka = Polski;
  EXPECT_EQ(Tekst(kom::Plik, Polski), Komunikat(kom::Plik).toStdString());
  EXPECT_EQ(Komunikat(kom::Plik).toStdString(), "Plik");
  Nr_Jezyka = Niemiecki;
  EXPECT_EQ(Komunikat(kom::Plik).toStdString(), "Datei");
  Nr_Jezyka = Czeski;
  EXPECT_EQ(Komunikat(kom::Plik).toStdString(), "?0");
  Nr_Jezyka = Angielski;
  EXPECT_EQ(Komunikat(kom::OdczytPoprawny).toStdString(), "Reading succeeded");
}

TEST_F(Katalog, OutOfRangeNumbersAndLanguagesGiveEmptyText) {
  for (int n : {-1, LiczbaKomunikatow, 100000, INT_MIN}) {
    EXPECT_TRUE(Komunikat(n, Angielski).isEmpty()) << n;
  }
  for (int j : {-1, 6, 99}) {
    EXPECT_TRUE(Komunikat(kom::Plik, j).isEmpty()) << j;
    Nr_Jezyka = j;
    EXPECT_TRUE(Komunikat(kom::Plik).isEmpty()) << j;
  }
}

TEST_F(Katalog, ReleaseEmptiesAndRefillRestores) {
  Zwolnij_WJ();
  for (int j = 0; j < LiczbaJezykow; ++j)
    for (int n = 0; n < LiczbaKomunikatow; ++n) ASSERT_TRUE(WJ[j].FM[n].isEmpty()) << n << "/" << j;
  Wczytaj_WJ_do_tablicy();
  EXPECT_EQ(Tekst(kom::OdczytPoprawny, Angielski), "Reading succeeded");
  // Filling twice gives the same catalogue, with nothing left over in the empty numbers.
  WJ[Angielski].FM[214] = QStringLiteral("stray");
  Wczytaj_WJ_do_tablicy();
  EXPECT_TRUE(Komunikat(214, Angielski).isEmpty());
}

// ---- formatting -----------------------------------------------------------------

TEST_F(Katalog, Message44FormattedWithTwoInEachLanguage) {
  const char* oczekiwane[LiczbaJezykow] = {
      " Ustawienia Lokalu 2 ", " Button 2 Settings ", " Tastenbelegung 2 ", "?44", "?44", "?44"};
  for (int j = 0; j < LiczbaJezykow; ++j)
    EXPECT_EQ(FormatujKomunikat(Komunikat(kom::UstawieniaLokalu, j), 2).toStdString(), oczekiwane[j]) << j;
}

TEST(FormatujKomunikat, ReplacesOnlyTheFirstMarker) {
  struct Przypadek {
    const char* tekst;
    int wartosc;
    const char* wynik;
  };
  const Przypadek przypadki[] = {
      {" Button %d Settings ", 3, " Button 3 Settings "},
      {"%d", 0, "0"},
      {"%d", -12, "-12"},
      {"a%db%dc", 7, "a7b%dc"},
      {"Reading succeeded", 5, "Reading succeeded"},
      {"?44", 2, "?44"},
      {"", 1, ""},
      {"100%", 9, "100%"},
      {"%x %d", 10, "%x 10"},
  };
  for (const Przypadek& p : przypadki)
    EXPECT_EQ(FormatujKomunikat(QString::fromUtf8(p.tekst), p.wartosc).toStdString(), p.wynik) << p.tekst;
}

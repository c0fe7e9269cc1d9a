// The message catalogue: every text of every language, the numbers without
// text, the placeholders of the untranslated languages, the lookup through the
// current language and the formatting of the one text with a number in it.
#include "lang/catalogue.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int Polski = 0, Angielski = 1, Niemiecki = 2, Testowy = 3, Czeski = 4, Slowacki = 5;

struct PlEn {
  int n;
  const char* pl;
  const char* en;
};

struct Jeden {
  int n;
  const char* tekst;
};

// clang-format off
const std::vector<PlEn> PolskiAngielski = {
    {0, "Plik", "File"},
    {1, "Otwórz", "Open"},
    {2, "Dopisz plik", "Add file"},
    {3, "Zapisz", "Save"},
    {4, "Zapisz jako", "Save as"},
    {5, "Zamknij", "Close"},
    {15, "Ustawienia ", "Settings "},
    {16, "Stan Pamięci", "Memory status"},
    {17, "Test", "Test"},
    {18, "Sprawdź wersję", "Check version"},
    {19, "Wersja", "Version"},
    {20, "Język", "Language"},
    {21, "Polski", "Polish"},
    {22, "Angielski", "English"},
    {23, "Niemiecki", "German"},
    {24, "Test", "Test"},
    {25, "Czeski", "Czech"},
    {26, "Słowacki", "Slovak"},
    {27, "O USB", "USB"},
    {28, "Dodatkowe", "Additional"},
    {29, "O nas", "About us"},
    {30, "Brak połączenia z panelem!", "No connection with panel!"},
    {31, "Połączono z panelem", "Connected with panel"},
    {32, " Stan połączenia ", " Connection status "},
    {33, "Brak kabla USB", "USB cable not connected"},
    {34, "Podłączono kabel USB", "USB cable connected"},
    {35, " Komunikacja z panelem ", " Communication with panel "},
    {36, "Odczyt ustawień", "Read settings"},
    {37, "Zapis ustawień", "Write settings"},
    {38, " Typ Wyjścia ", " Output Type "},
    {39, "Normalne", "Normal"},
    {40, "Rewersyjne", "Reverse"},
    {41, " Sterowanie Wyjścia ", " Output Control "},
    {42, "Przekaźnik", "Relay"},
    {43, "Elektrozaczep", "E-Lock"},
    {44, " Ustawienia Lokalu %d ", " Button %d Settings "},
    {45, "Błędne hasło!", "Incorrect password!"},
    {46, " Ustawienia Administratora ", " Admin Settings "},
    {47, "Karty", "Cards"},
    {48, "Kod otwierania:", "Opening code:"},
    {49, "Urządzenie nie jest panelem Vestino-PRO!", "Device is not a Vestino-PRO panel!"},
    {50, "Ustawienia dodatkowe", "Additional settings"},
    {51, "modułu ZEP-KRD", "ZEP-KRD module"},
    {52, "Czas wyjścia", "Output time"},
    {53, "Czas opóźnienia INPUT-a", "INPUT delay time"},
    {54, "Blokada przywracania fabr. kodów i kart", "Disable recovery factory codes and cards"},
    {55, "Wyjście2 nieaktywne", "Output 2 not active"},
    {56, "Wyjście2 aktywne na ", "Output 2 active for"},
    {57, "Biper", "Beeper"},
    {58, "Pokazuj numer karty", "Show card number"},
    {59, "Twój program nie obsługuje tej wersji panelu.", "This program is not suitable for this version of panel."},
    {60, "Najwyższa pozycja karty", "Highest card position"},
    {61, "Numer lokalu", "Apartment No."},
    {62, "Numer porządkowy", "Serial No."},
    {70, "W systemie nie ma kart", "No cards in the system"},
    {71, "W systemie jest 1 karta", "One card in the system"},
    {72, "W systemie są ", "Cards in the system"},
    {73, " karty", "Cards"},
    {74, "W systemie jest ", "There is"},
    {75, " kart", "cards in the system"},
    {76, "Numer lokalu:", "Apartment No."},
    {77, "(numer komórki pamięci)", "Memory cell No."},
    {78, "Numer porządkowy (1-6)", "Serial No. (1-6)"},
    {79, "Dodaj kartę", "Add card"},
    {80, "Usuń kartę", "Remove card"},
    {81, "Obszar pamięci czytnika KRD", "Memory field of the KRD reader"},
    {82, "(ilość kart w komórkach pamięci - lokalach)", "(amount of cards in memory cells - apartments"},
    {90, "Wczytaj z pliku", "Read from file"},
    {91, "Zapisz do pliku", "Save to file"},
    {92, "Odczytaj", "Read"},
    {93, "Zapisz", "Save"},
    {94, "Drukuj", "Print"},
    {100, "Wyślij", "Send"},
    {101, "Ustaw ilość kart", "Set cards amount"},
    {102, "Reset panelu", "Panel reset"},
    {103, "Połącz", "Connect"},
    {104, "Rozłącz", "Disconnect"},
    {105, "Wyczyść", "Clear"},
    {106, "Zmień nazwę", "Change name"},
    {110, "Trwa odczyt panelu ... ", "Panel is being read"},
    {111, "Trwa zapis panelu ... ", "Saving to the panel"},
    {112, "Trwa weryfikacja panelu ... ", "Panel is being verified"},
    {113, "Trwa reset panelu ", "Reset the panel"},
    {115, "Czy na pewno dopisać plik ?  ", "Are you sure to save this file?"},
    {116, "Dopisywanie pliku", "File is being added"},
    {117, "Wszystkie ustawienia zostaną nadpisane! - kontynuować?", "All settings will be overwritten. Continue?"},
    {118, "Reset urządzenia", "Device reset"},
    {119, "Błąd zapisu strony ", "Saving failed"},
    {120, "KRD - Błąd zapisu", "KRD - saving failed"},
    {121, "Błąd odczytu strony ", "Reading page failed"},
    {122, "KRD - Błąd odczytu", "KRD - reading failed"},
    {123, "Czy nadpisać ustawienia dodatkowe modułu KRD ?", "Overwrite additional settings of KRD module"},
    {124, "Czy nadpisać  kartę nr ", "Overwrite the card No."},
    {125, "  z komórki nr: ", "from the apartment No."},
    {126, "Błąd odczytu!", "Reading failed!"},
    {127, "KRD - Błąd odczytu", "KRD - reading failed"},
    {128, "Błąd zapisu!", "Saving failed"},
    {129, "KRD - Błąd zapisu", "KRD - saving failed"},
    {130, "Czy chcesz przesłać zmiany do modułu?", "Do you want to send changes to the module"},
    {131, "KRD - Wyjście z programu", "KRD - leaving the program"},
    {132, "Błąd odczytu!", "Reading failed"},
    {133, "KRD - Błąd odczytu", "KRD - reading failed"},
    {134, "Czy cofnąć ostatnio dodany plik:  ", "Delete the file:"},
    {135, "Kasowanie danych", "Deleting data"},
    {136, "Jesteś pewien?", "Are you sure?"},
    {137, "Reset urządzenia", "Device reset"},
    {139, "Reset pamięci", "Memory Reset"},
    {140, "Czy skasować całą zawartość pamięci?   ", "Do you delete the entire contents of memory?"},
    {141, "Zatwierdź", "Accept"},
    {142, "Anuluj", "Cancel"},
    {143, "Zmiana nazwy przycisku", "Change button name"},
    {144, "jest już wpisana jako karta nr: ", "is already listed as a card number: "},
    {145, "Nadpisz", "Override"},
    {146, "Nie nadpisuj", "Do not overwrite"},
    {147, "Zastosuj do wszystkich komórek", "Apply to all cells"},
    {148, "karta nr: ", "Card no: "},
    {149, "  w komórce nr: ", "  cell number: "},
    {150, "Zapisz do panelu", "Write to the panel"},
    {151, "Anuluj", "Cancel"},
    {152, "Nowe hasło Instalatora", "New installer password"},
    {153, "Zmiana hasła", "Change password"},
    {154, "OK", "OK"},
    {155, "Hasło Instalatora", "Installer password"},
    {156, "Hasło:", "Password:"},
    {157, "Zatwierdź parametry", "Confirm the parameters"},
    {158, "Bez parametrów", "without parameters"},
    {159, "Przesunięcie zakresu", "shift range"},
    {160, "Kopiowane dane - Od numeru komórki", "The copied data - From cell number"},
    {161, "Kopiowane dane - Do numeru komórki", "The copied data - For cell number"},
    {162, "Kierunek przesuniecia", "The direction of shift"},
    {163, "Wartosc przesuniecia", "value shift"},
    {166, "Nie można połączyć się z panelem!", "Unable to connect to the panel!"},
    {167, "Hasło zostało zapisane do panelu! ", "Password has been saved to the panel!"},
    {168, "    Brak dostępu - Niewłaściwy czytnik!   ", "   Lack of access - Wrong reader!   "},
    {170, "UWAGA !", "NOTE !"},
    {171, "Błąd przy odczycie karty!", "Error when reading the card!"},
    {172, "Próbujesz wpisać kartę o numerze ", "You are trying to enter a card number "},
    {173, "Ta karta jest już przypisana do mieszkania ", "This card is already assigned to "},
    {175, "    Brak dostępu - Błędne hasło   ", "    No Access - Incorrect password   "},
    {176, "Niewłaściwy plik", "Wrong file"},
    {177, "Błąd odczytu!", "Reading failed!"},
    {178, "    Brak zapisu do modułu ! - Błędne hasło   ", "    No write to the module! - Incorrect password   "},
    {179, "W podanym zakresie brak kart !   ", "In this range no cards !   "},
    {180, "Błąd w lokalu ", "Error in place "},
    {181, " na pozycji ", " position "},
    {182, "Liczba kart się zgadza.", "Number of cards is correct."},
    {183, "Liczba błędów: ", "Number of errors: "},
    {184, "Nie zgadza się liczba kart:", "Does not match the number of cards:"},
    {185, "       - w urządzeniu jest ", "       - the device is "},
    {186, "       - w komputerze jest ", "       - on your computer "},
    {188, "Zmiana hasła...", "Changing the password..."},
    {189, "Zbliż kartę...", "Present card..."},
    {190, "Odczyt z panelu", "Reading from the module"},
    {191, "Zapis do panelu", "Writing to the module"},
    {192, "Odczyt poprawny", "Reading succeeded"},
    {193, "Zapis poprawny. Czy chcesz zapisać kopię ustawień do pliku?", "Writing succeeded. Do you want to save copy of the setting to file?"},
    {194, "Wystąpił błąd podczas odczytu z panelu!", "Error while reading from the panel!"},
    {195, "Wystąpił błąd podczas zapisu do panelu!", "Error while writing to the panel!"},
    {196, "Trwa odczyt...", "Reading in progress..."},
    {197, "Trwa zapis...", "Writing in progress..."},
    {201, "Wszystkie ustawienia w Panelu zostaną nadpisane, czy chcesz kontynuować?", "All the settings in the Panel will be overwritten, do you want to continue?"},
    {202, "Czy chcesz zapisać kopię ustawień do pliku?", "Do you want to save copy of the setting to file?"},
    {203, "Ustawienia zmieniły się. Czy chcesz zapisać kopię ustawień do pliku?", "Settings changed. Do you want to save copy of the setting to file?"},
    {250, "OK", "OK"},
    {251, "Tak", "Yes"},
    {252, "Nie", "No"},
    {253, "Anuluj", "Cancel"},
    {351, "Zainstaluj sterownik USB!", "Install the USB driver!"},
    {352, "Czy na pewno chcesz zakończyć pracę?", "Are you sure want to exit?"},
    {355, "Kabel USB jest podłączony (%s), ale system nie pozwala temu użytkownikowi go otworzyć.\nDodaj użytkownika do grupy dialout (sudo usermod -aG dialout $USER) i zaloguj się ponownie albo zainstaluj regułę udev dołączoną do programu.",
     "The USB cable is plugged in (%s), but the system does not let this user open it.\nAdd the user to the dialout group (sudo usermod -aG dialout $USER) and log in again, or install the udev rule that comes with the program."},
    {370, "Stan połączenia: Połączony       ", "Connection status: Connected     "},
    {371, "Stan połączenia: Rozłączony      ", "Connection status: Disconnected  "},
    {380, "DEMO – panel symulowany, kabel nie jest używany", "DEMO – simulated panel, no cable in use"},
    {381, "Nie można wyświetlić strony", "The page cannot be displayed"},
    {382, "Nie udało się pobrać strony:", "The page could not be loaded:"},
    {383, "Przyczyna:", "Reason:"},
    {384, "Numer wewnętrzny karty, do 9 cyfr", "Internal card number, up to 9 digits"},
    {385, "Kopie ustawień panelu...", "Station backups..."},
    {386, "Nie udało się zachować kopii obecnych ustawień panelu:\n%s\nCzy mimo to zapisać ustawienia do panelu?",
     "The panel's current settings could not be kept as a copy:\n%s\nWrite the settings to the panel anyway?"},
    {387, "odczyt z panelu nie powiódł się", "reading from the panel failed"},
    {388, "Panel nie przechowuje tych wpisów tak, jak je zapisano:", "The panel does not hold these entries as written:"},
    {389, "Poprzednie ustawienia panelu zachowano w kopii:\n%s\nCzy wczytać tę kopię do okna? Potem „Zapis ustawień” przywróci ją w panelu.",
     "The panel's former settings were kept in the copy:\n%s\nLoad this copy into the window? Write settings then puts it back into the panel."},
    {390, "Nowe hasło zostało wysłane, ale panel go nie potwierdził. Być może nadal obowiązuje stare hasło.",
     "The new password was sent, but the panel could not confirm it. The old password may still be in force."},
    {391, "Panel nie przyjął nowego hasła. Nadal obowiązuje stare hasło.",
     "The panel did not take the new password. The old password is still in force."},
    {392, "Panel przyjmuje nowe hasło, ale jego wiersz ustawień nie odczytał się tak, jak go zapisano. Obowiązuje nowe hasło.",
     "The panel takes the new password, but its settings row did not read back as written. The new password is in force."},
    {393, "Inni użytkownicy tego komputera mieli dostęp do pliku %s. Plik zawiera kody i karty, dlatego od teraz tylko Ty możesz go czytać i zmieniać.",
     "Other users of this computer had access to the file %s. The file holds codes and cards, so from now on only you can read and change it."},
    {394, "Nowe hasło musi mieć cztery cyfry. Do panelu nic nie wysłano.",
     "The new password must have four digits. Nothing was sent to the panel."},
    {395, "Drukowanie nie powiodło się:", "Printing failed:"},
    {396, "Tych wpisów pliku nie przyjęto; ich pola zachowały dotychczasowe wartości:",
     "These entries of the file were not taken; their fields keep their earlier values:"},
    {397, "... i jeszcze %d", "... and %d more"},
    {398, "Powtórz nowe hasło", "Repeat the new password"},
    {399, "Dwa wpisy nowego hasła różnią się. Wpisz nowe hasło ponownie w obu polach. Do panelu nic nie wysłano.",
     "The two entries of the new password differ. Type the new password again in both boxes. Nothing was sent to the panel."},
    {400, "Lokal %d", "Button %d"},
    {401, "Administrator", "Admin"},
    {402, "%s, karta %d", "%s, card %d"},
    {403, "%s, kod otwierania", "%s, opening code"},
};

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

std::map<int, std::string> NaMape(const std::vector<Jeden>& wiersze) {
  std::map<int, std::string> m;
  for (const Jeden& w : wiersze) m[w.n] = w.tekst;
  return m;
}

// The expected text of carried message n in language j; for the German texts
// left open it returns nothing and the caller checks the text is real.
std::optional<std::string> Oczekiwany(const PlEn& w, int j) {
  static const auto de = NaMape(NiemieckiUstalony);
  static const auto sk = NaMape(SlowackiPrzetlumaczony);
  switch (j) {
    case Polski: return std::string(w.pl);
    case Angielski: return std::string(w.en);
    case Niemiecki: {
      auto it = de.find(w.n);
      if (it != de.end()) return it->second;
      return std::nullopt;
    }
    case Testowy: return w.n == 24 ? std::string("Test") : Zastepczy(w.n);
    case Czeski: return Zastepczy(w.n);
    case Slowacki: {
      auto it = sk.find(w.n);
      return it != sk.end() ? it->second : Zastepczy(w.n);
    }
  }
  return std::nullopt;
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

class KatalogJezyk : public Katalog, public ::testing::WithParamInterface<int> {};

}  // namespace

// ---- the texts ----------------------------------------------------------------

TEST_P(KatalogJezyk, EveryCarriedNumberHoldsItsText) {
  const int j = GetParam();
  for (const PlEn& w : PolskiAngielski) {
    SCOPED_TRACE("message " + std::to_string(w.n) + ", language " + std::to_string(j));
    const auto oczekiwany = Oczekiwany(w, j);
    if (oczekiwany) {
      EXPECT_EQ(Tekst(w.n, j), *oczekiwany);
    } else {
      const QString t = Komunikat(w.n, j);
      EXPECT_FALSE(t.trimmed().isEmpty());
      EXPECT_FALSE(JestZastepczy(t)) << t.toStdString();
    }
  }
}

TEST_P(KatalogJezyk, NumbersWithoutTextAreEmpty) {
  const int j = GetParam();
  std::set<int> niesione;
  for (const PlEn& w : PolskiAngielski) niesione.insert(w.n);
  for (int n = 0; n < LiczbaKomunikatow; ++n) {
    if (niesione.count(n)) continue;
    EXPECT_TRUE(Komunikat(n, j).isEmpty()) << "message " << n << ": " << Tekst(n, j);
  }
}

std::string NazwaJezyka(const ::testing::TestParamInfo<int>& info) {
  static const char* nazwy[] = {"Polish", "English", "German", "Test", "Czech", "Slovak"};
  return nazwy[info.param];
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, KatalogJezyk, ::testing::Range(0, LiczbaJezykow), NazwaJezyka);

TEST_F(Katalog, CarriesTextsAtExactly178Numbers) {
  int niesione = 0;
  for (int n = 0; n < LiczbaKomunikatow; ++n) {
    int jezykiZTekstem = 0;
    for (int j = 0; j < LiczbaJezykow; ++j) jezykiZTekstem += Komunikat(n, j).isEmpty() ? 0 : 1;
    // A number carries a text in all six languages or in none.
    EXPECT_TRUE(jezykiZTekstem == 0 || jezykiZTekstem == LiczbaJezykow) << "message " << n;
    if (jezykiZTekstem > 0) ++niesione;
  }
  EXPECT_EQ(niesione, 196);
  EXPECT_EQ(LiczbaTekstowWbudowanych(), 196);
  EXPECT_EQ(PolskiAngielski.size(), 196u);
  for (int j = 0; j < LiczbaJezykow; ++j) {
    EXPECT_TRUE(Komunikat(214, j).isEmpty());
    EXPECT_TRUE(Komunikat(378, j).isEmpty());
    EXPECT_TRUE(Komunikat(6, j).isEmpty());
  }
}

// Blanks, runs of blanks and non-ASCII letters, spelled out by hand.
TEST_F(Katalog, KeepsBlanksAndLettersExactly) {
  struct Przypadek {
    int n, j;
    const char* tekst;
  };
  const Przypadek przypadki[] = {
      {32, Polski, " Stan po\u0142\u0105czenia "},
      {44, Angielski, " Button %d Settings "},
      {124, Polski, "Czy nadpisa\u0107  kart\u0119 nr "},
      {168, Polski, "    Brak dost\u0119pu - Niew\u0142a\u015Bciwy czytnik!   "},
      {168, Angielski, "   Lack of access - Wrong reader!   "},
      {185, Angielski, "       - the device is "},
      {370, Polski, "Stan po\u0142\u0105czenia: Po\u0142\u0105czony       "},
      {371, Angielski, "Connection status: Disconnected  "},
      {5, Niemiecki, "Schlie\u00DFen"},
      {41, Niemiecki, " T\u00D6-Spannung "},
      {370, Slowacki, "Stav Pripojenie: Pripojen\u00FD"},
      {152, Slowacki, "Heslo in\u0161tal\u00E1tora"},
  };
  for (const Przypadek& p : przypadki) {
    EXPECT_EQ(Tekst(p.n, p.j), std::string(p.tekst)) << "message " << p.n << " language " << p.j;
  }
  EXPECT_EQ(Komunikat(168, Polski).size(), 42);
  EXPECT_EQ(Komunikat(371, Angielski).size(), 33);
}

// ---- the untranslated languages -------------------------------------------------

TEST_F(Katalog, TestAndCzechHoldOnlyPlaceholders) {
  EXPECT_EQ(Tekst(0, Testowy), "?0");
  EXPECT_EQ(Tekst(24, Testowy), "Test");
  EXPECT_EQ(Tekst(44, Czeski), "?44");
  for (int n = 21; n <= 26; ++n) EXPECT_EQ(Tekst(n, Czeski), Zastepczy(n));
  for (const PlEn& w : PolskiAngielski) {
    if (w.n != 24) {
      EXPECT_TRUE(JestZastepczy(Komunikat(w.n, Testowy))) << w.n;
    }
    EXPECT_TRUE(JestZastepczy(Komunikat(w.n, Czeski))) << w.n;
  }
}

TEST_F(Katalog, SlovakTranslatesMenusButNotTheRest) {
  EXPECT_EQ(Tekst(0, Slowacki), "S\u00FAbor");
  EXPECT_EQ(Tekst(24, Slowacki), "Rusky");
  EXPECT_EQ(Tekst(16, Slowacki), "?16");
  for (int n = 250; n <= 253; ++n) EXPECT_EQ(Tekst(n, Slowacki), Zastepczy(n));
  for (int n = 145; n <= 149; ++n) EXPECT_EQ(Tekst(n, Slowacki), std::to_string(n));
  int niezastepcze = 0;
  for (const PlEn& w : PolskiAngielski) niezastepcze += JestZastepczy(Komunikat(w.n, Slowacki)) ? 0 : 1;
  EXPECT_EQ(niezastepcze, 35);
}

TEST_F(Katalog, GermanHasPlaceholdersOnlyAt49And59) {
  EXPECT_EQ(Tekst(49, Niemiecki), "?49");
  EXPECT_EQ(Tekst(59, Niemiecki), "?59");
  for (const PlEn& w : PolskiAngielski) {
    if (w.n == 49 || w.n == 59) continue;
    const QString t = Komunikat(w.n, Niemiecki);
    EXPECT_FALSE(t.trimmed().isEmpty()) << w.n;
    EXPECT_FALSE(JestZastepczy(t)) << w.n << ": " << t.toStdString();
  }
}

// The German texts speak of the station as "Türstation" and of reading it as
// "auslesen"; "Modul" is left only to the KRD reader module's own name, and
// message 30 keeps the wording it was given.
TEST_F(Katalog, GermanCallsTheStationOneThing) {
  for (const PlEn& w : PolskiAngielski) {
    const QString t = Komunikat(w.n, Niemiecki);
    QString bezKrd = t;
    bezKrd.remove(QStringLiteral("KRD-Modul"));
    EXPECT_FALSE(bezKrd.contains(QStringLiteral("Modul"))) << w.n << ": " << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Panel"))) << w.n << ": " << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Gerät"))) << w.n << ": " << t.toStdString();
    if (w.n != 30) {
      EXPECT_FALSE(t.contains(QStringLiteral("Türsprechstelle"))) << w.n;
    }
  }
  struct Przypadek {
    int n;
    const char* tekst;
  };
  const Przypadek przypadki[] = {
      {16, "Speicherinhalt"},
      {130, "Möchten Sie die Änderungen an die Türstation senden?"},
      {150, "In die Türstation schreiben"},
      {190, "Auslesen der Türstation"},
      {192, "Auslesen erfolgreich"},
      {194, "Fehler beim Auslesen der Türstation!"},
      {196, "Auslesen läuft..."},
  };
  for (const Przypadek& p : przypadki) EXPECT_EQ(Tekst(p.n, Niemiecki), std::string(p.tekst)) << p.n;
}

// Group-box captions are framed by one blank on each side in every real language.
// (Whether a caption fits its control is measured against the window itself.)
TEST_F(Katalog, GroupCaptionsKeepTheirBlankFrame) {
  for (int n : {32, 35, 38, 41, 44, 46}) {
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
  EXPECT_EQ(Tekst(0, Polski), Komunikat(0).toStdString());
  EXPECT_EQ(Komunikat(0).toStdString(), "Plik");
  Nr_Jezyka = Niemiecki;
  EXPECT_EQ(Komunikat(0).toStdString(), "Datei");
  Nr_Jezyka = Czeski;
  EXPECT_EQ(Komunikat(0).toStdString(), "?0");
  Nr_Jezyka = Angielski;
  EXPECT_EQ(Komunikat(192).toStdString(), "Reading succeeded");
}

TEST_F(Katalog, OutOfRangeNumbersAndLanguagesGiveEmptyText) {
  for (int n : {-1, LiczbaKomunikatow, 100000, INT_MIN}) {
    EXPECT_TRUE(Komunikat(n, Angielski).isEmpty()) << n;
  }
  for (int j : {-1, 6, 99}) {
    EXPECT_TRUE(Komunikat(0, j).isEmpty()) << j;
    Nr_Jezyka = j;
    EXPECT_TRUE(Komunikat(0).isEmpty()) << j;
  }
}

TEST_F(Katalog, ReleaseEmptiesAndRefillRestores) {
  Zwolnij_WJ();
  for (int j = 0; j < LiczbaJezykow; ++j)
    for (int n = 0; n < LiczbaKomunikatow; ++n) ASSERT_TRUE(WJ[j].FM[n].isEmpty()) << n << "/" << j;
  Wczytaj_WJ_do_tablicy();
  EXPECT_EQ(Tekst(192, Angielski), "Reading succeeded");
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
    EXPECT_EQ(FormatujKomunikat(Komunikat(44, j), 2).toStdString(), oczekiwane[j]) << j;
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

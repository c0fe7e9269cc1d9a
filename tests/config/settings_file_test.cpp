// The settings file without windows: what is written, what loading takes and
// what it refuses, and that no failed save damages a file.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "config/configuration.h"
#include "tests/common/files.h"

namespace {

// A configuration that uses every kind of value: the less common settings,
// codes with leading zeros, cards with leading zeros, negative and free slots.
TKonfiguracja Przykladowa() {
  TKonfiguracja k = KonfiguracjaStartowa();
  k.Wyjscie = 1;
  k.Sterowanie = 0;
  k.Otwieranie = 15;
  k.Opoznienie = 25;
  k.Blokada = true;
  k.Kody = {QStringLiteral("0007"), QStringLiteral("9999"), QStringLiteral("0000"), QStringLiteral("4321")};
  for (int i = 0; i < LiczbaKart; ++i) {
    if (i % 3 != 0) k.Karty[static_cast<size_t>(i)] = QString::number(1000003 * (i + 1));
  }
  k.Karty[1] = QStringLiteral("0123");
  k.Karty[39] = QStringLiteral("999999999");
  k.Karty[38] = QStringLiteral("-12345678");
  return k;
}

// Every card slot holding a number, so that emptying one shows.
TKonfiguracja Wypelniona() {
  TKonfiguracja k = KonfiguracjaStartowa();
  for (int i = 0; i < LiczbaKart; ++i) k.Karty[static_cast<size_t>(i)] = QString::number(500 + i);
  return k;
}

QByteArray PustaSekcja(const char* name, const char* code) {
  QByteArray s = QByteArray("[") + name + "]\r\nKod=" + code + "\r\n";
  for (int d = 0; d < 10; ++d) s += "Karta" + QByteArray::number(d) + "=\r\n";
  return s;
}

class PlikUstawien : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Sciezka(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir_;
};

}  // namespace

// ---- writing ---------------------------------------------------------------

TEST_F(PlikUstawien, StartConfigurationGivesTheFortyNineEntriesInOrderWithCrLf) {
  const QString path = Sciezka("start.txt");
  QString blad;
  ASSERT_TRUE(ZapiszPlikUstawien(path, KonfiguracjaStartowa(), &blad)) << blad.toStdString();
  const QByteArray expected =
      QByteArray("[Param]\r\nTyp=0\r\nSterowanie=1\r\nOtwieranie=4\r\nInput=0\r\nBlokada=0\r\n") +
      PustaSekcja("Lokal1", "1111") + PustaSekcja("Lokal2", "2222") + PustaSekcja("Lokal3", "3333") +
      PustaSekcja("Admin", "1234");
  EXPECT_EQ(testy::CzytajPlik(path).toStdString(), expected.toStdString());
  EXPECT_EQ(testy::CzytajPlik(path).count('='), 49);
}

TEST_F(PlikUstawien, ValuesAreWrittenExactlyAsHeld) {
  const QString path = Sciezka("values.txt");
  ASSERT_TRUE(ZapiszPlikUstawien(path, Przykladowa()));
  const QByteArray bytes = testy::CzytajPlik(path);
  for (const char* line :
       {"\r\nTyp=1\r\n", "\r\nSterowanie=0\r\n", "\r\nOtwieranie=15\r\n", "\r\nInput=25\r\n",
        "\r\nBlokada=1\r\n", "[Lokal1]\r\nKod=0007\r\nKarta0=\r\nKarta1=0123\r\n",
        "\r\nKarta8=-12345678\r\nKarta9=999999999\r\n"}) {
    EXPECT_TRUE(bytes.contains(line)) << line;
  }
}

TEST_F(PlikUstawien, SaveLoadSaveIsByteForByte) {
  const QString a = Sciezka("a.txt");
  const QString b = Sciezka("b.txt");
  const TKonfiguracja saved = Przykladowa();
  ASSERT_TRUE(ZapiszPlikUstawien(a, saved));
  TKonfiguracja loaded = Wypelniona();  // every field different before loading
  loaded.Kody = {QStringLiteral("5555"), QStringLiteral("5555"), QStringLiteral("5555"),
                 QStringLiteral("5555")};
  WczytajPlikUstawien(a, loaded);
  EXPECT_EQ(loaded, saved);
  ASSERT_TRUE(ZapiszPlikUstawien(b, loaded));
  EXPECT_EQ(testy::CzytajPlik(a), testy::CzytajPlik(b));
  // Saving again into the same file changes nothing either.
  ASSERT_TRUE(ZapiszPlikUstawien(a, loaded));
  EXPECT_EQ(testy::CzytajPlik(a), testy::CzytajPlik(b));
}

TEST_F(PlikUstawien, ExistingFileOfAnotherKindKeepsItsLines) {
  const QString path = Sciezka("notes.txt");
  const QByteArray foreign = "Door station, second floor\r\n[Other]\r\nx = 1\r\n; a comment\n\r\nlast line";
  testy::PiszPlik(path, foreign);
  ASSERT_TRUE(ZapiszPlikUstawien(path, Przykladowa()));
  const QByteArray bytes = testy::CzytajPlik(path);
  EXPECT_TRUE(bytes.startsWith(foreign + "\r\n[Param]\r\nTyp=1\r\n")) << bytes.toStdString();
  TKonfiguracja back = KonfiguracjaStartowa();
  WczytajPlikUstawien(path, back);
  EXPECT_EQ(back, Przykladowa());
}

TEST_F(PlikUstawien, EntriesOfAnExistingSettingsFileAreReplacedInPlace) {
  const QString path = Sciezka("old.txt");
  testy::PiszPlik(path, "; kept\r\n[Lokal2]\r\nNote=stair B\r\nKod=8888\r\n[Param]\r\nTyp=0\r\n");
  ASSERT_TRUE(ZapiszPlikUstawien(path, Przykladowa()));
  const QByteArray bytes = testy::CzytajPlik(path);
  EXPECT_TRUE(bytes.startsWith("; kept\r\n[Lokal2]\r\nNote=stair B\r\nKod=9999\r\nKarta0=11000033\r\n"))
      << bytes.toStdString();
  EXPECT_EQ(bytes.count("[Lokal2]"), 1);
  EXPECT_EQ(bytes.count("Kod="), 4);
  EXPECT_EQ(bytes.count('='), 50);  // the 49 entries and the foreign one
}

// A failed save leaves the earlier file exactly as it was, and says so.
TEST_F(PlikUstawien, FailedSaveLeavesTheFileAlone) {
  struct Przypadek {
    const char* name;
    std::function<QString(const QString&)> prepare;  // returns the path to save to
  };
  const Przypadek cases[] = {
      {"read-only file",
       [](const QString& dir) {
         const QString p = dir + QStringLiteral("/ro.txt");
         testy::PiszPlik(p, "[Param]\r\nTyp=1\r\n");
         QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         return p;
       }},
      {"missing folder", [](const QString& dir) { return dir + QStringLiteral("/no/such/folder/x.txt"); }},
      {"folder in the way",
       [](const QString& dir) {
         QDir(dir).mkdir(QStringLiteral("taken.txt"));
         return dir + QStringLiteral("/taken.txt");
       }},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = c.prepare(dir_.path());
    const bool existed = QFile::exists(path);
    const QByteArray before = existed ? testy::CzytajPlik(path) : QByteArray();
    QString blad;
    EXPECT_FALSE(ZapiszPlikUstawien(path, Przykladowa(), &blad));
    EXPECT_FALSE(blad.isEmpty());
    EXPECT_EQ(QFile::exists(path), existed);
    if (existed && !QFileInfo(path).isDir()) EXPECT_EQ(testy::CzytajPlik(path), before);
  }
  // Nothing was left behind beside the files either (no temporary files).
  const QStringList left = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(left, QStringList{QStringLiteral("ro.txt")});
}

// ---- loading -----------------------------------------------------------------

TEST_F(PlikUstawien, OnlyParamChangesTheFiveSettingsAndNothingElse) {
  const QString path = Sciezka("param.txt");
  testy::PiszPlik(path, "[Param]\r\nTyp=1\r\nSterowanie=0\r\nOtwieranie=9\r\nInput=12\r\nBlokada=1\r\n");
  const TKonfiguracja before = Wypelniona();
  TKonfiguracja k = before;
  WczytajPlikUstawien(path, k);
  EXPECT_EQ(k.Wyjscie, 1);
  EXPECT_EQ(k.Sterowanie, 0);
  EXPECT_EQ(k.Otwieranie, 9);
  EXPECT_EQ(k.Opoznienie, 12);
  EXPECT_TRUE(k.Blokada);
  EXPECT_EQ(k.Kody, before.Kody);
  EXPECT_EQ(k.Karty, before.Karty);
}

TEST_F(PlikUstawien, MissingOrForeignFileChangesNothing) {
  const TKonfiguracja before = Wypelniona();
  TKonfiguracja k = before;
  WczytajPlikUstawien(Sciezka("missing.txt"), k);
  EXPECT_EQ(k, before);
  const QString foreign = Sciezka("foreign.txt");
  testy::PiszPlik(foreign, "Typ=1\r\nKarta0=\r\n[Other]\r\nKod=4444\r\nKarta1=\r\n\x01\x02\xff binary");
  WczytajPlikUstawien(foreign, k);
  EXPECT_EQ(k, before);
}

// Each value is tested on its own; a failed test leaves its field as it was.
TEST_F(PlikUstawien, RejectedValuesLeaveTheirField) {
  struct Przypadek {
    const char* section;
    const char* key;
    const char* value;
  };
  const Przypadek cases[] = {
      {"Param", "Typ", "2"},
      {"Param", "Typ", "-1"},
      {"Param", "Typ", ""},
      {"Param", "Typ", "one"},
      {"Param", "Sterowanie", "2"},
      {"Param", "Otwieranie", "16"},
      {"Param", "Otwieranie", "-1"},
      {"Param", "Input", "26"},
      {"Param", "Input", "4x"},
      {"Param", "Blokada", "2"},
      {"Param", "Blokada", "true"},
      {"Param", "Blokada", "-1"},
      {"Lokal1", "Kod", "123"},
      {"Lokal2", "Kod", "12345"},
      {"Lokal3", "Kod", ""},
      {"Admin", "Kod", "-123"},
      {"Admin", "Kod", "+123"},
      {"Admin", "Kod", "0x12"},
      {"Admin", "Kod", "12a4"},  // saving writes hexadecimal in upper case only
      {"Admin", "Kod", "ffff"},
      {"Admin", "Kod", "12G4"},
      {"Lokal1", "Kod", "1 34"},
      {"Lokal1", "Karta0", "2147483648"},  // past the signed 32-bit range
      {"Lokal1", "Karta0", "-2147483649"},
      {"Lokal1", "Karta0", "99999999999"},
      {"Lokal1", "Karta0", "12ab34"},
      {"Lokal2", "Karta5", "+12"},
      {"Lokal3", "Karta9", "0x1F"},
      {"Admin", "Karta3", "1.5"},
      {"Admin", "Karta3", "--5"},
      {"Admin", "Karta3", "-"},
      {"Admin", "Karta3", "12 34"},
      {"Admin", "Karta3", "-1"},   // the free-slot mark, not a card
      {"Admin", "Karta10", "77"},  // no such slot
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.value);
    const QString path = Sciezka("rejected.txt");
    testy::PiszPlik(path, QByteArray("[") + c.section + "]\r\n" + c.key + "=" + c.value + "\r\n");
    const TKonfiguracja before = Wypelniona();
    TKonfiguracja k = before;
    WczytajPlikUstawien(path, k);
    EXPECT_EQ(k, before);
  }
}

TEST_F(PlikUstawien, AcceptedValuesAreTakenAsRead) {
  struct Przypadek {
    const char* line;  // one section and one entry
    std::function<void(TKonfiguracja&)> expect;
  };
  const Przypadek cases[] = {
      {"[Param]\r\nTyp=1", [](TKonfiguracja& k) { k.Wyjscie = 1; }},
      {"[Param]\r\nSterowanie=0", [](TKonfiguracja& k) { k.Sterowanie = 0; }},
      {"[Param]\r\nOtwieranie=0", [](TKonfiguracja& k) { k.Otwieranie = 0; }},
      {"[Param]\r\nOtwieranie=15", [](TKonfiguracja& k) { k.Otwieranie = 15; }},
      {"[Param]\r\nInput=25", [](TKonfiguracja& k) { k.Opoznienie = 25; }},
      {"[Param]\r\nBlokada=1", [](TKonfiguracja& k) { k.Blokada = true; }},
      // Integers follow the INI files' integer rule: a sign or a hex prefix is read too.
      {"[Param]\r\nTyp=+1", [](TKonfiguracja& k) { k.Wyjscie = 1; }},
      {"[Param]\r\nInput=0x19", [](TKonfiguracja& k) { k.Opoznienie = 25; }},
      {"[Lokal1]\r\nKod=0000", [](TKonfiguracja& k) { k.Kody[0] = QStringLiteral("0000"); }},
      {"[Admin]\r\nKod=9876", [](TKonfiguracja& k) { k.Kody[3] = QStringLiteral("9876"); }},
      {"[Lokal2]\r\nKarta1=", [](TKonfiguracja& k) { k.Karty[11].clear(); }},
      {"[Lokal3]\r\nKarta9=999999999", [](TKonfiguracja& k) { k.Karty[29] = QStringLiteral("999999999"); }},
      {"[Admin]\r\nKarta0=000000042", [](TKonfiguracja& k) { k.Karty[30] = QStringLiteral("000000042"); }},
      {"[Admin]\r\nKarta4=-12345678", [](TKonfiguracja& k) { k.Karty[34] = QStringLiteral("-12345678"); }},
      // What the station holds and saving writes, whatever its length: a blank
      // code, cards with the top bit set, ten digits.
      {"[Lokal2]\r\nKod=FFFF", [](TKonfiguracja& k) { k.Kody[1] = QStringLiteral("FFFF"); }},
      {"[Lokal3]\r\nKod=12A4", [](TKonfiguracja& k) { k.Kody[2] = QStringLiteral("12A4"); }},
      {"[Admin]\r\nKarta5=-2147483648",
       [](TKonfiguracja& k) { k.Karty[35] = QStringLiteral("-2147483648"); }},
      {"[Admin]\r\nKarta6=-123456789", [](TKonfiguracja& k) { k.Karty[36] = QStringLiteral("-123456789"); }},
      {"[Lokal1]\r\nKarta3=2147483647", [](TKonfiguracja& k) { k.Karty[3] = QStringLiteral("2147483647"); }},
      {"[Lokal1]\r\nKarta4=1234567890", [](TKonfiguracja& k) { k.Karty[4] = QStringLiteral("1234567890"); }},
      {"[Lokal1]\r\nKarta2 =   77  ", [](TKonfiguracja& k) { k.Karty[2] = QStringLiteral("77"); }},
      // Names are compared without regard to case.
      {"[param]\r\ntyp=1", [](TKonfiguracja& k) { k.Wyjscie = 1; }},
      {"[LOKAL3]\r\nkod=4242", [](TKonfiguracja& k) { k.Kody[2] = QStringLiteral("4242"); }},
      {"[admin]\r\nKARTA7=", [](TKonfiguracja& k) { k.Karty[37].clear(); }},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.line);
    const QString path = Sciezka("accepted.txt");
    testy::PiszPlik(path, QByteArray(c.line) + "\r\n");
    TKonfiguracja expected = Wypelniona();
    c.expect(expected);
    TKonfiguracja k = Wypelniona();
    WczytajPlikUstawien(path, k);
    EXPECT_EQ(k, expected);
  }
}

// A file that names only some owners and slots changes exactly those.
TEST_F(PlikUstawien, MissingKeysNeverEmptyABox) {
  const QString path = Sciezka("partial.txt");
  testy::PiszPlik(path, "[lokal2]\r\nKarta3=31337\r\n[Admin]\r\nKarta0=\r\n");
  TKonfiguracja expected = Wypelniona();
  expected.Karty[13] = QStringLiteral("31337");
  expected.Karty[30].clear();
  TKonfiguracja k = Wypelniona();
  WczytajPlikUstawien(path, k);
  EXPECT_EQ(k, expected);
}

// ---- what loading reports -------------------------------------------------------

// The loader says what it took, what it refused (section, key, text as the
// file has them) and what the format does not name.
TEST_F(PlikUstawien, LoadingReportsTakenRefusedAndUnknownEntries) {
  const QString path = Sciezka("mixed.txt");
  testy::PiszPlik(path,
                  "; note\r\nTop=1\r\n[Param]\r\nTyp=1\r\nInput=26\r\nColour=red\r\n"
                  "[lokal2]\r\nkod=12a4\r\nKarta5=777\r\nKarta10=5\r\n[Admin]\r\nKarta9=1x\r\n"
                  "[Other]\r\nHost=example\r\n");
  TKonfiguracja k = Wypelniona();
  const TWynikWczytania w = WczytajPlikUstawien(path, k);
  EXPECT_TRUE(w.Otwarty);
  EXPECT_TRUE(w.Tekstowy);
  EXPECT_EQ(w.Przyjete, 2);  // Typ and Karta5
  EXPECT_EQ(w.Odrzucone, (std::vector<TWpisPliku>{
                             {QStringLiteral("Param"), QStringLiteral("Input"), QStringLiteral("26")},
                             {QStringLiteral("Lokal2"), QStringLiteral("Kod"), QStringLiteral("12a4")},
                             {QStringLiteral("Admin"), QStringLiteral("Karta9"), QStringLiteral("1x")},
                         }));
  EXPECT_EQ(w.Nieznane, (std::vector<TWpisPliku>{
                            {QString(), QStringLiteral("Top"), QStringLiteral("1")},
                            {QStringLiteral("Param"), QStringLiteral("Colour"), QStringLiteral("red")},
                            {QStringLiteral("lokal2"), QStringLiteral("Karta10"), QStringLiteral("5")},
                            {QStringLiteral("Other"), QStringLiteral("Host"), QStringLiteral("example")},
                        }));
  TKonfiguracja oczekiwana = Wypelniona();
  oczekiwana.Wyjscie = 1;
  oczekiwana.Karty[15] = QStringLiteral("777");
  EXPECT_EQ(k, oczekiwana);

  // A whole backup: every entry taken, nothing refused or unknown.
  ASSERT_TRUE(ZapiszPlikUstawien(Sciezka("full.txt"), Przykladowa()));
  TKonfiguracja z = KonfiguracjaStartowa();
  const TWynikWczytania pelny = WczytajPlikUstawien(Sciezka("full.txt"), z);
  EXPECT_EQ(pelny.Przyjete, 49);
  EXPECT_TRUE(pelny.Odrzucone.empty());
  EXPECT_TRUE(pelny.Nieznane.empty());
}

TEST_F(PlikUstawien, AFileThatCannotBeReadOrIsNoTextSaysSo) {
  TKonfiguracja k = Wypelniona();
  TWynikWczytania w = WczytajPlikUstawien(Sciezka("missing.txt"), k);
  EXPECT_FALSE(w.Otwarty);
  EXPECT_EQ(w.Powod, QStringLiteral("No such file or directory"));
  EXPECT_EQ(w.Przyjete, 0);

  QDir(dir_.path()).mkdir(QStringLiteral("folder.txt"));
  w = WczytajPlikUstawien(Sciezka("folder.txt"), k);
  EXPECT_FALSE(w.Otwarty);
  EXPECT_FALSE(w.Powod.isEmpty());

  testy::PiszPlik(Sciezka("random.bin"), QByteArray("\x7f\x45\x4c\x46\x02\x01\x00\x00[Param]\nTyp=9", 20));
  w = WczytajPlikUstawien(Sciezka("random.bin"), k);
  EXPECT_TRUE(w.Otwarty);
  EXPECT_FALSE(w.Tekstowy);
  EXPECT_EQ(k, Wypelniona());
}

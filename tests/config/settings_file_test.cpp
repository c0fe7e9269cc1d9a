// The settings file without windows: what is written, what loading takes and
// what it refuses, and that no failed save damages a file.
#include "config/settings_file.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "config/configuration.h"
#include "ini/ini_file.h"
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
    if (existed && !QFileInfo(path).isDir()) {
      EXPECT_EQ(testy::CzytajPlik(path), before);
    }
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

// Files edited by hand are read as the Windows profile API reads them, the
// form such files come from: only the first appearance of a repeated
// section, one pair of quotes around a value taken off, a key without "="
// hiding a later line of it. What the station cannot hold stays refused.
TEST_F(PlikUstawien, HandEditedFilesLoadAsTheProfileApiReadsThem) {
  struct Przypadek {
    const char* name;
    QByteArray file;
    std::function<void(TKonfiguracja&)> expect;
    int refused;      // entries of the format whose value was refused
    int unknown = 0;  // entries the format does not name
  };
  const Przypadek cases[] = {
      {"a repeated section is not read again",
       "[Lokal1]\r\nKod=1111\r\n[Lokal2]\r\nKod=2222\r\n[Lokal1]\r\nKod=9999\r\nKarta1=5\r\n",
       [](TKonfiguracja& k) {
         k.Kody[0] = QStringLiteral("1111");
         k.Kody[1] = QStringLiteral("2222");
       },
       0},
      {"nor when it repeats in another case", "[lokal1]\r\nKarta0=7\r\n[LOKAL1]\r\nKarta0=8\r\nKod=3333\r\n",
       [](TKonfiguracja& k) { k.Karty[0] = QStringLiteral("7"); }, 0},
      {"the settings' section too", "[Param]\r\nTyp=1\r\n[PARAM]\r\nInput=5\r\n",
       [](TKonfiguracja& k) { k.Wyjscie = 1; }, 0},
      {"quoted values", "[Lokal1]\r\nKarta0=\"111\"\r\nKod=\"1234\"\r\nKarta1='222'\r\nKarta2=\"\"\r\n",
       [](TKonfiguracja& k) {
         k.Karty[0] = QStringLiteral("111");
         k.Kody[0] = QStringLiteral("1234");
         k.Karty[1] = QStringLiteral("222");
         k.Karty[2].clear();  // an empty pair of quotes is a free slot
       },
       0},
      {"quoted settings", "[Param]\r\nTyp=\"1\"\r\nInput='0x19'\r\n",
       [](TKonfiguracja& k) {
         k.Wyjscie = 1;
         k.Opoznienie = 25;
       },
       0},
      {"a code must still be digits, quoted or not", "[Lokal1]\r\nKod=-123\r\n[Lokal2]\r\nKod=\"-123\"\r\n",
       [](TKonfiguracja&) {}, 2},
      {"only one pair of quotes goes",
       "[Lokal1]\r\nKarta0=\"\"7\"\"\r\nKarta1=\"5'\r\nKarta2=\" 6 \"\r\nKarta3=\"10\r\n",
       [](TKonfiguracja&) {}, 4},
      {"a key alone hides a later line of it", "[Lokal1]\r\nKod\r\nKod=1234\r\nKarta0\r\nKarta0=5\r\n",
       [](TKonfiguracja&) {}, 0},
      {"a header's name runs to its last bracket", "[Lokal1]x]\r\nKod=1234\r\n", [](TKonfiguracja&) {}, 0, 1},
      {"Ctrl-Z at the end of a DOS file is a blank", "[Lokal1]\r\nKod=1234\x1A\r\n\x1A",
       [](TKonfiguracja& k) { k.Kody[0] = QStringLiteral("1234"); }, 0},
      {"a value a NUL byte cuts short is refused",
       QByteArrayLiteral("[Lokal1]\r\nKarta0=12\0 34\r\nKarta1=5\r\n"),
       [](TKonfiguracja& k) { k.Karty[1] = QStringLiteral("5"); }, 1},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.name);
    TKonfiguracja expected = Wypelniona();
    c.expect(expected);
    TKonfiguracja k = Wypelniona();
    const TWynikWczytania w = WczytajUstawieniaZBajtow(c.file, k);
    EXPECT_EQ(k, expected);
    EXPECT_EQ(static_cast<int>(w.Odrzucone.size()), c.refused);
    // Neither repeated sections nor keys alone are unknown entries.
    EXPECT_EQ(static_cast<int>(w.Nieznane.size()), c.unknown);
    EXPECT_EQ(w.Tekstowy, !c.file.contains('\0'));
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

// What a user is told after Open: each entry the file holds whose value was
// refused, once, under the format's own names; not the entries the file
// lacks, not the ones taken, not a later copy of an entry (only the first is
// read), and not a line the format does not name.
TEST_F(PlikUstawien, TheRefusedListNamesEachPresentRefusedEntryOnce) {
  const QString path = Sciezka("restore.txt");
  testy::PiszPlik(path,
                  "[LOKAL1]\r\nkarta3=12x\r\nKarta3=555\r\nKarta4=\r\nKOD=\r\nKarta12=7\r\n"
                  "[Param]\r\nBlokada=true\r\nOtwieranie=15\r\n[Admin]\r\nKarta9=9999999999\r\n");
  TKonfiguracja k = Wypelniona();
  const TWynikWczytania w = WczytajPlikUstawien(path, k);
  EXPECT_EQ(w.Odrzucone,
            (std::vector<TWpisPliku>{
                {QStringLiteral("Param"), QStringLiteral("Blokada"), QStringLiteral("true")},
                {QStringLiteral("Lokal1"), QStringLiteral("Kod"), QString()},
                {QStringLiteral("Lokal1"), QStringLiteral("Karta3"), QStringLiteral("12x")},
                {QStringLiteral("Admin"), QStringLiteral("Karta9"), QStringLiteral("9999999999")},
            }));
  EXPECT_EQ(w.Przyjete, 2);  // Otwieranie and the emptied Karta4
  EXPECT_EQ(k.Karty[3], QStringLiteral("503")) << "the later Karta3=555 is not read";
  EXPECT_TRUE(k.Karty[4].isEmpty());
  EXPECT_EQ(k.Kody[0], KonfiguracjaStartowa().Kody[0]);
}

// Whether a file is a settings file at all: it holds one of the 49 entries,
// whatever became of its value.
TEST_F(PlikUstawien, AFileHoldsEntriesWhenItHasOneOfTheFortyNineTakenOrRefused) {
  struct Przypadek {
    const char* name;
    QByteArray bytes;
    bool zawiera;
  };
  const Przypadek cases[] = {
      {"empty", "", false},
      {"notes only", "Shopping list\r\n; milk\r\n", false},
      {"entries of another program", "[Window]\r\nKod=1234\r\nKarta1=5\r\n[lokal4]\r\nKod=1234\r\n", false},
      {"a key before any section", "Typ=1\r\n", false},
      {"UTF-16 cut in a character", QByteArray("\xFF\xFE[\x00P", 5), false},
      {"one value taken", "[Admin]\r\nKarta0=1\r\n", true},
      {"one value refused", "[Lokal3]\r\nKod=12\r\n", true},
      {"binary with an entry", QByteArray("\x00\x01\r\n[Param]\r\nTyp=1\r\n", 20), true},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Sciezka("any.txt");
    testy::PiszPlik(path, c.bytes);
    TKonfiguracja k = Wypelniona();
    EXPECT_EQ(WczytajPlikUstawien(path, k).ZawieraWpisy(), c.zawiera);
  }
  TKonfiguracja k = Wypelniona();
  EXPECT_FALSE(WczytajPlikUstawien(Sciezka("missing.txt"), k).ZawieraWpisy());
}

// A value from a file shown to the user: what shows nothing or turns the text
// around is escaped, and a long value is cut, never inside an escape or a
// character.
TEST(TekstDoPokazania, MakesControlCharactersVisibleAndCutsLongValues) {
  struct Przypadek {
    const char* name;
    QString tekst;
    int maks;
    QString wynik;
  };
  const QString emoji = QString::fromUcs4(U"\U0001F600");
  const Przypadek cases[] = {
      {"plain", QStringLiteral("12x"), 40, QStringLiteral("12x")},
      {"empty", QString(), 40, QString()},
      {"letters of other languages", QStringLiteral("Żółć straße"), 40, QStringLiteral("Żółć straße")},
      {"escape sequence of a terminal", QStringLiteral("\x1B[31mred"), 40, QStringLiteral("\\x1B[31mred")},
      {"tab, NUL, DEL and a C1 control", QString::fromUtf16(u"a\tb\0c\x7F\x85", 7), 40,
       QStringLiteral("a\\x09b\\x00c\\x7F\\x85")},
      {"writing direction turned round", QString::fromUtf16(u"123\u202E456"), 40,
       QStringLiteral("123\\u202E456")},
      {"zero-width joiner and line separator", QString::fromUtf16(u"1\u200D2\u2028"), 40,
       QStringLiteral("1\\u200D2\\u2028")},
      {"lone surrogate",
       QString::fromUtf16(u"7\xD800"
                          u"8",
                          3),
       40, QStringLiteral("7\\uD8008")},
      {"exactly as long as allowed", QString(40, QLatin1Char('9')), 40, QString(40, QLatin1Char('9'))},
      {"one longer", QString(41, QLatin1Char('9')), 40, QString(40, QLatin1Char('9')) + QChar(0x2026)},
      {"a character outside the basic plane counts once", emoji + emoji + QStringLiteral("1"), 3,
       emoji + emoji + QStringLiteral("1")},
      {"cut before a character outside the basic plane", QStringLiteral("12") + emoji, 2,
       QStringLiteral("12") + QChar(0x2026)},
      {"an escape is not split", QStringLiteral("abc\x01"), 5, QStringLiteral("abc") + QChar(0x2026)},
      {"an escape that fits", QStringLiteral("a\x01"), 5, QStringLiteral("a\\x01")},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TekstDoPokazania(c.tekst, c.maks), c.wynik);
  }
}

// Sections and keys are the format's own names however their letters are
// written, as a reader compares them; a name that only looks like one of
// them is not.
TEST_F(PlikUstawien, NamesOfTheFormatAreKnownHoweverTheirLettersAreWritten) {
  const QByteArray kelvin = "\xE2\x84\xAA";  // KELVIN SIGN: "k" to a comparison without case
  struct Przypadek {
    QByteArray file;
    std::function<void(TKonfiguracja&)> expect;  // nullptr: the entry is not one of the format
  };
  const Przypadek cases[] = {
      {"[LOKAL2]\r\nkarta0=5", [](TKonfiguracja& k) { k.Karty[10] = QStringLiteral("5"); }},
      {"[Lokal1]\r\n" + kelvin + "arta3=5", [](TKonfiguracja& k) { k.Karty[3] = QStringLiteral("5"); }},
      {"[Admin]\r\n" + kelvin + "od=1234", [](TKonfiguracja& k) { k.Kody[3] = QStringLiteral("1234"); }},
      {"[Param]\r\nBlo" + kelvin + "ada=1", [](TKonfiguracja& k) { k.Blokada = true; }},
      {"[Lokal0]\r\nKod=1111", nullptr},
      {"[Lokal4]\r\nKod=1111", nullptr},
      {"[Lokal12]\r\nKod=1111", nullptr},
      {"[Lokal]\r\nKod=1111", nullptr},
      {"[Lokal1]\r\nKarta=5", nullptr},
      {"[Lokal1]\r\nKartaA=5", nullptr},
      {"[Lokal1]\r\nKarta 3=5", nullptr},
      {"[Lokal1]\r\nXarta3=5", nullptr},
      {"[Lokal1]\r\nKarta\xEF\xBC\x93=5", nullptr},  // FULLWIDTH DIGIT THREE
      {"[Param]\r\nKarta3=5", nullptr},
      {"[Lokal1]\r\nTyp=1", nullptr},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    TKonfiguracja expected = Wypelniona();
    if (c.expect) c.expect(expected);
    TKonfiguracja k = Wypelniona();
    const TWynikWczytania w = WczytajUstawieniaZBajtow(c.file + "\r\n", k);
    EXPECT_EQ(k, expected);
    EXPECT_EQ(w.Przyjete, c.expect ? 1 : 0);
    EXPECT_EQ(w.Nieznane.size(), c.expect ? 0u : 1u);
  }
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

// ---- encodings -------------------------------------------------------------------

namespace {

enum class TKodowanie { Utf8, Utf8ZeZnacznikiem, Utf16LE, Utf16BE };

// `text` in `kodowanie`, a UTF-16 file with its byte-order mark as Notepad
// saves it ("Unicode" and "Unicode big endian").
QByteArray Zakoduj(const QString& text, TKodowanie kodowanie) {
  switch (kodowanie) {
    case TKodowanie::Utf8: return text.toUtf8();
    case TKodowanie::Utf8ZeZnacznikiem: return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TKodowanie::Utf16LE: {
      QStringEncoder e(QStringConverter::Utf16LE);
      return QByteArray("\xFF\xFE") + QByteArray(e(text));
    }
    case TKodowanie::Utf16BE: {
      QStringEncoder e(QStringConverter::Utf16BE);
      return QByteArray("\xFE\xFF") + QByteArray(e(text));
    }
  }
  return {};
}

// A note with letters outside ASCII, one of them outside the 16-bit range
// (a surrogate pair in UTF-16).
const QString kUwaga = QStringLiteral("Klatka B \u2013 wej\u015Bcie od podw\u00F3rza \U0001F6AA");

// A hand-edited backup: a comment, values of each kind, a note nothing reads.
QString RecznaKopia(const char* eol) {
  QString t = QStringLiteral("; kopia stacji\r\n[Param]\r\nTyp=1\r\nInput=0x19\r\n[Lokal2]\r\nUwaga=") +
              kUwaga + QStringLiteral("\r\nKod=4242\r\nKarta5= 777 \r\n[Admin]\r\nKarta0=\r\n");
  return t.replace(QStringLiteral("\r\n"), QString::fromLatin1(eol));
}

TKonfiguracja PoRecznejKopii() {
  TKonfiguracja k = Wypelniona();
  k.Wyjscie = 1;
  k.Opoznienie = 25;
  k.Kody[1] = QStringLiteral("4242");
  k.Karty[15] = QStringLiteral("777");
  k.Karty[30].clear();
  return k;
}

}  // namespace

// The same backup in each encoding a text editor saves gives the same values.
TEST_F(PlikUstawien, EveryEncodingAndLineEndLoadsTheSameValues) {
  struct Przypadek {
    const char* name;
    TKodowanie kodowanie;
    const char* eol;
  };
  const Przypadek cases[] = {
      {"UTF-8, CR LF", TKodowanie::Utf8, "\r\n"},
      {"UTF-8, LF", TKodowanie::Utf8, "\n"},
      {"UTF-8 with BOM, CR LF", TKodowanie::Utf8ZeZnacznikiem, "\r\n"},
      {"UTF-8 with BOM, LF", TKodowanie::Utf8ZeZnacznikiem, "\n"},
      {"UTF-16 LE with BOM, CR LF", TKodowanie::Utf16LE, "\r\n"},
      {"UTF-16 LE with BOM, LF", TKodowanie::Utf16LE, "\n"},
      {"UTF-16 BE with BOM, CR LF", TKodowanie::Utf16BE, "\r\n"},
      {"UTF-16 BE with BOM, LF", TKodowanie::Utf16BE, "\n"},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Sciezka("encoded.txt");
    testy::PiszPlik(path, Zakoduj(RecznaKopia(c.eol), c.kodowanie));
    TKonfiguracja k = Wypelniona();
    const TWynikWczytania w = WczytajPlikUstawien(path, k);
    EXPECT_TRUE(w.Otwarty);
    EXPECT_TRUE(w.Tekstowy);
    EXPECT_EQ(w.Przyjete, 5);
    EXPECT_TRUE(w.Odrzucone.empty());
    EXPECT_EQ(w.Nieznane,
              (std::vector<TWpisPliku>{{QStringLiteral("Lokal2"), QStringLiteral("Uwaga"), kUwaga}}));
    EXPECT_EQ(k, PoRecznejKopii());
  }
}

// What no text file holds stays "not a text file" in any encoding. A file is
// UTF-16 only by its byte-order mark; one cut in the middle of a UTF-16
// character gives nothing at all, since the value it ends in may be cut too.
TEST_F(PlikUstawien, BinaryAndBrokenUtf16FilesAreNotText) {
  const QByteArray ustawienie = "[Param]\r\nTyp=1\r\n";
  QStringEncoder le(QStringConverter::Utf16LE);
  QStringEncoder be(QStringConverter::Utf16BE);
  const QByteArray wLE = le(QString::fromLatin1(ustawienie));
  const QByteArray wBE = be(QString::fromLatin1(ustawienie));
  struct Przypadek {
    const char* name;
    QByteArray bytes;
    bool tekstowy;
    int przyjete;  // Typ=1 taken or not
  };
  const Przypadek cases[] = {
      {"binary garbage", QByteArray("\x7f\x45\x4c\x46\x02\x01\x00\x00\r\n", 10) + ustawienie, false, 1},
      {"UTF-16 LE without a byte-order mark", wLE, false, 0},
      {"UTF-16 LE holding NUL", "\xFF\xFE" + wLE + QByteArray(2, '\0'), false, 1},
      {"UTF-16 BE holding a control character", "\xFE\xFF" + wBE + QByteArray("\x00\x01", 2), false, 1},
      {"UTF-32 LE (read as UTF-16 LE, so full of NUL)", QByteArray("\xFF\xFE\x00\x00[\x00\x00\x00", 8), false,
       0},
      {"UTF-16 LE cut in a character", "\xFF\xFE" + wLE + "\x0A", false, 0},
      {"UTF-16 BE cut in a character", "\xFE\xFF" + wBE + QByteArray(1, '\0'), false, 0},
      {"UTF-16 LE byte-order mark and one byte", "\xFF\xFE\x5B", false, 0},
      // For comparison: what passes.
      {"UTF-16 LE byte-order mark alone", "\xFF\xFE", true, 0},
      {"UTF-16 LE whole", "\xFF\xFE" + wLE, true, 1},
      {"UTF-16 LE, unpaired surrogate", "\xFF\xFE" + wLE + QByteArray("\x00\xD8", 2), true, 1},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Sciezka("other.bin");
    testy::PiszPlik(path, c.bytes);
    TKonfiguracja k = Wypelniona();
    const TWynikWczytania w = WczytajPlikUstawien(path, k);
    EXPECT_TRUE(w.Otwarty);
    EXPECT_EQ(w.Tekstowy, c.tekstowy);
    EXPECT_EQ(w.Przyjete, c.przyjete);
    EXPECT_EQ(k.Wyjscie, c.przyjete);
  }
}

// Loading from a file is loading its bytes.
TEST_F(PlikUstawien, LoadingBytesGivesWhatLoadingTheFileGives) {
  const QByteArray inputs[] = {
      Zakoduj(RecznaKopia("\r\n"), TKodowanie::Utf8),
      Zakoduj(RecznaKopia("\n"), TKodowanie::Utf16LE),
      Zakoduj(RecznaKopia("\r\n"), TKodowanie::Utf16BE) + "\x01",
      QByteArray("[Param]\r\nTyp=2\r\nInput=3\r\n[x]\r\ny=\x01\r\n"),
      QByteArray(),
  };
  for (const QByteArray& bytes : inputs) {
    SCOPED_TRACE(bytes.toHex().left(40).toStdString());
    const QString path = Sciezka("same.txt");
    testy::PiszPlik(path, bytes);
    TKonfiguracja zPliku = Wypelniona();
    TKonfiguracja zBajtow = Wypelniona();
    const TWynikWczytania a = WczytajPlikUstawien(path, zPliku);
    const TWynikWczytania b = WczytajUstawieniaZBajtow(bytes, zBajtow);
    EXPECT_EQ(zPliku, zBajtow);
    EXPECT_EQ(a.Otwarty, b.Otwarty);
    EXPECT_EQ(a.Powod, b.Powod);
    EXPECT_EQ(a.Tekstowy, b.Tekstowy);
    EXPECT_EQ(a.Przyjete, b.Przyjete);
    EXPECT_EQ(a.Odrzucone, b.Odrzucone);
    EXPECT_EQ(a.Nieznane, b.Nieznane);
  }
}

// Saving into a UTF-16 file rewrites it whole in UTF-8 (its byte-order mark
// becomes UTF-8's), so no line stays UTF-16 beside lines in UTF-8.
TEST_F(PlikUstawien, SavingIntoAUtf16FileRewritesItWholeInUtf8) {
  struct Przypadek {
    const char* name;
    TKodowanie kodowanie;
    const char* eol;
    bool obciety;  // one byte more: the file was cut in a character
  };
  const Przypadek cases[] = {
      {"UTF-16 LE, CR LF", TKodowanie::Utf16LE, "\r\n", false},
      {"UTF-16 BE, LF", TKodowanie::Utf16BE, "\n", false},
      // The lone last byte carries no character: it is dropped.
      {"UTF-16 LE cut in a character", TKodowanie::Utf16LE, "\r\n", true},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Sciezka("notepad.txt");
    QByteArray bytes = Zakoduj(RecznaKopia(c.eol), c.kodowanie);
    if (c.obciety) bytes += '\x0A';
    testy::PiszPlik(path, bytes);
    ASSERT_TRUE(ZapiszPlikUstawien(path, Przykladowa()));
    const QByteArray saved = testy::CzytajPlik(path);

    // Byte for byte what saving into the same text in UTF-8 with its BOM gives.
    const QByteArray asUtf8 = Zakoduj(RecznaKopia(c.eol), TKodowanie::Utf8ZeZnacznikiem);
    EXPECT_EQ(saved, BajtyPlikuUstawien(asUtf8, Przykladowa()));
    EXPECT_EQ(saved, BajtyPlikuUstawien(bytes, Przykladowa()));

    const QByteArray eol(c.eol);
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF; kopia stacji" + eol + "[Param]" + eol + "Typ=1" + eol))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains("Uwaga=" + kUwaga.toUtf8() + eol + "Kod=9999" + eol)) << saved.toStdString();
    EXPECT_FALSE(saved.contains('\0'));
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString decoded = utf8(saved);
    EXPECT_FALSE(utf8.hasError()) << decoded.toStdString();

    TKonfiguracja back = Wypelniona();
    const TWynikWczytania w = WczytajPlikUstawien(path, back);
    EXPECT_TRUE(w.Tekstowy);
    EXPECT_EQ(back, Przykladowa());
    // Saving again changes nothing: the file is now the program's own.
    ASSERT_TRUE(ZapiszPlikUstawien(path, Przykladowa()));
    EXPECT_EQ(testy::CzytajPlik(path), saved);
  }
}

// A save into a file of any shape gives what writing the 49 entries into it
// one at a time gives, in the order of the file the program writes: the five
// settings, the four codes, then the cards owner by owner. Sections the file
// lacks are added in that order, entries it lacks after their section's last.
TEST_F(PlikUstawien, ASaveIsTheFortyNineEntriesWrittenOneByOne) {
  const QByteArray documents[] = {
      "",
      "no line end",
      "[Lokal3]\r\nKarta9=1\r\n[Lokal1]\r\nKarta0=2\r\n",  // owners out of order, no codes
      "[Admin]\nKod=1234\n[Lokal2]\n\n; end\n",            // an empty section
      "[Lokal1]\r\nKarta5=5\r\n[Param]\r\nTyp=1\r\n[lokal1]\r\nKOD=1\r\nKarta6=6",  // a repeated section
      "\xEF\xBB\xBFKod=7\r\n[Lokal2]\rKarta0= 9 \rKarta0=8\r",  // an entry before any section
  };
  const TKonfiguracja k = Przykladowa();
  for (const QByteArray& doc : documents) {
    SCOPED_TRACE(doc.toStdString());
    TIniFile one_by_one(QString{});
    one_by_one.FromBytes(doc);
    one_by_one.WriteInteger(QStringLiteral("Param"), QStringLiteral("Typ"), k.Wyjscie);
    one_by_one.WriteInteger(QStringLiteral("Param"), QStringLiteral("Sterowanie"), k.Sterowanie);
    one_by_one.WriteInteger(QStringLiteral("Param"), QStringLiteral("Otwieranie"), k.Otwieranie);
    one_by_one.WriteInteger(QStringLiteral("Param"), QStringLiteral("Input"), k.Opoznienie);
    one_by_one.WriteInteger(QStringLiteral("Param"), QStringLiteral("Blokada"), k.Blokada ? 1 : 0);
    const QString owners[] = {QStringLiteral("Lokal1"), QStringLiteral("Lokal2"), QStringLiteral("Lokal3"),
                              QStringLiteral("Admin")};
    for (size_t o = 0; o < 4; ++o) one_by_one.WriteString(owners[o], QStringLiteral("Kod"), k.Kody[o]);
    for (size_t o = 0; o < 4; ++o)
      for (size_t s = 0; s < 10; ++s)
        one_by_one.WriteString(owners[o], QStringLiteral("Karta%1").arg(s), k.Karty[10 * o + s]);
    EXPECT_EQ(BajtyPlikuUstawien(doc, k).toStdString(), one_by_one.ToBytes().toStdString());
  }
}

// A save changes the entries a reader finds: in the first appearance of a
// repeated section, a key alone or a quoted value replaced in its line.
// Later appearances keep their lines, and the file loads back as saved.
TEST_F(PlikUstawien, ASaveChangesTheSectionTheProfileApiChanges) {
  const QString path = Sciezka("repeated.txt");
  testy::PiszPlik(path,
                  "[Lokal1]\r\nKod\r\n[Lokal2]\r\nKarta0=\"5\"\r\n[lokal1]\r\nKod=9999\r\nKarta0=5\r\n"
                  "[LOKAL2]\r\nKod=8888\r\n");
  const TKonfiguracja k = Przykladowa();
  ASSERT_TRUE(ZapiszPlikUstawien(path, k));
  const QByteArray saved = testy::CzytajPlik(path);
  QByteArray lokal1 = "[Lokal1]\r\nKod=0007\r\n";
  for (int s = 0; s < 10; ++s)
    lokal1 += "Karta" + QByteArray::number(s) + "=" + k.Karty[static_cast<size_t>(s)].toLatin1() + "\r\n";
  EXPECT_TRUE(saved.startsWith(lokal1 + "[Lokal2]\r\nKarta0=" + k.Karty[10].toLatin1() + "\r\nKod=9999\r\n"))
      << saved.toStdString();
  EXPECT_TRUE(saved.contains("[lokal1]\r\nKod=9999\r\nKarta0=5\r\n[LOKAL2]\r\nKod=8888\r\n"))
      << saved.toStdString();
  TKonfiguracja back = Wypelniona();
  WczytajPlikUstawien(path, back);
  EXPECT_EQ(back, k);
}

// The bytes a save would write are what it writes, into a new file and into
// an existing one of any kind.
TEST_F(PlikUstawien, SavedBytesAreWhatSavingWrites) {
  EXPECT_EQ(BajtyPlikuUstawien(QByteArray(), Przykladowa()), [&] {
    ZapiszPlikUstawien(Sciezka("new.txt"), Przykladowa());
    return testy::CzytajPlik(Sciezka("new.txt"));
  }());
  const QByteArray existing = "\xEF\xBB\xBF[Lokal1]\r\nKod=1111\nNote=x\r\n";
  testy::PiszPlik(Sciezka("old.txt"), existing);
  ASSERT_TRUE(ZapiszPlikUstawien(Sciezka("old.txt"), Przykladowa()));
  const QByteArray saved = testy::CzytajPlik(Sciezka("old.txt"));
  EXPECT_EQ(BajtyPlikuUstawien(existing, Przykladowa()), saved);
  // A UTF-8 file keeps its byte-order mark and its own line ends.
  EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF[Lokal1]\r\nKod=0007\nNote=x\r\n")) << saved.toStdString();
}

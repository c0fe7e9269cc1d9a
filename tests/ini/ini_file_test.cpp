#include "ini/ini_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <climits>
#include <functional>

#include "tests/common/files.h"
#include "tests/ini/qt_print.h"

namespace {

// Bytes with the line ends made visible, for readable failure messages.
std::string Esc(const QByteArray& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::string Show(const std::optional<QString>& v) { return v ? "\"" + v->toStdString() + "\"" : "<none>"; }

// ---- reading ---------------------------------------------------------------

// A document that exercises every reading rule at once: a byte-order mark, a
// key before any section, comments of both kinds that look like entries,
// unknown lines, blanks around names and values, mixed letter case, mixed line
// ends, a repeated section and a repeated key.
const QByteArray kReadingDoc =
    "\xEF\xBB\xBF"
    "Orphan=1\r\n"
    "; Typ=9\r\n"
    "this line means nothing\n"
    "  [ param ]  \r\n"
    " TYP = 1 \r\n"
    "#Input=5\r"
    "Sterowanie=0\n"
    "\tBlokada\t=\t1\t\r\n"
    "Empty=\r\n"
    "Spaced = a b  c \r\n"
    "Eq=x=y\r\n"
    "=nokey\r\n"
    "\r\n"
    "[Lokal1]\r\n"
    "Kod=1234\r\n"
    "Karta0=\r\n"
    "[Param]\r\n"
    "Typ=7\r\n"
    "Otwieranie=3\r\n"
    "[LOKAL1]\r\n"
    "kod=9999\r\n"
    "Karta1=42";  // last line without a line end

TEST(IniReading, FollowsTheProfileRules) {
  TIniFile ini(QString{});
  ini.FromBytes(kReadingDoc);
  struct Case {
    const char* section;
    const char* key;
    std::optional<QString> expected;
  };
  const Case cases[] = {
      {"Param", "Typ", "1"},                  // case and blanks ignored; the first of two keys wins
      {"PARAM", "typ", "1"},                  // case of the asker ignored too
      {" Param ", " Typ ", "1"},              // blanks of the asker ignored
      {"Param", "Sterowanie", "0"},           // after a CR-only comment line
      {"Param", "Blokada", "1"},              // tabs around name and value
      {"Param", "Empty", ""},                 // present but empty is not missing
      {"Param", "Spaced", "a b  c"},          // inner blanks kept
      {"Param", "Eq", "x=y"},                 // only the first "=" separates
      {"Param", "Otwieranie", std::nullopt},  // a key only in the repeated section is not found
      {"Param", "Input", std::nullopt},       // "#Input=5" is a comment
      {"Param", "Kod", std::nullopt},
      {"Param", "", "nokey"},                              // "=nokey" is the empty key's entry
      {"Param", "this line means nothing", std::nullopt},  // a key without a value
      {"Lokal1", "Kod", "1234"},                           // the first section wins over "[LOKAL1]"
      {"Lokal1", "Karta0", ""},
      {"Lokal1", "Karta1", std::nullopt},  // only in the repeated "[LOKAL1]"
      {"", "Orphan", "1"},                 // keys before any section: the section with the empty name
      {"Admin", "Kod", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(ini.Value(c.section, c.key)), Show(c.expected)) << c.section << "/" << c.key;
  }
}

// The rules of the Windows profile API (GetPrivateProfileString) where they
// go beyond the plain ones: each row is a file and what the API reads there.
TEST(IniReading, ReadsAsTheProfileApiReads) {
  struct Case {
    const char* name;
    QByteArray doc;
    const char* section;
    const char* key;
    std::optional<QString> expected;
  };
  const Case cases[] = {
      {"a repeated section is not read again", "[L]\r\nA=1\r\n[M]\r\n[L]\r\nA=2\r\nB=3\r\n", "L", "B",
       std::nullopt},
      {"nor when it repeats in another case", "[lokal1]\r\nKod=1\r\n[LOKAL1]\r\nKarta0=5\r\n", "Lokal1",
       "Karta0", std::nullopt},
      {"the first appearance is read", "[lokal1]\r\nKod=1\r\n[LOKAL1]\r\nKod=2\r\n", "LOKAL1", "Kod", "1"},
      {"double quotes go", "[S]\r\nK=\"111\"\r\n", "S", "K", "111"},
      {"single quotes go", "[S]\r\nK='222'\r\n", "S", "K", "222"},
      {"blanks inside quotes stay", "[S]\r\nK=\" 6 \"\r\n", "S", "K", " 6 "},
      {"blanks outside quotes go first", "[S]\r\nK=  \"99\"  \r\n", "S", "K", "99"},
      {"only one pair goes", "[S]\r\nK=\"\"7\"\"\r\n", "S", "K", "\"7\""},
      {"an empty pair is an empty value", "[S]\r\nK=\"\"\r\n", "S", "K", ""},
      {"a quote alone stays", "[S]\r\nK=\"\r\n", "S", "K", "\""},
      {"quotes that do not match stay", "[S]\r\nK=\"5'\r\n", "S", "K", "\"5'"},
      {"a quote at one end only stays", "[S]\r\nK=\"10\r\n", "S", "K", "\"10"},
      {"a key alone has no value", "[S]\r\nK\r\n", "S", "K", std::nullopt},
      {"and hides a later line of the key", "[S]\r\nK\r\nK=1\r\n", "S", "k", std::nullopt},
      {"a header's name runs to the last bracket", "[S]x]\r\nK=1\r\n", "S]x", "K", "1"},
      {"so the name before the first one is not there", "[S]x]\r\nK=1\r\n", "S", "K", std::nullopt},
      {"a line without a closing bracket is no header", "[S]\r\n[T\r\nK=1\r\n", "S", "K", "1"},
      {"a value ends at a NUL byte", QByteArray("[S]\r\nK=12\0 34\r\n", 15), "S", "K", "12"},
      {"blanks before the NUL byte stay", QByteArray("[S]\r\nK=4 \0 5\r\n", 14), "S", "K", "4 "},
      {"a key ends at a NUL byte", QByteArray("[S]\r\nKa\0rta=3\r\n", 15), "S", "Ka", "3"},
      {"a section name ends at a NUL byte", QByteArray("[Lo\0k]\r\nK=1\r\n", 13), "Lo", "K", "1"},
      {"Ctrl-Z is a blank", "[S]\r\n\x1AK=1\x1A\r\n\x1A", "S", "K", "1"},
      {"lines before any header: the empty section", "K=1\r\n[S]\r\n", "", "K", "1"},
      {"an empty header repeats the empty section", "[S]\r\n[]\r\nK=1\r\n", "", "K", std::nullopt},
      {"a last line without a line end", "[S]\r\nK=42", "S", "K", "42"},
      {"a byte-order mark is not part of the first name", "\xEF\xBB\xBFK=1\r\n", "", "K", "1"},
  };
  for (const Case& c : cases) {
    TIniFile ini(QString{});
    ini.FromBytes(c.doc);
    EXPECT_EQ(Show(ini.Value(c.section, c.key)), Show(c.expected)) << c.name;
    EXPECT_EQ(ini.ToBytes(), c.doc) << c.name;  // reading keeps every byte
  }
}

// Every entry a reader can find, and only those, in file order.
TEST(IniReading, EachEntryIsWhatAReaderFinds) {
  TIniFile ini(QString{});
  ini.FromBytes(
      "Top=1\r\n; "
      "note\r\n[A]\r\nK=\"q\"\r\nBare\r\nK=2\r\n\r\n[B]\r\nX='y'\r\n[a]\r\nHidden=1\r\n[]\r\nAlso=1\r\n"
      "[C]\r\nZ");
  QStringList seen;
  ini.ForEachEntry([&](QByteArrayView section, QByteArrayView key, std::optional<QByteArrayView> value) {
    seen << QString::fromUtf8(section) + "/" + QString::fromUtf8(key) + "=" +
                (value ? QString::fromUtf8(*value) : QStringLiteral("<none>"));
  });
  EXPECT_EQ(seen.join(' ').toStdString(), "/Top=1 A/K=q A/Bare=<none> A/K=2 B/X=y C/Z=<none>");
}

TEST(IniReading, TypedReadsFallBackOnMissingOrInvalidValues) {
  TIniFile ini(QString{});
  ini.FromBytes("[S]\r\nDec=12\r\nHex=0x1f\r\nWord=abc\r\nEmpty=\r\nZero=0\r\nNeg=-3\r\n");
  struct Case {
    const char* key;
    int integer;   // with default 77
    bool boolean;  // with default true
  };
  const Case cases[] = {
      {"Dec", 12, true},  {"Hex", 31, true}, {"Word", 77, true},    {"Empty", 77, true},
      {"Zero", 0, false}, {"Neg", -3, true}, {"Missing", 77, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini.ReadInteger("s", c.key, 77), c.integer) << c.key;
    EXPECT_EQ(ini.ReadBool("s", c.key, true), c.boolean) << c.key;
  }
  EXPECT_FALSE(ini.ReadBool("S", "Word", false));
  EXPECT_EQ(ini.ReadString("S", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("S", "Empty", "dflt"), "");
}

TEST(IniReading, ValuesAreUtf8AndOddBytesSurvive) {
  const QByteArray doc = "[S]\r\nName=Zażółć\r\nraw \xFF\xFE bytes\r\nK=1\r\n";
  TIniFile ini(QString{});
  ini.FromBytes(doc);
  EXPECT_EQ(ini.Value("S", "Name"), QString::fromUtf8("Zażółć"));
  EXPECT_EQ(ini.Value("S", "K"), "1");
  EXPECT_EQ(ini.ToBytes(), doc);
}

// A name in the file is the asked name exactly when QString, comparing
// without regard to case, finds them equal: ASCII names are compared by the
// INI code itself, the rest by Qt, and the two must agree.
TEST(IniReading, NamesMatchAsQStringComparesThemWithoutCase) {
  const QByteArray kelvin = "\xE2\x84\xAA";  // KELVIN SIGN, which folds to "k"
  const QByteArray longS = "\xC5\xBF";       // LATIN SMALL LETTER LONG S, which folds to "s"
  struct Case {
    QByteArray in_file;
    QString name;
  };
  const Case cases[] = {
      {"Karta3", "Karta3"},
      {"KARTA3", "karta3"},
      {"Karta3", "Karta4"},  // the last character differs
      {"Xarta3", "Karta3"},  // the first one does
      {"Karta", "Karta3"},
      {"Karta33", "Karta3"},
      {"", ""},
      {"", "K"},
      {kelvin + "arta3", "Karta3"},  // longer in bytes, yet the same name
      {kelvin + "arta3", "Xarta3"},
      {kelvin + "ar", "Karta3"},  // as many bytes as the name has letters, fewer letters
      {"Ba" + longS, "BAS"},
      {"Ba" + longS, "BAß"},
      {"\xC3\xB3"
       "d",
       QString::fromUtf8("ÓD")},  // two bytes for one letter
      {"\xC3\xB3", "ab"},         // as many bytes as "ab" has letters
      {"\xFF"
       "a",
       QString(QChar::ReplacementCharacter) + "A"},  // a byte that is no UTF-8
      {"\xFF"
       "a",
       "xA"},
      {"a\xFF", "Ab"},  // differs in ASCII, with a byte that is no UTF-8 elsewhere
  };
  for (const Case& c : cases) {
    const bool expected = QString::fromUtf8(c.in_file).compare(c.name, Qt::CaseInsensitive) == 0;
    EXPECT_EQ(SameIniName(c.in_file, QStringView(c.name)), expected)
        << Esc(c.in_file) << " / " << c.name.toStdString();
    const QByteArray latin1 = c.name.toLatin1();
    if (QString::fromLatin1(latin1) == c.name) {
      EXPECT_EQ(SameIniName(c.in_file, QLatin1StringView(latin1)), expected)
          << Esc(c.in_file) << " / " << latin1.data();
    }
  }
  // What a reader finds goes by the same rule.
  TIniFile ini(QString{});
  ini.FromBytes("[" + kelvin + "ARTY]\r\n" + kelvin + "arta3=5\r\n");
  EXPECT_EQ(ini.Value("karty", "KARTA3"), "5");
}

TEST(IniReading, MissingOrUnreadableFileGivesEmptyDocument) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TIniFile missing(dir.filePath("none.ini"));
  EXPECT_FALSE(missing.Load());
  EXPECT_EQ(missing.Value("S", "K"), std::nullopt);
  EXPECT_TRUE(missing.ToBytes().isEmpty());

  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
  TIniFile folder(dir.filePath("folder.ini"));
  EXPECT_FALSE(folder.Load());
  EXPECT_TRUE(folder.ToBytes().isEmpty());
}

// ---- integers ------------------------------------------------------------------

TEST(IniInteger, ParsesDecimalAndHexOnly) {
  struct Case {
    const char* text;
    std::optional<int> expected;
  };
  const Case cases[] = {
      {"7", 7},
      {"-1", -1},
      {"+5", 5},
      {"007", 7},
      {" 4 ", 4},
      {"\t12\t", 12},
      {"0x2", 2},
      {"0X1F", 31},
      {"0xff", 255},
      {"$2", 2},
      {"$aB", 171},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"0x7FFFFFFF", INT_MAX},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"0x80000000", std::nullopt},
      {"$FFFFFFFFF", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1.5", std::nullopt},
      {"1 2", std::nullopt},
      {"- 1", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"0x", std::nullopt},
      {"$", std::nullopt},
      {"0xG", std::nullopt},
      {"1e3", std::nullopt},
      {"true", std::nullopt},
      {"\xD9\xA3", std::nullopt},  // ARABIC-INDIC DIGIT THREE is no decimal digit here
  };
  for (const Case& c : cases) {
    const std::optional<int> got = ParseIniInteger(QString::fromUtf8(c.text));
    EXPECT_EQ(got, c.expected) << "\"" << c.text << "\" gave " << (got ? std::to_string(*got) : "<none>");
  }
}

// ---- writing ---------------------------------------------------------------------

TEST(IniWriting, ChangesOnlyTheLinesItMust) {
  struct Case {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
  };
  const Case cases[] = {
      {"replace in place, own key spelling and line end kept, other lines byte for byte",
       "; head\n[param]\n  TYP = 0 \nSterowanie=1\r\n", "Param", "Typ", "1",
       "; head\n[param]\nTYP=1\nSterowanie=1\r\n"},
      {"same value: the line stays as it was", "[P]\r\n k = 5 \r\n", "P", "K", "5", "[P]\r\n k = 5 \r\n"},
      {"first of two equal keys replaced", "[P]\r\nk=1\r\nk=2\r\n", "P", "k", "3", "[P]\r\nk=3\r\nk=2\r\n"},
      {"key only in a repeated section: added to the first appearance, which a reader reads",
       "[P]\r\na=1\r\n[Q]\r\n[P]\r\nb=2\r\n", "P", "b", "9", "[P]\r\na=1\r\nb=9\r\n[Q]\r\n[P]\r\nb=2\r\n"},
      {"new key after the section's last entry, before comments and blanks", "[P]\nA=1\n; note\n\n[Q]\nB=2\n",
       "P", "C", "3", "[P]\nA=1\nC=3\r\n; note\n\n[Q]\nB=2\n"},
      {"new key in an empty section goes right after its header", "[P]\r\n\r\n[Q]\r\n", "P", "C", "3",
       "[P]\r\nC=3\r\n\r\n[Q]\r\n"},
      {"new key goes into the first occurrence of a repeated section", "[P]\r\na=1\r\n[P]\r\nb=2\r\n", "P",
       "c", "3", "[P]\r\na=1\r\nc=3\r\n[P]\r\nb=2\r\n"},
      {"new key after a last line without line end", "[P]\nA=1", "P", "B", "2", "[P]\nA=1\r\nB=2\r\n"},
      {"new section at the end of the file, no blank line", "text\n", "P", "K", "v", "text\n[P]\r\nK=v\r\n"},
      {"new section after a last line without line end", "text", "P", "K", "v", "text\r\n[P]\r\nK=v\r\n"},
      {"new section in an empty document", "", "Param", "Typ", "0", "[Param]\r\nTyp=0\r\n"},
      {"empty value written as key and equals sign", "[P]\r\nK=1\r\n", "P", "K", "", "[P]\r\nK=\r\n"},
      {"byte-order mark kept when the first line changes", "\xEF\xBB\xBF[P]\r\n", "P", "K", "1",
       "\xEF\xBB\xBF[P]\r\nK=1\r\n"},
      {"line breaks inside a value cannot make new lines", "", "P", "K", "a\r\nb=c", "[P]\r\nK=a  b=c\r\n"},
      {"CR-only lines stay CR-only", "[P]\rA=1\rZ=0\r", "P", "A", "2", "[P]\rA=2\rZ=0\r"},
      {"same value once its line breaks and blanks go: the line stays", "[P]\r\nK = a b \r\n", "P", "K",
       " a\nb\r\n", "[P]\r\nK = a b \r\n"},
      {"same value in other letters than ASCII: the line stays", "[P]\r\nK=żółw\r\n", "P", "K", "żółw",
       "[P]\r\nK=żółw\r\n"},
      {"a value that differs only in case is written", "[P]\r\nK=abc\r\n", "P", "K", "ABC",
       "[P]\r\nK=ABC\r\n"},
      {"key and value in other letters than ASCII", "[P]\r\nK=1\r\n", "P", "Żółw", "ćma\nź",
       "[P]\r\nK=1\r\nŻółw=ćma ź\r\n"},
  };
  for (const Case& c : cases) {
    TIniFile ini(QString{});
    ini.FromBytes(c.before);
    ini.WriteString(c.section, c.key, c.value);
    EXPECT_EQ(Esc(ini.ToBytes()), Esc(c.after)) << c.name;
  }
}

// Writing changes the entry the Windows profile API (WritePrivateProfileString)
// would change, which is the one a reader finds.
TEST(IniWriting, ChangesTheEntryTheProfileApiChanges) {
  struct Case {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
  };
  const Case cases[] = {
      {"the first appearance of a repeated section", "[L]\r\nA=1\r\n[l]\r\nA=2\r\n", "L", "A", "3",
       "[L]\r\nA=3\r\n[l]\r\nA=2\r\n"},
      {"a key of a later appearance is added to the first", "[L]\r\nA=1\r\n[L]\r\nB=2\r\n", "l", "B", "3",
       "[L]\r\nA=1\r\nB=3\r\n[L]\r\nB=2\r\n"},
      {"a key alone gets its value", "[S]\r\nK\r\nK=1\r\n", "S", "k", "5", "[S]\r\nK=5\r\nK=1\r\n"},
      {"also an empty one", "[S]\nK\n", "S", "K", "", "[S]\nK=\n"},
      {"a quoted value is replaced", "[S]\r\nK=\"1\"\r\n", "S", "K", "1", "[S]\r\nK=1\r\n"},
      {"the section a name runs to the last bracket", "[S]x]\r\nK=1\r\n", "S", "K", "2",
       "[S]x]\r\nK=1\r\n[S]\r\nK=2\r\n"},
      {"lines before any header: after the last of them", "K=1\r\nJ=2\r\n[S]\r\n", "", "N", "3",
       "K=1\r\nJ=2\r\nN=3\r\n[S]\r\n"},
      {"no line before the first header: at the start", "[S]\r\n", "", "N", "3", "N=3\r\n[S]\r\n"},
      {"the byte-order mark stays at the start", "\xEF\xBB\xBF[S]\r\n", "", "N", "3",
       "\xEF\xBB\xBFN=3\r\n[S]\r\n"},
      {"a value a NUL byte cut short is written anew, also when a reader sees the same",
       QByteArrayLiteral("[S]\r\nK=\0x\r\n"), "S", "K", "", "[S]\r\nK=\r\n"},
      {"an empty header is not the empty section", "[S]\r\n[]\r\nK=1\r\n", "", "K", "2",
       "K=2\r\n[S]\r\n[]\r\nK=1\r\n"},
  };
  for (const Case& c : cases) {
    TIniFile ini(QString{});
    ini.FromBytes(c.before);
    ini.WriteString(c.section, c.key, c.value);
    EXPECT_EQ(Esc(ini.ToBytes()), Esc(c.after)) << c.name;
    EXPECT_EQ(Show(ini.Value(c.section, c.key)), Show(QString(c.value))) << c.name;
  }
}

TEST(IniWriting, WhatIsWrittenReadsBack) {
  TIniFile ini(QString{});
  ini.FromBytes("[P]\r\nk=1\r\nk=2\r\n");
  ini.WriteString("p", "K", "x");
  ini.WriteInteger("New", "N", -12);
  ini.WriteString("P", "Txt", QString::fromUtf8("żółw"));
  ini.WriteString("P", "Split", "a\nb=c");
  EXPECT_EQ(ini.Value("P", "k"), "x");
  EXPECT_EQ(ini.ReadInteger("New", "N", 0), -12);
  EXPECT_EQ(ini.Value("P", "Txt"), QString::fromUtf8("żółw"));
  EXPECT_EQ(ini.Value("P", "b"), std::nullopt);
  TIniFile again(QString{});
  again.FromBytes(ini.ToBytes());
  EXPECT_EQ(again.ToBytes(), ini.ToBytes());
  EXPECT_EQ(again.Value("P", "Txt"), QString::fromUtf8("żółw"));
}

// The lines written refer to bytes the document keeps: a copy keeps them too,
// after the document it was copied from has gone.
TEST(IniWriting, ACopyOutlivesTheDocumentItWasCopiedFrom) {
  std::optional<TIniFile> copy;
  {
    TIniFile ini(QString{});
    ini.FromBytes(QByteArray("[P]\r\nk=1\r\n"));
    ini.WriteString("P", "k", "replaced");
    ini.WriteString("New", "n", "added");
    copy = ini;
    ini.WriteString("P", "k", "changed after the copy");
    ini.FromBytes(QByteArray("[Other]\r\n"));
  }
  EXPECT_EQ(Esc(copy->ToBytes()), Esc("[P]\r\nk=replaced\r\n[New]\r\nn=added\r\n"));
  EXPECT_EQ(copy->Value("New", "N"), "added");
}

// Writing several entries of a section at once gives exactly what writing
// them one by one gives, whatever the document holds.
TEST(IniWriting, SeveralEntriesAtOnceAreWrittenAsOneByOne) {
  const QByteArray documents[] = {
      "",
      "text",
      "; head\n[p]\n  A = 1 \nb=2\r\n; note\n\n[Q]\nc=3\n",
      "[P]\r\na=1\r\n[Q]\r\n[P]\r\nb=2\r\nNew=old",
      "\xEF\xBB\xBF a=7\r\n[P]\r\n",
      "\xEF\xBB\xBF[P]\rA=1\rA=2\rZ=0\r",
      "[Q]\nx=1\n[P]\n\n",
      "\xEF\xBB\xBF[p]\r\nA\r\nb=\"2\"\r\n[P]\r\nc=3\r\n",
  };
  using TWpisy = std::vector<std::pair<QString, QString>>;
  const TWpisy batches[] = {
      {{"a", "5"}, {"B", " 6 "}, {"New", "x\ny"}, {"c", ""}},
      {{"a", "1"}, {"b", "2"}},                // the values some documents already hold
      {{"Z", "9"}, {" A ", "3"}, {"a", "4"}},  // one key twice, in another case
      {},
  };
  for (const QByteArray& doc : documents) {
    for (const TWpisy& batch : batches) {
      for (const char* section : {"P", "p", "Nowa", ""}) {
        SCOPED_TRACE(Esc(doc) + " / " + section + " / " + std::to_string(batch.size()));
        TIniFile oneByOne(QString{});
        oneByOne.FromBytes(doc);
        for (const auto& [k, v] : batch) oneByOne.WriteString(section, k, v);
        TIniFile atOnce(QString{});
        atOnce.FromBytes(doc);
        atOnce.WriteStrings(section, batch);
        EXPECT_EQ(Esc(atOnce.ToBytes()), Esc(oneByOne.ToBytes()));
        for (const auto& [k, v] : batch) EXPECT_EQ(atOnce.Value(section, k), oneByOne.Value(section, k));
      }
    }
  }
}

// The settings file is written as 49 single entries into a new document; the
// result must be exactly the five sections in order, CR LF throughout.
TEST(IniWriting, SettingsFileWrittenAnewHasTheExpectedLines) {
  TIniFile ini(QString{});
  ini.WriteInteger("Param", "Typ", 0);
  ini.WriteInteger("Param", "Sterowanie", 1);
  ini.WriteInteger("Param", "Otwieranie", 4);
  ini.WriteInteger("Param", "Input", 0);
  ini.WriteString("Param", "Blokada", "0");
  const char* sections[] = {"Lokal1", "Lokal2", "Lokal3", "Admin"};
  for (const char* s : sections) ini.WriteString(s, "Kod", "1111");
  for (const char* s : sections)
    for (int d = 0; d < 10; ++d)
      ini.WriteString(s, QStringLiteral("Karta%1").arg(d), d == 3 ? "123456789" : "");

  QByteArray expected = "[Param]\r\nTyp=0\r\nSterowanie=1\r\nOtwieranie=4\r\nInput=0\r\nBlokada=0\r\n";
  for (const char* s : sections) {
    expected += QByteArray("[") + s + "]\r\nKod=1111\r\n";
    for (int d = 0; d < 10; ++d)
      expected += "Karta" + QByteArray::number(d) + "=" + (d == 3 ? "123456789" : "") + "\r\n";
  }
  EXPECT_EQ(Esc(ini.ToBytes()), Esc(expected));
  EXPECT_EQ(ini.ToBytes().count("\r\n"), 54);
  EXPECT_EQ(ini.ToBytes().count('\n'), 54);
}

// ---- saving --------------------------------------------------------------------

class IniSave : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path(const char* name) const { return dir_.filePath(name); }
  QStringList Entries() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }
  QTemporaryDir dir_;
};

TEST_F(IniSave, CreatesAndReplacesTheFile) {
  const QString path = Path("settings.txt");
  TIniFile ini(path);
  EXPECT_FALSE(ini.Load());
  ini.WriteString("Param", "Typ", "0");
  QString error;
  ASSERT_TRUE(ini.Save(&error)) << error.toStdString();
  EXPECT_EQ(Esc(testy::CzytajPlik(path)), Esc("[Param]\r\nTyp=0\r\n"));

  testy::PiszPlik(path, "notes line\n[Param]\nTyp=0\n");
  TIniFile again(path);
  ASSERT_TRUE(again.Load());
  again.WriteString("Param", "Typ", "1");
  again.WriteString("Lokal1", "Kod", "1234");
  ASSERT_TRUE(again.Save(&error)) << error.toStdString();
  EXPECT_EQ(Esc(testy::CzytajPlik(path)), Esc("notes line\n[Param]\nTyp=1\n[Lokal1]\r\nKod=1234\r\n"));
  EXPECT_EQ(Entries(), QStringList{"settings.txt"});  // no temporary file left behind
}

TEST_F(IniSave, FailureLeavesEverythingAsItWas) {
  const QByteArray old = "[Param]\r\nTyp=0\r\n";
  struct Case {
    const char* name;
    QString target;
    const char* reason;  // part of the error text
    std::function<void()> prepare;
  };
  const QString readonly = Path("readonly.txt");
  const QString in_missing = Path("missing/settings.txt");
  const QString folder = Path("folder.txt");
  const Case cases[] = {
      {"read-only file", readonly, "read-only",
       [&] {
         testy::PiszPlik(readonly, old);
         ASSERT_TRUE(QFile::setPermissions(readonly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
       }},
      {"missing folder", in_missing, "does not exist", [] {}},
      {"folder in the way", folder, "folder of that name",
       [&] {
         ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.txt"));
         testy::PiszPlik(folder + "/inside", old);
       }},
  };
  for (const Case& c : cases) {
    c.prepare();
    const QStringList before = Entries();
    TIniFile ini(c.target);
    ini.Load();
    ini.WriteString("Param", "Typ", "1");
    QString error;
    EXPECT_FALSE(ini.Save(&error)) << c.name;
    EXPECT_TRUE(error.contains(c.reason)) << c.name << ": " << error.toStdString();
    EXPECT_EQ(Entries(), before) << c.name;
    EXPECT_FALSE(ini.Save()) << c.name << " (without an error text)";
  }
  EXPECT_EQ(testy::CzytajPlik(readonly), old);
  EXPECT_EQ(QFileInfo(readonly).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
            0);
  EXPECT_FALSE(QFileInfo::exists(Path("missing")));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(testy::CzytajPlik(folder + "/inside"), old);
}

TEST_F(IniSave, DocumentFromAFailedLoadNeverReplacesAFile) {
  // The load fails (a folder stands at the path); by the time of saving a
  // file is there. A document that never saw that file must not replace it.
  const QString path = Path("settings.txt");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("settings.txt"));
  TIniFile ini(path);
  EXPECT_FALSE(ini.Load());
  ASSERT_TRUE(QDir(dir_.path()).rmdir("settings.txt"));
  const QByteArray old = "[Param]\r\nTyp=0\r\nnotes\r\n";
  testy::PiszPlik(path, old);

  ini.WriteString("Param", "Typ", "1");
  QString error;
  EXPECT_FALSE(ini.Save(&error));
  EXPECT_TRUE(error.contains("could not be read")) << error.toStdString();
  EXPECT_EQ(testy::CzytajPlik(path), old);

  ASSERT_TRUE(ini.Load());  // a good load clears the refusal
  ini.WriteString("Param", "Typ", "1");
  ASSERT_TRUE(ini.Save(&error)) << error.toStdString();
  EXPECT_EQ(Esc(testy::CzytajPlik(path)), Esc("[Param]\r\nTyp=1\r\nnotes\r\n"));
}

TEST_F(IniSave, KeepsPermissionsAndWritesThroughLinks) {
  const QString path = Path("kept.txt");
  testy::PiszPlik(path, "[P]\r\nK=1\r\n");
  const QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(path, perms));
  const QString link = Path("link.txt");
  ASSERT_TRUE(QFile::link(path, link));

  TIniFile ini(link);
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(ini.Value("P", "K"), "1");
  ini.WriteString("P", "K", "2");
  QString error;
  ASSERT_TRUE(ini.Save(&error)) << error.toStdString();

  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(path).absoluteFilePath());
  EXPECT_EQ(Esc(testy::CzytajPlik(path)), Esc("[P]\r\nK=2\r\n"));
  EXPECT_EQ(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), perms);
  EXPECT_EQ(Entries(), (QStringList{"kept.txt", "link.txt"}));
}

}  // namespace

// The guides (README.md, CONTRIBUTING.md) name only what the sources hold:
// every file or folder of the project they name between backticks exists, and
// every code name they give (TMain::PokazStan, pliki::CzytajZwykly(),
// kom::OdczytPoprawny, VESTINO_TSAN) appears in a source file. A name left
// behind by a change fails here, with the guide's line.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

#include "tests/common/source_tree.h"

namespace {

QString Zrodla() { return testy::FolderZrodel(__FILE__, QStringLiteral("tests/lang/guides_test.cpp")); }

// The words of every source file of the project: its folders but the build
// folders and the version control's, the guides themselves, the manual pages
// (which are guides too) and this file left out.
QSet<QString> SlowaZrodel(const QString& zrodla) {
  static const QRegularExpression slowo(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
  QSet<QString> slowa;
  QDirIterator it(zrodla, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString sciezka = it.next();
    const QString wzgledna = QDir(zrodla).relativeFilePath(sciezka);
    if (wzgledna.startsWith(QLatin1String("build")) || wzgledna.startsWith(QLatin1String(".git")) ||
        wzgledna.endsWith(QLatin1String(".md")) || wzgledna.startsWith(QLatin1String("install/man/")) ||
        wzgledna == QLatin1String("tests/lang/guides_test.cpp"))  // this file names what is not there
      continue;
    if (QFileInfo(sciezka).size() > 4 * 1024 * 1024) continue;
    QFile f(sciezka);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QByteArray bajty = f.readAll();
    if (bajty.contains('\0')) continue;  // not text
    // The file's name counts too: bench/bench_link.cpp is the program bench_link.
    for (const QRegularExpressionMatch& m : slowo.globalMatch(QString::fromUtf8(bajty) + u'\n' + wzgledna))
      slowa.insert(m.captured());
  }
  // Each folder of tests/ is built into test_<folder>.
  const QDir testy(QDir(zrodla).filePath(QStringLiteral("tests")));
  for (const QString& folder : testy.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    slowa.insert(QStringLiteral("test_") + folder);
  // The parts of a name joined by underscores: the letters of
  // RadioGroup_Wyjscie_EZ_TR are explained one by one.
  for (const QString& s : QStringList(slowa.begin(), slowa.end()))
    for (const QString& czesc : s.split(QLatin1Char('_'), Qt::SkipEmptyParts)) slowa.insert(czesc);
  return slowa;
}

struct TNazwa {
  QString tekst;  // between the backticks
  int wiersz;
};

// The spans between single backticks, outside fenced code blocks.
std::vector<TNazwa> NazwyWPrzewodniku(const QString& sciezka) {
  QFile f(sciezka);
  if (!f.open(QIODevice::ReadOnly)) return {};
  static const QRegularExpression kod(QStringLiteral("`([^`]+)`"));
  std::vector<TNazwa> nazwy;
  bool blok = false;
  int nr = 0;
  for (const QString& wiersz : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
    ++nr;
    if (wiersz.trimmed().startsWith(QLatin1String("```"))) {
      blok = !blok;
      continue;
    }
    if (blok) continue;
    for (const QRegularExpressionMatch& m : kod.globalMatch(wiersz)) nazwy.push_back({m.captured(1), nr});
  }
  return nazwy;
}

// A path of the project: relative, no placeholder, starting with one of the
// project's own folders (`Lokal2/Karta5` is a key of a settings file, and
// `station-backups/` a folder the program makes).
bool SciezkaProjektu(const QString& zrodla, QString t) {
  static const QRegularExpression sciezka(QStringLiteral("^[A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]+)*/?$"));
  if (t.startsWith(QLatin1String("./"))) t = t.mid(2);
  if (!t.contains(QLatin1Char('/')) || !sciezka.match(t).hasMatch() || t.startsWith(QLatin1String("build")))
    return false;
  return QFileInfo(QDir(zrodla).filePath(t.section(QLatin1Char('/'), 0, 0))).isDir();
}

// Names of others' that the guides mention: Qt Test's checks, which the
// project does not use on purpose.
const QSet<QString> kObce = {QStringLiteral("QVERIFY"), QStringLiteral("QCOMPARE"),
                             QStringLiteral("QTRY_VERIFY_WITH_TIMEOUT")};

// Whether `s` is in the sources; a name ending in "_" (the driver's `FT_`)
// is a prefix of names.
bool WZrodlach(const QSet<QString>& slowa, const QString& s) {
  if (slowa.contains(s) || kObce.contains(s)) return true;
  if (!s.endsWith(QLatin1Char('_'))) return false;
  for (const QString& w : slowa)
    if (w.startsWith(s) && w.size() > s.size()) return true;
  return false;
}

// The code names of a span: `TMain::PokazStan`, `Nazwany(...)`,
// `Komunikat(kom::OdczytPoprawny)`, `$XDG_DATA_HOME`. Words all in lower case
// are left out: they are the glossary's stems, keys and commands, not names.
QStringList NazwyKodu(const QString& t) {
  static const QRegularExpression calosc(
      QStringLiteral("^\\$?[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*(\\(([A-Za-z0-9_:.]*)\\))?$"));
  static const QRegularExpression slowo(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
  QStringList nazwy;
  if (!calosc.match(t).hasMatch()) return nazwy;
  for (const QRegularExpressionMatch& m : slowo.globalMatch(t)) {
    const QString s = m.captured();
    if (s != s.toLower() || s.contains(QLatin1Char('_'))) nazwy << s;
  }
  return nazwy;
}

// What the check finds missing in the guide at `sciezka` (called `przewodnik`)
// against the sources in `zrodla`: "guide:line: `span` (what)".
QStringList Brakujace(const QString& zrodla, const QSet<QString>& slowa, const QString& sciezka,
                      const QString& przewodnik) {
  QStringList braki;
  for (const TNazwa& n : NazwyWPrzewodniku(sciezka)) {
    if (SciezkaProjektu(zrodla, n.tekst)) {
      QString p = n.tekst;
      if (p.startsWith(QLatin1String("./"))) p = p.mid(2);
      if (!QFileInfo::exists(QDir(zrodla).filePath(p)))
        braki << QStringLiteral("%1:%2: `%3` (no such file or folder)")
                     .arg(przewodnik)
                     .arg(n.wiersz)
                     .arg(n.tekst);
      continue;
    }
    for (const QString& s : NazwyKodu(n.tekst))
      if (!WZrodlach(slowa, s))
        braki << QStringLiteral("%1:%2: `%3` (%4 is in no source file)")
                     .arg(przewodnik)
                     .arg(n.wiersz)
                     .arg(n.tekst, s);
  }
  return braki;
}

TEST(Przewodniki, EveryNameTheGuidesGiveIsInTheSources) {
  const QString zrodla = Zrodla();
  ASSERT_FALSE(zrodla.isEmpty()) << "the source folder was not found from " << __FILE__;
  const QSet<QString> slowa = SlowaZrodel(zrodla);
  for (const QString& przewodnik : {QStringLiteral("README.md"), QStringLiteral("CONTRIBUTING.md")}) {
    SCOPED_TRACE(przewodnik.toStdString());
    ASSERT_FALSE(NazwyWPrzewodniku(QDir(zrodla).filePath(przewodnik)).empty());
    const QStringList braki = Brakujace(zrodla, slowa, QDir(zrodla).filePath(przewodnik), przewodnik);
    EXPECT_TRUE(braki.isEmpty()) << braki.join(QLatin1Char('\n')).toStdString();
  }
}

// The check itself: a guide that names what is not there fails it, one that
// names what is there passes, and spans that are no names are not judged.
TEST(Przewodniki, TheCheckFindsANameOrAPathThatIsNotThere) {
  const QString zrodla = Zrodla();
  ASSERT_FALSE(zrodla.isEmpty());
  const QSet<QString> slowa = {QStringLiteral("TMain"),     QStringLiteral("PokazStan"),
                               QStringLiteral("kom"),       QStringLiteral("OdczytPoprawny"),
                               QStringLiteral("Komunikat"), QStringLiteral("VESTINO_TSAN"),
                               QStringLiteral("FT_OpenEx")};
  struct Przypadek {
    const char* wiersz;
    bool brak;
  };
  const Przypadek przypadki[] = {
      {"`TMain::PokazStan`", false},
      {"`TMain::ZajmijLacze()`", true},
      {"`Komunikat(kom::OdczytPoprawny)`", false},
      {"`Komunikat(kom::OdczytNiepoprawny)`", true},
      {"`$VESTINO_TSAN`", false},
      {"`VESTINO_THREADS`", true},
      {"`lang/catalogue.h`", false},
      {"`lang/no_such_file.h`", true},
      {"`./scripts/test`", false},
      {"`FT_`, `Lokal2/Karta5`, `station-backups/`", false},
      {"`QVERIFY`", false},
      {"`build/bin/vestino-pro.ini`", false},  // made by the build, not a source
      {"`haslo`, `demo=1`, `vestino-cli read FILE`, `--demo`, `[Ves-Pro]`", false},
      {"```\n`ZajmijLacze`\n```", false},  // inside a fenced block
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.wiersz);
    const QString sciezka = dir.filePath(QStringLiteral("GUIDE.md"));
    QFile f(sciezka);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray("Text\n") + p.wiersz + "\n");
    f.close();
    const QStringList braki = Brakujace(zrodla, slowa, sciezka, QStringLiteral("GUIDE.md"));
    EXPECT_EQ(!braki.isEmpty(), p.brak) << braki.join(QLatin1Char('\n')).toStdString();
  }
}

}  // namespace

// Settings files: the configuration as an INI-form text file of five sections
// and 49 entries, shared by the window and the command-line tool.
#include "config/settings_file.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "config/configuration.h"
#include "ini/ini_file.h"
#include "link/file_guard.h"
#include "link/station_formats.h"

using namespace zasady;

namespace zasady {

namespace {

bool WielkaSzesnastkowa(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

}  // namespace

bool KodWPliku(QStringView t) {
  if (t.size() != 4) return false;
  for (QChar c : t)
    if (!WielkaSzesnastkowa(c)) return false;
  return true;
}

bool KartaWPliku(QStringView t) { return KartaStacji(t); }

// The names are made once: loading and saving a file ask for them for every
// entry, and a copy of a made string costs no allocation.
QString SekcjaWlasciciela(int o) {
  static const std::array<QString, 4> kSekcje = {
      kPrzedrostekLokalu + QLatin1Char('1'), kPrzedrostekLokalu + QLatin1Char('2'),
      kPrzedrostekLokalu + QLatin1Char('3'), QString(kSekcjaAdmina)};
  if (o >= 0 && o < 4) return kSekcje[static_cast<size_t>(o)];
  return o < 3 ? kPrzedrostekLokalu + QString::number(o + 1) : kSekcje[3];
}

QString KluczKarty(int slot) {
  static const std::array<QString, 10> kKlucze = [] {
    std::array<QString, 10> k;
    for (int s = 0; s < 10; ++s) k[static_cast<size_t>(s)] = kPrzedrostekKarty + QString::number(s);
    return k;
  }();
  if (slot >= 0 && slot < 10) return kKlucze[static_cast<size_t>(slot)];
  return kPrzedrostekKarty + QString::number(slot);
}

bool KluczTajny(QStringView klucz) {
  const QStringView k = klucz.trimmed();
  return k.startsWith(kKluczKod, Qt::CaseInsensitive) || k.startsWith(kPrzedrostekKarty, Qt::CaseInsensitive);
}

}  // namespace zasady

namespace {

const QByteArray kZnacznikUtf8 = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray kZnacznikUtf16LE = QByteArrayLiteral("\xFF\xFE");
const QByteArray kZnacznikUtf16BE = QByteArrayLiteral("\xFE\xFF");

// The five settings: key, largest value, and the field each one sets.
struct TUstawienie {
  QLatin1String klucz;
  int maks;
  int TKonfiguracja::*pole;  // nullptr: the factory-reset block (a boolean)
};
const TUstawienie kUstawienia[] = {
    {kKluczTyp, kMaksWyjscie, &TKonfiguracja::Wyjscie},
    {kKluczSterowanie, kMaksSterowanie, &TKonfiguracja::Sterowanie},
    {kKluczOtwieranie, kMaksOtwieranie, &TKonfiguracja::Otwieranie},
    {kKluczInput, kMaksOpoznienie, &TKonfiguracja::Opoznienie},
    {kKluczBlokada, 1, nullptr},
};

// The entries of the format, numbered in the order loading takes them: the
// five settings, the four codes, then the cards owner by owner.
constexpr int kPierwszyKod = 5;
constexpr int kPierwszaKarta = kPierwszyKod + LiczbaWlascicieli;
constexpr int kLiczbaWpisow = kPierwszaKarta + LiczbaKart;  // 49
static_assert(std::size(kUstawienia) == kPierwszyKod);

// The digit at the end of `nazwa` (as it stands in the file) when the name is
// `przedrostek` followed by one digit from `od` to `doo` ("Karta3": 3), or -1.
// The digit only ever stands for itself, whatever the case, so the rest of
// the name is what is compared.
int CyfraNazwy(QByteArrayView nazwa, QLatin1StringView przedrostek, char od, char doo) {
  if (nazwa.isEmpty()) return -1;
  const char cyfra = nazwa.back();
  if (cyfra < od || cyfra > doo) return -1;
  return SameIniName(nazwa.chopped(1), przedrostek) ? cyfra - '0' : -1;
}

// Which section of the format `section` (as it stands in the file) is: 0..3
// an owner's, kParam the settings', -1 none.
constexpr int kParam = LiczbaWlascicieli;
int NumerSekcji(QByteArrayView section) {
  if (SameIniName(section, kSekcjaParam)) return kParam;
  const int o = CyfraNazwy(section, kPrzedrostekLokalu, '1', '3') - 1;
  if (o >= 0) return o;
  return SameIniName(section, kSekcjaAdmina) ? 3 : -1;
}

// The number of the entry `key` in the section numbered `sekcja`, or -1 when
// the format does not name it.
int NumerWpisu(int sekcja, QByteArrayView key) {
  if (sekcja == kParam) {
    for (int i = 0; i < kPierwszyKod; ++i)
      if (SameIniName(key, kUstawienia[i].klucz)) return i;
    return -1;
  }
  if (sekcja < 0) return -1;
  if (SameIniName(key, kKluczKod)) return kPierwszyKod + sekcja;
  const int s = CyfraNazwy(key, kPrzedrostekKarty, '0', '9');
  return s < 0 ? -1 : kPierwszaKarta + LiczbaSlotow * sekcja + s;
}

// Bytes a text file does not hold: NUL and the control characters other than
// tab, line feed, vertical tab, form feed, carriage return and Ctrl-Z (which
// old DOS editors end a file with; readers take it for a blank). A file read
// from UTF-16 is judged by its decoded text (these characters are the same
// bytes in UTF-8, and no other character's UTF-8 holds such a byte).
constexpr std::array<bool, 256> kNieTekst = [] {
  std::array<bool, 256> t{};
  for (int u = 0; u < 0x20; ++u)
    t[static_cast<size_t>(u)] = u != '\t' && u != '\n' && u != '\v' && u != '\f' && u != '\r' && u != 0x1A;
  t[0x7F] = true;
  return t;
}();

bool Tekstowe(const QByteArray& bytes) {
  bool nie = false;
  for (char c : bytes) nie |= kNieTekst[static_cast<unsigned char>(c)];
  return !nie;
}

// A settings file's text as the INI rules read it: UTF-8 (or ASCII).
struct TTekstPliku {
  QByteArray Utf8;
  // false: a UTF-16 file with an odd number of bytes after its byte-order
  // mark; `Utf8` then holds its whole code units, the lone last byte dropped.
  bool Caly = true;
};

bool ZnacznikUtf16(const QByteArray& bytes) {
  return bytes.startsWith(kZnacznikUtf16LE) || bytes.startsWith(kZnacznikUtf16BE);
}

// A file that starts with a UTF-16 byte-order mark (Windows Notepad's
// "Unicode", little-endian, and "Unicode big endian") is decoded from UTF-16
// into UTF-8, with UTF-8's byte-order mark in place of UTF-16's. Any other
// file is taken as its bytes stand: UTF-8 with or without its byte-order
// mark, ASCII, or whatever else it holds (the text test judges it).
TTekstPliku TekstPliku(const QByteArray& bytes) {
  if (!ZnacznikUtf16(bytes)) return {bytes, true};
  const bool malejacy = bytes.startsWith(kZnacznikUtf16LE);  // little-endian
  const qsizetype dlugosc = bytes.size() - kZnacznikUtf16LE.size();
  const qsizetype jednostki = dlugosc / 2;
  const auto* b = reinterpret_cast<const uchar*>(bytes.constData()) + kZnacznikUtf16LE.size();
  QString tekst(jednostki, Qt::Uninitialized);
  QChar* z = tekst.data();
  for (qsizetype i = 0; i < jednostki; ++i) {
    const uchar p = b[2 * i], d = b[2 * i + 1];
    z[i] = QChar(static_cast<char16_t>(malejacy ? (d << 8 | p) : (p << 8 | d)));
  }
  // An unpaired surrogate becomes "?" in UTF-8; like bytes that are not
  // UTF-8 in a UTF-8 file, it does not make the file binary.
  return {kZnacznikUtf8 + tekst.toUtf8(), dlugosc % 2 == 0};
}

// Puts the 49 entries of `k` into the document of a settings file. A document
// read from UTF-16 is first made UTF-8 as a whole, so that the lines the
// entries replace or add never stand in another encoding than the rest.
void UzupelnijDokument(TIniFile& ini, const TKonfiguracja& k) {
  if (ini.StartsWith(kZnacznikUtf16LE) || ini.StartsWith(kZnacznikUtf16BE))
    ini.FromBytes(TekstPliku(ini.ToBytes()).Utf8);

  // One section at a time, each in one pass over the document; room for all
  // of them, with their headers, at once. An owner's code goes first, then
  // the cards, so that a section the file lacks is added with the entries in
  // the order of the file the program writes.
  ini.Reserve(kLiczbaWpisow + 1 + LiczbaWlascicieli);
  const std::vector<TWpisPliku> wszystkie = WpisyKonfiguracji(k);
  std::vector<std::pair<QString, QString>> wpisy;
  wpisy.reserve(1 + LiczbaSlotow);
  for (size_t i = 0; i < wszystkie.size(); ++i) {
    wpisy.emplace_back(wszystkie[i].Klucz, wszystkie[i].Tekst);
    if (i + 1 < wszystkie.size() && wszystkie[i + 1].Sekcja == wszystkie[i].Sekcja) continue;
    ini.WriteStrings(wszystkie[i].Sekcja, wpisy);
    wpisy.clear();
  }
}

}  // namespace

std::vector<TWpisPliku> WpisyKonfiguracji(const TKonfiguracja& k) {
  static const QString kParam(kSekcjaParam), kKod(kKluczKod);
  static const std::array<QString, kPierwszyKod> kKlucze = [] {
    std::array<QString, kPierwszyKod> klucze;
    for (int i = 0; i < kPierwszyKod; ++i) klucze[static_cast<size_t>(i)] = kUstawienia[i].klucz;
    return klucze;
  }();
  std::vector<TWpisPliku> wpisy;
  wpisy.reserve(kLiczbaWpisow);
  for (int i = 0; i < kPierwszyKod; ++i) {
    const TUstawienie& u = kUstawienia[i];
    const int v = u.pole ? k.*u.pole : (k.Blokada ? 1 : 0);
    wpisy.push_back({kParam, kKlucze[static_cast<size_t>(i)], QString::number(v)});
  }
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    const QString sekcja = SekcjaWlasciciela(o);
    wpisy.push_back({sekcja, kKod, k.Kody[static_cast<size_t>(o)]});
    for (int s = 0; s < LiczbaSlotow; ++s)
      wpisy.push_back({sekcja, KluczKarty(s), k.Karty[static_cast<size_t>(LiczbaSlotow * o + s)]});
  }
  return wpisy;
}

bool ZapiszPlikUstawien(const QString& path, const TKonfiguracja& k, QString* blad, bool* zawezony) {
  TIniFile ini(path);
  ini.Load();  // a missing file starts empty; an unreadable one is refused by Save()
  UzupelnijDokument(ini, k);
  return ini.SavePrivate(blad, zawezony);
}

QByteArray BajtyPlikuUstawien(const QByteArray& dotychczasowe, const TKonfiguracja& k) {
  TIniFile ini{QString()};
  ini.FromBytes(dotychczasowe);
  UzupelnijDokument(ini, k);
  return ini.ToBytes();
}

TWynikWczytania WczytajPlikUstawien(const QString& path, TKonfiguracja& k) {
  // Judged before a byte is read: only a regular file of at most 1 MiB is a
  // settings file (a folder, a device that never ends, a pipe that would
  // keep the program waiting, a file of gigabytes are not).
  pliki::TOdczyt odczyt = pliki::CzytajZwykly(path, kNajwiekszyPlikIni);
  if (odczyt.Stan != pliki::TOdczyt::Przeczytany) {  // nothing changes
    TWynikWczytania w;
    w.Powod = odczyt.Powod;
    w.NiePlikUstawien = odczyt.Stan == pliki::TOdczyt::NieZwykly || odczyt.Stan == pliki::TOdczyt::ZaDuzy;
    return w;
  }
  return WczytajUstawieniaZBajtow(odczyt.Bajty, k);
}

TWynikWczytania WczytajUstawieniaZBajtow(const QByteArray& bytes, TKonfiguracja& k) {
  TWynikWczytania w;
  w.Otwarty = true;
  const TTekstPliku tekst = TekstPliku(bytes);
  // A UTF-16 file cut in the middle of a character is not text, and nothing
  // of it is taken: the value it ends in may be cut short as well.
  if (!tekst.Caly) {
    w.Tekstowy = false;
    return w;
  }
  w.Tekstowy = Tekstowe(tekst.Utf8);
  // The document shares these bytes (FromBytes shares bytes of a string of
  // their own; bytes only lent are copied here first), so that the views it
  // gives point into them.
  QByteArray dokument = tekst.Utf8;
  if (dokument.capacity() == 0) dokument.detach();
  TIniFile ini{QString()};
  ini.FromBytes(dokument);

  // One pass over the entries a reader can find: the first line of each
  // entry is the one a reader takes (as TIniFile::Value finds it). A line of
  // the key alone gives no value, and hides a later line of the key, as it
  // does to every reader of such files. Only the values taken and the
  // entries not named become strings; lines without "=" the format does not
  // name are text of the user's, not entries.
  std::array<std::optional<QString>, kLiczbaWpisow> wartosci;
  std::array<bool, kLiczbaWpisow> znalezione{};
  // A reader ends a value at a NUL byte. Such a file is not text, and a
  // value a NUL byte cut short is refused rather than taken short: the byte
  // after its view in the document tells.
  std::array<bool, kLiczbaWpisow> uciete{};
  const auto poczatek = reinterpret_cast<std::uintptr_t>(dokument.constData());
  const auto koniec = poczatek + static_cast<std::uintptr_t>(dokument.size());
  const auto ucietaNaNul = [poczatek, koniec](QByteArrayView v) {
    const auto za = reinterpret_cast<std::uintptr_t>(v.data() + v.size());
    return za >= poczatek && za < koniec && v.data()[v.size()] == '\0';
  };
  QByteArrayView ostatnia;  // the section the last entry stood in, and its number
  int numer = -1;
  ini.ForEachEntry([&](QByteArrayView sekcja, QByteArrayView klucz, std::optional<QByteArrayView> tekst) {
    if (sekcja.data() != ostatnia.data() || sekcja.size() != ostatnia.size()) {
      ostatnia = sekcja;
      numer = NumerSekcji(sekcja);
    }
    const int n = NumerWpisu(numer, klucz);
    if (n < 0) {
      if (tekst)
        w.Nieznane.push_back(
            {QString::fromUtf8(sekcja), QString::fromUtf8(klucz), QString::fromUtf8(*tekst)});
    } else if (!znalezione[static_cast<size_t>(n)]) {
      znalezione[static_cast<size_t>(n)] = true;
      if (tekst) {
        wartosci[static_cast<size_t>(n)] = QString::fromUtf8(*tekst);
        uciete[static_cast<size_t>(n)] = ucietaNaNul(*tekst);
      }
    }
  });

  // Each value on its own: taken when it passes its test, else the field stays.
  auto wpis = [&](int n, const auto& sekcja, const auto& klucz, auto&& przyjmij) {
    const std::optional<QString>& v = wartosci[static_cast<size_t>(n)];
    if (!v) return;
    if (!uciete[static_cast<size_t>(n)] && przyjmij(*v))
      ++w.Przyjete;
    else
      w.Odrzucone.push_back({QString(sekcja), QString(klucz), *v});
  };

  for (int i = 0; i < kPierwszyKod; ++i) {
    const TUstawienie& u = kUstawienia[i];
    wpis(i, kSekcjaParam, u.klucz, [&](const QString& t) {
      const std::optional<int> v = ParseIniInteger(t);
      if (!v || !WZakresie(*v, u.maks)) return false;
      if (u.pole)
        k.*u.pole = *v;
      else
        k.Blokada = *v == 1;
      return true;
    });
  }
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    wpis(kPierwszyKod + o, SekcjaWlasciciela(o), kKluczKod, [&](const QString& t) {
      if (!KodWPliku(t)) return false;
      k.Kody[static_cast<size_t>(o)] = t;
      return true;
    });
  }
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    for (int s = 0; s < LiczbaSlotow; ++s) {
      // An empty value is a free slot; a missing key leaves the box as it was.
      const int c = LiczbaSlotow * o + s;
      wpis(kPierwszaKarta + c, SekcjaWlasciciela(o), KluczKarty(s), [&](const QString& t) {
        if (!KartaWPliku(t)) return false;
        k.Karty[static_cast<size_t>(c)] = t;
        return true;
      });
    }
  }
  return w;
}

QString TekstDoPokazania(QStringView tekst, int maks) {
  QString wynik;
  qsizetype pokazane = 0;  // characters shown so far, an escape counted as written
  for (qsizetype i = 0; i < tekst.size();) {
    // One character: a surrogate pair is one, and so is a lone surrogate.
    char32_t c = tekst[i].unicode();
    qsizetype jednostki = 1;
    if (tekst[i].isHighSurrogate() && i + 1 < tekst.size() && tekst[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(tekst[i], tekst[i + 1]);
      jednostki = 2;
    }
    bool niewidoczny = false;
    switch (QChar::category(c)) {
      case QChar::Other_Control:
      case QChar::Other_Format:
      case QChar::Other_Surrogate:
      case QChar::Separator_Line:
      case QChar::Separator_Paragraph: niewidoczny = true; break;
      default: break;
    }
    const QString kawalek = niewidoczny ? (c <= 0xFF ? QStringLiteral("\\x") : QStringLiteral("\\u")) +
                                              QString::number(static_cast<uint>(c), 16)
                                                  .toUpper()
                                                  .rightJustified(c <= 0xFF ? 2 : 4, QLatin1Char('0'))
                                        : tekst.mid(i, jednostki).toString();
    const qsizetype szerokosc = niewidoczny ? kawalek.size() : 1;
    if (pokazane + szerokosc > maks) return wynik + QChar(0x2026);  // "…"
    wynik += kawalek;
    pokazane += szerokosc;
    i += jednostki;
  }
  return wynik;
}

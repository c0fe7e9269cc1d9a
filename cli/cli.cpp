#include "cli/cli.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "cli/logging_driver.h"
#include "config/card_duplicates.h"
#include "ini/ini_file.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "link/clock.h"
#include "link/demo_station.h"
#include "link/ftdi.h"
#include "link/serial_driver.h"

namespace cli {

namespace {

constexpr int kAngielski = 1;

// Message n of the English catalogue, without the padding some texts carry.
QString T(int n) { return Komunikat(n, kAngielski).trimmed(); }

bool CzteryCyfry(const QString& s) {
  if (s.size() != 4) return false;
  for (QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

const QStringList& Polecenia() {
  static const QStringList p{QStringLiteral("status"),  QStringLiteral("read"), QStringLiteral("write"),
                             QStringLiteral("compare"), QStringLiteral("dump"), QStringLiteral("password"),
                             QStringLiteral("cards")};
  return p;
}

bool PotrzebujeArgumentu(const QString& polecenie) {
  return polecenie != QLatin1String("status") && polecenie != QLatin1String("dump") &&
         polecenie != QLatin1String("cards");
}

// cards lists the station's cards, or with a FILE the file's.
bool MozeMiecArgument(const QString& polecenie) { return polecenie == QLatin1String("cards"); }

// One warning per card that sits in more than one slot, each on a line of its own.
void OstrzezODuplikatach(QTextStream& err, const TKonfiguracja& k, const QString& przedrostek = QString()) {
  for (const TDuplikatKarty& d : DuplikatyKart(k.Karty)) err << przedrostek << OpisDuplikatu(d) << '\n';
}

// Every card with its slot, tab-separated under a header row; free slots are left out.
void WypiszKarty(QTextStream& out, const TKonfiguracja& k) {
  out << "slot\tcard\n";
  for (int i = 0; i < LiczbaKart; ++i) {
    const QString& karta = k.Karty[static_cast<size_t>(i)];
    if (!karta.isEmpty()) out << NazwaMiejscaKarty(i) << '\t' << karta << '\n';
  }
}

QString NazwaSekcji(int owner) {
  return owner < 3 ? QStringLiteral("Lokal%1").arg(owner + 1) : QStringLiteral("Admin");
}

// What the identify exchange and the password test found.
struct TPolaczenie {
  bool Kabel = false;
  enum { Brak, Obce, NieobslugiwanaWersja, Stacja } Urzadzenie = Brak;
  QString Wersja;  // "(Version 1.1.1, rev.6)"
  quint8 B3 = 0;
  bool HasloPrzyjete = false;
  QString Haslo;
};

// "(Version A.B.C, rev.D)" from the identify reply's bytes 3 and 4.
QString TekstWersji(quint8 b3, quint8 b4) {
  return QStringLiteral("(%1 %2.%3.%4, rev.%5)")
      .arg(T(19))
      .arg((b4 & 0x0F) + 1)
      .arg((b4 >> 4) + 1)
      .arg((b3 >> 4) + 1)
      .arg((b3 & 0x0F) + 1);
}

// Opens the link, identifies the station and tests the password. Returns the
// exit code the finding calls for (kSukces when the station answers and takes
// the password). The link stays open for the caller's exchanges.
int Polacz(TQAVFTDI& link, const TOpcje& o, TPolaczenie& p) {
  if (!link.DriverPresent() || !link.Open()) return kBrakStacji;
  p.Kabel = true;

  link.ClearBufIn();
  link.buf_in[0] = 0x55;
  link.buf_in[1] = 0x33;
  link.buf_in[17] = 0x33;  // the exclusive-or of bytes 1..16
  quint32 n = 0;
  link.Write(18, n);
  LinkClock().SleepMs(50);
  link.ClearBufOut();
  n = 0;
  link.Read(6, n);
  if (n != 6 || link.buf_out[0] != 0xAA) return kBrakStacji;
  if (link.buf_out[1] != 0 || link.buf_out[2] != 0) {
    p.Urzadzenie = TPolaczenie::Obce;
    return kBrakStacji;
  }
  p.B3 = link.buf_out[3];
  p.Wersja = TekstWersji(link.buf_out[3], link.buf_out[4]);
  if (link.buf_out[4] != 0) {
    p.Urzadzenie = TPolaczenie::NieobslugiwanaWersja;
    return kBrakStacji;
  }
  p.Urzadzenie = TPolaczenie::Stacja;

  // The default password of the station's generation, as the window puts it in.
  p.Haslo = o.Haslo
                ? *o.Haslo
                : ((p.B3 >> 4) != 0 ? preferences::DefaultPasswordNew() : preferences::DefaultPasswordOld());
  p.HasloPrzyjete = link.ReadRow(0, p.Haslo);
  return p.HasloPrzyjete ? kSukces : kZleHaslo;
}

// The reason for a failed connection, for the standard error.
QString PowodBledu(const TQAVFTDI& link, const TPolaczenie& p) {
  if (!link.DriverPresent()) return T(351);  // no usable driver
  if (!p.Kabel) return T(33);
  switch (p.Urzadzenie) {
    case TPolaczenie::Brak: return T(30);
    case TPolaczenie::Obce: return T(49);
    case TPolaczenie::NieobslugiwanaWersja: return p.Wersja + QLatin1Char(' ') + T(59);
    case TPolaczenie::Stacja: break;
  }
  return T(45);  // the password was refused
}

bool OdczytajWszystko(TQAVFTDI& link, const QString& pass, TKonfiguracja& k) {
  return OdczytajUstawienia(link, pass, k) && OdczytajKody(link, pass, k) && OdczytajKarty(link, pass, k);
}

// A settings file that write and compare take values from must be there and readable.
bool PlikDoOdczytu(const QString& path, QTextStream& err) {
  QFile f(path);
  if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
    err << T(176) << ": " << QDir::toNativeSeparators(path) << '\n';
    return false;
  }
  return true;
}

class TSesja {
 public:
  TSesja(const TOpcje& o, QTextStream& out, QTextStream& err, std::shared_ptr<TFtdiDriver> driver)
      : o_(o), out_(out), err_(err) {
    SetDriverSource([driver] { return driver; });
    link_ = std::make_unique<TQAVFTDI>();
    SetDriverSource({});
    demo_ = std::dynamic_pointer_cast<TDemoPanel>(driver);
    if (auto* log = dynamic_cast<TDriverZDziennikiem*>(driver.get()))
      demo_ = std::dynamic_pointer_cast<TDemoPanel>(log->Wewnetrzny());
    if (demo_ && !demo_->PamiecWczytana())
      err_ << "Simulated station memory " << QDir::toNativeSeparators(demo_->Sciezka())
           << " could not be read; starting from the factory content.\n";
  }

  ~TSesja() { link_->Close(); }

  int Wykonaj() {
    const QString& c = o_.Polecenie;
    if (c == QLatin1String("status")) return Status();
    if (c == QLatin1String("cards") && !o_.Argument.isEmpty()) return KartyZPliku();
    // Files are checked before the station is touched.
    if ((c == QLatin1String("write") || c == QLatin1String("compare")) && !PlikDoOdczytu(o_.Argument, err_))
      return kBladPliku;
    if (c == QLatin1String("write") || c == QLatin1String("compare")) {
      // A value the file holds but the loading test refuses: a write refuses the
      // whole file (a restore must not leave an old value silently in place);
      // a comparison says which entries it could not take.
      int przyjete = 0;
      const auto zle = OdrzuconeWpisy(o_.Argument, &przyjete);
      for (const TRoznica& d : zle) err_ << "Not a valid value: " << d.Pole << "=" << d.Plik << '\n';
      if (przyjete == 0 && zle.empty()) {  // not a settings file at all
        err_ << T(176) << ": " << QDir::toNativeSeparators(o_.Argument) << '\n';
        return kBladPliku;
      }
      if (!zle.empty() && c == QLatin1String("write")) {
        err_ << "Nothing was written.\n";
        return kBladPliku;
      }
    }
    if (c == QLatin1String("read") && !QFileInfo(QFileInfo(o_.Argument).absolutePath()).isDir()) {
      err_ << "Unable to write to " << QDir::toNativeSeparators(o_.Argument) << ".\n";
      return kBladPliku;
    }
    const int rc = Polacz(*link_, o_, p_);
    if (rc != kSukces) {
      err_ << PowodBledu(*link_, p_) << '\n';
      return rc;
    }
    int wynik = kUzycie;
    if (c == QLatin1String("read")) wynik = Czytaj();
    if (c == QLatin1String("write")) wynik = Zapisz();
    if (c == QLatin1String("compare")) wynik = Porownaj();
    if (c == QLatin1String("dump")) wynik = Zrzut();
    if (c == QLatin1String("password")) wynik = Haslo();
    if (c == QLatin1String("cards")) wynik = Karty();
    link_->Close();
    if (demo_ && !demo_->PamiecZapisana()) {
      err_ << "Unable to write to " << QDir::toNativeSeparators(demo_->Sciezka()) << ".\n";
      if (wynik == kSukces) wynik = kBladPliku;
    }
    return wynik;
  }

 private:
  int Status() {
    const int rc = Polacz(*link_, o_, p_);
    out_ << "cable: " << (p_.Kabel ? T(34) : link_->DriverPresent() ? T(33) : T(351)) << '\n';
    if (p_.Kabel) {
      QString stacja;
      switch (p_.Urzadzenie) {
        case TPolaczenie::Brak: stacja = T(30); break;
        case TPolaczenie::Obce: stacja = T(49); break;
        case TPolaczenie::NieobslugiwanaWersja: stacja = p_.Wersja + QLatin1Char(' ') + T(59); break;
        case TPolaczenie::Stacja: stacja = T(31) + QLatin1Char(' ') + p_.Wersja; break;
      }
      out_ << "station: " << stacja << '\n';
    }
    if (p_.Urzadzenie == TPolaczenie::Stacja)
      out_ << "password: " << (p_.HasloPrzyjete ? QStringLiteral("accepted") : T(45)) << '\n';
    if (demo_)
      out_ << "note: simulated station (demo), memory in " << QDir::toNativeSeparators(demo_->Sciezka())
           << '\n';
    return rc;
  }

  int Czytaj() {
    TKonfiguracja k = KonfiguracjaStartowa();
    if (!OdczytajWszystko(*link_, p_.Haslo, k)) {
      err_ << T(194) << '\n';
      return kBladWymiany;
    }
    OstrzezODuplikatach(err_, k);
    QString blad;
    if (!ZapiszPlikUstawien(o_.Argument, k, &blad)) {
      err_ << "Unable to write to " << QDir::toNativeSeparators(o_.Argument) << ".";
      if (!blad.isEmpty()) err_ << " " << blad;
      err_ << '\n';
      return kBladPliku;
    }
    err_ << T(192) << '\n';
    return kSukces;
  }

  int Zapisz() {
    TKonfiguracja stacja = KonfiguracjaStartowa();
    if (!OdczytajWszystko(*link_, p_.Haslo, stacja)) {
      err_ << T(194) << '\n';
      return kBladWymiany;
    }
    TKonfiguracja k = stacja;
    WczytajPlikUstawien(o_.Argument, k);
    QString powod;
    if (!MoznaZapisac(k, &powod) || !KodyZapisywalne(k, &powod)) {
      err_ << "Nothing was written: " << powod << ".\n";
      return kBladPliku;
    }
    const auto zmiany = Roznice(stacja, k);
    for (const TRoznica& r : zmiany) err_ << r.Pole << ": " << r.Stacja << " -> " << r.Plik << '\n';
    OstrzezODuplikatach(err_, k);  // written all the same: the station takes a card in two slots
    if (!ZapiszUstawienia(*link_, p_.Haslo, k) || !ZapiszKody(*link_, p_.Haslo, k) ||
        !ZapiszKarty(*link_, p_.Haslo, k)) {
      err_ << T(195) << '\n';
      return kBladWymiany;
    }
    err_ << "Writing succeeded (" << zmiany.size() << (zmiany.size() == 1 ? " value" : " values")
         << " changed).\n";
    return kSukces;
  }

  int Porownaj() {
    TKonfiguracja stacja = KonfiguracjaStartowa();
    if (!OdczytajWszystko(*link_, p_.Haslo, stacja)) {
      err_ << T(194) << '\n';
      return kBladWymiany;
    }
    TKonfiguracja plik = stacja;
    WczytajPlikUstawien(o_.Argument, plik);
    OstrzezODuplikatach(err_, stacja, QStringLiteral("station: "));
    OstrzezODuplikatach(err_, plik, QStringLiteral("file: "));
    const auto r = Roznice(stacja, plik);
    for (const TRoznica& d : r)
      out_ << d.Pole << ": station \"" << d.Stacja << "\", file \"" << d.Plik << "\"\n";
    if (r.empty()) {
      err_ << "No differences.\n";
      return kSukces;
    }
    err_ << r.size() << (r.size() == 1 ? " difference.\n" : " differences.\n");
    return kRoznice;
  }

  int Zrzut() {
    std::array<quint8, 256> pamiec{};
    for (int r = 0; r < 16; ++r) {
      link_->ClearBufOut();
      if (!link_->ReadRow(static_cast<quint8>(16 * r), p_.Haslo)) {
        err_ << T(194) << '\n';
        return kBladWymiany;
      }
      for (int c = 0; c < 16; ++c) pamiec[static_cast<size_t>(16 * r + c)] = link_->buf_out[c + 1];
    }
    out_ << TabelaPamieci(pamiec);
    return kSukces;
  }

  int Karty() {
    TKonfiguracja k = KonfiguracjaStartowa();
    if (!OdczytajKarty(*link_, p_.Haslo, k)) {
      err_ << T(194) << '\n';
      return kBladWymiany;
    }
    WypiszKarty(out_, k);
    OstrzezODuplikatach(err_, k);
    return kSukces;
  }

  // cards FILE: the file's cards; the station is not touched.
  int KartyZPliku() {
    if (!PlikDoOdczytu(o_.Argument, err_)) return kBladPliku;
    int przyjete = 0;
    const auto zle = OdrzuconeWpisy(o_.Argument, &przyjete);
    for (const TRoznica& d : zle) err_ << "Not a valid value: " << d.Pole << "=" << d.Plik << '\n';
    if (przyjete == 0 && zle.empty()) {  // not a settings file at all
      err_ << T(176) << ": " << QDir::toNativeSeparators(o_.Argument) << '\n';
      return kBladPliku;
    }
    TKonfiguracja k = KonfiguracjaStartowa();
    WczytajPlikUstawien(o_.Argument, k);
    WypiszKarty(out_, k);
    OstrzezODuplikatach(err_, k);
    return kSukces;
  }

  int Haslo() {
    if (!link_->ZapiszHaslo(p_.Haslo, o_.Argument)) {
      err_ << T(195) << '\n';
      return kBladWymiany;
    }
    // The write is not answered; the station's acceptance of the new password
    // is the proof that it took it.
    if (!link_->ReadRow(0, o_.Argument)) {
      err_ << "The station does not accept the new password; the old one may still be in force.\n";
      return kBladWymiany;
    }
    err_ << T(167) << '\n';
    return kSukces;
  }

  const TOpcje& o_;
  QTextStream& out_;
  QTextStream& err_;
  std::unique_ptr<TQAVFTDI> link_;
  std::shared_ptr<TDemoPanel> demo_;
  TPolaczenie p_;
};

}  // namespace

QString Uzycie() {
  return QStringLiteral(
      "Usage: vestino-cli [--port DEVICE] [--password PIN] [--demo] [--debug] COMMAND\n"
      "\n"
      "Commands:\n"
      "  status          cable, station kind, firmware version, password accepted\n"
      "  read FILE       save the station's configuration into a settings file\n"
      "  write FILE      write the values the settings file holds to the station\n"
      "  compare FILE    list the fields where station and file differ\n"
      "  dump            the station's 256 memory bytes as a hexadecimal table\n"
      "  password NEW    change the installer password (four digits)\n"
      "  cards [FILE]    every card with its slot, tab-separated: the station's, or FILE's\n"
      "\n"
      "Options:\n"
      "  --port DEVICE   the serial device (default: the cable found by its name)\n"
      "  --password PIN  the installer password (default: the station's factory password)\n"
      "  --demo          use the simulated station instead of the cable\n"
      "  --debug         show every frame sent and received (password masked)\n"
      "\n"
      "Exit codes: 0 success, 1 differences found, 2 usage, 3 no cable or no station,\n"
      "4 password refused, 5 exchange failed, 6 file error.\n");
}

std::optional<TOpcje> CzytajArgumenty(const QStringList& args, QString* blad) {
  TOpcje o;
  QStringList pozycyjne;
  bool portPodany = false;
  auto zle = [blad](const QString& text) -> std::optional<TOpcje> {
    if (blad) *blad = text;
    return std::nullopt;
  };
  for (int i = 0; i < args.size(); ++i) {
    QString a = args[i];
    QString wartosc;
    bool maWartosc = false;
    if (a.startsWith(QLatin1String("--")) && a.contains(QLatin1Char('='))) {
      wartosc = a.mid(a.indexOf(QLatin1Char('=')) + 1);
      a = a.left(a.indexOf(QLatin1Char('=')));
      maWartosc = true;
    }
    if (a == QLatin1String("--port") || a == QLatin1String("--password")) {
      if (!maWartosc) {
        if (i + 1 >= args.size()) return zle(QStringLiteral("%1 needs a value").arg(a));
        wartosc = args[++i];
      }
      if (a == QLatin1String("--port")) {
        if (wartosc.isEmpty()) return zle(QStringLiteral("--port needs a device"));
        o.Port = wartosc;
        portPodany = true;
      } else {
        if (!CzteryCyfry(wartosc)) return zle(QStringLiteral("the password must be four digits"));
        o.Haslo = wartosc;
      }
    } else if (a == QLatin1String("--demo") && !maWartosc) {
      o.Demo = true;
    } else if (a == QLatin1String("--debug") && !maWartosc) {
      o.Debug = true;
    } else if (a.startsWith(QLatin1String("--")) || (a.startsWith(QLatin1Char('-')) && a.size() > 1)) {
      return zle(QStringLiteral("unknown option %1").arg(args[i]));
    } else {
      pozycyjne << args[i];
    }
  }
  if (o.Demo && portPodany) return zle(QStringLiteral("--demo and --port exclude each other"));
  if (pozycyjne.isEmpty()) return zle(QStringLiteral("no command given"));
  o.Polecenie = pozycyjne.takeFirst();
  if (!Polecenia().contains(o.Polecenie)) return zle(QStringLiteral("unknown command %1").arg(o.Polecenie));
  if (PotrzebujeArgumentu(o.Polecenie)) {
    if (pozycyjne.isEmpty())
      return zle(QStringLiteral("%1 needs %2")
                     .arg(o.Polecenie, o.Polecenie == QLatin1String("password")
                                           ? QStringLiteral("the new password")
                                           : QStringLiteral("a file")));
    o.Argument = pozycyjne.takeFirst();
    if (o.Polecenie == QLatin1String("password") && !CzteryCyfry(o.Argument))
      return zle(QStringLiteral("the new password must be four digits"));
  } else if (MozeMiecArgument(o.Polecenie) && !pozycyjne.isEmpty()) {
    o.Argument = pozycyjne.takeFirst();
  }
  if (!pozycyjne.isEmpty()) return zle(QStringLiteral("unexpected argument %1").arg(pozycyjne.first()));
  return o;
}

std::vector<TRoznica> OdrzuconeWpisy(const QString& path, int* przyjete) {
  // Two bases unlike in every field: whatever the file does not set keeps them apart.
  const TKonfiguracja a = KonfiguracjaStartowa();
  TKonfiguracja b = a;
  b.Wyjscie = 1 - a.Wyjscie;
  b.Sterowanie = 1 - a.Sterowanie;
  b.Otwieranie = (a.Otwieranie + 1) % 16;
  b.Opoznienie = (a.Opoznienie + 1) % 26;
  b.Blokada = !a.Blokada;
  for (QString& kod : b.Kody) kod += QLatin1Char('x');
  for (QString& karta : b.Karty) karta += QLatin1Char('x');
  TKonfiguracja a2 = a;
  TKonfiguracja b2 = b;
  WczytajPlikUstawien(path, a2);
  WczytajPlikUstawien(path, b2);

  TIniFile ini(path);
  ini.Load();
  std::vector<TRoznica> r;
  const std::vector<TRoznica> nieustawione = Roznice(a2, b2);
  if (przyjete) *przyjete = 5 + LiczbaWlascicieli + LiczbaKart - static_cast<int>(nieustawione.size());
  for (const TRoznica& d : nieustawione) {  // the fields the file did not set
    const qsizetype slash = d.Pole.indexOf(QLatin1Char('/'));
    const std::optional<QString> v = ini.Value(d.Pole.left(slash), d.Pole.mid(slash + 1));
    if (v) r.push_back({d.Pole, QString(), *v});
  }
  return r;
}

std::vector<TRoznica> Roznice(const TKonfiguracja& s, const TKonfiguracja& p) {
  std::vector<TRoznica> r;
  auto dodaj = [&r](const QString& pole, const QString& a, const QString& b) {
    if (a != b) r.push_back({pole, a, b});
  };
  auto liczba = [](int v) { return QString::number(v); };
  dodaj(QStringLiteral("Param/Typ"), liczba(s.Wyjscie), liczba(p.Wyjscie));
  dodaj(QStringLiteral("Param/Sterowanie"), liczba(s.Sterowanie), liczba(p.Sterowanie));
  dodaj(QStringLiteral("Param/Otwieranie"), liczba(s.Otwieranie), liczba(p.Otwieranie));
  dodaj(QStringLiteral("Param/Input"), liczba(s.Opoznienie), liczba(p.Opoznienie));
  dodaj(QStringLiteral("Param/Blokada"), liczba(s.Blokada ? 1 : 0), liczba(p.Blokada ? 1 : 0));
  for (int o = 0; o < LiczbaWlascicieli; ++o)
    dodaj(NazwaSekcji(o) + QStringLiteral("/Kod"), s.Kody[static_cast<size_t>(o)],
          p.Kody[static_cast<size_t>(o)]);
  for (int o = 0; o < LiczbaWlascicieli; ++o)
    for (int d = 0; d < LiczbaSlotow; ++d) {
      const auto k = static_cast<size_t>(10 * o + d);
      dodaj(NazwaSekcji(o) + QStringLiteral("/Karta%1").arg(d), s.Karty[k], p.Karty[k]);
    }
  return r;
}

bool KodyZapisywalne(const TKonfiguracja& k, QString* powod) {
  for (int o = 0; o < LiczbaWlascicieli; ++o) {
    const QString& kod = k.Kody[static_cast<size_t>(o)];
    bool ok = kod.size() == 4;
    for (QChar c : kod) ok = ok && QStringLiteral("0123456789ABCDEFabcdef").contains(c);
    if (!ok) {
      if (powod)
        *powod =
            QStringLiteral("the opening code of %1 (\"%2\") is not four digits").arg(NazwaSekcji(o), kod);
      return false;
    }
  }
  return true;
}

QString TabelaPamieci(const std::array<quint8, 256>& pamiec) {
  static const char kHex[] = "0123456789ABCDEF";
  QString t = QStringLiteral("  ");
  for (int c = 0; c < 16; ++c) t += QStringLiteral("  ") + QLatin1Char(kHex[c]);
  t += QLatin1Char('\n');
  for (int r = 0; r < 16; ++r) {
    t += QLatin1Char(kHex[r]);
    t += QLatin1Char('0');
    for (int c = 0; c < 16; ++c) {
      const quint8 b = pamiec[static_cast<size_t>(16 * r + c)];
      t += QLatin1Char(' ');
      t += QLatin1Char(kHex[b >> 4]);
      t += QLatin1Char(kHex[b & 0x0F]);
    }
    t += QLatin1Char('\n');
  }
  return t;
}

std::shared_ptr<TFtdiDriver> DomyslnySterownik(const TOpcje& o) {
  if (o.Demo) return UtworzPanelDemo(preferences::SciezkaPamieciDemo());
  // Without --port, the window's "port" preference; empty finds the cable by its description.
  return CreateSerialDriver(o.Port.isEmpty() ? preferences::SerialPort() : o.Port);
}

int Uruchom(const QStringList& args, QTextStream& out, QTextStream& err, const TZrodloSterownika& zrodlo) {
  if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
    out << Uzycie();
    return kSukces;
  }
  QString blad;
  const std::optional<TOpcje> o = CzytajArgumenty(args, &blad);
  if (!o) {
    err << "vestino-cli: " << blad << "\n\n" << Uzycie();
    return kUzycie;
  }
  if (Komunikat(30, kAngielski).isEmpty()) Wczytaj_WJ_do_tablicy();

  std::shared_ptr<TFtdiDriver> driver = zrodlo ? zrodlo(*o) : DomyslnySterownik(*o);
  if (driver && o->Debug)
    driver = std::make_shared<TDriverZDziennikiem>(driver, [&err](const QString& line) {
      err << line << '\n';
      err.flush();
    });
  int rc;
  {
    TSesja sesja(*o, out, err, driver);
    rc = sesja.Wykonaj();
  }
  out.flush();
  err.flush();
  return rc;
}

}  // namespace cli

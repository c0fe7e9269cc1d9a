#include "cli/cli.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTextStream>

#include "cli/logging_driver.h"
#include "config/card_duplicates.h"
#include "config/memory_dump.h"
#include "config/panel_exchange.h"
#include "config/settings_file.h"
#include "config/station_backup.h"
#include "config/station_jobs.h"
#include "config/station_probe.h"
#include "config/station_write.h"
#include "ini/ini_file.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/clock.h"
#include "link/demo_station.h"
#include "link/ftdi.h"
#include "link/protocol.h"
#include "link/serial_driver.h"
#include "link/station_formats.h"

#ifndef VESTINO_VERSION
#error "VESTINO_VERSION is set by the build"
#endif

namespace cli {

namespace {

constexpr int kAngielski = 1;

// Message n of the English catalogue, without the padding some texts carry.
QString T(int n) { return Komunikat(n, kAngielski).trimmed(); }

const QStringList& Polecenia() {
  static const QStringList p{QStringLiteral("status"),  QStringLiteral("read"),   QStringLiteral("write"),
                             QStringLiteral("compare"), QStringLiteral("dump"),   QStringLiteral("password"),
                             QStringLiteral("cards"),   QStringLiteral("backups")};
  return p;
}

bool PotrzebujeArgumentu(const QString& polecenie) {
  return polecenie != QLatin1String("status") && polecenie != QLatin1String("dump") &&
         polecenie != QLatin1String("cards") && polecenie != QLatin1String("backups") &&
         polecenie != QLatin1String("password");
}

// cards lists the station's cards, or with a FILE the file's; password takes
// its new password from the command line only when given there.
bool MozeMiecArgument(const QString& polecenie) {
  return polecenie == QLatin1String("cards") || polecenie == QLatin1String("password");
}

// One warning per card that sits in more than one slot, each on a line of
// its own; the card's number masked unless `zNumerem`.
void OstrzezODuplikatach(QTextStream& err, const TKonfiguracja& k, const QString& przedrostek = QString(),
                         bool zNumerem = true) {
  for (TDuplikatKarty d : DuplikatyKart(k.Karty)) {
    if (!zNumerem) d.Numer = QString::fromLatin1(kUkryte);
    err << przedrostek << OpisDuplikatu(d) << '\n';
  }
}

// Every card with its slot, tab-separated under a header row; free slots are left out.
void WypiszKarty(QTextStream& out, const TKonfiguracja& k) {
  out << "slot\tcard\n";
  for (int i = 0; i < LiczbaKart; ++i) {
    const QString& karta = k.Karty[static_cast<size_t>(i)];
    if (!karta.isEmpty()) out << NazwaMiejscaKarty(i) << '\t' << DoTerminala(karta) << '\n';
  }
}

// The owner as the window names its group: "Button 2", "Admin".
QString WlascicielWOknie(int o) {
  return o < 3 ? QStringLiteral("Button %1").arg(o + 1) : QStringLiteral("Admin");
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

// Opens the link, identifies the station and tests the password (the probe
// the window's monitor runs too, without its toggle of the RTS line). Returns
// the exit code the finding calls for (kSukces when the station answers and
// takes the password). The link stays open for the caller's exchanges.
int PolaczZeStacja(TQAVFTDI& link, const TOpcje& o, TPolaczenie& p) {
  link.Open();  // a link that would not open is the probe's BrakPolaczenia
  const TProba proba =
      ProbujStacje(link, o.Haslo, preferences::DefaultPasswordNew(), preferences::DefaultPasswordOld());
  p.Kabel = proba.Wynik != TWynikProby::BrakPolaczenia;
  switch (proba.Wynik) {
    case TWynikProby::BrakPolaczenia:
    case TWynikProby::BrakPanelu: return kBrakStacji;
    case TWynikProby::ObceUrzadzenie: p.Urzadzenie = TPolaczenie::Obce; return kBrakStacji;
    case TWynikProby::NieobslugiwanaWersja:
      p.Urzadzenie = TPolaczenie::NieobslugiwanaWersja;
      p.Wersja = protokol::TekstWersji(proba.B3, proba.B4, T(kom::Wersja));
      return kBrakStacji;
    case TWynikProby::Polaczono: break;
  }
  p.Urzadzenie = TPolaczenie::Stacja;
  p.B3 = proba.B3;
  p.Wersja = protokol::TekstWersji(proba.B3, proba.B4, T(kom::Wersja));
  p.Haslo = proba.Haslo;
  p.HasloPrzyjete = proba.HasloPrzyjete;
  return p.HasloPrzyjete ? kSukces : kZleHaslo;
}

// What became of the cable: "USB cable connected" (kom::PodlaczonoKabelUsb),
// or why it could not be opened.
QString OpisKabla(const TQAVFTDI& link) {
  const TOpenReport& e = link.OpenError();
  switch (e.Error) {
    case TOpenError::None: return T(kom::PodlaczonoKabelUsb);
    case TOpenError::NoDriver: return T(kom::ZainstalujSterownik);  // no usable driver
    case TOpenError::NoDevice:
      // Searched by its description and not found: the cable is not plugged in.
      if (e.Device.isEmpty()) return T(kom::BrakKablaUsb);
      break;
    case TOpenError::NoPermission:
    case TOpenError::Other: break;
  }
  QString t = QStringLiteral("cannot open ") + DoTerminala(link.OpenErrorString());
  if (e.Error == TOpenError::NoPermission)
    t += QStringLiteral(
        "\nThis user may not open the cable's device: add the user to the group that owns it "
        "(usually dialout) and log in again, or install the udev rule.");
  return t;
}

// The reason for a failed connection, for the standard error.
QString PowodBledu(const TQAVFTDI& link, const TPolaczenie& p) {
  if (!p.Kabel) return OpisKabla(link);
  switch (p.Urzadzenie) {
    case TPolaczenie::Brak: return T(kom::BrakPolaczenia);
    case TPolaczenie::Obce: return T(kom::ToNieJestPanel);
    case TPolaczenie::NieobslugiwanaWersja: return p.Wersja + QLatin1Char(' ') + T(kom::NieobslugiwanaWersja);
    case TPolaczenie::Stacja: break;
  }
  return T(kom::BledneHaslo);  // the password was refused
}

// The notice that saving `path` closed it to other users (a settings file
// holds the door codes and cards of a building).
QString PlikZamknietyDlaInnych(const QString& path) {
  return T(kom::PlikZamknietyDlaInnych)
      .replace(QLatin1String("%s"), DoTerminala(QDir::toNativeSeparators(path)));
}

// "Lokal2/Karta5"
QString Pole(const TWpisPliku& w) { return DoTerminala(w.Sekcja + QLatin1Char('/') + w.Klucz); }

// Why a loaded settings file gives nothing to work with, or nothing when it does.
QString BladPliku(const QString& path, const TWynikWczytania& w) {
  const QString nazwa = DoTerminala(QDir::toNativeSeparators(path));
  if (w.NiePlikUstawien)
    return QStringLiteral("%1: %2 is not a settings file: %3").arg(T(kom::NiewlasciwyPlik), nazwa, w.Powod);
  if (!w.Otwarty) return QStringLiteral("cannot open %1: %2").arg(nazwa, w.Powod);
  if (w.Przyjete > 0 || !w.Odrzucone.empty()) return QString();
  if (!w.Tekstowy) return QStringLiteral("%1: %2 is not a text file").arg(T(kom::NiewlasciwyPlik), nazwa);
  return QStringLiteral("%1: %2 holds none of the settings file's entries")
      .arg(T(kom::NiewlasciwyPlik), nazwa);
}

class TSesja {
 public:
  TSesja(const TOpcje& o, QTextStream& out, QTextStream& err, std::shared_ptr<TFtdiDriver> driver,
         TTerminal& terminal)
      : o_(o), out_(out), err_(err), terminal_(terminal) {
    link_ = std::make_unique<TQAVFTDI>(driver, LinkClock());
    demo_ = std::dynamic_pointer_cast<TDemoPanel>(driver);
    if (auto* log = dynamic_cast<TDriverZDziennikiem*>(driver.get()))
      demo_ = std::dynamic_pointer_cast<TDemoPanel>(log->Wewnetrzny());
    if (demo_ && !demo_->MemoryLoaded())
      err_ << "Simulated station memory " << DoTerminala(QDir::toNativeSeparators(demo_->Path()))
           << " could not be read; starting from the factory content.\n";
  }

  ~TSesja() { link_->Close(); }

  // The probe; when the station refuses the factory password and the user
  // gave none, the password is asked for at the terminal (up to three times).
  int Polacz() {
    int rc = PolaczZeStacja(*link_, o_, p_);
    if (rc != kZleHaslo || o_.SkadHaslo != TZrodloHasla::Brak || !terminal_.Interaktywny()) return rc;
    err_ << "The station does not take its factory password.\n";
    err_.flush();
    for (int proba = 0; proba < 3 && rc == kZleHaslo; ++proba) {
      const std::optional<QString> h = terminal_.CzytajUkryte(QStringLiteral("Installer password: "));
      if (!h) break;
      if (!zasady::HasloStacji(*h)) {
        err_ << "The password must be four digits.\n";
        err_.flush();
        continue;
      }
      p_.Haslo = *h;
      p_.HasloPrzyjete = link_->ReadRow(protokol::kWierszUstawien, *h);
      rc = p_.HasloPrzyjete ? kSukces : kZleHaslo;
    }
    return rc;
  }

  int Wykonaj() {
    const QString& c = o_.Polecenie;
    if (c == QLatin1String("status")) return Status();
    if (c == QLatin1String("backups")) return Kopie();
    if (c == QLatin1String("cards") && !o_.Argument.isEmpty()) return KartyZPliku();
    // Files are checked before the station is touched.
    if (c == QLatin1String("write") || c == QLatin1String("compare")) {
      TKonfiguracja proba = KonfiguracjaStartowa();
      plik_ = WczytajPlikUstawien(o_.Argument, proba);
      if (!PlikUzyteczny(plik_)) return kBladPliku;
      // A value the file holds but the loading test refuses: the file is
      // refused whole, so a restore never leaves an old value silently in
      // place and a comparison never reports a match it did not check.
      if (!plik_.Odrzucone.empty()) {
        err_ << (c == QLatin1String("write") ? "Nothing was written.\n" : "Nothing was compared.\n");
        return kBladPliku;
      }
    }
    if (c == QLatin1String("read") && !QFileInfo(QFileInfo(o_.Argument).absolutePath()).isDir()) {
      err_ << DoTerminala(UnableToWrite(o_.Argument)) << '\n';
      return kBladPliku;
    }
    const int rc = Polacz();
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
    if (demo_ && !demo_->MemorySaved()) {
      err_ << DoTerminala(UnableToWrite(demo_->Path())) << '\n';
      if (wynik == kSukces) wynik = kBladPliku;
    }
    return wynik;
  }

 private:
  int Status() {
    const int rc = Polacz();
    // The simulated station has no cable; say so rather than claim one.
    if (demo_ && p_.Kabel)
      out_ << "cable: none, simulated station (demo), memory in "
           << DoTerminala(QDir::toNativeSeparators(demo_->Path())) << '\n';
    else
      out_ << "cable: " << OpisKabla(*link_) << '\n';
    if (p_.Kabel) {
      QString stacja;
      switch (p_.Urzadzenie) {
        case TPolaczenie::Brak: stacja = T(kom::BrakPolaczenia); break;
        case TPolaczenie::Obce: stacja = T(kom::ToNieJestPanel); break;
        case TPolaczenie::NieobslugiwanaWersja:
          stacja = p_.Wersja + QLatin1Char(' ') + T(kom::NieobslugiwanaWersja);
          break;
        case TPolaczenie::Stacja: stacja = T(kom::PolaczonoZPanelem) + QLatin1Char(' ') + p_.Wersja; break;
      }
      out_ << "station: " << stacja << '\n';
    }
    if (p_.Urzadzenie == TPolaczenie::Stacja || p_.Urzadzenie == TPolaczenie::NieobslugiwanaWersja)
      out_ << "kind: Vestino PRO door station, generation " << protokol::Generacja(p_.B3) << '\n';
    if (p_.Urzadzenie == TPolaczenie::Stacja)
      out_ << "password: " << (p_.HasloPrzyjete ? QStringLiteral("accepted") : T(kom::BledneHaslo)) << '\n';
    return rc;
  }

  // The station's whole configuration (the window's read); nothing, once the
  // failed read is told.
  std::optional<TKonfiguracja> CzytajStacje() {
    const TWynikOdczytu w = OdczytajWszystko(*link_, p_.Haslo, KonfiguracjaStartowa());
    if (w.Calosc()) return w.K;
    err_ << T(kom::BladOdczytu) << '\n';
    return std::nullopt;
  }

  int Czytaj() {
    const std::optional<TKonfiguracja> stacja = CzytajStacje();
    if (!stacja) return kBladWymiany;
    const TKonfiguracja& k = *stacja;
    OstrzezODuplikatach(err_, k);
    QString blad;
    bool zawezony = false;
    if (!ZapiszPlikUstawien(o_.Argument, k, &blad, &zawezony)) {
      err_ << DoTerminala(UnableToWrite(o_.Argument));
      if (!blad.isEmpty()) err_ << " " << DoTerminala(blad);
      err_ << '\n';
      return kBladPliku;
    }
    if (zawezony) err_ << PlikZamknietyDlaInnych(o_.Argument) << '\n';
    err_ << T(kom::OdczytPoprawny) << '\n';
    return kSukces;
  }

  int Zapisz() {
    // The station is read once: its values are what the file's entries are
    // laid over, what the copy keeps, and what the write compares its rows with.
    TObrazStacji obraz;
    if (!OdczytajObrazStacji(*link_, p_.Haslo, obraz)) {
      err_ << T(kom::BladOdczytu) << '\n';
      return kBladWymiany;
    }
    const TKonfiguracja stacja = KonfiguracjaZObrazu(obraz);
    TKonfiguracja k = stacja;
    WczytajPlikUstawien(o_.Argument, k);
    QString powod;
    if (!MoznaZapisac(k, &powod)) {
      err_ << "Nothing was written: " << DoTerminala(powod) << ".\n";
      return kBladPliku;
    }
    const auto zmiany = Roznice(stacja, k);
    TZlecenieZapisu z;
    z.K = k;
    z.Haslo = p_.Haslo;
    z.ZKopia = !o_.BezKopii;
    z.FolderKopii = preferences::StationBackupFolder();
    z.Kiedy = QDateTime::currentDateTime();
    z.Stacja = obraz;
    // The copy of what the station holds is kept before anything is written.
    const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(*link_, z);
    if (w.Kopia == TWynikZapisuStacji::TKopia::NieZapisana) {
      err_ << "Nothing was written: the station's configuration could not be kept as a copy ("
           << DoTerminala(w.BladKopii) << "). --no-backup writes without one.\n";
      return kBladPliku;
    }
    if (w.Kopia == TWynikZapisuStacji::TKopia::Zachowana)
      err_ << "The station's former configuration is kept in "
           << DoTerminala(QDir::toNativeSeparators(w.SciezkaKopii)) << ".\n";
    // Codes and cards only with --show-secrets: the output of a scheduled job
    // ends up in mail and logs.
    bool ukryte = false;
    for (const TRoznica& r : zmiany) {
      const QString klucz = r.Pole.mid(r.Pole.indexOf(QLatin1Char('/')) + 1);
      err_ << r.Pole << " (" << r.Okno << "): " << WartoscDoTerminala(klucz, r.Stacja, o_.PokazTajne)
           << " -> " << WartoscDoTerminala(klucz, r.Plik, o_.PokazTajne) << '\n';
      ukryte = ukryte || (!o_.PokazTajne && zasady::KluczTajny(klucz));
    }
    if (ukryte) err_ << "(codes and cards shown as " << kUkryte << "; --show-secrets shows them)\n";
    // Written all the same: the station takes a card in two slots.
    OstrzezODuplikatach(err_, k, QString(), o_.PokazTajne);
    if (!w.Zapisano) {
      // The entries of every row that does not hold what was sent, named as
      // in the file and as in the window.
      const QMap<QString, QString> okno = NazwyWOknie();
      for (quint8 adres : w.Niezgodne)
        for (const QString& wpis : WpisyWiersza(adres))
          err_ << "not stored: " << wpis << " (" << okno.value(wpis) << ")\n";
      err_ << T(kom::BladZapisu) << '\n';
      return kBladWymiany;
    }
    err_ << "Writing succeeded (" << zmiany.size() << (zmiany.size() == 1 ? " value" : " values")
         << " changed, " << w.WierszeRozne << (w.WierszeRozne == 1 ? " row" : " rows")
         << " written and read back).\n";
    return kSukces;
  }

  // Every entry of a settings file ("Lokal2/Karta5") with the name the window
  // gives it ("Button 2, card 6"), as the differences name them.
  static QMap<QString, QString> NazwyWOknie() {
    TKonfiguracja a = KonfiguracjaStartowa(), b = a;
    b.Wyjscie = 1 - a.Wyjscie;
    b.Sterowanie = 1 - a.Sterowanie;
    b.Otwieranie = a.Otwieranie + 1;
    b.Opoznienie = a.Opoznienie + 1;
    b.Blokada = !a.Blokada;
    for (QString& kod : b.Kody) kod += QLatin1Char('x');
    for (QString& karta : b.Karty) karta += QLatin1Char('1');
    QMap<QString, QString> m;
    for (const TRoznica& r : Roznice(a, b)) m.insert(r.Pole, r.Okno);
    return m;
  }

  int Porownaj() {
    const std::optional<TKonfiguracja> przeczytana = CzytajStacje();
    if (!przeczytana) return kBladWymiany;
    const TKonfiguracja& stacja = *przeczytana;
    TKonfiguracja plik = stacja;
    WczytajPlikUstawien(o_.Argument, plik);
    OstrzezODuplikatach(err_, stacja, QStringLiteral("station: "));
    OstrzezODuplikatach(err_, plik, QStringLiteral("file: "));
    const auto r = Roznice(stacja, plik);
    for (const TRoznica& d : r)
      out_ << d.Pole << " (" << d.Okno << "): station \"" << DoTerminala(d.Stacja) << "\", file \""
           << DoTerminala(d.Plik) << "\"\n";
    if (r.empty()) {
      err_ << "No differences.\n";
      return kSukces;
    }
    err_ << r.size() << (r.size() == 1 ? " difference.\n" : " differences.\n");
    return kRoznice;
  }

  int Zrzut() {
    // The memory page's read, stopping at the first row that fails.
    const TOdczytPamieci pamiec = OdczytajPamiec(*link_, p_.Haslo, false);
    if (!pamiec.Wszystkie) {
      err_ << T(kom::BladOdczytu) << '\n';
      return kBladWymiany;
    }
    out_ << TabelaPamieci(pamiec.Bajty, o_.PokazHaslo);
    return kSukces;
  }

  int Karty() {
    TKonfiguracja k = KonfiguracjaStartowa();
    if (!OdczytajKarty(*link_, p_.Haslo, k)) {
      err_ << T(kom::BladOdczytu) << '\n';
      return kBladWymiany;
    }
    WypiszKarty(out_, k);
    OstrzezODuplikatach(err_, k);
    return kSukces;
  }

  // backups: the copies kept before each write, newest first; the station is not touched.
  int Kopie() {
    const QString folder = preferences::StationBackupFolder();
    const std::vector<TKopiaStacji> kopie = KopieStacji(folder);
    for (const TKopiaStacji& k : kopie)
      out_ << k.Kiedy.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t'
           << DoTerminala(QDir::toNativeSeparators(k.Sciezka)) << '\n';
    if (kopie.empty())
      err_ << "No station backups in " << DoTerminala(QDir::toNativeSeparators(folder)) << ".\n";
    return kSukces;
  }

  // cards FILE: the file's cards; the station is not touched.
  int KartyZPliku() {
    TKonfiguracja k = KonfiguracjaStartowa();
    const TWynikWczytania w = WczytajPlikUstawien(o_.Argument, k);
    if (!PlikUzyteczny(w)) return kBladPliku;
    WypiszKarty(out_, k);
    OstrzezODuplikatach(err_, k);
    return kSukces;
  }

  // Says on the standard error why the loaded file gives nothing to use (then
  // false), which of its entries nothing reads, and which values it refused.
  bool PlikUzyteczny(const TWynikWczytania& w) {
    if (const QString blad = BladPliku(o_.Argument, w); !blad.isEmpty()) {
      err_ << blad << '\n';
      return false;
    }
    // write shows what it would send of codes and cards only with --show-secrets.
    const bool pokaz = o_.PokazTajne || o_.Polecenie != QLatin1String("write");
    for (const TWpisPliku& e : w.Nieznane)
      err_ << "warning: unknown entry " << Pole(e) << "=" << WartoscDoTerminala(e.Klucz, e.Tekst, pokaz)
           << " (ignored)\n";
    for (const TWpisPliku& e : w.Odrzucone)
      err_ << "Not a valid value: " << Pole(e) << "=" << WartoscDoTerminala(e.Klucz, e.Tekst, pokaz) << '\n';
    return true;
  }

  int Haslo() {
    // Whatever the station sends after a write says nothing: the change
    // counts once a read under the new password gives the row back as written.
    const TWynikZmianyHasla w = ZmienHasloStacji(*link_, p_.Haslo, o_.Argument);
    if (!w.Wyslano) {
      err_ << T(kom::BladZapisu) << '\n';
      return kBladWymiany;
    }
    if (!w.Potwierdzono) {
      // Which password the station takes now, as far as a read could tell.
      const int n = w.WMocy.isEmpty()        ? kom::HasloNiePotwierdzone
                    : w.WMocy == o_.Argument ? kom::HasloNoweWMocy
                                             : kom::HasloStareWMocy;
      err_ << T(n) << '\n';
      return kBladWymiany;
    }
    err_ << T(kom::HasloZapisane) << '\n';
    return kSukces;
  }

  const TOpcje& o_;
  QTextStream& out_;
  QTextStream& err_;
  std::unique_ptr<TQAVFTDI> link_;
  std::shared_ptr<TDemoPanel> demo_;
  TTerminal& terminal_;
  TPolaczenie p_;
  TWynikWczytania plik_;
};

}  // namespace

QString Uzycie() {
  return QStringLiteral(
      "Usage: vestino-cli [--port DEVICE] [--password-file FILE] [--password PIN] [--demo] [--debug] "
      "[--show-secrets] [--show-password] [--no-backup] [--new-password-file FILE] COMMAND\n"
      "\n"
      "Commands:\n"
      "  status          cable, station kind, firmware version, password accepted\n"
      "  read FILE       save the station's configuration into a settings file\n"
      "  write FILE      write the values the settings file holds to the station\n"
      "  compare FILE    list the fields where station and file differ\n"
      "  dump            the station's 256 memory bytes as a hexadecimal table\n"
      "                  (the stored installer password masked)\n"
      "  password [NEW]  change the installer password (four digits); the new one comes\n"
      "                  from VESTINO_NEW_PASSWORD, --new-password-file or a prompt\n"
      "  cards [FILE]    every card with its slot, tab-separated: the station's, or FILE's\n"
      "  backups         the copies write keeps of what a station held, newest first\n"
      "\n"
      "Options:\n"
      "  --port DEVICE   the serial device (default: the cable found by its name)\n"
      "  --password-file FILE\n"
      "                  the installer password from the first line of FILE (a pipe,\n"
      "                  or a file others cannot read: chmod 600 FILE)\n"
      "  --password PIN  the installer password on the command line, where every user\n"
      "                  can see it (prefer VESTINO_PASSWORD or --password-file)\n"
      "  --demo          use the simulated station instead of the cable\n"
      "  --debug         show every frame sent and received (password, codes and cards masked)\n"
      "  --show-secrets  let write and --debug show the codes and cards\n"
      "  --show-password show the stored installer password in the dump\n"
      "  --no-backup     write keeps no copy of the station's former configuration\n"
      "  --new-password-file FILE\n"
      "                  password: the new password from the first line of FILE\n"
      "  -h, --help      show this help and exit (alone on the command line)\n"
      "  --version       show the version and exit (alone on the command line)\n"
      "\n"
      "Without a password the station's factory password is tried; when the station\n"
      "refuses it and the input is a terminal, the password is asked for (not shown).\n"
      "VESTINO_PASSWORD holds the installer password, VESTINO_NEW_PASSWORD the new one.\n"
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
    if (a == QLatin1String("--port") || a == QLatin1String("--password") ||
        a == QLatin1String("--password-file") || a == QLatin1String("--new-password-file")) {
      if (!maWartosc) {
        if (i + 1 >= args.size()) return zle(QStringLiteral("%1 needs a value").arg(a));
        wartosc = args[++i];
      }
      if (a == QLatin1String("--port")) {
        if (wartosc.isEmpty()) return zle(QStringLiteral("--port needs a device"));
        o.Port = wartosc;
        portPodany = true;
      } else if (a == QLatin1String("--password")) {
        if (!zasady::HasloStacji(wartosc)) return zle(QStringLiteral("the password must be four digits"));
        o.Haslo = wartosc;
        o.SkadHaslo = TZrodloHasla::Argument;
      } else {
        if (wartosc.isEmpty()) return zle(QStringLiteral("%1 needs a file").arg(a));
        (a == QLatin1String("--password-file") ? o.PlikHasla : o.PlikNowegoHasla) = wartosc;
      }
    } else if (a == QLatin1String("--show-secrets") && !maWartosc) {
      o.PokazTajne = true;
    } else if (a == QLatin1String("--demo") && !maWartosc) {
      o.Demo = true;
    } else if (a == QLatin1String("--debug") && !maWartosc) {
      o.Debug = true;
    } else if (a == QLatin1String("--show-password") && !maWartosc) {
      o.PokazHaslo = true;
    } else if (a == QLatin1String("--no-backup") && !maWartosc) {
      o.BezKopii = true;
    } else if (a.startsWith(QLatin1String("--")) || (a.startsWith(QLatin1Char('-')) && a.size() > 1)) {
      return zle(QStringLiteral("unknown option %1").arg(DoTerminala(args[i])));
    } else {
      pozycyjne << args[i];
    }
  }
  if (o.Demo && portPodany) return zle(QStringLiteral("--demo and --port exclude each other"));
  if (o.Haslo && !o.PlikHasla.isEmpty())
    return zle(QStringLiteral("--password and --password-file exclude each other"));
  if (pozycyjne.isEmpty()) return zle(QStringLiteral("no command given"));
  o.Polecenie = pozycyjne.takeFirst();
  if (!Polecenia().contains(o.Polecenie))
    return zle(QStringLiteral("unknown command %1").arg(DoTerminala(o.Polecenie)));
  if (!o.PlikNowegoHasla.isEmpty() && o.Polecenie != QLatin1String("password"))
    return zle(QStringLiteral("--new-password-file belongs to the password command"));
  if (PotrzebujeArgumentu(o.Polecenie)) {
    if (pozycyjne.isEmpty())
      return zle(QStringLiteral("%1 needs %2")
                     .arg(o.Polecenie, o.Polecenie == QLatin1String("password")
                                           ? QStringLiteral("the new password")
                                           : QStringLiteral("a file")));
    o.Argument = pozycyjne.takeFirst();
  } else if (MozeMiecArgument(o.Polecenie) && !pozycyjne.isEmpty()) {
    o.Argument = pozycyjne.takeFirst();
    if (o.Polecenie == QLatin1String("password")) {
      if (!zasady::HasloStacji(o.Argument))
        return zle(QStringLiteral("the new password must be four digits"));
      if (!o.PlikNowegoHasla.isEmpty())
        return zle(QStringLiteral("a new password and --new-password-file exclude each other"));
      o.SkadNoweHaslo = TZrodloHasla::Argument;
    }
  }
  if (!pozycyjne.isEmpty())
    return zle(QStringLiteral("unexpected argument %1").arg(DoTerminala(pozycyjne.first())));
  return o;
}

std::vector<TRoznica> Roznice(const TKonfiguracja& s, const TKonfiguracja& p) {
  using namespace zasady;
  std::vector<TRoznica> r;
  auto dodaj = [&r](const QString& sekcja, const QString& klucz, const QString& okno, const QString& a,
                    const QString& b) {
    if (a != b) r.push_back({sekcja + QLatin1Char('/') + klucz, okno, a, b});
  };
  auto liczba = [](int v) { return QString::number(v); };
  // The five settings under the captions the window gives them.
  dodaj(kSekcjaParam, kKluczTyp, T(kom::TypWyjscia), liczba(s.Wyjscie), liczba(p.Wyjscie));
  dodaj(kSekcjaParam, kKluczSterowanie, T(kom::SterowanieWyjscia), liczba(s.Sterowanie),
        liczba(p.Sterowanie));
  dodaj(kSekcjaParam, kKluczOtwieranie, T(kom::CzasWyjscia), liczba(s.Otwieranie), liczba(p.Otwieranie));
  dodaj(kSekcjaParam, kKluczInput, T(kom::CzasOpoznieniaInput), liczba(s.Opoznienie), liczba(p.Opoznienie));
  dodaj(kSekcjaParam, kKluczBlokada, T(kom::BlokadaPrzywracania), liczba(s.Blokada ? 1 : 0),
        liczba(p.Blokada ? 1 : 0));
  for (int o = 0; o < LiczbaWlascicieli; ++o)
    dodaj(SekcjaWlasciciela(o), kKluczKod, WlascicielWOknie(o) + QStringLiteral(", opening code"),
          s.Kody[static_cast<size_t>(o)], p.Kody[static_cast<size_t>(o)]);
  for (int o = 0; o < LiczbaWlascicieli; ++o)
    for (int d = 0; d < LiczbaSlotow; ++d) {
      const auto k = static_cast<size_t>(LiczbaSlotow * o + d);
      // Karta0 is the window's card "1.".
      dodaj(SekcjaWlasciciela(o), KluczKarty(d), WlascicielWOknie(o) + QStringLiteral(", card %1").arg(d + 1),
            s.Karty[k], p.Karty[k]);
    }
  return r;
}

QString TabelaPamieci(const std::array<quint8, 256>& pamiec, bool zHaslem) {
  QString t = QStringLiteral("  ");
  for (int c = 0; c < 16; ++c) t += QStringLiteral("  ") + NaglowekKolumny(c);
  t += QLatin1Char('\n');
  for (int r = 0; r < 16; ++r) {
    t += NaglowekWiersza(r);
    for (int c = 0; c < 16; ++c) {
      const int adres = 16 * r + c;
      t += QLatin1Char(' ');
      t += !zHaslem && protokol::AdresHasla(adres) ? QStringLiteral("**")
                                                   : ByteToHex(pamiec[static_cast<size_t>(adres)]);
    }
    t += QLatin1Char('\n');
  }
  return t;
}

std::shared_ptr<TFtdiDriver> DomyslnySterownik(const TOpcje& o) {
  if (o.Demo) return MakeDemoPanel(preferences::DemoMemoryPath());
  // Without --port, the window's "port" preference; empty finds the cable by its description.
  return CreateSerialDriver(o.Port.isEmpty() ? preferences::SerialPort() : o.Port);
}

int Uruchom(const QStringList& args, QTextStream& out, QTextStream& err, const TZrodloSterownika& zrodlo,
            TTerminal* terminal) {
  if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
    out << Uzycie();
    return kSukces;
  }
  if (args.size() == 1 && args[0] == QLatin1String("--version")) {
    out << "vestino-cli " VESTINO_VERSION "\n";
    return kSukces;
  }
  QString blad;
  const std::optional<TOpcje> o = CzytajArgumenty(args, &blad);
  if (!o) {
    err << "vestino-cli: " << blad << " (try --help)\n";
    return kUzycie;
  }
  TTerminal standardowy;
  TTerminal& t = terminal ? *terminal : standardowy;
  TOpcje opcje = *o;
  if (const int rc = UstalHasla(opcje, t, err, &blad); rc != kSukces) {
    err << "vestino-cli: " << blad << (rc == kUzycie ? " (try --help)\n" : "\n");
    return rc;
  }
  if (Komunikat(kom::BrakPolaczenia, kAngielski).isEmpty()) Wczytaj_WJ_do_tablicy();

  std::shared_ptr<TFtdiDriver> driver = zrodlo ? zrodlo(opcje) : DomyslnySterownik(opcje);
  if (driver && opcje.Debug)
    driver = std::make_shared<TDriverZDziennikiem>(
        driver,
        [&err](const QString& line) {
          err << line << '\n';
          err.flush();
        },
        opcje.PokazTajne);
  int rc;
  {
    TSesja sesja(opcje, out, err, driver, t);
    rc = sesja.Wykonaj();
  }
  out.flush();
  err.flush();
  return rc;
}

}  // namespace cli

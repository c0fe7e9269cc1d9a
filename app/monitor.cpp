// The one-second connection monitor: each tick opens the link, identifies the
// station, tests the installer password in use, shows the result and closes
// the link again. The monitor decides when the station's controls are usable.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "app/accessibility.h"
#include "app/main_window.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "link/clock.h"
#include "link/ftdi.h"

namespace {

// What one probe found.
enum class TWynik { BrakPolaczenia, BrakPanelu, ObceUrzadzenie, NieobslugiwanaWersja, Polaczono };

constexpr quint8 kZnacznikOdpowiedzi = 0xAA;
constexpr quint8 kPoczatekRamki = 0x55;
constexpr quint8 kIdentyfikacja = 0x33;  // "3"
constexpr int kDlugoscRamki = 18;
constexpr quint32 kDlugoscIdentyfikacji = 6;
constexpr int kPrzerwaMs = 50;

// "(Version A.B.C, rev.D)" in the current language, from reply bytes 3 and 4.
QString TekstWersji(quint8 b3, quint8 b4) {
  const int a = (b4 & 0x0F) + 1;
  const int b = (b4 >> 4) + 1;
  const int c = (b3 >> 4) + 1;
  const int d = (b3 & 0x0F) + 1;
  return QStringLiteral("(") + Komunikat(19) +
         QStringLiteral(" %1.%2.%3, rev.%4)").arg(a).arg(b).arg(c).arg(d);
}

// The fields and controls every outcome sets (the indicator's colour and text
// of the open step stay as they are, except in the connected outcome).
void UstawWynik(TMain& m, TWynik w) {
  const bool polaczono = w == TWynik::Polaczono;
  m.polaczony = w != TWynik::BrakPolaczenia && w != TWynik::BrakPanelu;
  if (!polaczono) m.setdefpas = true;
  m.Button1->setEnabled(polaczono);
  m.Button2->setEnabled(polaczono);

  QColor czcionka = kolory::Czerwony;
  QString podpis;
  QString postep;
  int numer = 30;
  switch (w) {
    case TWynik::BrakPolaczenia:
    case TWynik::BrakPanelu: break;
    case TWynik::ObceUrzadzenie:
      czcionka = kolory::Zolty;
      podpis = Komunikat(49);
      numer = 49;
      break;
    case TWynik::NieobslugiwanaWersja:
      czcionka = kolory::Zolty;
      podpis = m.Co_polaczono;
      postep = Komunikat(59);
      numer = 59;
      break;
    case TWynik::Polaczono:
      czcionka = kolory::ZielonyStatusu;
      podpis = m.Co_polaczono;
      numer = 31;
      break;
  }
  TMain::UstawKolorCzcionki(m.LabelPolacz, czcionka);
  m.LabelPolacz->setText(podpis);
  m.LabelProgres->setText(postep);
  m.W_LabelPolacz = numer;

  if (polaczono) {
    TMain::UstawTlo(m.Pokaz_poloczenie, kolory::Limonkowy);
    m.Pokaz_poloczenie->setText(Komunikat(31));
    m.LabelPolacz->repaint();
  } else {
    // The station's controls wait for a station that accepts the password.
    m.Modul_KRD->setEnabled(false);
    m.PanelButtons->setVisible(false);
  }
  ZglosStanPolaczenia(m);
}

}  // namespace

void TMain::TimerCheckTimer() {
  // Another exchange holds the link: this tick does nothing at all.
  if (Busy || !QAVFTDI) return;
  Busy = true;
  TimerCheck->stop();

  Otwrz1->setEnabled(true);
  Zapiszjako1->setEnabled(true);

  TQAVFTDI& link = *QAVFTDI;
  if (link.Open()) {
    udalosie = true;
    // A status-green label means the previous tick ended connected: the
    // indicator keeps its lime background for this tick.
    if (KolorCzcionki(LabelPolacz) != kolory::ZielonyStatusu) UstawTlo(Pokaz_poloczenie, kolory::Zolty);
    Pokaz_poloczenie->setText(Komunikat(34));
  } else {
    UstawTlo(Pokaz_poloczenie, kolory::Czerwony);
    Pokaz_poloczenie->setText(Komunikat(33));
    udalosie = false;
    ZglosOdmoweOtwarcia(link.OpenError());
  }

  if (!udalosie) {
    UstawWynik(*this, TWynik::BrakPolaczenia);
  } else {
    // Identify: 0x55 '3', fifteen zero bytes, check byte '3'; no password.
    std::fill(link.buf_in, link.buf_in + kDlugoscRamki, quint8{0});
    link.buf_in[0] = kPoczatekRamki;
    link.buf_in[1] = kIdentyfikacja;
    link.buf_in[kDlugoscRamki - 1] = kIdentyfikacja;
    quint32 wyslano = 0;
    link.Write(kDlugoscRamki, wyslano);  // a failed send shows up as a missing reply
    LinkClock().SleepMs(kPrzerwaMs);
    link.ClearBufOut();
    quint32 odebrano = 0;
    link.Read(kDlugoscIdentyfikacji, odebrano);

    const quint8* r = link.buf_out;
    if (odebrano != kDlugoscIdentyfikacji || r[0] != kZnacznikOdpowiedzi) {
      UstawWynik(*this, TWynik::BrakPanelu);
    } else if (r[1] != 0 || r[2] != 0) {
      UstawWynik(*this, TWynik::ObceUrzadzenie);
    } else {
      const quint8 b3 = r[3];
      const quint8 b4 = r[4];
      Co_polaczono = TekstWersji(b3, b4);
      if (b4 != 0) {
        UstawWynik(*this, TWynik::NieobslugiwanaWersja);
      } else {
        UstawWynik(*this, TWynik::Polaczono);
        // A newly connected station gets the factory password of its generation.
        if (setdefpas) {
          setdefpas = false;
          Edit_haslo->setText((b3 >> 4) != 0 ? preferences::DefaultPasswordNew()
                                             : preferences::DefaultPasswordOld());
        }
        if (link.ReadRow(0, Edit_haslo->text())) {
          Modul_KRD->setEnabled(true);
          PanelButtons->setVisible(true);
        } else {
          Modul_KRD->setEnabled(false);
          PanelButtons->setVisible(false);
          // Asks for the password the station expects; the link stays open
          // and Busy stays set while the dialog is up.
          Button_zmien_hasloClick();
        }
      }
    }
  }

  // The cable answers but no station does: toggle its RTS line.
  if (udalosie && !polaczony && QAVFTDI) {
    LinkClock().SleepMs(kPrzerwaMs);
    if (QAVFTDI->RTS())
      QAVFTDI->ClrRTS();
    else
      QAVFTDI->SetRTS();
  }

  // The link is never kept open between ticks. (A window that closed while
  // the password dialog was up has released the link and stopped the timer.)
  if (QAVFTDI) {
    QAVFTDI->Close();
    TimerCheck->start();
  }
  Busy = false;
}

bool TMain::Otworz_polaczenie() { return QAVFTDI ? QAVFTDI->Open() : false; }
bool TMain::Zamknij_polaczenie() { return QAVFTDI ? QAVFTDI->Close() : false; }

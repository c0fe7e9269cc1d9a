#include "config/station_probe.h"

#include <algorithm>

#include "link/clock.h"
#include "link/ftdi.h"

namespace {

constexpr quint8 kPoczatekRamki = 0x55;
constexpr quint8 kIdentyfikacja = 0x33;  // "3"
constexpr quint8 kZnacznikOdpowiedzi = 0xAA;
constexpr quint32 kDlugoscRamki = 18;
constexpr quint32 kDlugoscIdentyfikacji = 6;
constexpr int kPrzerwaMs = 50;

}  // namespace

QString TekstWersji(quint8 b3, quint8 b4, const QString& slowo) {
  return QStringLiteral("(%1 %2.%3.%4, rev.%5)")
      .arg(slowo)
      .arg((b4 & 0x0F) + 1)
      .arg((b4 >> 4) + 1)
      .arg((b3 >> 4) + 1)
      .arg((b3 & 0x0F) + 1);
}

QString DomyslneHaslo(quint8 b3, const QString& noweHaslo, const QString& stareHaslo) {
  return (b3 >> 4) != 0 ? noweHaslo : stareHaslo;
}

TProba ProbujStacje(TQAVFTDI& link, const std::optional<QString>& haslo, const QString& noweHaslo,
                    const QString& stareHaslo) {
  TProba p;
  if (!link.Open()) {
    p.Otwarcie = link.OpenError();
    return p;
  }
  p.Wynik = TWynikProby::BrakPanelu;

  // Identify: 0x55 '3', fifteen zero bytes, check byte '3'; no password.
  std::fill(link.buf_in, link.buf_in + kDlugoscRamki, quint8{0});
  link.buf_in[0] = kPoczatekRamki;
  link.buf_in[1] = kIdentyfikacja;
  link.buf_in[kDlugoscRamki - 1] = kIdentyfikacja;
  quint32 wyslano = 0;
  link.Write(kDlugoscRamki, wyslano);  // a failed send shows up as a missing reply
  link.Clock().SleepMs(kPrzerwaMs);
  link.ClearBufOut();
  quint32 odebrano = 0;
  link.Read(kDlugoscIdentyfikacji, odebrano);

  const quint8* r = link.buf_out;
  if (odebrano != kDlugoscIdentyfikacji || r[0] != kZnacznikOdpowiedzi) return p;
  if (r[1] != 0 || r[2] != 0) {
    p.Wynik = TWynikProby::ObceUrzadzenie;
    return p;
  }
  p.B3 = r[3];
  p.B4 = r[4];
  if (p.B4 != 0) {
    p.Wynik = TWynikProby::NieobslugiwanaWersja;
    return p;
  }
  p.Wynik = TWynikProby::Polaczono;
  p.HasloDomyslne = !haslo.has_value();
  p.Haslo = haslo ? *haslo : DomyslneHaslo(p.B3, noweHaslo, stareHaslo);
  p.HasloPrzyjete = link.ReadRow(0, p.Haslo);
  return p;
}

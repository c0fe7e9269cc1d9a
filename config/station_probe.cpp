/*
 * Sorts what answers on the link into one outcome, returning at the first test that fails, so a
 * password is tried only on a supported station.
 */
#include "config/station_probe.h"

#include "link/clock.h"
#include "link/ftdi.h"

namespace {

// Identify, version, password test; BrakPanelu when no station answers.
TProba Identyfikuj(TQAVFTDI& link, const std::optional<QString>& haslo, const QString& noweHaslo,
                   const QString& stareHaslo) {
  TProba p;
  p.Wynik = TWynikProby::BrakPanelu;
  const std::optional<TIdentyfikacja> id = link.Identyfikuj();
  if (!id) return p;
  if (id->ObceUrzadzenie()) {
    p.Wynik = TWynikProby::ObceUrzadzenie;
    return p;
  }
  // Set before the version test, so an unsupported station still reports its version bytes.
  p.B3 = id->B3;
  p.B4 = id->B4;
  if (!id->WersjaObslugiwana()) {
    p.Wynik = TWynikProby::NieobslugiwanaWersja;
    return p;
  }
  p.Wynik = TWynikProby::Polaczono;
  p.HasloDomyslne = !haslo.has_value();
  p.Haslo = haslo ? *haslo : protokol::DomyslneHaslo(p.B3, noweHaslo, stareHaslo);
  // A failed read leaves Wynik at Polaczono; only HasloPrzyjete shows it.
  p.HasloPrzyjete = link.ReadRow(protokol::kWierszUstawien, p.Haslo);
  return p;
}

}  // namespace

TProba ProbujStacje(TQAVFTDI& link, const std::optional<QString>& haslo, const QString& noweHaslo,
                    const QString& stareHaslo, bool przelaczRts) {
  if (!link.Opened()) {
    TProba p;
    // Wynik keeps its initial BrakPolaczenia here.
    p.Otwarcie = link.OpenError();
    return p;
  }
  const TProba p = Identyfikuj(link, haslo, noweHaslo, stareHaslo);
  if (przelaczRts && p.Wynik == TWynikProby::BrakPanelu) {
    constexpr int kPrzerwaMs = 50;
    link.Clock().SleepMs(kPrzerwaMs);
    // The line stays in its new state instead of being pulsed back, and the result is already
    // settled, so only a later probe can benefit.
    if (link.RTS())
      link.ClrRTS();
    else
      link.SetRTS();
  }
  return p;
}

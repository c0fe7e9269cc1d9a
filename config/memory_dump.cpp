// The station's whole memory as the memory page and the command-line tool's
// dump show it.
#include "config/memory_dump.h"

#include <algorithm>

#include "link/ftdi.h"
#include "link/station_formats.h"

using namespace protokol;

TOdczytPamieci OdczytajPamiec(TQAVFTDI& link, const QString& haslo, bool doKonca) {
  TOdczytPamieci p;
  if (!link.Opened()) return p;
  p.Otwarto = true;
  p.Wszystkie = true;
  for (int r = 0; r < kWierszy; ++r) {
    // Without this, a row that gets no reply could be copied with bytes left from the row before.
    link.ClearBufOut();
    const bool ok = link.ReadRow(static_cast<quint8>(kBajtowWWierszu * r), haslo);
    const std::array<quint8, kBajtowWWierszu> wiersz = link.DaneWiersza();
    // Copied before `ok` is looked at, so that a failed row still keeps the part that came.
    std::copy(wiersz.begin(), wiersz.end(), p.Bajty.begin() + kBajtowWWierszu * r);
    if (ok) continue;
    p.Wszystkie = false;
    if (!doKonca) break;
  }
  return p;
}

// Only the low digit differs between columns: 10 makes "0A", shown as "A".
QString NaglowekKolumny(int c) { return ByteToHex(static_cast<quint8>(c)).right(1); }

QString NaglowekWiersza(int r) { return ByteToHex(static_cast<quint8>(kBajtowWWierszu * r)); }

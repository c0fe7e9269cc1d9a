// The station's whole memory as the memory page and the command-line tool's
// dump show it.
#include "config/memory_dump.h"

#include <algorithm>

#include "link/ftdi.h"
#include "link/station_formats.h"

using namespace protokol;

bool OdczytajPamiec(TQAVFTDI& link, const QString& pass, TPamiec& pamiec, bool doKonca) {
  bool wszystkie = true;
  for (int r = 0; r < kWierszy; ++r) {
    link.ClearBufOut();
    const bool ok = link.ReadRow(static_cast<quint8>(kBajtowWWierszu * r), pass);
    const std::array<quint8, kBajtowWWierszu> wiersz = link.DaneWiersza();
    std::copy(wiersz.begin(), wiersz.end(), pamiec.begin() + kBajtowWWierszu * r);
    if (ok) continue;
    wszystkie = false;
    if (!doKonca) return false;
  }
  return wszystkie;
}

QString NaglowekKolumny(int c) { return ByteToHex(static_cast<quint8>(c)).right(1); }

QString NaglowekWiersza(int r) { return ByteToHex(static_cast<quint8>(kBajtowWWierszu * r)); }

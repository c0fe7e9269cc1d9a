// The station's whole memory as the memory page and the command-line tool's
// dump show it: the read of its sixteen rows, and the headers of the 16 x 16
// table (each byte's text is ByteToHex).
#pragma once

#include <QString>
#include <array>

#include "link/protocol.h"

class TQAVFTDI;

using TPamiec = std::array<quint8, protokol::kRozmiarPamieci>;

// What a read of the station's memory brought. `Otwarto` is false when the
// link was not open (the read sent nothing; the memory page then keeps what
// it showed); `Wszystkie` tells whether every row came.
struct TOdczytPamieci {
  bool Otwarto = false;
  bool Wszystkie = false;
  TPamiec Bajty{};
};

// The one read of the station's memory, row by row, on a link the caller has
// opened (or tried to). A row that gets no reply holds the zeros of the
// cleared reply buffer, or what part of a reply came. With `doKonca` the read
// goes on to the last row (the memory page shows whatever came); without, it
// stops at the first row that fails (a dump with missing rows would pass for
// zeros the station holds).
TOdczytPamieci OdczytajPamiec(TQAVFTDI& link, const QString& haslo, bool doKonca);

// The column headers "0".."F" (c = 0..15) and the row headers "00".."F0", the
// address each row starts at (r = 0..15).
QString NaglowekKolumny(int c);
QString NaglowekWiersza(int r);

// The station's whole memory as the memory page and the command-line tool's
// dump show it: the read of its sixteen rows, and the headers of the 16 x 16
// table (each byte's text is ByteToHex).
#pragma once

#include <QString>
#include <array>

#include "link/protocol.h"

class TQAVFTDI;

using TPamiec = std::array<quint8, protokol::kRozmiarPamieci>;

// Reads the station's memory row by row on an open link into `pamiec`. A row
// that gets no reply holds the zeros of the cleared reply buffer, or what part
// of a reply came. With `doKonca` the read goes on to the last row (the memory
// page shows whatever came); without, it stops at the first row that fails (a
// dump with missing rows would pass for zeros the station holds). true when
// every row came.
bool OdczytajPamiec(TQAVFTDI& link, const QString& pass, TPamiec& pamiec, bool doKonca);

// The column headers "0".."F" (c = 0..15) and the row headers "00".."F0", the
// address each row starts at (r = 0..15).
QString NaglowekKolumny(int c);
QString NaglowekWiersza(int r);

// The door station's protocol, written once: the 18-byte request frame and its
// command letters, the replies, the station's memory map, the rule that tells
// the two generations of stations apart, and the factory values. The link, the
// virtual panel, the demo station and the command-line tool's logging driver
// all take their bytes from here; above the link nothing needs a frame offset
// or a memory address. (The tests' frame helper, tests/common/frames.h, keeps
// its own copy on purpose, so that a slip here cannot hide itself.)
//
// The formats of what the station stores (password, codes, cards) and their
// conversions are in link/station_formats.h.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

namespace protokol {

// ---- the request ---------------------------------------------------------------
// 55 | command | address | eight data bytes | four zeros | two password bytes | check
constexpr quint8 kPoczatekRamki = 0x55;
constexpr quint32 kDlugoscRamki = 18;
constexpr int kPozycjaRozkazu = 1;
constexpr int kPozycjaAdresu = 2;
constexpr int kPozycjaDanych = 3;  // the eight bytes a write stores
constexpr int kDanychWZapisie = 8;
constexpr int kPozycjaHasla = 15;  // the installer password, two packed bytes
constexpr int kPozycjaSumy = 17;   // the check byte: XOR of bytes 1..16

// The command letters.
constexpr quint8 kIdentyfikacja = 0x33;  // '3': who is there; needs no password
constexpr quint8 kOdczytKarty = 0x34;    // '4': the card held to the reader
constexpr quint8 kOdczytWiersza = 0x35;  // '5': sixteen bytes from the address on
constexpr quint8 kZapis = 0x36;          // '6': eight bytes stored from the address on; no reply

// ---- the replies ---------------------------------------------------------------
// AA | payload | check (XOR of the payload)
constexpr quint8 kZnacznikOdpowiedzi = 0xAA;
constexpr int kPozycjaDanychOdpowiedzi = 1;
constexpr quint32 kDlugoscIdentyfikacji = 6;  // AA id1 id2 fw3 fw4 check
constexpr quint32 kDlugoscWiersza = 18;       // AA, sixteen memory bytes, check
constexpr quint32 kDlugoscKarty = 6;          // AA, four card bytes (most significant first), check

// The exclusive-or of bytes[from..to], both included: the check byte of a
// request over 1..16, of a reply over its payload.
constexpr quint8 Suma(const quint8* bytes, int from, int to) {
  quint8 x = 0;
  for (int i = from; i <= to; ++i) x ^= bytes[i];
  return x;
}

// ---- the memory ----------------------------------------------------------------
constexpr int kRozmiarPamieci = 256;
constexpr int kBajtowWWierszu = 16;  // what one read returns
constexpr int kWierszy = kRozmiarPamieci / kBajtowWWierszu;
constexpr quint8 kWierszUstawien = 0x00;   // the row that holds the password and the settings
constexpr quint8 kAdresHasla = 0x01;       // the installer password, 0x01..0x02
constexpr quint8 kAdresUstawien = 0x03;    // the settings byte (bits below)
constexpr quint8 kAdresOpoznienia = 0x04;  // the INPUT delay
constexpr quint8 kAdresKodow = 0x20;       // four opening codes of two bytes: 0x20..0x27
constexpr quint8 kAdresKart = 0x30;        // forty cards of four bytes: 0x30..0xCF
constexpr int kBajtowKarty = 4;
constexpr int kKartWWierszu = kBajtowWWierszu / kBajtowKarty;
constexpr int kKartWZapisie = kDanychWZapisie / kBajtowKarty;

// Whether memory `adres` holds a byte of the installer password.
constexpr bool AdresHasla(int adres) { return adres == kAdresHasla || adres == kAdresHasla + 1; }

// The settings byte: opening time in the low nibble, then output control
// (relay 0, electric lock 1), output type (normal 0, reverse 1), the INPUT
// delay being on, and the block on restoring the factory codes and cards.
constexpr quint8 kMaskaOtwierania = 0x0F;
constexpr int kBitSterowania = 4;
constexpr int kBitWyjscia = 5;
constexpr quint8 kOpoznienieWlaczone = 0x40;
constexpr quint8 kBlokadaWlaczona = 0x80;

// ---- the two generations -------------------------------------------------------
// The high nibble of identify byte 3 (the third number of the version) is
// non-zero on the newer generation, which left the factory with another password.
constexpr bool NowaGeneracja(quint8 b3) { return (b3 >> 4) != 0; }
constexpr int Generacja(quint8 b3) { return NowaGeneracja(b3) ? 2 : 1; }
// The factory password of the station's generation, from the two the caller uses.
inline QString DomyslneHaslo(quint8 b3, const QString& noweHaslo, const QString& stareHaslo) {
  return NowaGeneracja(b3) ? noweHaslo : stareHaslo;
}
// "(" + word + " A.B.C, rev.D)" from the version bytes 3 and 4 of the identify
// reply; `slowo` is the word "Version" in the caller's language.
QString TekstWersji(quint8 b3, quint8 b4, const QString& slowo);

// ---- factory values ------------------------------------------------------------
inline constexpr char kHasloFabryczneNowe[] = "5917";   // the newer generation
inline constexpr char kHasloFabryczneStare[] = "8396";  // the older generation
inline constexpr std::array<const char*, 4> kKodyFabryczne = {"1111", "2222", "3333", "1234"};
constexpr quint8 kFabrycznyBajt0 = 0xA5;  // memory 0x00
constexpr quint8 kFabryczneUstawienia =
    0x05;                            // opening time 5, relay, normal output, no delay, restore allowed
constexpr quint8 kPustyBajt = 0xFF;  // every byte the configuration does not use; a free card slot

}  // namespace protokol

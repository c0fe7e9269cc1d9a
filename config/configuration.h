// A door station's configuration as plain values, shared by the window, the
// settings files and the command-line tool. The exchanges that read and write
// it are in config/panel_exchange.h, the settings file in config/settings_file.h.
#pragma once

#include <QString>
#include <array>

constexpr int LiczbaWlascicieli = 4;  // apartments 1..3 and the administrator
constexpr int LiczbaSlotow = 10;      // card slots per owner
constexpr int LiczbaKart = 40;        // card index k = 10 * owner + slot

struct TKonfiguracja {
  int Wyjscie = 0;                              // output type: 0 normal, 1 reverse
  int Sterowanie = 1;                           // output control: 0 relay, 1 electric lock
  int Otwieranie = 4;                           // opening time 0..15
  int Opoznienie = 0;                           // INPUT delay 0..25
  bool Blokada = false;                         // restoring the factory codes and cards is blocked
  std::array<QString, LiczbaWlascicieli> Kody;  // four-character code texts
  std::array<QString, LiczbaKart> Karty;        // card texts, "" for a free slot

  bool operator==(const TKonfiguracja&) const = default;
};

// The four opening codes the boxes hold before anything is read or loaded.
TKonfiguracja KonfiguracjaStartowa();

// ---- the station's settings row ---------------------------------------------
// The settings byte (protokol::kAdresUstawien) from the five settings.
quint8 BajtUstawien(const TKonfiguracja& k);
// Decodes the settings byte `s` and the INPUT delay byte `d` into the five settings.
void DekodujUstawienia(quint8 s, quint8 d, TKonfiguracja& k);

// Whether the whole configuration can be written to the station: every code
// and every card one the station can hold (link/station_formats.h).
bool MoznaZapisac(const TKonfiguracja& k, QString* powod = nullptr);

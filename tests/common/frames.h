// Request frames and station memory as tests expect them, built by hand so that
// the link's own frame code is checked against an independent construction.
// This helper deliberately does not include link/protocol.h: its bytes are
// written out here a second time, so that a wrong constant in the protocol
// header makes the tests fail instead of agreeing with it.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <initializer_list>
#include <vector>

namespace testy {

// An 18-byte request: 0x55, command, address, eight data bytes, four zeros,
// the two packed password bytes and the exclusive-or of bytes 1 to 16.
inline QByteArray Ramka(quint8 cmd, quint8 addr, const std::array<quint8, 8>& data, quint8 haslo1,
                        quint8 haslo2) {
  QByteArray f(18, '\0');
  f[0] = char(0x55);
  f[1] = char(cmd);
  f[2] = char(addr);
  for (int i = 0; i < 8; ++i) f[3 + i] = char(data[static_cast<size_t>(i)]);
  f[15] = char(haslo1);
  f[16] = char(haslo2);
  quint8 x = 0;
  for (int i = 1; i <= 16; ++i) x ^= quint8(f[i]);
  f[17] = char(x);
  return f;
}

// How many of `frames` carry the command `cmd`.
inline int IleRamek(const std::vector<QByteArray>& frames, quint8 cmd) {
  int n = 0;
  for (const QByteArray& f : frames) n += f.size() > 1 && quint8(f[1]) == cmd;
  return n;
}

// Puts `bytes` into `mem` from `addr` on.
inline void Ustaw(std::array<quint8, 256>& mem, int addr, std::initializer_list<int> bytes) {
  for (int b : bytes) mem[static_cast<size_t>(addr++)] = static_cast<quint8>(b);
}

}  // namespace testy

// The link's speed against the virtual station with the 9600-baud line model on
// and the system clock: a full configuration read (12 row reads) and a full
// configuration write (1 read + 22 writes), each as a ratio to the protocol's
// own minimum measured in the same terms; beside them, the plain write with a
// copy kept first (12 + 1 reads, a file, 22 writes), and the verified write
// the window and vestino-cli make now (ZapiszKonfiguracjeStacji): the copy,
// only the rows that differ, and a read back of each. That one is measured
// for a one-card change and for a change of every row, on a station whose
// replies end in the XOR of their payload and on one whose replies end in a
// random byte (each read there is trusted only once a second read gives the
// same bytes), each against the minimum of the frames it really sends
// and against the plain write with its copy.
//
// The minimum: a row read cannot end before its 18 request bytes and its 18
// reply bytes have crossed the wire, nor before the 20 ms pause before the
// reply read; the reply travels during that pause, so a read costs
// max(20 ms, 36 byte times). A write must be followed by its 50 ms pause, during
// which its 18 bytes cross the wire: max(50 ms, 18 byte times). The sum of the
// wire time and every pause, counted one after the other, is printed as well.
#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "config/configuration.h"
#include "config/station_backup.h"
#include "config/station_jobs.h"
#include "config/station_write.h"
#include "link/clock.h"
#include "link/ftdi.h"
#include "link/protocol.h"
#include "link/virtual_panel.h"

namespace {

constexpr double kByteMs = 10.0 * 1000.0 / 9600.0;  // 10 bits per byte at 9600 baud

double ReadMinimumMs() { return std::max(20.0, 36 * kByteMs); }
double WriteMinimumMs() { return std::max(50.0, 18 * kByteMs); }
double ReadSumMs() { return 20.0 + 36 * kByteMs; }
double WriteSumMs() { return 50.0 + 18 * kByteMs; }

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Reads what the window reads: settings row, codes, forty cards.
bool FullRead(TQAVFTDI& link, const QString& pass) {
  bool ok = link.ReadRow(protokol::kWierszUstawien, pass);
  QString a, b, c, d;
  ok = link.Read4Codes(pass, a, b, c, d) && ok;
  for (int row = 0; row < LiczbaKart / protokol::kKartWWierszu; ++row)
    ok = link.Read4Cards(quint8(protokol::kAdresKart + protokol::kBajtowWWierszu * row), pass, a, b, c, d) &&
         ok;
  return ok;
}

// Writes what the window writes: the settings after reading row 0, the codes,
// forty cards two at a time.
bool FullWrite(TQAVFTDI& link, const QString& pass) {
  bool ok = link.ReadRow(protokol::kWierszUstawien, pass);
  ok = link.Write8(protokol::kWierszUstawien, pass, "A538690500FFFFFF") && ok;
  ok = link.Write4Codes(pass, "1111", "2222", "3333", "1234") && ok;
  for (int k = 0; k < LiczbaKart; k += protokol::kKartWZapisie)
    ok = link.Write2Cards(quint8(protokol::kAdresKart + protokol::kBajtowKarty * k), pass,
                          QString::number(100000 + k), QString::number(200000 + k)) &&
         ok;
  return ok;
}

// The copy kept before a write: the whole configuration read and saved as a
// settings file, then the write.
bool WriteWithBackup(TQAVFTDI& link, const QString& pass, const QString& folder) {
  const TWynikOdczytu w = OdczytajWszystko(link, pass, KonfiguracjaStartowa());
  if (!w.Calosc()) return false;
  if (ZachowajKopieStacji(folder, w.K, QDateTime::currentDateTime()).isEmpty()) return false;
  return FullWrite(link, pass);
}

// A configuration whose every row differs from that of `Inna(n + 1)`.
TKonfiguracja Inna(int n) {
  TKonfiguracja k = KonfiguracjaStartowa();
  k.Otwieranie = n % 16;
  k.Wyjscie = n % 2;
  for (int o = 0; o < LiczbaWlascicieli; ++o)
    k.Kody[static_cast<size_t>(o)] = QString::number(1000 + 10 * o + n % 10);
  for (int i = 0; i < LiczbaKart; ++i)
    k.Karty[static_cast<size_t>(i)] = QString::number(100000 * (n + 1) + i);
  return k;
}

// The frames a run sent: row reads and writes.
struct Frames {
  int reads = 0, writes = 0;
  double MinimumMs() const { return reads * ReadMinimumMs() + writes * WriteMinimumMs(); }
};

// The verified write of `k`, with its copy; it must succeed and send `rows`
// write frames. `sent` gets the frames of the last run.
bool VerifiedWrite(TQAVFTDI& link, TVirtualPanel& panel, const QString& pass, const QString& folder,
                   const TKonfiguracja& k, int rows, Frames* sent = nullptr) {
  TZlecenieZapisu z;
  z.K = k;
  z.Haslo = pass;
  z.FolderKopii = folder;
  z.Kiedy = QDateTime::currentDateTime();
  const size_t before = panel.Frames.size();
  const TWynikZapisuStacji w = ZapiszKonfiguracjeStacji(link, z);
  Frames f;
  for (size_t i = before; i < panel.Frames.size(); ++i) {
    f.writes += quint8(panel.Frames[i][1]) == protokol::kZapis;
    f.reads += quint8(panel.Frames[i][1]) == protokol::kOdczytWiersza;
  }
  if (sent) *sent = f;
  if (f.writes != rows) std::fprintf(stderr, "the verified write sent %d rows, not %d\n", f.writes, rows);
  return w.Zapisano && f.writes == rows;
}

struct Result {
  double best = 1e300, median = 0;
};

template <typename F>
Result Measure(F run, int rounds) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    if (!run()) {
      std::fprintf(stderr, "an exchange failed\n");
      std::exit(1);
    }
    times.push_back(Ms(Clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  return {times.front(), times[times.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  auto panel = std::make_shared<TVirtualPanel>();
  panel->LineTiming = true;
  SetDriverSource([panel]() -> std::shared_ptr<TFtdiDriver> { return panel; });
  SetLinkClock(nullptr);  // the system clock: real waits
  TQAVFTDI link;
  if (!link.Open()) {
    std::fprintf(stderr, "the virtual station does not open\n");
    return 1;
  }
  const QString pass = panel->Station.Password();
  const int rounds = 5;

  const Result read = Measure([&] { return FullRead(link, pass); }, rounds);
  const double readMin = 12 * ReadMinimumMs();
  const double readSum = 12 * ReadSumMs();
  const Result write = Measure([&] { return FullWrite(link, pass); }, rounds);
  const double writeMin = ReadMinimumMs() + 22 * WriteMinimumMs();
  const double writeSum = ReadSumMs() + 22 * WriteSumMs();
  QTemporaryDir folder;
  const Result backup = Measure([&] { return WriteWithBackup(link, pass, folder.path()); }, rounds);
  const double backupMin = 12 * ReadMinimumMs() + writeMin;

  // The station holds Inna(0); each round changes one card of it.
  int round = 0;
  Frames sent;
  if (!VerifiedWrite(link, *panel, pass, folder.path(), Inna(0), 22)) return 1;
  const Result oneCard = Measure(
      [&] {
        TKonfiguracja k = Inna(0);
        k.Karty[17] = QString::number(++round);
        return VerifiedWrite(link, *panel, pass, folder.path(), k, 1, &sent);
      },
      rounds);
  const Frames oneCardFrames = sent;
  // Each round changes every row.
  const Result full = Measure(
      [&] { return VerifiedWrite(link, *panel, pass, folder.path(), Inna(++round), 22, &sent); }, rounds);
  const Frames fullFrames = sent;

  // The same on a station whose replies end in a random byte, not the XOR of
  // their payload (a constant byte would often be the XOR of a row by
  // chance): a read is trusted once a second read gives the same bytes.
  panel->Station.ReplyLastByte = TVirtualStation::LastByte::Random;
  {
    TZlecenieZapisu z;
    z.K = Inna(0);
    z.Haslo = pass;
    z.ZKopia = false;
    if (!ZapiszKonfiguracjeStacji(link, z).Zapisano) return 1;
  }
  const Result oneCardNoXor = Measure(
      [&] {
        TKonfiguracja k = Inna(0);
        k.Karty[17] = QString::number(++round);
        return VerifiedWrite(link, *panel, pass, folder.path(), k, 1, &sent);
      },
      rounds);
  const Frames oneCardNoXorFrames = sent;
  round = 0;  // the station holds Inna(0) but for one card: Inna(1), Inna(2), ... differ in every row
  const Result fullNoXor = Measure(
      [&] { return VerifiedWrite(link, *panel, pass, folder.path(), Inna(++round), 22, &sent); }, rounds);
  const Frames fullNoXorFrames = sent;
  panel->Station.ReplyLastByte = TVirtualStation::LastByte::Xor;
  link.Close();

  std::printf("link at 9600 baud, %d rounds each (best / median)\n", rounds);
  std::printf("full read  (12 row reads):       %7.1f / %7.1f ms  minimum %7.1f ms  ratio %.3f / %.3f\n",
              read.best, read.median, readMin, read.best / readMin, read.median / readMin);
  std::printf("full write (1 read + 22 writes): %7.1f / %7.1f ms  minimum %7.1f ms  ratio %.3f / %.3f\n",
              write.best, write.median, writeMin, write.best / writeMin, write.median / writeMin);
  std::printf(
      "write with its backup (12 + 1 reads, a file, 22 writes): %7.1f / %7.1f ms  minimum %7.1f ms  "
      "ratio %.3f / %.3f  (the copy adds %.1f ms)\n",
      backup.best, backup.median, backupMin, backup.best / backupMin, backup.median / backupMin,
      backup.median - write.median);
  auto verified = [](const char* what, const Result& r, const Frames& f) {
    std::printf(
        "%s (%d reads, a file, %d writes): %7.1f / %7.1f ms  minimum for these frames %7.1f ms  "
        "ratio %.3f / %.3f\n",
        what, f.reads, f.writes, r.best, r.median, f.MinimumMs(), r.best / f.MinimumMs(),
        r.median / f.MinimumMs());
  };
  verified("verified one-card change, XOR station", oneCard, oneCardFrames);
  verified("verified full change, XOR station", full, fullFrames);
  verified("verified one-card change, station without XOR", oneCardNoXor, oneCardNoXorFrames);
  verified("verified full change, station without XOR", fullNoXor, fullNoXorFrames);
  std::printf(
      "against the plain write with its copy (medians): XOR station one-card change %.3f, full change %.3f; "
      "station without XOR one-card change %.3f (goal <= 0.7), full change %.3f\n",
      oneCard.median / backup.median, full.median / backup.median, oneCardNoXor.median / backup.median,
      fullNoXor.median / backup.median);
  std::printf("against wire time and pauses added in series: read %.1f ms (%.3f), write %.1f ms (%.3f)\n",
              readSum, read.median / readSum, writeSum, write.median / writeSum);
  std::printf("goal: ratio to the minimum <= 1.05 on the XOR station\n");
  return 0;
}

// Fuzzes the link's handling of the station's replies: a driver answers every
// request with fuzzer-chosen statuses, byte counts and bytes, and the link's
// commands run against it on a manual clock. Every result must agree with
// what the driver really delivered, every request must be a well-formed
// frame, and nothing may touch a device that is not open. Like the tests'
// frame helper (tests/common/frames.h), it writes the frame's start byte and
// the reply marker out itself rather than taking them from link/protocol.h,
// so that a wrong constant there cannot agree with itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "link/clock.h"
#include "link/ftdi.h"
#include "link/ftdi_driver.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_link_replies: %s\n", what);
  std::abort();
}

#define CHECK(cond)                      \
  do {                                   \
    if (!(cond)) Fail("failed: " #cond); \
  } while (0)

constexpr FT_HANDLE kHandle = 0x5eed;
constexpr qint64 kReadTimeoutMs = 200;

class TFuzzDriver : public TFtdiDriver {
 public:
  TFuzzDriver(FuzzedDataProvider& fdp, TManualClock& clock) : fdp_(fdp), clock_(clock) {}

  bool open = false;
  std::vector<QByteArray> sent;  // frames that left the computer (whole or in part)
  bool lastWriteOk = false;      // status zero and every byte written
  bool lastReadOk = false;       // status zero
  QByteArray lastRead;           // the bytes the last read delivered
  int reads = 0;
  bool configFailed = false;
  int configCalls = 0;  // configuration calls since the device was opened
  bool openFailed = false;

  std::optional<quint32> Version() const override { return (3u << 16) | 1u; }
  bool HasEntryPoint(const char*) const override { return true; }

  FT_STATUS FT_OpenEx(const char* arg, quint32 flags, FT_HANDLE* handle) override {
    CHECK(arg && std::strcmp(arg, "VEZORO") == 0);
    CHECK(flags == FT_OPEN_BY_DESCRIPTION);
    openFailed = fdp_.ConsumeIntegralInRange<int>(0, 15) == 1;
    configFailed = false;
    configCalls = 0;
    if (openFailed) return FT_DEVICE_NOT_FOUND;
    open = true;
    *handle = kHandle;
    return FT_OK;
  }
  FT_STATUS FT_Close(FT_HANDLE handle) override {
    if (!open) return FT_INVALID_HANDLE;
    CHECK(handle == kHandle);
    if (fdp_.ConsumeIntegralInRange<int>(0, 31) == 1) return FT_IO_ERROR;
    open = false;
    return FT_OK;
  }
  quint32 readTimeout = kReadTimeoutMs;
  FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, quint32 toRead, quint32* returned) override {
    Use(handle);
    CHECK(toRead <= 1024);
    ++reads;
    lastRead.clear();
    lastReadOk = fdp_.ConsumeIntegralInRange<int>(0, 15) != 1;
    // 0: nothing (also once the input is used up), 1: all, 2: some.
    const int mode = fdp_.ConsumeIntegralInRange<int>(0, 2);
    quint32 count = mode == 0 ? 0 : mode == 1 ? toRead : fdp_.ConsumeIntegralInRange<quint32>(0, toRead);
    if (!lastReadOk) count = 0;  // a failed read delivers nothing
    for (quint32 i = 0; i < count; ++i) {
      quint8 b = (i == 0 && fdp_.ConsumeBool()) ? 0xAA : fdp_.ConsumeIntegral<quint8>();
      lastRead.append(static_cast<char>(b));
    }
    std::memcpy(buffer, lastRead.constData(), static_cast<size_t>(lastRead.size()));
    gathered.append(lastRead);
    gatheredOk = gatheredOk && lastReadOk;
    *returned = count;
    if (count < toRead) clock_.SleepMs(static_cast<int>(readTimeout));  // the read timeout runs out
    return lastReadOk ? FT_OK : FT_IO_ERROR;
  }
  FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, quint32 toWrite, quint32* written) override {
    Use(handle);
    CHECK(toWrite <= 1024);
    const bool statusOk = fdp_.ConsumeIntegralInRange<int>(0, 15) != 1;
    const quint32 n = fdp_.ConsumeIntegralInRange<int>(0, 15) == 1
                          ? fdp_.ConsumeIntegralInRange<quint32>(0, toWrite)
                          : toWrite;
    sent.emplace_back(static_cast<const char*>(buffer), static_cast<qsizetype>(toWrite));
    gathered.clear();
    gatheredOk = true;
    *written = n;
    lastWriteOk = statusOk && n == toWrite;
    return statusOk ? FT_OK : FT_IO_ERROR;
  }
  FT_STATUS FT_SetBaudRate(FT_HANDLE h, quint32 baud) override {
    Use(h);
    CHECK(baud == 9600);
    return Config();
  }
  FT_STATUS FT_SetTimeouts(FT_HANDLE h, quint32 r, quint32 w) override {
    Use(h);
    // The link shortens the read timeout while it gathers the rest of a
    // reply or listens for the line's silence, never beyond its own.
    CHECK(r > 0 && r <= kReadTimeoutMs && w == 200);
    const FT_STATUS s = Config();
    if (s == FT_OK) readTimeout = r;
    return s;
  }
  FT_STATUS FT_ResetDevice(FT_HANDLE h) override {
    Use(h);
    return Config();
  }
  FT_STATUS FT_Purge(FT_HANDLE h, quint32 mask) override {
    Use(h);
    // Both ways when the link opens (its failure is fuzzed like the other
    // settings); the incoming bytes before each request, which succeeds here:
    // a request that is never sent is the link tests' concern, and the
    // properties below speak of requests that went out.
    CHECK(mask == (FT_PURGE_RX | FT_PURGE_TX) || mask == FT_PURGE_RX);
    gathered.clear();
    gatheredOk = true;
    return mask == FT_PURGE_RX ? FT_OK : Config();
  }
  FT_STATUS FT_SetRts(FT_HANDLE h) override {
    Use(h);
    return fdp_.ConsumeIntegralInRange<int>(0, 15) == 1 ? FT_IO_ERROR : FT_OK;
  }
  FT_STATUS FT_ClrRts(FT_HANDLE h) override {
    Use(h);
    return fdp_.ConsumeIntegralInRange<int>(0, 15) == 1 ? FT_IO_ERROR : FT_OK;
  }

  bool ValidReply(int length) const {
    return lastReadOk && lastRead.size() == length && quint8(lastRead[0]) == 0xAA;
  }
  // The bytes handed over since the last frame went out or the incoming bytes
  // were purged: a reply comes in as many pieces as the cable hands over.
  QByteArray gathered;
  bool gatheredOk = true;
  bool Gathered(int length) const {
    return gatheredOk && gathered.size() == length && quint8(gathered[0]) == 0xAA;
  }

 private:
  void Use(FT_HANDLE handle) {
    if (!open) Fail("an entry point was called on a device that is not open");
    CHECK(handle == kHandle);
  }
  FT_STATUS Config() {
    // The open's own configuration is its first four calls (reset, purge,
    // baud rate, timeouts); a later timeout change (the link listening for
    // the line's silence or gathering a reply) may fail too, without failing
    // the open.
    if (fdp_.ConsumeIntegralInRange<int>(0, 31) == 1) {
      if (++configCalls <= 4) configFailed = true;
      return FT_IO_ERROR;
    }
    ++configCalls;
    return FT_OK;
  }
  FuzzedDataProvider& fdp_;
  TManualClock& clock_;
};

QString Digits(FuzzedDataProvider& fdp, int n) {
  QString t;
  for (int i = 0; i < n; ++i) t += QChar(u'0' + fdp.ConsumeIntegralInRange<int>(0, 9));
  return t;
}

// A password: usually four digits, sometimes any short text.
QString Password(FuzzedDataProvider& fdp) {
  if (fdp.ConsumeIntegralInRange<int>(0, 7) != 0) return Digits(fdp, 4);
  return QString::fromUtf8(fdp.ConsumeRandomLengthString(6));
}

bool FourDigits(const QString& t) {
  if (t.size() != 4) return false;
  for (QChar c : t)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// A card text: usually up to nine digits, sometimes negative, sometimes anything.
QString CardText(FuzzedDataProvider& fdp) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 5)) {
    case 0: return QString();
    case 1: return QStringLiteral("-") + Digits(fdp, fdp.ConsumeIntegralInRange<int>(1, 9));
    case 2: return QString::fromUtf8(fdp.ConsumeRandomLengthString(12));
    default: return Digits(fdp, fdp.ConsumeIntegralInRange<int>(1, 9));
  }
}

// The station's card rule, worked out independently: four bytes, most significant first, signed.
QString CardFromBytes(const QByteArray& b, int at) {
  quint32 u = 0;
  for (int i = 0; i < 4; ++i) u = (u << 8) | (at + i < b.size() ? quint8(b[at + i]) : 0u);
  const qint32 v = static_cast<qint32>(u);
  return v == -1 ? QString() : QString::number(v);
}

QString Swapped(quint8 b) {
  const char* hex = "0123456789ABCDEF";
  return QString(QChar(hex[b & 15])) + QChar(hex[b >> 4]);
}

void CheckFrame(const QByteArray& f, quint8 command, quint8 address, const QString& pass) {
  CHECK(f.size() == 18);
  CHECK(quint8(f[0]) == 0x55);
  CHECK(quint8(f[1]) == command);
  CHECK(quint8(f[2]) == address);
  for (int i = 11; i <= 14; ++i) CHECK(f[i] == 0);
  quint8 x = 0;
  for (int i = 1; i <= 16; ++i) x ^= quint8(f[i]);
  CHECK(quint8(f[17]) == x);
  if (FourDigits(pass)) {
    const auto d = [&](int i) { return pass[i].unicode() - u'0'; };
    CHECK(quint8(f[15]) == 16 * d(1) + d(0));
    CHECK(quint8(f[16]) == 16 * d(3) + d(2));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  TManualClock clock;
  TScopedLinkClock useClock(&clock);
  auto driver = std::make_shared<TFuzzDriver>(fdp, clock);
  SetDriverSource([driver] { return driver; });
  auto link = std::make_unique<TQAVFTDI>();
  CHECK(link->DriverPresent());

  for (int step = 0; step < 48 && fdp.remaining_bytes() > 0; ++step) {
    const size_t framesBefore = driver->sent.size();
    const int readsBefore = driver->reads;
    const bool openBefore = driver->open;
    const qint64 t0 = clock.NowMs();
    // A command's result may only be success when it reached an open device.
    auto sentOne = [&] { return driver->sent.size() == framesBefore + 1; };
    // A read whose reply did not fit is asked once more, after the line went quiet.
    auto sentSome = [&] {
      return driver->sent.size() == framesBefore + 1 || driver->sent.size() == framesBefore + 2;
    };
    switch (fdp.ConsumeIntegralInRange<int>(0, 11)) {
      case 0: {
        const bool wasOpened = link->Opened();
        const bool ok = link->Open();
        if (driver->openFailed) {
          CHECK(!ok && link->Opened() == wasOpened);
        } else if (driver->configFailed) {
          // Closed again; only a close that itself fails leaves the device open.
          CHECK(!ok && link->Opened() == driver->open);
        } else {
          CHECK(ok && link->Opened() && driver->open);
        }
        break;
      }
      case 1: {
        const bool ok = link->Close();
        if (ok) CHECK(!link->Opened() && !driver->open);
        if (!openBefore) CHECK(!ok);
        break;
      }
      case 2:
      case 3: {
        const quint8 nr = fdp.ConsumeIntegral<quint8>();
        const QString pass = Password(fdp);
        const bool ok = link->ReadRow(nr, pass);
        if (!openBefore) {
          CHECK(!ok && driver->sent.size() == framesBefore);
          break;
        }
        CHECK(sentSome());
        for (size_t i = framesBefore; i < driver->sent.size(); ++i)
          CheckFrame(driver->sent[i], 0x35, nr, pass);
        // Success only on a whole reply under the marker to the last request,
        // and a whole reply to a request that went out is never refused.
        if (ok) CHECK(driver->lastWriteOk && driver->Gathered(18));
        if (driver->lastWriteOk && driver->Gathered(18)) CHECK(ok);
        if (ok) CHECK(std::memcmp(link->Odpowiedz().data(), driver->gathered.constData(), 18) == 0);
        break;
      }
      case 4: {
        const quint8 nr = fdp.ConsumeIntegral<quint8>();
        const QString pass = Password(fdp);
        const QString mark = QStringLiteral("unchanged");
        QString e[4] = {mark, mark, mark, mark};
        const bool ok = link->Read4Cards(nr, pass, e[0], e[1], e[2], e[3]);
        CHECK(!ok || (sentSome() && driver->Gathered(18) && driver->lastWriteOk));
        for (int i = 0; i < 4; ++i)
          CHECK(ok ? e[i] == CardFromBytes(driver->gathered, 1 + 4 * i) : e[i] == mark);
        if (driver->sent.size() > framesBefore) CheckFrame(driver->sent.back(), 0x35, nr, pass);
        break;
      }
      case 5: {
        const QString pass = Password(fdp);
        const QString mark = QStringLiteral("unchanged");
        QString e[4] = {mark, mark, mark, mark};
        const bool ok = link->Read4Codes(pass, e[0], e[1], e[2], e[3]);
        CHECK(!ok || (sentSome() && driver->Gathered(18) && driver->lastWriteOk));
        for (int i = 0; i < 4; ++i) {
          if (!ok) {
            CHECK(e[i] == mark);
            continue;
          }
          CHECK(e[i] ==
                Swapped(quint8(driver->gathered[1 + 2 * i])) + Swapped(quint8(driver->gathered[2 + 2 * i])));
        }
        if (driver->sent.size() > framesBefore) CheckFrame(driver->sent.back(), 0x35, 0x20, pass);
        break;
      }
      case 6: {
        const QString pass = Password(fdp);
        const QString card = link->OdczytajKarte(pass);
        if (!openBefore) {
          CHECK(card.isEmpty() && driver->sent.size() == framesBefore);
          break;
        }
        CHECK(sentOne());
        CheckFrame(driver->sent.back(), 0x34, 0, pass);
        if (!driver->lastWriteOk) {
          CHECK(card.isEmpty());
          break;
        }
        // The wait ends at the first valid reply, else after about six seconds.
        const qint64 waited = clock.NowMs() - t0;
        CHECK(waited <= 6020 + kReadTimeoutMs + 60);
        CHECK(driver->reads > readsBefore);
        // The number is taken from the reply as the link gathered it.
        CHECK(card ==
              CardFromBytes(QByteArray(reinterpret_cast<const char*>(link->Odpowiedz().data()), 6), 1));
        break;
      }
      case 7: {
        const quint8 nr = fdp.ConsumeIntegral<quint8>();
        const QString pass = Password(fdp);
        QString numbers;
        const char* hex = "0123456789abcdefABCDEF";
        const bool wellFormed = fdp.ConsumeBool();
        if (wellFormed) {
          for (int i = 0; i < 16; ++i) numbers += QChar(hex[fdp.ConsumeIntegralInRange<int>(0, 21)]);
        } else {
          numbers = QString::fromUtf8(fdp.ConsumeRandomLengthString(20));
        }
        const bool ok = link->Write8(nr, pass, numbers);
        if (!openBefore) {
          CHECK(!ok && driver->sent.size() == framesBefore);
          break;
        }
        if (wellFormed) {
          CHECK(sentOne());
          CheckFrame(driver->sent.back(), 0x36, nr, pass);
          for (int i = 0; i < 8; ++i)
            CHECK(quint8(driver->sent.back()[3 + i]) == numbers.mid(2 * i, 2).toUInt(nullptr, 16));
          CHECK(ok == driver->lastWriteOk);
          CHECK(clock.NowMs() - t0 >= 50);  // the pause after a write
        }
        CHECK(!ok || (sentOne() && driver->lastWriteOk));
        break;
      }
      case 8: {
        const quint8 nr = fdp.ConsumeIntegral<quint8>();
        const QString pass = Password(fdp);
        const QString a = CardText(fdp), b = CardText(fdp);
        const bool ok = link->Write2Cards(nr, pass, a, b);
        QString ha, hb;
        const bool convertible = CardTextToHex(a, &ha) && CardTextToHex(b, &hb);
        if (!convertible) {
          CHECK(!ok);  // a text that is not a card number is never reported written
          break;
        }
        CHECK(!ok || (sentOne() && driver->lastWriteOk));
        if (!openBefore) {
          CHECK(!ok && driver->sent.size() == framesBefore);
          break;
        }
        CHECK(sentOne());
        const QByteArray& f = driver->sent.back();
        CheckFrame(f, 0x36, nr, pass);
        const QString slot[2] = {a, b};
        for (int c = 0; c < 2; ++c) {
          quint32 expect = 0xFFFFFFFFu;
          if (!slot[c].isEmpty()) {
            bool isInt = false;
            expect = static_cast<quint32>(slot[c].toInt(&isInt, 10));
            if (!isInt) break;  // an accepted text of another form: the bytes follow the link's rule
          }
          for (int i = 0; i < 4; ++i) CHECK(quint8(f[3 + 4 * c + i]) == quint8(expect >> (24 - 8 * i)));
        }
        CHECK(ok == driver->lastWriteOk);
        break;
      }
      case 9: {
        const QString pass = Password(fdp);
        QString codes[4];
        for (QString& c : codes)
          c = fdp.ConsumeBool() ? Digits(fdp, 4) : QString::fromUtf8(fdp.ConsumeRandomLengthString(5));
        const bool ok = link->Write4Codes(pass, codes[0], codes[1], codes[2], codes[3]);
        CHECK(!ok || (sentOne() && driver->lastWriteOk));
        if (sentOne()) {
          const QByteArray& f = driver->sent.back();
          CheckFrame(f, 0x36, 0x20, pass);
          for (int c = 0; c < 4; ++c) {
            if (!FourDigits(codes[c])) continue;
            const auto d = [&](int i) { return codes[c][i].unicode() - u'0'; };
            CHECK(quint8(f[3 + 2 * c]) == 16 * d(1) + d(0));
            CHECK(quint8(f[4 + 2 * c]) == 16 * d(3) + d(2));
          }
        }
        break;
      }
      case 10: {
        // The monitor's identify exchange: an identity only from a whole reply
        // under the marker, its bytes as they came.
        if (!link->Opened()) break;
        const std::optional<TIdentyfikacja> id = link->Identyfikuj();
        const QByteArray& r = driver->gathered;
        const auto got = static_cast<quint32>(r.size());
        CHECK(got <= 6);
        CHECK(id.has_value() == (got == 6 && quint8(r[0]) == 0xAA));
        if (id)
          CHECK(id->Id1 == quint8(r[1]) && id->Id2 == quint8(r[2]) && id->B3 == quint8(r[3]) &&
                id->B4 == quint8(r[4]));
        // An identity leaves its reply in the buffer as it came, the rest cleared.
        if (id) {
          CHECK(std::memcmp(link->Odpowiedz().data(), r.constData(), got) == 0);
          for (int i = static_cast<int>(got); i < 1024; ++i)
            CHECK(link->Odpowiedz()[static_cast<size_t>(i)] == 0);
        }
        break;
      }
      case 11: {
        const bool set = fdp.ConsumeBool();
        const bool before = link->RTS();
        const bool ok = set ? link->SetRTS() : link->ClrRTS();
        CHECK(link->RTS() == (ok ? set : before));
        if (!openBefore) CHECK(!ok);
        break;
      }
    }
  }
  link.reset();
  SetDriverSource({});
  return 0;
}

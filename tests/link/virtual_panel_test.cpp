// The virtual station and its cable: what the station answers, the faults it
// can be told to show, the line model and the memory files.
#include <QFile>
#include <QTemporaryDir>

#include "link_fixture.h"

namespace {

// A request frame with its check byte.
QByteArray Request(quint8 command, quint8 address, const QByteArray& data, const QString& pass) {
  QByteArray f(18, '\0');
  f[0] = char(0x55);
  f[1] = char(command);
  f[2] = char(address);
  for (int i = 0; i < 8 && i < data.size(); ++i) f[3 + i] = data[i];
  quint8 p1, p2;
  PackDigits(pass, &p1, &p2);
  f[15] = char(p1);
  f[16] = char(p2);
  quint8 x = 0;
  for (int i = 1; i <= 16; ++i) x ^= quint8(f[i]);
  f[17] = char(x);
  return f;
}

}  // namespace

TEST(VirtualStation, FactoryMemoryHoldsAPlausibleConfiguration) {
  TVirtualStation station;
  EXPECT_EQ(station.Password(), "8396");  // firmware 0x05: high nibble zero, the older default
  EXPECT_EQ(station.Firmware[0] >> 4, 0);
  EXPECT_EQ(station.Memory[0x03], 0x05);
  EXPECT_EQ(station.Memory[0x04], 0x00);
  EXPECT_EQ(Hex(QByteArray(reinterpret_cast<const char*>(station.Memory.data()) + 0x20, 8)),
            "11 11 22 22 33 33 21 43");
  for (int a = 0x30; a <= 0xFF; ++a) ASSERT_EQ(station.Memory[a], 0xFF) << a;
  EXPECT_FALSE(station.CardAtReader.has_value());
}

TEST(VirtualStation, AnswersEachCommandAsTheStationDoes) {
  TVirtualStation station;
  station.Identity[0] = 0;
  station.Firmware[0] = 0x21;
  station.Firmware[1] = 0x01;
  station.CardAtReader = 0x0000012C;
  const QByteArray zero8(8, '\0');
  // Identify needs no password.
  EXPECT_EQ(Hex(station.Handle(Request(0x33, 0, zero8, ""))), "AA 00 00 21 01 20");
  EXPECT_EQ(Hex(station.Handle(Request(0x34, 0, zero8, "8396"))), "AA 00 00 01 2C 2D");
  EXPECT_EQ(Hex(station.Handle(Request(0x35, 0x20, zero8, "8396"))),
            "AA 11 11 22 22 33 33 21 43 FF FF FF FF FF FF FF FF 62");
  EXPECT_EQ(station.Handle(Request(0x36, 0x40, Bytes("01 02 03 04 05 06 07 08"), "8396")), QByteArray());
  EXPECT_EQ(Hex(QByteArray(reinterpret_cast<const char*>(station.Memory.data()) + 0x3F, 10)),
            "FF 01 02 03 04 05 06 07 08 FF");
  EXPECT_EQ(station.Handle(Request(0x37, 0, zero8, "8396")), QByteArray()) << "unknown command";
}

TEST(VirtualStation, IgnoresFramesThatFailAnyCheck) {
  TVirtualStation station;
  const auto factory = station.Memory;
  const QByteArray write = Request(0x36, 0x40, Bytes("01 02 03 04 05 06 07 08"), "8396");
  QByteArray badCheck = write;
  badCheck[17] = char(quint8(badCheck[17]) ^ 0x01);
  QByteArray badStart = write;
  badStart[0] = char(0x54);
  const QByteArray cases[] = {
      badCheck,
      badStart,
      write.left(17),
      write + QByteArray(1, '\0'),
      Request(0x36, 0x40, Bytes("01 02 03 04 05 06 07 08"), "8397"),  // wrong password
  };
  for (const QByteArray& frame : cases)
    EXPECT_EQ(station.Handle(frame), QByteArray()) << Hex(frame).toStdString();
  EXPECT_TRUE(station.Memory == factory);
  for (quint8 command : {0x34, 0x35}) {
    station.CardAtReader = 1;
    EXPECT_EQ(station.Handle(Request(command, 0, {}, "5917")), QByteArray()) << int(command);
  }
  station.Answers = false;
  EXPECT_EQ(station.Handle(Request(0x33, 0, {}, "")), QByteArray());
}

TEST(VirtualStation, ReadsWrapAndWritesStopAtTheEndOfMemory) {
  TVirtualStation station;
  for (int a = 0; a < 256; ++a) station.Memory[a] = quint8(a);
  const QByteArray reply = station.Handle(Request(0x35, 0xF8, {}, "1020"));
  // The password bytes are 0x01 0x02 in this memory: the digits 1 0 2 0.
  ASSERT_EQ(reply.size(), 18) << Hex(reply).toStdString();
  EXPECT_EQ(Hex(reply.mid(1, 16)), "F8 F9 FA FB FC FD FE FF 00 01 02 03 04 05 06 07");
  EXPECT_EQ(station.Handle(Request(0x36, 0xFC, Bytes("A1 A2 A3 A4 A5 A6 A7 A8"), "1020")), QByteArray());
  EXPECT_EQ(Hex(QByteArray(reinterpret_cast<const char*>(station.Memory.data()) + 0xFA, 6)),
            "FA FB A1 A2 A3 A4");
  EXPECT_EQ(station.Memory[0x00], 0x00);
  EXPECT_EQ(station.Memory[0x03], 0x03);
}

TEST(VirtualStation, CopiesItsContent) {
  TVirtualStation a;
  a.SetPassword("1234");
  a.CardAtReader = 5;
  TVirtualStation b = a;
  EXPECT_EQ(b.Password(), "1234");
  EXPECT_EQ(b.CardAtReader, 5u);
}

// ---- the cable -----------------------------------------------------------------------

TEST_F(LinkTest, OpenNeedsThePluggedCableByItsDescription) {
  FT_HANDLE h = 0;
  EXPECT_EQ(panel->FT_OpenEx("VEZORO2", FT_OPEN_BY_DESCRIPTION, &h), FT_DEVICE_NOT_FOUND);
  EXPECT_EQ(panel->FT_OpenEx("VEZORO", 1, &h), FT_DEVICE_NOT_FOUND);
  ASSERT_EQ(panel->FT_OpenEx("VEZORO", FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
  EXPECT_NE(h, 0u);
  FT_HANDLE second = 0;
  EXPECT_NE(panel->FT_OpenEx("VEZORO", FT_OPEN_BY_DESCRIPTION, &second), FT_OK) << "one user at a time";
  EXPECT_EQ(panel->FT_Close(h + 1), FT_INVALID_HANDLE);
  EXPECT_EQ(panel->FT_Close(h), FT_OK);
  EXPECT_EQ(panel->FT_Close(h), FT_INVALID_HANDLE);
  panel->Plugged = false;
  EXPECT_EQ(panel->FT_OpenEx("VEZORO", FT_OPEN_BY_DESCRIPTION, &h), FT_DEVICE_NOT_FOUND);
}

TEST_F(LinkTest, PullingTheCableAfterSomeFramesEndsEveryExchange) {
  TQAVFTDI& link = Link();
  panel->PullCableAfterFrames = 2;
  EXPECT_TRUE(link.ReadRow(0x00, "8396"));
  EXPECT_TRUE(panel->Plugged);
  EXPECT_FALSE(link.ReadRow(0x10, "8396"));  // the frame arrived, its answer did not
  EXPECT_EQ(panel->Frames.size(), 2u);
  EXPECT_FALSE(panel->Plugged);
  EXPECT_FALSE(link.Write8(0x40, "8396", "0000000000000000"));
  EXPECT_EQ(panel->Frames.size(), 2u);
  EXPECT_FALSE(link.Close());
  EXPECT_FALSE(link.Open());
  // Plugged in again, the next round works.
  panel->Plugged = true;
  EXPECT_TRUE(link.Open());
  EXPECT_TRUE(link.ReadRow(0x00, "8396"));
  EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, EachNamedEntryPointCanBeMadeToFail) {
  for (const char* name : kFtdiEntryPoints) {
    panel = std::make_shared<TVirtualPanel>();
    panel->FailingEntryPoints = {QString::fromLatin1(name)};
    FT_HANDLE h = 0;
    const bool openFails = std::string(name) == "FT_OpenEx";
    EXPECT_EQ(panel->FT_OpenEx("VEZORO", FT_OPEN_BY_DESCRIPTION, &h) == FT_IO_ERROR, openFails) << name;
    if (openFails) continue;
    quint8 buf[18] = {};
    quint32 n = 0;
    const FT_STATUS statuses[] = {
        panel->FT_ResetDevice(h),
        panel->FT_Purge(h, 3),
        panel->FT_SetBaudRate(h, 9600),
        panel->FT_SetTimeouts(h, 0, 0),
        panel->FT_Write(h, buf, 18, &n),
        panel->FT_Read(h, buf, 18, &n),
        panel->FT_SetRts(h),
        panel->FT_ClrRts(h),
        panel->FT_Close(h),
    };
    int failing = 0;
    for (FT_STATUS s : statuses) failing += s == FT_IO_ERROR;
    EXPECT_EQ(failing, 1) << name;
  }
}

TEST_F(LinkTest, ResetAndPurgeEmptyTheReceiveQueue) {
  TQAVFTDI& link = Link();
  const FT_HANDLE h = 0x100;  // the first handle this cable gives out
  panel->StrayAfterWrite = Bytes("01 02 03 04");
  for (const char* step : {"reset", "purge rx", "purge tx"}) {
    // (The link's own quiet after the write would take the bytes: it cannot here.)
    panel->FailingEntryPoints = {"FT_SetTimeouts"};
    ASSERT_TRUE(link.Write8(0x40, "8396", "0000000000000000"));
    panel->FailingEntryPoints.clear();
    const int before = panel->QueuedBytes();
    ASSERT_GT(before, 0);
    const FT_STATUS s = std::string(step) == "reset"      ? panel->FT_ResetDevice(h)
                        : std::string(step) == "purge rx" ? panel->FT_Purge(h, FT_PURGE_RX)
                                                          : panel->FT_Purge(h, FT_PURGE_TX);
    ASSERT_EQ(s, FT_OK) << step;
    EXPECT_EQ(panel->QueuedBytes(), std::string(step) == "purge tx" ? before : 0) << step;
    panel->FT_Purge(h, FT_PURGE_RX);
  }
}

// ---- the line model -----------------------------------------------------------------

// A station that fails silently: it takes a write without storing it, or
// stores it with one bit wrong. Nothing on the line shows it; only a read does.
TEST_F(LinkTest, AStationCanLoseOrSpoilWritesWithoutAWord) {
  struct Przypadek {
    const char* name;
    void (*fault)(TVirtualPanel&);
    const char* at40;  // memory 0x40..0x47 after writing 01..08 there, twice
    const char* at48;  // memory 0x48..0x4F after writing 11..18 there once
  };
  const Przypadek przypadki[] = {
      {"none", [](TVirtualPanel&) {}, "01 02 03 04 05 06 07 08", "11 12 13 14 15 16 17 18"},
      // the next write is lost: the first to 0x40; its second goes through
      {"DropWrites 1", [](TVirtualPanel& p) { p.DropWrites = 1; }, "01 02 03 04 05 06 07 08",
       "11 12 13 14 15 16 17 18"},
      {"DropWrites 3", [](TVirtualPanel& p) { p.DropWrites = 3; }, "FF FF FF FF FF FF FF FF",
       "FF FF FF FF FF FF FF FF"},
      {"DropOnceAt 0x48", [](TVirtualPanel& p) { p.DropOnceAt = 0x48; }, "01 02 03 04 05 06 07 08",
       "FF FF FF FF FF FF FF FF"},
      {"NeverStoresRow 0x40", [](TVirtualPanel& p) { p.NeverStoresRow = 0x40; }, "FF FF FF FF FF FF FF FF",
       "11 12 13 14 15 16 17 18"},
      // two flips: both writes to 0x40 spoilt, the one to 0x48 stored as sent
      {"FlipWrites 2",
       [](TVirtualPanel& p) {
         p.FlipWrites = 2;
         p.FlipByte = 7;
         p.FlipBit = 7;
       },
       "01 02 03 04 05 06 07 88", "11 12 13 14 15 16 17 18"},
  };
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(c.name);
    panel = std::make_shared<TVirtualPanel>();
    SetDriverSource([p = panel]() -> std::shared_ptr<TFtdiDriver> { return p; });
    c.fault(*panel);
    TQAVFTDI& link = Link();
    EXPECT_TRUE(link.Write8(0x40, "8396", "0102030405060708"));
    EXPECT_TRUE(link.Write8(0x40, "8396", "0102030405060708"));
    EXPECT_TRUE(link.Write8(0x48, "8396", "1112131415161718"));
    EXPECT_EQ(panel->Frames.size(), 3u);  // every frame reached the station
    EXPECT_EQ(panel->QueuedBytes(), 0);   // and none was answered
    ASSERT_TRUE(link.ReadRow(0x40, "8396"));
    const QByteArray r(reinterpret_cast<const char*>(link.Odpowiedz().data()), 18);
    EXPECT_EQ(Hex(r.mid(1, 8)), c.at40);
    EXPECT_EQ(Hex(r.mid(9, 8)), c.at48);
  }
}

TEST_F(LinkTest, AReadReplyCanBeCorruptedOnItsWay) {
  TQAVFTDI& link = Link();
  panel->CorruptReply = Bytes("00 00 10 10");
  panel->CorruptReplies = 1;
  ASSERT_TRUE(link.ReadRow(0x00, "8396"));
  const QByteArray r1(reinterpret_cast<const char*>(link.Odpowiedz().data()), 18);
  ASSERT_TRUE(link.ReadRow(0x00, "8396"));
  const QByteArray r2(reinterpret_cast<const char*>(link.Odpowiedz().data()), 18);
  // Only the first reply, only the two bytes masked; the check byte fits both.
  EXPECT_EQ(Hex(r1.mid(2, 2)), "28 79");
  EXPECT_EQ(Hex(r2.mid(2, 2)), "38 69");
  EXPECT_EQ(r1.mid(4), r2.mid(4));
  EXPECT_EQ(panel->Station.Password(), "8396");
}

TEST_F(LinkTest, TheLineModelChargesEachByteItsTimeAt9600Baud) {
  panel->LineTiming = true;
  TQAVFTDI& link = Link();
  // 18 bytes out and 18 back at 10 bits each: 2 x 18750 us; the 20 ms pause
  // before the read runs while they are on the wire.
  qint64 before = clock.NowUs();
  ASSERT_TRUE(link.ReadRow(0x00, "8396"));
  EXPECT_EQ(clock.NowUs() - before, 37500);
  // A write: its bytes are on the wire during the 50 ms pause.
  before = clock.NowUs();
  ASSERT_TRUE(link.Write8(0x40, "8396", "0000000000000000"));
  EXPECT_EQ(clock.NowUs() - before, 50000);
  // The 6-byte identify answer: 18 + 6 bytes.
  const QByteArray identify = Request(0x33, 0, {}, "");
  std::memcpy(link.Zapytanie().data(), identify.constData(), 18);
  quint32 n = 0;
  before = clock.NowUs();
  ASSERT_TRUE(link.Write(18, n));
  ASSERT_TRUE(link.Read(6, n));
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(clock.NowUs() - before, 25000);
  // Nothing to come: the read waits out its timeout.
  before = clock.NowUs();
  ASSERT_TRUE(link.Read(6, n));
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(clock.NowUs() - before, 200000);
}

TEST_F(LinkTest, WithTheLineModelAPurgeKeepsBytesStillOnTheWire) {
  panel->LineTiming = true;
  panel->StrayAfterWrite = Bytes("01 02 03 04");
  TQAVFTDI& link = Link();
  quint32 n = 0;
  const QByteArray write = Request(0x36, 0x40, QByteArray(8, '\0'), "8396");
  std::memcpy(link.Zapytanie().data(), write.constData(), 18);
  ASSERT_TRUE(link.Write(18, n));
  clock.SleepUs(21000);  // 18 bytes out and 2 of the 4 back
  ASSERT_EQ(panel->FT_Purge(0x100, FT_PURGE_RX), FT_OK);
  EXPECT_EQ(panel->QueuedBytes(), 2);
  ASSERT_TRUE(link.Read(4, n));
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(link.Odpowiedz()[0], 0x03);
}

// ---- memory files -------------------------------------------------------------------

TEST_F(LinkTest, MemoryFilesRoundTripAndABadFileChangesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("memory.txt");
  for (int a = 0; a < 256; ++a) panel->Station.Memory[a] = quint8(255 - a);
  ASSERT_TRUE(panel->SaveMemory(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  file.close();
  ASSERT_EQ(lines.size(), 17);  // 16 lines and the end
  EXPECT_EQ(lines[0], "FF FE FD FC FB FA F9 F8 F7 F6 F5 F4 F3 F2 F1 F0");
  EXPECT_EQ(lines[15], "0F 0E 0D 0C 0B 0A 09 08 07 06 05 04 03 02 01 00");

  TVirtualPanel other;
  ASSERT_TRUE(other.LoadMemory(path));
  EXPECT_TRUE(other.Station.Memory == panel->Station.Memory);

  const auto before = other.Station.Memory;
  const QByteArray bad[] = {"FF", QByteArray("00 ").repeated(257), QByteArray("00 ").repeated(255) + "0G",
                            QByteArray("00 ").repeated(255) + "100"};
  for (const QByteArray& text : bad) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    EXPECT_FALSE(other.LoadMemory(path));
    EXPECT_TRUE(other.Station.Memory == before);
  }
  EXPECT_FALSE(other.LoadMemory(dir.filePath("missing.txt")));
}

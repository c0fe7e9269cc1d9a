// The link object: whether a driver is usable, the no-driver invariant, and the
// state rules of Open, Close, RTS, Read and Write.
#include <cstring>
#include <functional>

#include "link_fixture.h"

// ---- whether the driver is usable ------------------------------------------

TEST_F(LinkTest, DriverCountsOnlyWhenNewerThanThreePointZero) {
  // The bound itself does not count: 0x00030000 is refused and 0x00030001 accepted. A version that
  // cannot be had is treated like one that is too old.
  const struct {
    std::optional<quint32> version;
    bool present;
  } cases[] = {
      {std::nullopt, false}, {0x00020012u, false}, {0x00030000u, false}, {0x00030001u, true},
      {0x0003FFFFu, true},   {0x00040000u, true},  {0x00000000u, false}, {0x00060004u, true},
  };
  for (const auto& c : cases) {
    panel->DriverVersion = c.version;
    TQAVFTDI link;
    // 0xDEAD stands for a missing version in the failure message and is not compared with
    // anything.
    EXPECT_EQ(link.DriverPresent(), c.present) << (c.version ? *c.version : 0xDEADu);
  }
}

TEST_F(LinkTest, NoDriverWithoutADriverOrWithAMissingEntryPoint) {
  // The lowest usable version, confirmed by the block below, so that the missing entry point is
  // the one reason left for a refusal.
  panel->DriverVersion = 0x00030001;
  {
    TQAVFTDI link;
    EXPECT_TRUE(link.DriverPresent());
  }
  for (const char* name : kFtdiEntryPoints) {
    // Replaces the list, so exactly one entry point is missing in each round. The link has to
    // refuse for any of them, including those a given command would not call.
    panel->MissingEntryPoints = {QString::fromLatin1(name)};
    TQAVFTDI link;
    EXPECT_FALSE(link.DriverPresent()) << name;
  }
  // The source itself is present but hands out a null pointer.
  SetDriverSource([] { return std::shared_ptr<TFtdiDriver>(); });
  TQAVFTDI none;
  EXPECT_FALSE(none.DriverPresent());
  EXPECT_FALSE(none.Open());
}

// ---- no driver: every operation fails at once and changes nothing ------------

struct Operation {
  const char* name;
  std::function<bool(TQAVFTDI&)> run;  // true when the operation reported failure
};

// Wraps the public calls so that each reports failure as true, for use with and without a driver.
// The reads that fill texts also require those texts to be unchanged, and OdczytajKarte shows
// failure by an empty text.
static std::vector<Operation> AllOperations() {
  return {
      {"Open", [](TQAVFTDI& l) { return !l.Open(); }},
      {"Close", [](TQAVFTDI& l) { return !l.Close(); }},
      {"SetRTS", [](TQAVFTDI& l) { return !l.SetRTS(); }},
      {"ClrRTS", [](TQAVFTDI& l) { return !l.ClrRTS(); }},
      {"Read",
       [](TQAVFTDI& l) {
         quint32 n;
         return !l.Read(6, n);
       }},
      {"Write",
       [](TQAVFTDI& l) {
         quint32 n;
         return !l.Write(18, n);
       }},
      {"ReadRow", [](TQAVFTDI& l) { return !l.ReadRow(0, "8396"); }},
      {"Write8", [](TQAVFTDI& l) { return !l.Write8(0x40, "8396", "0123456789ABCDEF"); }},
      {"Write2Cards", [](TQAVFTDI& l) { return !l.Write2Cards(0x30, "8396", "1", ""); }},
      {"Write4Codes", [](TQAVFTDI& l) { return !l.Write4Codes("8396", "1111", "2222", "3333", "4444"); }},
      {"Read4Cards",
       [](TQAVFTDI& l) {
         QString a = "a", b = "b", c = "c", d = "d";
         return !l.Read4Cards(0x30, "8396", a, b, c, d) && a == "a" && b == "b" && c == "c" && d == "d";
       }},
      {"Read4Codes",
       [](TQAVFTDI& l) {
         QString a = "a", b = "b", c = "c", d = "d";
         return !l.Read4Codes("8396", a, b, c, d) && a == "a" && b == "b" && c == "c" && d == "d";
       }},
      {"OdczytajKarte", [](TQAVFTDI& l) { return l.OdczytajKarte("8396").isEmpty(); }},
      {"ZapiszHaslo", [](TQAVFTDI& l) { return !l.ZapiszHaslo("8396", "1234"); }},
  };
}

TEST_F(LinkTest, WithoutAUsableDriverEveryOperationFailsAndTouchesNothing) {
  const std::function<void()> noDriver[] = {
      [&] { panel->DriverVersion = 0x00030000; },
      [&] { panel->DriverVersion = std::nullopt; },
      [&] { panel->MissingEntryPoints = {"FT_ClrRts"}; },
  };
  for (const auto& makeUnusable : noDriver) {
    makeUnusable();
    // With a card ready a working link would return "300", so the empty text of OdczytajKarte can
    // be told from a normal capture.
    panel->Station.CardAtReader = 0x12C;
    for (const Operation& op : AllOperations()) {
      TQAVFTDI link;
      ASSERT_FALSE(link.DriverPresent());
      // The two buffers get different patterns, so both a write into either one and a copy from
      // one to the other would show.
      std::memset(link.Zapytanie().data(), 0x5C, link.Zapytanie().size());
      std::memset(link.Odpowiedz().data(), 0xC5, link.Odpowiedz().size());
      panel->Calls.clear();
      const qint64 before = clock.NowUs();
      EXPECT_TRUE(op.run(link)) << op.name;
      EXPECT_TRUE(panel->Calls.isEmpty()) << op.name << ": " << panel->Calls.join(",").toStdString();
      // Compared in microseconds: not even the 20 ms pause before a reply may run when nothing was
      // sent.
      EXPECT_EQ(clock.NowUs(), before) << op.name << " waited";
      EXPECT_FALSE(link.Opened()) << op.name;
      EXPECT_FALSE(link.RTS()) << op.name;
      EXPECT_FALSE(link.DriverPresent()) << op.name;
      for (quint8 b : link.Zapytanie()) ASSERT_EQ(b, 0x5C) << op.name;
      for (quint8 b : link.Odpowiedz()) ASSERT_EQ(b, 0xC5) << op.name;
    }
    // The count of a read or write is left as it was.
    TQAVFTDI link;
    // Without a driver the count keeps its 77, whereas a link that has a driver but is not open
    // sets it to 0.
    quint32 n = 77;
    EXPECT_FALSE(link.Read(6, n));
    EXPECT_EQ(n, 77u);
    EXPECT_FALSE(link.Write(18, n));
    EXPECT_EQ(n, 77u);
    // Back to a usable panel, so that the next entry of noDriver makes it unusable by its own
    // change alone.
    panel->DriverVersion = 0x00030002;
    panel->MissingEntryPoints.clear();
  }
  EXPECT_TRUE(panel->Frames.empty());
}

// ---- Open and Close -------------------------------------------------------------

TEST_F(LinkTest, OpenFindsTheCableByDescriptionAndConfiguresIt) {
  TQAVFTDI& link = Link(false);
  EXPECT_FALSE(link.Opened());
  EXPECT_TRUE(link.Open());
  EXPECT_TRUE(link.Opened());
  EXPECT_TRUE(panel->IsOpen());
  // The cable is reset and purged before the speed and the timeouts are set. The first call opens
  // it, as the others need its handle.
  EXPECT_EQ(panel->Calls,
            QStringList({"FT_OpenEx", "FT_ResetDevice", "FT_Purge", "FT_SetBaudRate", "FT_SetTimeouts"}));
  EXPECT_EQ(panel->BaudRate, 9600u);
  EXPECT_EQ(panel->ReadTimeoutMs(), 200u);
  EXPECT_EQ(panel->WriteTimeoutMs(), 200u);
  EXPECT_TRUE(link.Close());
  EXPECT_FALSE(link.Opened());
  EXPECT_FALSE(panel->IsOpen());
}

TEST_F(LinkTest, FailingOpenExLeavesOpenedAsItWas) {
  TQAVFTDI& link = Link(false);
  panel->Plugged = false;
  EXPECT_FALSE(link.Open());
  EXPECT_FALSE(link.Opened());

  panel->Plugged = true;
  ASSERT_TRUE(link.Open());
  // The link is already open here. A second Open calls FT_OpenEx again, and its failure must not
  // replace the handle in use or clear Opened().
  panel->FailingEntryPoints = {"FT_OpenEx"};
  EXPECT_FALSE(link.Open());
  EXPECT_TRUE(link.Opened());
  // The first handle is still the one in use.
  panel->FailingEntryPoints.clear();
  EXPECT_TRUE(link.ReadRow(0, "8396"));
}

TEST_F(LinkTest, AFailingConfigurationStepClosesTheCableAgain) {
  for (const char* step : {"FT_ResetDevice", "FT_Purge", "FT_SetBaudRate", "FT_SetTimeouts"}) {
    TQAVFTDI& link = Link(false);
    panel->Calls.clear();
    panel->FailingEntryPoints = {QString::fromLatin1(step)};
    EXPECT_FALSE(link.Open()) << step;
    EXPECT_FALSE(link.Opened()) << step;
    EXPECT_FALSE(panel->IsOpen()) << step;
    // A half-configured cable is not kept: the handle is given back, or the next Open would find
    // it still taken.
    EXPECT_EQ(panel->Calls.last(), "FT_Close") << step;
    // Nothing after the failing step was called.
    EXPECT_EQ(panel->Calls.indexOf(QString::fromLatin1(step)), panel->Calls.size() - 2) << step;
    panel->FailingEntryPoints.clear();
  }
}

TEST_F(LinkTest, FailingCloseKeepsTheLinkOpen) {
  TQAVFTDI& link = Link();
  panel->FailingEntryPoints = {"FT_Close"};
  EXPECT_FALSE(link.Close());
  // The link must go on counting as open, or the second Close below would be refused without
  // reaching the driver and the handle would stay taken.
  EXPECT_TRUE(link.Opened());
  EXPECT_TRUE(panel->IsOpen());
  panel->FailingEntryPoints.clear();
  EXPECT_TRUE(link.Close());
  EXPECT_FALSE(panel->IsOpen());
}

TEST_F(LinkTest, CloseWithNothingOpenFailsWithoutCallingTheDriver) {
  TQAVFTDI& link = Link(false);
  panel->Calls.clear();
  EXPECT_FALSE(link.Close());
  EXPECT_FALSE(link.Opened());
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(link.Close());
  panel->Calls.clear();
  EXPECT_FALSE(link.Close());  // a second close
  EXPECT_TRUE(panel->Calls.isEmpty());
}

TEST_F(LinkTest, DestroyingAnOpenLinkReleasesTheCable) {
  Link();
  ASSERT_TRUE(panel->IsOpen());
  // The destructor has to close the cable itself, as no Close was called before.
  link.reset();
  EXPECT_FALSE(panel->IsOpen());
  TQAVFTDI next;
  EXPECT_TRUE(next.Open());
}

// ---- not open: commands fail like a failed send, never touch a closed handle -----

TEST_F(LinkTest, OperationsWhileNotOpenFailWithoutCallingTheDriver) {
  panel->Station.CardAtReader = 0x12C;
  // Run once on a link that was never opened and once on one closed again, where an old handle
  // might still be remembered.
  for (bool openedOnce : {false, true}) {
    for (const Operation& op : AllOperations()) {
      // Open is left out because it would succeed here.
      if (std::string(op.name) == "Open") continue;
      TQAVFTDI& link = Link(false);
      if (openedOnce) {
        ASSERT_TRUE(link.Open());
        ASSERT_TRUE(link.Close());
      }
      panel->Calls.clear();
      // Link() does not empty Frames, so the number is compared with the one before the call.
      const size_t frames = panel->Frames.size();
      EXPECT_TRUE(op.run(link)) << op.name;
      EXPECT_TRUE(panel->Calls.isEmpty()) << op.name << ": " << panel->Calls.join(",").toStdString();
      EXPECT_EQ(panel->Frames.size(), frames) << op.name;
    }
  }
  // Read and Write report nothing moved.
  TQAVFTDI& link = Link(false);
  quint32 n = 77;
  EXPECT_FALSE(link.Read(6, n));
  EXPECT_EQ(n, 0u);
  n = 77;
  EXPECT_FALSE(link.Write(18, n));
  EXPECT_EQ(n, 0u);
}

// ---- RTS, Read, Write --------------------------------------------------------------

TEST_F(LinkTest, RtsFollowsSetAndClearAndStaysOnFailure) {
  TQAVFTDI& link = Link();
  EXPECT_TRUE(link.SetRTS());
  EXPECT_TRUE(link.RTS());
  EXPECT_TRUE(panel->Rts);
  EXPECT_TRUE(link.ClrRTS());
  EXPECT_FALSE(link.RTS());
  EXPECT_FALSE(panel->Rts);
  EXPECT_EQ(panel->RtsChanges, 2);
  // RTS() shows the last state the driver accepted, so a failed SetRTS leaves it false.
  panel->FailingEntryPoints = {"FT_SetRts"};
  EXPECT_FALSE(link.SetRTS());
  EXPECT_FALSE(link.RTS());
}

TEST_F(LinkTest, ReadTimingOutWithThreeOfSixBytesSucceedsWithThree) {
  TQAVFTDI& link = Link();
  panel->Fault = TVirtualPanel::ReplyFault::ShortReply;  // the 6-byte identify answer cut to 3
  const QByteArray identify = Bytes("55 33 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 33");
  // Write sends from Zapytanie and Read delivers into Odpowiedz. The frame is put together by hand
  // because the raw pair neither builds nor checks one.
  std::memcpy(link.Zapytanie().data(), identify.constData(), 18);
  quint32 written = 0;
  ASSERT_TRUE(link.Write(18, written));
  EXPECT_EQ(written, 18u);
  link.ClearBufOut();
  const qint64 before = clock.NowMs();
  quint32 got = 99;
  // Running out of time is not a failure: Read returns true with the bytes that came, so the
  // caller has to compare the count with what it asked for.
  EXPECT_TRUE(link.Read(6, got));
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(clock.NowMs() - before, 200);  // the read timeout ran out
  EXPECT_EQ(Hex(QByteArray(reinterpret_cast<const char*>(link.Odpowiedz().data()), 4)), "AA 00 00 00");
}

TEST_F(LinkTest, ReadAndWriteRefuseCountsBeyondTheBuffers) {
  TQAVFTDI& link = Link();
  quint32 n = 77;
  // 1025 bytes are more than the buffers hold. The request is turned down before the driver is
  // called, and the count is set to 0.
  EXPECT_FALSE(link.Read(1025, n));
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(link.Write(1025, n));
  EXPECT_TRUE(panel->Calls.isEmpty());
}

TEST_F(LinkTest, ABrokenCableMakesReadAndWriteFail) {
  TQAVFTDI& link = Link();
  // The cable goes away after the opening, so the link still has its handle and the failure has to
  // come from the driver calls themselves.
  panel->Plugged = false;
  quint32 n = 77;
  EXPECT_FALSE(link.Write(18, n));
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(link.Read(18, n));
  EXPECT_FALSE(link.ReadRow(0, "8396"));
}

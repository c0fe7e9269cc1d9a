// The station commands: their frames byte for byte, the reply rules, the card
// and code conversions on the way, the card capture's wait and the password
// change.
#include <functional>

#include "link_fixture.h"

// ---- frames ----------------------------------------------------------------------

TEST_F(LinkTest, EveryCommandSendsItsFrameByteForByte) {
  // A request is 18 bytes: 0x55, a command, an address, twelve data bytes, the password in two
  // bytes and a closing byte, the XOR of the sixteen bytes after 0x55. For ReadRow 0x30 that is 35
  // ^ 30 ^ 38 ^ 69 = 54. The command is 35 for a row read, 36 for a write and 34 for the card
  // capture. The password 8396 travels with the digits of each pair swapped, as 38 69.
  const struct {
    const char* name;
    std::function<void(TQAVFTDI&)> run;
    // In sending order. ZapiszHaslo needs two frames, the other commands one.
    std::vector<const char*> frames;
  } cases[] = {
      {"ReadRow 0x30",
       [](TQAVFTDI& l) { l.ReadRow(0x30, "8396"); },
       {"55 35 30 00 00 00 00 00 00 00 00 00 00 00 00 38 69 54"}},
      {"ReadRow 0x00, new default password",
       [](TQAVFTDI& l) { l.ReadRow(0x00, "5917"); },
       {"55 35 00 00 00 00 00 00 00 00 00 00 00 00 00 95 71 D1"}},
      {"Write8",
       [](TQAVFTDI& l) { l.Write8(0x40, "8396", "0123456789abcdef"); },
       {"55 36 40 01 23 45 67 89 AB CD EF 00 00 00 00 38 69 27"}},
      {"Write2Cards, two empty",
       [](TQAVFTDI& l) { l.Write2Cards(0x30, "8396", "", ""); },
       {"55 36 30 FF FF FF FF FF FF FF FF 00 00 00 00 38 69 57"}},
      {"Write2Cards, 1 and empty",
       [](TQAVFTDI& l) { l.Write2Cards(0x34, "8396", "1", ""); },
       {"55 36 34 00 00 00 01 FF FF FF FF 00 00 00 00 38 69 52"}},
      {"Write2Cards, 300 and -2",
       [](TQAVFTDI& l) { l.Write2Cards(0x38, "0000", "300", "-2"); },
       {"55 36 38 00 00 01 2C FF FF FF FE 00 00 00 00 00 00 22"}},
      {"Write4Codes",
       [](TQAVFTDI& l) { l.Write4Codes("8396", "1234", "0000", "9876", "5555"); },
       {"55 36 20 21 43 00 00 89 67 55 55 00 00 00 00 38 69 CB"}},
      {"Read4Cards",
       [](TQAVFTDI& l) {
         // The decoded texts are not looked at: the decoding happens on this side of the cable, so
         // the frame equals that of ReadRow at the same address.
         QString a, b, c, d;
         l.Read4Cards(0x30, "8396", a, b, c, d);
       },
       {"55 35 30 00 00 00 00 00 00 00 00 00 00 00 00 38 69 54"}},
      {"Read4Codes",
       [](TQAVFTDI& l) {
         // No address is passed: the codes live at 0x20, where Write4Codes puts them too.
         QString a, b, c, d;
         l.Read4Codes("8396", a, b, c, d);
       },
       {"55 35 20 00 00 00 00 00 00 00 00 00 00 00 00 38 69 44"}},
      {"OdczytajKarte",
       [](TQAVFTDI& l) { l.OdczytajKarte("8396"); },
       {"55 34 00 00 00 00 00 00 00 00 00 00 00 00 00 38 69 65"}},
      {"ZapiszHaslo: proves the old password, then rewrites 0x00..0x07",
       [](TQAVFTDI& l) { l.ZapiszHaslo("8396", "1234"); },
       {"55 35 00 00 00 00 00 00 00 00 00 00 00 00 00 38 69 64",
        "55 36 00 A5 21 43 05 00 FF FF FF 00 00 00 00 38 69 5A"}},
  };
  for (const auto& c : cases) {
    // A new panel per case starts with an empty Frames list, so the frames of one command cannot
    // mix with those of another.
    panel = std::make_shared<TVirtualPanel>();
    // With a card waiting, OdczytajKarte returns at once instead of using up its six seconds.
    panel->Station.CardAtReader = 0x12C;
    // The lambda holds its own copy of the pointer, so the source set earlier would go on handing
    // out the old panel. It has to be set again before Link().
    SetDriverSource([p = panel]() -> std::shared_ptr<TFtdiDriver> { return p; });
    TQAVFTDI& link = Link();
    c.run(link);
    std::vector<QString> sent;
    for (const QByteArray& f : panel->Frames) sent.push_back(Hex(f));
    std::vector<QString> expected;
    for (const char* f : c.frames) expected.push_back(QString::fromLatin1(f));
    // Comparing the whole lists also catches a frame too many, such as a repeated request.
    EXPECT_EQ(sent, expected) << c.name;
    // Each request left the computer in one write of 18 bytes.
    EXPECT_EQ(panel->Calls.count("FT_Write"), int(c.frames.size())) << c.name;
  }
}

// ---- reading -------------------------------------------------------------------------

TEST_F(LinkTest, ReadRowNeedsAWholeReplyWithTheMarker) {
  const struct {
    const char* name;
    std::function<void(TVirtualPanel&)> setUp;
    bool ok;
  } cases[] = {
      {"answer", [](TVirtualPanel&) {}, true},
      {"silent station", [](TVirtualPanel& p) { p.Fault = TVirtualPanel::ReplyFault::Silence; }, false},
      {"short reply", [](TVirtualPanel& p) { p.Fault = TVirtualPanel::ReplyFault::ShortReply; }, false},
      {"wrong marker", [](TVirtualPanel& p) { p.Fault = TVirtualPanel::ReplyFault::WrongMarker; }, false},
      {"refused password", [](TVirtualPanel& p) { p.Station.SetPassword("1111"); }, false},
      {"write fails", [](TVirtualPanel& p) { p.FailingEntryPoints = {"FT_Write"}; }, false},
      {"read fails", [](TVirtualPanel& p) { p.FailingEntryPoints = {"FT_Read"}; }, false},
  };
  for (const auto& c : cases) {
    panel = std::make_shared<TVirtualPanel>();
    SetDriverSource([p = panel]() -> std::shared_ptr<TFtdiDriver> { return p; });
    TQAVFTDI& link = Link();
    // The fault is set after Link() has opened the cable, so it strikes the read and not the
    // opening.
    c.setUp(*panel);
    const qint64 before = clock.NowMs();
    EXPECT_EQ(link.ReadRow(0x00, "8396"), c.ok) << c.name;
    if (c.ok) {
      // After the marker AA come the sixteen bytes of the row at 0x00, with the password 38 69 at
      // addresses 1 and 2, then their XOR. A5 ^ 38 ^ 69 ^ 05 = F1, and the eleven FF turn that
      // into 0E.
      EXPECT_EQ(Hex(QByteArray(reinterpret_cast<const char*>(link.Odpowiedz().data()), 18)),
                "AA A5 38 69 05 00 FF FF FF FF FF FF FF FF FF FF FF 0E")
          << c.name;
      EXPECT_EQ(clock.NowMs() - before, 20) << "the pause before the reply";
    }
  }
}

TEST_F(LinkTest, Read4CardsDecodesFourSlotsAndKeepsTheTextsOnFailure) {
  // One row holds four cards of four bytes, high byte first: 00 00 01 2C is 300 and 80 00 00 00
  // the lowest 32-bit number. FF FF FF FF marks an empty slot and gives an empty text, not -1.
  const QByteArray cardSlots = Bytes("FF FF FF FF FF FF FF FE 00 00 01 2C 80 00 00 00");
  for (int i = 0; i < 16; ++i) panel->Station.Memory[0x40 + i] = quint8(cardSlots[i]);
  TQAVFTDI& link = Link();
  // The texts start as "x" so that the empty slot has to set its text to empty; a text left alone
  // would still read "x".
  QString a = "x", b = "x", c = "x", d = "x";
  ASSERT_TRUE(link.Read4Cards(0x40, "8396", a, b, c, d));
  EXPECT_EQ(a, "");
  EXPECT_EQ(b, "-2");
  EXPECT_EQ(c, "300");
  EXPECT_EQ(d, "-2147483648");

  panel->Fault = TVirtualPanel::ReplyFault::ShortReply;
  // A short reply does bring some of the bytes, yet none may reach the texts. A caller can pass in
  // the values it shows now and still has them after a failed read.
  a = b = c = d = "kept";
  EXPECT_FALSE(link.Read4Cards(0x40, "8396", a, b, c, d));
  EXPECT_EQ(QStringList({a, b, c, d}), QStringList({"kept", "kept", "kept", "kept"}));
}

TEST_F(LinkTest, Read4CodesGivesTheNibblesLowFirstAndKeepsTheTextsOnFailure) {
  // Two bytes make one code, low nibble first: 21 43 gives 1234 and A5 0F gives 5AF0. Nibbles
  // above 9 are not refused on reading, so FF FF comes out as FFFF.
  const QByteArray codes = Bytes("21 43 FF FF A5 0F 00 90");
  for (int i = 0; i < 8; ++i) panel->Station.Memory[0x20 + i] = quint8(codes[i]);
  TQAVFTDI& link = Link();
  QString a, b, c, d;
  ASSERT_TRUE(link.Read4Codes("8396", a, b, c, d));
  EXPECT_EQ(QStringList({a, b, c, d}), QStringList({"1234", "FFFF", "5AF0", "0009"}));

  // The station changes its password while the link goes on sending 8396, so the read is refused.
  panel->Station.SetPassword("0000");
  a = b = c = d = "kept";
  EXPECT_FALSE(link.Read4Codes("8396", a, b, c, d));
  EXPECT_EQ(QStringList({a, b, c, d}), QStringList({"kept", "kept", "kept", "kept"}));
}

// ---- writing --------------------------------------------------------------------------

TEST_F(LinkTest, WritesStoreInTheStationAndReadBackAsWritten) {
  TQAVFTDI& link = Link();
  const qint64 before = clock.NowMs();
  // A write carries two cards, half a row. The one at 0x30 and the next at 0x38 together fill the
  // row that Read4Cards fetches below.
  ASSERT_TRUE(link.Write2Cards(0x30, "8396", "123456789", ""));
  EXPECT_EQ(clock.NowMs() - before, 50) << "the pause after a write";
  ASSERT_TRUE(link.Write2Cards(0x38, "8396", "-2", "2147483647"));
  ASSERT_TRUE(link.Write4Codes("8396", "0420", "9999", "0001", "7531"));
  QString a, b, c, d;
  ASSERT_TRUE(link.Read4Cards(0x30, "8396", a, b, c, d));
  EXPECT_EQ(QStringList({a, b, c, d}), QStringList({"123456789", "", "-2", "2147483647"}));
  ASSERT_TRUE(link.Read4Codes("8396", a, b, c, d));
  EXPECT_EQ(QStringList({a, b, c, d}), QStringList({"0420", "9999", "0001", "7531"}));
  // A write reads no reply: its only read lets the line go quiet.
  EXPECT_EQ(panel->Calls.count("FT_Read"), 2 + 3);
}

// All the values of a command are checked before the first driver call, so a good first card does
// not go out when the second is bad. ZapiszHaslo checks the new password even before it proves the
// old one; otherwise a read frame would show up here.
TEST_F(LinkTest, BadInputIsRefusedBeforeAnythingIsSent) {
  const struct {
    const char* name;
    std::function<bool(TQAVFTDI&)> run;
  } cases[] = {
      {"card not a number", [](TQAVFTDI& l) { return l.Write2Cards(0x30, "8396", "12a", ""); }},
      {"second card not a number", [](TQAVFTDI& l) { return l.Write2Cards(0x30, "8396", "1", " 2"); }},
      {"card beyond 32 bits", [](TQAVFTDI& l) { return l.Write2Cards(0x30, "8396", "2147483648", ""); }},
      {"code of three", [](TQAVFTDI& l) { return l.Write4Codes("8396", "1111", "222", "3333", "4444"); }},
      {"code of five", [](TQAVFTDI& l) { return l.Write4Codes("8396", "1111", "2222", "3333", "44444"); }},
      {"empty code", [](TQAVFTDI& l) { return l.Write4Codes("8396", "", "2222", "3333", "4444"); }},
      {"fifteen digits", [](TQAVFTDI& l) { return l.Write8(0x40, "8396", "0123456789ABCDE"); }},
      {"new password with a letter", [](TQAVFTDI& l) { return l.ZapiszHaslo("8396", "12a4"); }},
      {"new password of three", [](TQAVFTDI& l) { return l.ZapiszHaslo("8396", "123"); }},
      {"empty new password", [](TQAVFTDI& l) { return l.ZapiszHaslo("8396", ""); }},
  };
  const auto factory = TVirtualStation::FactoryMemory();
  for (const auto& c : cases) {
    // Link() empties Calls after opening, so whatever is listed afterwards belongs to the refused
    // command.
    TQAVFTDI& link = Link();
    EXPECT_FALSE(c.run(link)) << c.name;
    EXPECT_TRUE(panel->Calls.isEmpty()) << c.name << ": " << panel->Calls.join(",").toStdString();
    EXPECT_TRUE(panel->Station.Memory == factory) << c.name;
  }
  // Frames is not emptied by Link(), so this covers the cases together.
  EXPECT_TRUE(panel->Frames.empty());
}

TEST_F(LinkTest, BytesTheStationSendsAfterAWriteAreDroppedBeforeTheNextRequestAndTheClose) {
  panel->StrayAfterWrite = Bytes("AA 01 02");
  TQAVFTDI& link = Link();
  ASSERT_TRUE(link.Write8(0x40, "8396", "0102030405060708"));
  EXPECT_EQ(panel->QueuedBytes(), 0);  // the write's pause let the line go quiet
  // When the quiet cannot be had after the write:
  panel->FailingEntryPoints = {"FT_SetTimeouts"};
  // The write still succeeds: its frame has left, and a failure to quiet the line afterwards does
  // not undo that.
  ASSERT_TRUE(link.Write8(0x40, "8396", "0102030405060708"));
  panel->FailingEntryPoints.clear();
  // The three stray bytes are still queued and would stand at the head of a later reply if nothing
  // removed them.
  EXPECT_EQ(panel->QueuedBytes(), 3);
  // The session that wrote lets the line go quiet before it closes.
  ASSERT_TRUE(link.Close());
  EXPECT_EQ(panel->QueuedBytes(), 0);
  ASSERT_TRUE(link.Open());
  EXPECT_EQ(panel->QueuedBytes(), 0);
  ASSERT_TRUE(link.ReadRow(0x40, "8396"));
  // The + 1 steps over the marker, so the comparison starts at the first data byte, address 0x40.
  EXPECT_EQ(Hex(QByteArray(reinterpret_cast<const char*>(link.Odpowiedz().data()) + 1, 8)),
            "01 02 03 04 05 06 07 08");
}

// Incoming bytes are purged right before each request, so nothing that came
// in before it (a late reply, bytes after a write, noise) stands at the head
// of its reply.
TEST_F(LinkTest, EveryRequestIsPrecededByAPurgeOfTheIncomingBytes) {
  const struct {
    const char* name;
    std::function<void(TQAVFTDI&)> run;
    // The exact order of driver calls. In a write's list the first FT_SetTimeouts brings in the
    // short timeout for the quiet read and the second puts the usual one back; without the second,
    // the next reply would be read with too short a wait.
    QStringList calls;
  } cases[] = {
      {"ReadRow", [](TQAVFTDI& l) { l.ReadRow(0x30, "8396"); }, {"FT_Purge", "FT_Write", "FT_Read"}},
      // After a write the line is let go quiet (a read with a short timeout
      // that finds nothing), then purged.
      {"Write8",
       [](TQAVFTDI& l) { l.Write8(0x40, "8396", "0102030405060708"); },
       {"FT_Purge", "FT_Write", "FT_SetTimeouts", "FT_Read", "FT_SetTimeouts", "FT_Purge"}},
      {"Identify", [](TQAVFTDI& l) { l.Identyfikuj(); }, {"FT_Purge", "FT_Write", "FT_Read"}},
      {"ZapiszHaslo",
       [](TQAVFTDI& l) { l.ZapiszHaslo("8396", "8396"); },
       {"FT_Purge", "FT_Write", "FT_Read", "FT_Purge", "FT_Write", "FT_SetTimeouts", "FT_Read",
        "FT_SetTimeouts", "FT_Purge"}},
  };
  for (const auto& c : cases) {
    TQAVFTDI& link = Link();
    c.run(link);
    EXPECT_EQ(panel->Calls, c.calls) << c.name;
    ASSERT_TRUE(link.Close());
  }
}

TEST_F(LinkTest, AStrayOrLateByteDoesNotShiftTheNextReply) {
  // Both settings of LineTiming have to give the same reply. The panel is kept between the rounds,
  // so the second also starts after a session with stray bytes.
  for (bool lineTiming : {false, true}) {
    SCOPED_TRACE(lineTiming);
    panel->LineTiming = lineTiming;
    // The station answers each write with bytes nobody asked for.
    panel->StrayAfterWrite = Bytes("AA 01 02");
    TQAVFTDI& link = Link();
    ASSERT_TRUE(link.Write8(0x40, "8396", "0102030405060708"));
    ASSERT_TRUE(link.Write8(0x48, "8396", "1112131415161718"));
    ASSERT_TRUE(link.ReadRow(0x40, "8396"));
    // The writes at 0x40 and 0x48 each fill half of this row. Had one AA 01 02 been left in the
    // queue, the data would stand three places further on. The closing byte is 00 because 01..08
    // and 11..18 both XOR to 08.
    EXPECT_EQ(Hex(QByteArray(reinterpret_cast<const char*>(link.Odpowiedz().data()), 18)),
              "AA 01 02 03 04 05 06 07 08 11 12 13 14 15 16 17 18 00");
    EXPECT_EQ(panel->QueuedBytes(), 0);
    ASSERT_TRUE(link.Close());
  }
}

// ---- what the protocol leaves open about replies -----------------------------------

// A write is followed by its 50 ms pause, the last 40 ms of it spent letting
// the line go quiet: bytes the station sends meanwhile go, and the quiet lasts
// until a whole 40 ms have passed without a byte.
TEST_F(LinkTest, TheLineIsLetGoQuietAfterAWriteBeforeTheNextRequest) {
  const struct {
    int bytes, delayMs;
    // The pause is 10 ms plus windows of 40 ms until one passes without a byte. With nothing sent
    // it ends at 10 + 40 = 50 ms. A byte 45 ms late falls into the first window, 10 to 50 ms, so a
    // second one runs to 90 ms. Bytes sent at once are picked up by the first window and cost the
    // same.
    qint64 pauseMs;  // the write's pause as it comes out
  } cases[] = {{0, 0, 50}, {18, 0, 90}, {18, 5, 90}, {3, 30, 90}, {1, 45, 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes << " bytes " << c.delayMs << " ms late");
    panel->Station.WriteAnswerBytes = c.bytes;
    panel->Station.WriteAnswerDelayMs = c.delayMs;
    TQAVFTDI& link = Link();
    const qint64 before = clock.NowMs();
    ASSERT_TRUE(link.Write8(0x40, "8396", "0102030405060708"));
    EXPECT_EQ(clock.NowMs() - before, c.pauseMs);
    EXPECT_EQ(panel->QueuedBytes(), 0);
    ASSERT_TRUE(link.ReadRow(0x40, "8396"));
    EXPECT_EQ(Hex(QByteArray(reinterpret_cast<const char*>(link.Odpowiedz().data()) + 1, 8)),
              "01 02 03 04 05 06 07 08");
    ASSERT_TRUE(link.Close());
  }
}

// A reply whose marker does not fit (bytes of something else in front of it)
// is dropped, the line let go quiet, and the read asked once more; a second
// misfit is the read's failure.
TEST_F(LinkTest, AReplyThatDoesNotFitIsDroppedAndTheReadAskedOnceMore) {
  for (int misfits : {1, 2}) {
    SCOPED_TRACE(misfits);
    panel = std::make_shared<TVirtualPanel>();
    SetDriverSource([p = panel]() -> std::shared_ptr<TFtdiDriver> { return p; });
    TQAVFTDI& link = Link();
    panel->CorruptReplies = misfits;
    panel->CorruptReply = Bytes("FF");  // the marker 0xAA comes as 0x55
    // One misfit is made good by the second request; two use up both tries. Two frames go out
    // either way, so a station that keeps answering wrongly cannot hold the read in a loop.
    EXPECT_EQ(link.ReadRow(0x00, "8396"), misfits == 1);
    EXPECT_EQ(panel->Frames.size(), 2u);
    if (misfits == 1) {
      EXPECT_EQ(link.Odpowiedz()[0], 0xAA);
    }
  }
  // Nothing at all is no reply (a refused password): not asked again.
  panel->Frames.clear();
  // Here link is the fixture's pointer, hidden inside the loop by the local reference. It is still
  // open on the panel of the last round.
  EXPECT_FALSE(link->ReadRow(0x00, "1111"));
  EXPECT_EQ(panel->Frames.size(), 1u);
}

// A reply in two pieces is gathered up to its length within the read's
// timeout, also from a cable that hands over each piece as it comes.
TEST_F(LinkTest, AReplyInPiecesIsGatheredWithinTheReadTimeout) {
  // The link pauses 20 ms and then reads for up to 200 ms, so the last piece has until about 220
  // ms after the request. A gap of 60 and a delay of 110 make 170 ms and fit, as do 170 ms of
  // delay or of gap alone; a gap of 250 ms does not.
  const struct {
    int gapMs, delayMs;
    bool piecewise, ok;
  } cases[] = {{60, 0, false, true}, {60, 0, true, true},  {60, 110, true, true},
               {0, 170, true, true}, {170, 0, true, true}, {250, 0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gapMs << " delay " << c.delayMs << " pieces "
                                    << c.piecewise);
    for (bool lineTiming : {false, true}) {
      panel = std::make_shared<TVirtualPanel>();
      SetDriverSource([p = panel]() -> std::shared_ptr<TFtdiDriver> { return p; });
      panel->LineTiming = lineTiming;
      // With pieces handed over singly, FT_Read can succeed with fewer than 18 bytes before its
      // time is up. The link then has to read on for the rest, and the single frame checked below
      // shows that it does so without asking the station again.
      panel->HandsOverPieces = c.piecewise;
      panel->Station.ReplyGapMs = c.gapMs;
      panel->Station.ReplyDelayMs = c.delayMs;
      TQAVFTDI& link = Link();
      EXPECT_EQ(link.ReadRow(0x00, "8396"), c.ok) << lineTiming;
      if (c.ok) {
        EXPECT_EQ(Hex(QByteArray(reinterpret_cast<const char*>(link.Odpowiedz().data()), 18)),
                  "AA A5 38 69 05 00 FF FF FF FF FF FF FF FF FF FF FF 0E");
        EXPECT_EQ(panel->Frames.size(), 1u);
        EXPECT_EQ(panel->ReadTimeoutMs(), 200u);  // the timeout is back as it was
      }
      panel->Station.CardAtReader = 0x12C;
      // The card capture has to put its reply together under the same gaps; 0x12C is 300.
      if (c.ok) {
        EXPECT_EQ(link.OdczytajKarte("8396"), QStringLiteral("300"));
      }
    }
  }
}

TEST_F(LinkTest, ARequestWhosePurgeFailsIsNotSent) {
  TQAVFTDI& link = Link();
  // Set after Link(), because Open purges as well and would fail on it.
  panel->FailingEntryPoints = {"FT_Purge"};
  EXPECT_FALSE(link.ReadRow(0x00, "8396"));
  EXPECT_FALSE(link.Write8(0x40, "8396", "0102030405060708"));
  EXPECT_FALSE(link.Identyfikuj().has_value());
  EXPECT_TRUE(panel->Frames.empty());
  EXPECT_EQ(panel->Calls.count("FT_Write"), 0);
}

// ---- the installer password ---------------------------------------------------------

TEST_F(LinkTest, ZapiszHasloChangesOnlyThePassword) {
  // The bytes around the password at addresses 1 and 2 all differ from the factory ones, so a
  // write that filled in fixed values instead of those just read would be noticed.
  const QByteArray head = Bytes("3C 38 69 9A 07 11 22 33");
  for (int i = 0; i < 8; ++i) panel->Station.Memory[i] = quint8(head[i]);
  auto expected = panel->Station.Memory;
  expected[1] = 0x21;
  expected[2] = 0x43;
  TQAVFTDI& link = Link();
  // The write frame carries eight bytes, so ZapiszHaslo has to send the neighbours of the password
  // along. It takes them from the reply to the proving read and replaces two: 1234 becomes 21 43.
  ASSERT_TRUE(link.ZapiszHaslo("8396", "1234"));
  EXPECT_EQ(panel->Station.Password(), "1234");
  EXPECT_TRUE(panel->Station.Memory == expected);
  EXPECT_FALSE(link.ReadRow(0, "8396"));
  EXPECT_TRUE(link.ReadRow(0, "1234"));
}

TEST_F(LinkTest, ZapiszHasloWithAWrongOldPasswordWritesNothing) {
  TQAVFTDI& link = Link();
  EXPECT_FALSE(link.ZapiszHaslo("5917", "1234"));
  // A refused proving read ends the change. Writing regardless would mean sending neighbour bytes
  // that were never read.
  ASSERT_EQ(panel->Frames.size(), 1u);
  EXPECT_EQ(quint8(panel->Frames[0][1]), 0x35);  // only the read that proves the password
  EXPECT_EQ(panel->Station.Password(), "8396");
}

TEST_F(LinkTest, ZapiszHasloReportsAFailedSend) {
  // The cable takes the proving read, then refuses the write frame.
  struct TSecondWriteFails : TVirtualPanel {
    int writes = 0;
    // The second write is answered with an error and a count of zero and not passed on, so the
    // station does not see that frame.
    FT_STATUS FT_Write(FT_HANDLE h, const void* b, quint32 n, quint32* w) override {
      if (++writes == 2) {
        if (w) *w = 0;
        return FT_IO_ERROR;
      }
      return TVirtualPanel::FT_Write(h, b, n, w);
    }
  };
  auto cable = std::make_shared<TSecondWriteFails>();
  SetDriverSource([cable]() -> std::shared_ptr<TFtdiDriver> { return cable; });
  // A link of its own, hiding the fixture's, since the driver is this cable and not the fixture's
  // panel.
  TQAVFTDI link;
  ASSERT_TRUE(link.Open());
  // Proving the old password is not enough for success; the write frame has to go out too.
  EXPECT_FALSE(link.ZapiszHaslo("8396", "1234"));
  EXPECT_EQ(cable->writes, 2);
  EXPECT_EQ(cable->Station.Password(), "8396");
}

// ---- card capture -------------------------------------------------------------------

TEST_F(LinkTest, CaptureReturnsTheCardAtOnce) {
  // A card of FFFFFFFF gives an empty text, like an empty slot. Card 0 gives "0", the same text a
  // capture without a card ends with, so the two differ by the time taken, 20 ms against six
  // seconds, and not by the result.
  const struct {
    std::optional<quint32> card;
    const char* text;
  } cases[] = {{0x0000012C, "300"}, {0xFFFFFFFE, "-2"}, {0xFFFFFFFF, ""}, {0, "0"}, {999999999, "999999999"}};
  for (const auto& c : cases) {
    panel->Station.CardAtReader = c.card;
    TQAVFTDI& link = Link();
    const qint64 before = clock.NowMs();
    EXPECT_EQ(link.OdczytajKarte("8396"), QString::fromLatin1(c.text));
    EXPECT_EQ(clock.NowMs() - before, 20) << c.text;  // only the pause before the reply
  }
}

TEST_F(LinkTest, CaptureWithoutACardGivesZeroAfterSixSeconds) {
  const struct {
    const char* name;
    std::function<void(TVirtualPanel&)> setUp;
  } cases[] = {
      {"no card", [](TVirtualPanel&) {}},
      {"refused password",
       [](TVirtualPanel& p) {
         // A card is at the reader, so the "0" comes from the refusal and not from a missing card.
         p.Station.CardAtReader = 7;
         p.Station.SetPassword("1111");
       }},
      {"reads fail at once", [](TVirtualPanel& p) { p.FailingEntryPoints = {"FT_Read"}; }},
      {"short replies",
       [](TVirtualPanel& p) {
         p.Station.CardAtReader = 7;
         p.Fault = TVirtualPanel::ReplyFault::ShortReply;
       }},
  };
  for (const auto& c : cases) {
    panel = std::make_shared<TVirtualPanel>();
    SetDriverSource([p = panel]() -> std::shared_ptr<TFtdiDriver> { return p; });
    TQAVFTDI& link = Link();
    c.setUp(*panel);
    const qint64 before = clock.NowMs();
    EXPECT_EQ(link.OdczytajKarte("8396"), "0") << c.name;
    const qint64 waited = clock.NowMs() - before;
    // The six seconds hold even where FT_Read fails at once: the capture goes on trying until the
    // time is up instead of giving up at the first error.
    EXPECT_GE(waited, 20 + 6000) << c.name;
    // The last read may start just before the limit and then run for its own 200 ms timeout.
    EXPECT_LE(waited, 20 + 6000 + 200) << c.name;
    EXPECT_EQ(panel->Frames.size(), 1u) << c.name << ": the request is not repeated";
  }
}

TEST_F(LinkTest, CaptureTakesACardPresentedDuringTheWait) {
  // A clock that holds the card to the reader two seconds into the wait.
  struct TCardLater : TManualClock {
    TVirtualPanel* panel = nullptr;
    // Sent through SleepUs so that both ways of sleeping pass the check that presents the card.
    void SleepMs(int ms) override { SleepUs(qint64(ms) * 1000); }
    void SleepUs(qint64 us) override {
      TManualClock::SleepUs(us);
      // NowMs() is the clock's own time, not the time since the request. The card is set again at
      // each later sleep, which changes nothing.
      if (NowMs() >= 2000) panel->Station.CardAtReader = 4242;
    }
  } later;
  later.panel = panel.get();
  // Set before Link() so that the opening and the capture run on this clock. It is declared after
  // the clock and therefore destroyed before it.
  TScopedLinkClock use(&later);
  TQAVFTDI& link = Link();
  EXPECT_EQ(link.OdczytajKarte("8396"), "4242");
  // The card has to be noticed within two read timeouts of 200 ms, long before the six seconds are
  // over.
  EXPECT_LT(later.NowMs(), 2000 + 400);
  EXPECT_EQ(panel->Frames.size(), 1u);
}

TEST_F(LinkTest, CaptureWithAFailedSendReturnsEmptyAtOnce) {
  TQAVFTDI& link = Link();
  panel->Station.CardAtReader = 300;
  panel->FailingEntryPoints = {"FT_Write"};
  const qint64 before = clock.NowMs();
  // Empty means the request did not go out, while "0" means it did and no card came. With nothing
  // sent there is nothing to wait for, so neither the pause nor a read takes place.
  EXPECT_EQ(link.OdczytajKarte("8396"), "");
  EXPECT_EQ(clock.NowMs(), before);
  EXPECT_EQ(panel->Calls.count("FT_Read"), 0);
}

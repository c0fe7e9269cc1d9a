// The hexadecimal conversions, the digit packing and the card rule.
#include <gtest/gtest.h>

#include "link/ftdi.h"

// The whole text has to be hexadecimal: a sign, a space or a prefix makes the result 0, which a
// caller cannot tell from a real "00". Despite the name, values are not cut to a byte: "1234"
// gives 0x1234, eight digits fill the int so that "FFFFFFFF" is -1, and a ninth digit gives 0.
TEST(HexToByte, ReadsHexadecimalAndGivesZeroForAnythingElse) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"ff", 255}, {"FF", 255}, {"0A", 10},       {"a0", 160},      {"7", 7},         {"00", 0},
      {"12", 18},  {"G1", 0},   {"", 0},          {"1G", 0},        {" 1", 0},        {"-1", 0},
      {"$1", 0},   {"0x1", 0},  {"1234", 0x1234}, {"FFFFFFFF", -1}, {"100000000", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(HexToByte(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(ByteToHex, GivesTwoUpperCaseDigitsHighNibbleFirst) {
  const struct {
    quint8 value;
    const char* text;
  } cases[] = {{0x00, "00"}, {0x07, "07"}, {0x21, "21"}, {0xA5, "A5"},
               {0x0F, "0F"}, {0xF0, "F0"}, {0xbc, "BC"}};
  for (const auto& c : cases) EXPECT_EQ(ByteToHex(c.value), QString::fromLatin1(c.text)) << int(c.value);
}

// The reading side of PackDigits: 0x21 holds 1 in its low nibble and comes out as "12".
TEST(ByteToHexSwapped, GivesLowNibbleFirstInUpperCase) {
  const struct {
    quint8 value;
    const char* text;
  } cases[] = {{0x00, "00"}, {0x21, "12"}, {0xA5, "5A"}, {0x0F, "F0"},
               {0x30, "03"}, {0xFF, "FF"}, {0xbc, "CB"}};
  for (const auto& c : cases)
    EXPECT_EQ(ByteToHexSwapped(c.value), QString::fromLatin1(c.text)) << int(c.value);
}

// In "8396" the 8 goes to the low and the 3 to the high nibble, giving 0x38, and 96 gives 0x69
// likewise. In "123" the last digit has no partner and stands alone as 0x03.
TEST(PackDigits, PutsTheFirstDigitOfEachPairInTheLowNibble) {
  const struct {
    const char* text;
    quint8 first, second;
  } cases[] = {
      {"8396", 0x38, 0x69},
      {"5917", 0x95, 0x71},
      {"1234", 0x21, 0x43},
      {"0000", 0x00, 0x00},
      {"9999", 0x99, 0x99},
      // A character that is not a hexadecimal digit zeroes its whole byte; a
      // hexadecimal letter passes as a nibble.
      {"12x4", 0x21, 0x00},
      {"A1B2", 0x1A, 0x2B},
      // Short texts give short pairs; nothing past the end is read.
      {"123", 0x21, 0x03},
      {"", 0x00, 0x00},
  };
  for (const auto& c : cases) {
    // Both bytes start as 0xEE, so an output left unset would show, even for the empty text.
    quint8 a = 0xEE, b = 0xEE;
    PackDigits(QString::fromLatin1(c.text), &a, &b);
    EXPECT_EQ(a, c.first) << c.text;
    EXPECT_EQ(b, c.second) << c.text;
  }
}

TEST(PackDigits, UnpacksBackThroughByteToHexSwapped) {
  for (const char* text : {"0000", "8396", "5917", "1029", "9999"}) {
    quint8 a, b;
    PackDigits(QString::fromLatin1(text), &a, &b);
    EXPECT_EQ(ByteToHexSwapped(a) + ByteToHexSwapped(b), QString::fromLatin1(text));
  }
}

// Negative numbers become two's complement, so -2 is FFFFFFFE. Leading zeros and "-0" are taken,
// but they do not survive the way back: "00042" is stored as 2A and would read as "42".
TEST(CardRule, ConvertsDecimalIntegersOfTheSigned32BitRange) {
  const struct {
    const char* text;
    const char* hex;
  } cases[] = {
      {"", "FFFFFFFF"},           {"0", "00000000"},           {"1", "00000001"},
      {"300", "0000012C"},        {"-2", "FFFFFFFE"},          {"999999999", "3B9AC9FF"},
      {"2147483647", "7FFFFFFF"}, {"-2147483648", "80000000"}, {"00042", "0000002A"},
      {"-0", "00000000"},
  };
  for (const auto& c : cases) {
    QString hex = "untouched";
    EXPECT_TRUE(CardTextToHex(QString::fromLatin1(c.text), &hex)) << c.text;
    EXPECT_EQ(hex, QString::fromLatin1(c.hex)) << c.text;
  }
}

// "-1" is a valid number but its bytes FFFFFFFF already mean an empty slot, so it is refused, also
// when written as "-0001". The check therefore has to go by the value and not by the text. On
// refusal the output keeps its old content.
TEST(CardRule, RefusesEverythingElse) {
  for (const QString& text :
       {QString("2147483648"), QString("-2147483649"), QString("99999999999999999999"), QString("12a"),
        QString(" 1"), QString("1 "), QString("+1"), QString("-"), QString("1.5"), QString("0x10"),
        QString("--1"), QString("-1"), QString("-0001"),
        QString::fromUtf8("\xEF\xBC\x94")}) {  // a full-width digit four
    QString hex = "untouched";
    EXPECT_FALSE(CardTextToHex(text, &hex)) << text.toStdString();
    EXPECT_EQ(hex, "untouched") << text.toStdString();
  }
}

// High byte first: 00 00 01 2C is 1 * 256 + 44 = 300. From 80 00 00 00 up the number is negative.
TEST(CardRule, ReadsFourBytesAsASignedNumberWithMinusOneEmpty) {
  const struct {
    quint8 bytes[4];
    const char* text;
  } cases[] = {
      {{0xFF, 0xFF, 0xFF, 0xFF}, ""},
      {{0xFF, 0xFF, 0xFF, 0xFE}, "-2"},
      {{0x00, 0x00, 0x01, 0x2C}, "300"},
      {{0x00, 0x00, 0x00, 0x00}, "0"},
      {{0x80, 0x00, 0x00, 0x00}, "-2147483648"},
      {{0x7F, 0xFF, 0xFF, 0xFF}, "2147483647"},
      {{0x3B, 0x9A, 0xC9, 0xFF}, "999999999"},
  };
  for (const auto& c : cases) EXPECT_EQ(CardBytesToText(c.bytes), QString::fromLatin1(c.text)) << c.text;
}

// The texts here are in their shortest form, which is what the way back produces.
TEST(CardRule, EveryConvertibleTextComesBackAsWritten) {
  for (const char* text : {"", "0", "1", "300", "-2", "123456789", "2147483647", "-2147483648"}) {
    QString hex;
    ASSERT_TRUE(CardTextToHex(QString::fromLatin1(text), &hex));
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    EXPECT_EQ(CardBytesToText(reinterpret_cast<const quint8*>(bytes.constData())), QString::fromLatin1(text));
  }
}

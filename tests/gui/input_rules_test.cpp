// What a user may type into the code, card and password boxes.
#include "dialogs/input_rules.h"

#include <gtest/gtest.h>

TEST(Zasady, WhatAUserTypes) {
  for (char c = '0'; c <= '9'; ++c) EXPECT_TRUE(zasady::ZnakWpisywany(QLatin1Char(c)));
  for (char c : {'a', 'A', '-', '+', ' ', '/', ':'}) EXPECT_FALSE(zasady::ZnakWpisywany(QLatin1Char(c))) << c;
  EXPECT_FALSE(zasady::ZnakWpisywany(QChar(0x0663)));  // an Arabic-Indic three is no keypad digit
}

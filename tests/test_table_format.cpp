// The high-score file's text without files: check values, the tokenizer with
// its classes, messages and cut tokens (Long tokens and names are cut, Invalid
// characters are reported on standard output in docs/behaviour.md), and 32-bit
// number reading.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "hiscore_files.h"
#include "scores/high_scores.h"
#include "token_stream.h"

namespace {

// Collects every token, the end token included as the last element; the guard stops a tokenizer
// that never reports the end instead of looping forever.
std::vector<Token> allTokens(const std::string& bytes) {
  Stream s(bytes);
  std::vector<Token> tokens;
  for (int guard = 0; guard < 10000; ++guard) {
    Token t = next(s.f);
    tokens.push_back(t);
    if (t.result == TokenEnd) break;
  }
  return tokens;
}

// An independent statement of the character classes: 1 for tab, LF, CR and blank; 2 for digits and
// letters; 3 for printable ASCII punctuation; 0 for the other control codes and for every byte
// from 127 to 255.
int expectedClass(int c) {
  if (c == 9 || c == 10 || c == 13 || c == 32) return 1;
  if ((c >= 48 && c <= 57) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122)) return 2;
  if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126)) return 3;
  return 0;
}

}  // namespace

class TableFormatTest : public GameTest {};

// ---------------------------------------------------------------- data model

TEST_F(TableFormatTest, CheckOfEmptyTextIsTheSeed) {
  // The empty text leaves the seed unchanged across the whole 16-bit range, 65535 included.
  for (int32_t seed : {0, 1, 81, 12345, 65535}) EXPECT_EQ(checkValue(seed, ""), seed);
}

TEST_F(TableFormatTest, CheckValuesOfTheDefaultEntries) {
  // The checks chain: entry i seeds the name with i*i, and that result seeds the score text "0",
  // which is then compared with the stored default for that entry.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(checkValue(checkValue(i * i, "NoName"), "0"), defaultChecks[i]) << i;
}

TEST_F(TableFormatTest, CheckValuesOfTheWorkedExample) {
  // Fixed numbers pin the formula itself, which a comparison with refCheck alone would not catch
  // if both changed the same way.
  EXPECT_EQ(checkValue(checkValue(0, "ABC"), "0"), 12186);
  EXPECT_EQ(checkValue(checkValue(0, "ABC"), "1500"), 7069);
}

TEST_F(TableFormatTest, CheckFollowsTheFormulaAndStaysIn16Bits) {
  // Code 0 is left out because it would end the C string; the seeds cover the 15-bit and 16-bit
  // edges.
  for (int32_t seed : {0, 1, 4, 9, 80, 81, 0x7FFF, 0x8000, 0xFFFF}) {
    for (int c = 1; c < 256; ++c) {
      const char text[2] = {static_cast<char>(c), '\0'};
      const int32_t v = checkValue(seed, text);
      EXPECT_EQ(v, refCheck(seed, text)) << seed << " " << c;
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 0xFFFF);
    }
  }
  // Many characters chained, ending in bytes above 127, must agree with refCheck as well.
  const std::string long_text = "The quick brown fox jumps over the lazy dog 0123456789 \xff\x80\x01";
  EXPECT_EQ(checkValue(81, long_text.c_str()), refCheck(81, long_text));
}

TEST_F(TableFormatTest, CheckDependsOnTheEntryIndex) {
  // The same name and score under seeds 0 and 1 give different checks, so an entry moved to
  // another index no longer matches.
  EXPECT_NE(checkValue(checkValue(0, "ABC"), "100"), checkValue(checkValue(1, "ABC"), "100"));
}

// ---------------------------------------------------------------- tokenizer

// Each file read to its end: the tokens in order, with the call's result.
TEST_F(TableFormatTest, TokenizerSplitsWordsSeparatorsAndPunctuation) {
  // A result of 1 means a token ended by a separator, 2 a word ended by punctuation, and -1 the
  // end, which comes with empty text.
  const struct {
    const char* bytes;
    std::vector<Token> tokens;
  } cases[] = {
      // leading separators skipped; tab, CR, LF and blank all end a word
      {"  ABC\t12\r\n34 \n\r\t x ", {{1, "ABC"}, {1, "12"}, {1, "34"}, {1, "x"}, {-1, ""}}},
      // a word ended by punctuation comes with 2, the punctuation next on its own
      {"word. ", {{2, "word"}, {1, "."}, {-1, ""}}},
      // lone punctuation is a token of its own
      {"-5 a-b __ ", {{1, "-"}, {1, "5"}, {2, "a"}, {1, "-"}, {1, "b"}, {1, "_"}, {1, "_"}, {-1, ""}}},
      {"", {{-1, ""}}},
  };
  // The sizes are asserted first so that the loop over indices stays in range.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const auto t = allTokens(c.bytes);
    ASSERT_EQ(t.size(), c.tokens.size());
    for (size_t i = 0; i < t.size(); ++i) {
      EXPECT_EQ(t[i].result, c.tokens[i].result) << i;
      EXPECT_EQ(t[i].text, c.tokens[i].text) << i;
    }
  }
}

// A word is delivered only once a separator or punctuation ends it, so "CD" at the end of the
// bytes never arrives; next fills the destination with junk before each call, so the empty text
// proves that the end also clears it.
TEST_F(TableFormatTest, LastTokenWithoutSeparatorIsLostAndEndStays) {
  Stream s("AB CD");
  EXPECT_EQ(next(s.f).text, "AB");
  Token t = next(s.f);
  EXPECT_EQ(t.result, -1);
  EXPECT_EQ(t.text, "");
  t = next(s.f);  // the end is remembered, and the destination still emptied
  EXPECT_EQ(t.result, -1);
  EXPECT_EQ(t.text, "");
}

// Each byte is put between A and B with a trailing blank; the message's first number, 2, is the
// byte's position among the characters this call reads, after A.
TEST_F(TableFormatTest, EveryCharacterCodeHasItsClass) {
  for (int c = 0; c < 256; ++c) {
    std::string bytes = "A";
    bytes += static_cast<char>(c);
    bytes += "B ";
    testing::internal::CaptureStdout();
    const auto t = allTokens(bytes);
    const std::string out = testing::internal::GetCapturedStdout();
    char expectedMessage[64];
    std::snprintf(expectedMessage, sizeof expectedMessage, "\nInvalid character: %6ld %4ld", 2L, static_cast<long>(c));
    switch (expectedClass(c)) {
      // Class 1 gives A, B and the end; class 2 gives the single word AcB and the end; class 3
      // gives A with result 2, the punctuation alone with result 1 even though B follows it
      // directly, then B and the end.
      case 0:  // reported and skipped: neither ends nor joins a token
        ASSERT_EQ(t.size(), 2u) << c;
        EXPECT_EQ(t[0].text, "AB") << c;
        EXPECT_EQ(t[0].result, 1) << c;
        EXPECT_EQ(out, expectedMessage) << c;
        break;
      case 1:
        ASSERT_EQ(t.size(), 3u) << c;
        EXPECT_EQ(t[0].text, "A") << c;
        EXPECT_EQ(t[0].result, 1) << c;
        EXPECT_EQ(t[1].text, "B") << c;
        EXPECT_EQ(out, "") << c;
        break;
      case 2:
        ASSERT_EQ(t.size(), 2u) << c;
        EXPECT_EQ(t[0].text, std::string("A") + static_cast<char>(c) + "B") << c;
        EXPECT_EQ(out, "") << c;
        break;
      case 3:
        ASSERT_EQ(t.size(), 4u) << c;
        EXPECT_EQ(t[0].text, "A") << c;
        EXPECT_EQ(t[0].result, 2) << c;
        EXPECT_EQ(t[1].text, std::string(1, static_cast<char>(c))) << c;
        EXPECT_EQ(t[1].result, 1) << c;
        EXPECT_EQ(t[2].text, "B") << c;
        EXPECT_EQ(out, "") << c;
        break;
    }
  }
}

// The first call consumes "X" and its blank, so in the second call 0x05 is character 1 and 0xC8 is
// character 3; invalid bytes are skipped without ending a word, which joins Y and Z.
TEST_F(TableFormatTest, InvalidCharacterMessageCountsCharactersOfTheCall) {
  Stream s("X \x05Y\xC8Z ");
  testing::internal::CaptureStdout();
  const Token a = next(s.f);
  const Token b = next(s.f);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(a.text, "X");
  EXPECT_EQ(b.text, "YZ");
  // k starts again at each call; the code is taken as 0..255.
  EXPECT_EQ(out, "\nInvalid character:      1    5\nInvalid character:      3  200");
}

// Only the first 1023 characters of a word are kept; everything after them, B included, is dropped
// up to the separator, and the result still reflects what ended the word.
TEST_F(TableFormatTest, OverlongTokenKeepsFirst1023AndDropsTheRest) {
  const std::string word(1500, 'A');
  auto t = allTokens(word + "B C ");  // "B" joins the long word, then dropped
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].result, 1);
  EXPECT_EQ(t[0].text, std::string(1023, 'A'));
  EXPECT_EQ(t[1].text, "C");

  // The dropped YZ does not stop the period from ending the word with result 2 and then arriving
  // as its own token.
  std::string mixed(1023, 'x');
  mixed += "YZ.";
  t = allTokens(mixed + " ");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].result, 2);
  EXPECT_EQ(t[0].text, std::string(1023, 'x'));
  EXPECT_EQ(t[1].text, ".");

  t = allTokens(std::string(1023, 'q') + " ");  // exactly 1023 fits whole
  EXPECT_EQ(t[0].text, std::string(1023, 'q'));
}

// ---------------------------------------------------------------- 32-bit long conversion

TEST_F(TableFormatTest, ParseLong32ReadsLikeStrtolWithA32BitLong) {
  // Leading blanks and a sign are accepted, reading stops at the first non-digit, and no digits
  // gives 0; out-of-range values clamp rather than wrap, so 4294967297, which would wrap to 1 if
  // cut to 32 bits, gives INT32_MAX.
  EXPECT_EQ(parseLong32("0"), 0);
  EXPECT_EQ(parseLong32("1500"), 1500);
  EXPECT_EQ(parseLong32("007"), 7);
  EXPECT_EQ(parseLong32(""), 0);
  EXPECT_EQ(parseLong32("abc"), 0);
  EXPECT_EQ(parseLong32("12abc"), 12);
  EXPECT_EQ(parseLong32("-"), 0);
  EXPECT_EQ(parseLong32("-5"), -5);
  EXPECT_EQ(parseLong32("+7"), 7);
  EXPECT_EQ(parseLong32("  42"), 42);
  EXPECT_EQ(parseLong32("2147483647"), INT32_MAX);
  EXPECT_EQ(parseLong32("2147483648"), INT32_MAX);
  EXPECT_EQ(parseLong32("4294967296"), INT32_MAX);
  EXPECT_EQ(parseLong32("4294967297"), INT32_MAX);
  EXPECT_EQ(parseLong32("99999999999999999999999999"), INT32_MAX);
  EXPECT_EQ(parseLong32("-2147483648"), INT32_MIN);
  EXPECT_EQ(parseLong32("-2147483649"), INT32_MIN);
  EXPECT_EQ(parseLong32("-4294967296"), INT32_MIN);
  EXPECT_EQ(parseLong32("-99999999999999999999999999"), INT32_MIN);
}

// ---------------------------------------------------------------- saving

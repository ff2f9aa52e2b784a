// The player name being typed: eight letters at most, backspace,
// Enter, the reset code 0, and takeTypedName; with the session's use of it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/session.h"
#include "game_fixture.h"
#include "scores/name_entry.h"
#include "world/world.h"

namespace {

// Reads the name into a buffer filled with '#', which holds no NUL, so strlen can only stop at a
// terminator that takeTypedName wrote. Comparing it with the returned length ties the count to
// that terminator; 32 bytes leave room well past the eight-letter limit.
std::string typed() {
  char buffer[32];
  std::memset(buffer, '#', sizeof buffer);
  const int32_t length = takeTypedName(buffer);
  EXPECT_EQ(static_cast<size_t>(length), std::strlen(buffer));
  return buffer;
}

// Sends each character as one key and expects -1, which nameEntryKey returns for every key except
// Enter. The cast to unsigned char keeps bytes above 127 from arriving as negative ints.
void type(const std::string& keys) {
  for (char c : keys) EXPECT_EQ(nameEntryKey(static_cast<unsigned char>(c)), -1);
}

}  // namespace

class NameEntryTest : public GameTest {};

TEST_F(NameEntryTest, EmptyAtProgramStart) {
  EXPECT_EQ(typed(), "");
  EXPECT_EQ(nameEntryKey(13), 0);  // Enter on an empty name returns 0, not -1
}

TEST_F(NameEntryTest, LettersAreStoredAndEnterReturnsTheLength) {
  type("AbC");
  EXPECT_EQ(typed(), "AbC");
  EXPECT_EQ(nameEntryKey(13), 3);
  EXPECT_EQ(typed(), "AbC");  // Enter changes nothing
  EXPECT_EQ(nameEntryKey(13), 3);
}

TEST_F(NameEntryTest, EveryLetterCodeIsStoredAndNothingElse) {
  // Tries every code from 1 to 255 except backspace (8) and Enter (13), each on a name just
  // cleared by the reset code 0.
  for (int c = 0; c < 256; ++c) {
    if (c == 0 || c == 8 || c == 13) continue;
    nameEntryKey(0);
    EXPECT_EQ(nameEntryKey(c), -1) << c;
    // Only A-Z (65-90) and a-z (97-122) are stored. For example, 91 lies between the two ranges
    // and leaves the name empty.
    const bool letter = (c >= 65 && c <= 90) || (c >= 97 && c <= 122);
    EXPECT_EQ(typed(), letter ? std::string(1, static_cast<char>(c)) : std::string()) << c;
  }
}

// With eight letters stored, a ninth key still returns -1 but is dropped, and Enter reports 8. One
// backspace frees a slot, so 'Z' becomes the new eighth letter.
TEST_F(NameEntryTest, NinthLetterIsIgnoredAndBackspaceRemovesTheEighth) {
  type("ABCDEFGH");
  EXPECT_EQ(typed(), "ABCDEFGH");
  EXPECT_EQ(nameEntryKey('I'), -1);
  EXPECT_EQ(typed(), "ABCDEFGH");
  EXPECT_EQ(nameEntryKey(13), 8);
  EXPECT_EQ(nameEntryKey(8), -1);
  EXPECT_EQ(typed(), "ABCDEFG");
  EXPECT_EQ(nameEntryKey('Z'), -1);
  EXPECT_EQ(typed(), "ABCDEFGZ");
}

// Backspace never takes the count below zero: three presses after two letters leave an empty name,
// and the next letter is stored from the start.
TEST_F(NameEntryTest, BackspaceOnEmptyNameDoesNothing) {
  EXPECT_EQ(nameEntryKey(8), -1);
  EXPECT_EQ(typed(), "");
  EXPECT_EQ(nameEntryKey(13), 0);
  type("Ab");
  EXPECT_EQ(nameEntryKey(8), -1);
  EXPECT_EQ(nameEntryKey(8), -1);
  EXPECT_EQ(nameEntryKey(8), -1);
  EXPECT_EQ(typed(), "");
  type("Q");
  EXPECT_EQ(typed(), "Q");
}

// The reset code answers -1 like a letter but empties the name, so Enter then reports 0.
TEST_F(NameEntryTest, ResetCodeClearsTheName) {
  type("Hello");
  EXPECT_EQ(nameEntryKey(0), -1);
  EXPECT_EQ(typed(), "");
  EXPECT_EQ(nameEntryKey(13), 0);
}

TEST_F(NameEntryTest, OnlyTheLowEightBitsCount) {
  EXPECT_EQ(nameEntryKey(0x141), -1);  // acts as 0x41, "A"
  EXPECT_EQ(typed(), "A");
  EXPECT_EQ(nameEntryKey(0x7F61), -1);  // "a"
  EXPECT_EQ(typed(), "Aa");
  EXPECT_EQ(nameEntryKey(0x10D), 2);   // Enter
  EXPECT_EQ(nameEntryKey(0x108), -1);  // backspace
  EXPECT_EQ(typed(), "A");
  // -191 + 256 = 65, so only this low byte counts.
  EXPECT_EQ(nameEntryKey(-191), -1);  // low byte 0x41
  EXPECT_EQ(typed(), "AA");
  EXPECT_EQ(nameEntryKey(0x100), -1);  // reset
  EXPECT_EQ(typed(), "");
  EXPECT_EQ(nameEntryKey(0x120), -1);  // blank: ignored
  EXPECT_EQ(typed(), "");
}

TEST_F(NameEntryTest, DigitsBlanksAndPunctuationAreIgnored) {
  type("A1 -_.B9");
  EXPECT_EQ(typed(), "AB");
}

// The 'X' fill shows that only the letters and one NUL are written. Taking the name again gives
// the same length, and Enter still sees 3, so taking does not clear it.
TEST_F(NameEntryTest, TakeTypedNameCopiesTheTerminatorAndChangesNothing) {
  type("Kim");
  char buffer[9];
  std::memset(buffer, 'X', sizeof buffer);
  EXPECT_EQ(takeTypedName(buffer), 3);
  EXPECT_EQ(std::string(buffer), "Kim");
  EXPECT_EQ(buffer[3], '\0');
  EXPECT_EQ(buffer[4], 'X');  // nothing copied behind the NUL
  EXPECT_EQ(takeTypedName(buffer), 3);
  EXPECT_EQ(nameEntryKey(13), 3);

  type("ABCDE");
  std::memset(buffer, 'X', sizeof buffer);
  EXPECT_EQ(takeTypedName(buffer), 8);  // nine chars are enough for eight letters
  EXPECT_EQ(std::string(buffer, 9), std::string("KimABCDE") + '\0');
}

// Starting entry clears the name only on the way into StateEnteringName; raising the event again
// while already there keeps the letters.
TEST_F(NameEntryTest, SessionClearsTheNameWhenEntryStarts) {
  type("Old");
  raiseEvent(EventEnterName);
  EXPECT_EQ(world.gameState, StateEnteringName);
  EXPECT_EQ(typed(), "");
  type("Ann");
  raiseEvent(EventEnterName);  // already entering: what is typed stays
  EXPECT_EQ(typed(), "Ann");
}

// Overwriting playerName and starting again shows that each new game copies from the typed name,
// which Enter left in place.
TEST_F(NameEntryTest, NewGameTakesTheTypedNameAndKeepsIt) {
  raiseEvent(EventEnterName);
  type("Zoe");
  ASSERT_GE(nameEntryKey(13), 0);
  raiseEvent(EventNewGame);
  EXPECT_EQ(std::string(playerName()), "Zoe");
  EXPECT_EQ(typed(), "Zoe");  // Enter did not clear it
  std::strcpy(playerName(), "Other");
  raiseEvent(EventNewGame);  // a later game without new entry takes the same name
  EXPECT_EQ(std::string(playerName()), "Zoe");
}

TEST_F(NameEntryTest, EmptyTypedNameBecomesNoName) {
  raiseEvent(EventEnterName);
  EXPECT_EQ(nameEntryKey(13), 0);
  raiseEvent(EventNewGame);
  EXPECT_EQ(std::string(playerName()), "NoName");
}

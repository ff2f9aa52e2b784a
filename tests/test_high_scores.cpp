// The program's high-score table: saved and loaded through its file, Cheater
// entries, insertion, and the views that show it (Cheater entries, The
// high-score view rewrites the file, Every load starts afresh, CR LF on every
// platform in docs/behaviour.md).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/session.h"
#include "game_fixture.h"
#include "hiscore_files.h"
#include "scores/high_scores.h"
#include "scores/name_entry.h"
#include "token_stream.h"
#include "world/world.h"

// Adds nothing to GameTest; the tests call the score functions directly and inspect highScoreTable
// and the file at hiscorePath().
class HighScoresTest : public GameTest {};

// ---------------------------------------------------------------- data model

TEST_F(HighScoresTest, TableStartsZero) {
  // Before any load, all ten slots hold an empty name and score 0.
  for (int i = 0; i < 10; ++i) expectEntry(i, "", 0);
}

// ---------------------------------------------------------------- check value

TEST_F(HighScoresTest, SaveWritesTheDefaultTableWithCrLf) {
  // Ten NoName entries scoring 0 are the table a load of an absent file produces, so the saved
  // file must equal defaultFile().
  for (int i = 0; i < 10; ++i) setEntry(i, "NoName", 0);
  saveHighScores(10, highScoreTable);
  EXPECT_EQ(readAll(hiscorePath()), defaultFile());
}

TEST_F(HighScoresTest, SaveWritesTheWorkedExampleLines) {
  for (int i = 0; i < 10; ++i) setEntry(i, "NoName", 0);
  setEntry(0, "ABC", 0);
  saveHighScores(10, highScoreTable);
  // 17 bytes are exactly the first line, name then score then check then a space before CR LF; the
  // second save shows the check moves with the score.
  EXPECT_EQ(readAll(hiscorePath()).substr(0, 17), "ABC   0  12186 \r\n");

  setEntry(0, "ABC", 1500);
  saveHighScores(10, highScoreTable);
  const std::string content = readAll(hiscorePath());
  EXPECT_EQ(content.substr(0, 20), "ABC   1500   7069 \r\n");
  // Lines after the first are unchanged, so a line's check does not depend on the other entries.
  EXPECT_EQ(content.substr(20), defaultFile().substr(20));
}

TEST_F(HighScoresTest, SaveWritesOnlyCountEntries) {
  fillTable({{"A", 3}, {"B", 2}, {"C", 1}});
  // The count limits what is written: entry C stays in memory but never reaches the file.
  saveHighScores(2, highScoreTable);
  EXPECT_EQ(readAll(hiscorePath()), validLine(0, "A", 3) + validLine(1, "B", 2));
}

TEST_F(HighScoresTest, SaveWritesNegativeScoresAndEmptyNames) {
  for (int i = 0; i < 10; ++i) setEntry(i, "NoName", 0);
  setEntry(0, "", 7);
  setEntry(1, "Neg", -5);
  saveHighScores(10, highScoreTable);
  const std::string content = readAll(hiscorePath());
  const std::string first = validLine(0, "", 7);
  // With an empty name the line begins with padding and then the score.
  EXPECT_EQ(first.substr(0, 4), "   7");
  EXPECT_EQ(content.substr(0, first.size()), first);
  EXPECT_EQ(content.substr(first.size(), validLine(1, "Neg", -5).size()), validLine(1, "Neg", -5));
  // The sign is written; NegativeScoreDoesNotReadBack shows what a load makes of such a line.
  EXPECT_NE(content.find("Neg   -5 "), std::string::npos);
}

TEST_F(HighScoresTest, SaveReplacesTheOldContentWholeAndLeavesNoOtherFile) {
  // An old file far longer than the new table, so any leftover tail of it would show up in the
  // comparison.
  writeAll(hiscorePath(), std::string(5000, 'Z') + "\r\n");
  fillTable({{"A", 9}, {"B", 8}, {"C", 7}, {"D", 6}, {"E", 5}, {"F", 4}, {"G", 3}, {"H", 2}, {"I", 1}, {"J", 0}});
  saveHighScores(10, highScoreTable);
  std::string expected;
  const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
  for (int i = 0; i < 10; ++i) expected += validLine(i, names[i], 9 - i);
  EXPECT_EQ(readAll(hiscorePath()), expected);
  // Compared with the folder's listing, so a temporary file left behind by the save fails the
  // test.
  EXPECT_EQ(filesIn(folder()), tableAndLock);
}

TEST_F(HighScoresTest, SaveIntoMissingFolderNeitherCrashesNorChangesTheTableAndSaysSoOnce) {
  // The folder is never created, so every save below fails.
  const std::string path = (folder() / "no-such-folder" / "hiscore.txt").string();
  setHighScorePath(path);
  fillTable({{"A", 9}, {"B", 8}});
  // Called before and after the steps under test; the later result holds the lines those steps
  // recorded.
  recordedLines();
  saveHighScores(10, highScoreTable);
  saveHighScores(10, highScoreTable);
  // The insertion still lands at the top in memory although its own save fails too.
  EXPECT_EQ(insertHighScore(HighScoreEntry{"C", 10}), 0);
  const std::string err = recordedLines();
  EXPECT_FALSE(err.empty());
  // Three failing writes, the two saves and the one inside insertHighScore, must give a single
  // line.
  EXPECT_EQ(countOccurrences(err, "\n"), 1) << err;  // one message, one line
  // A failing save must not create the folder it needs.
  EXPECT_FALSE(std::filesystem::exists(folder() / "no-such-folder"));
  expectEntry(0, "C", 10);
  expectEntry(1, "A", 9);
  expectEntry(2, "B", 8);
}

#ifndef _WIN32  // file size limits are POSIX

// A write that fails half-way (here: the file size limit, which binds root
// too) must leave the old file whole, leave no other file, keep the table in
// memory and be reported once.
TEST_F(HighScoresTest, SaveFailingHalfWayLeavesTheOldFileWhole) {
  // A saved default file gives the failing save old content to keep.
  for (int i = 0; i < 10; ++i) setEntry(i, "NoName", 0);
  saveHighScores(10, highScoreTable);
  ASSERT_EQ(readAll(hiscorePath()), defaultFile());
  const std::string one(31, 'O'), two(31, 'T');
  // 31-character names and long scores make the ten lines larger than the limit set below.
  fillTable({{one, 123456789}, {two, 12345678}});
  for (int i = 2; i < 10; ++i) setEntry(i, std::string(31, static_cast<char>('a' + i)).c_str(), 100 - i);

  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; ignoring it
  // turns the overflow into a failed write.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 400;  // less than the table (over 500 bytes), room for the captured message
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  recordedLines();
  saveHighScores(10, highScoreTable);
  // 1000000 ranks below the two larger scores, so slot 2; the table keeps it although this save
  // fails as well.
  EXPECT_EQ(insertHighScore(HighScoreEntry{"Third", 1000000}), 2);
  const std::string err = recordedLines();
  // Restored before the last save, which needs the normal limit to write the whole table.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(readAll(hiscorePath()), defaultFile());
  EXPECT_EQ(filesIn(folder()), tableAndLock);
  EXPECT_EQ(countOccurrences(err, "\n"), 1) << err;
  expectEntry(0, one, 123456789);
  expectEntry(1, two, 12345678);
  expectEntry(2, "Third", 1000000);

  // Once writing works again the table is saved whole.
  saveHighScores(10, highScoreTable);
  // Reloading from the file shows the last save wrote every entry and not just the first lines.
  loadHighScores(10, highScoreTable);
  expectEntry(0, one, 123456789);
  expectEntry(2, "Third", 1000000);
}

#endif

// The only call is a load: with the folder absent, writing the default file fails, and that report
// must reach the recorded lines with nothing on standard output.
TEST_F(HighScoresTest, FailedSaveWritesNothingToStandardOutput) {
  setHighScorePath((folder() / "missing" / "hiscore.txt").string());
  testing::internal::CaptureStdout();
  recordedLines();
  loadHighScores(10, highScoreTable);
  const std::string err = recordedLines();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "");
  EXPECT_EQ(countOccurrences(err, "\n"), 1) << err;
  // The table still becomes the default one although the file could not be written.
  expectDefaultTable();
}

// "A table that cannot be read or written is kept in memory" (docs/behaviour.md):
// the game goes on with the table in memory when the file cannot be written. The session re-reads the file before every
// insertion; since the file never came to exist, a load must not throw the scores of earlier games of the run away.
TEST_F(HighScoresTest, UnwritableFileKeepsTheTableInMemoryAcrossGames) {
  setHighScorePath((folder() / "missing" / "hiscore.txt").string());
  recordedLines();
  // No name was typed, so the entry shows as NoName.
  endGameWithScore(500);
  ASSERT_EQ(world.gameState, StateGameOver);
  expectEntry(0, "NoName", 500);

  // The second game meets the same absent file; the earlier 500 must stay, and the failures of
  // both games together give one line.
  endGameWithScore(300);
  const std::string err = recordedLines();
  EXPECT_EQ(countOccurrences(err, "\n"), 1) << err;
  expectEntry(0, "NoName", 500);
  expectEntry(1, "NoName", 300);
}

// ---------------------------------------------------------------- loading

TEST_F(HighScoresTest, MissingFileGivesTheDefaultTableAndWritesIt) {
  // The test relies on no file existing when it starts.
  ASSERT_FALSE(std::filesystem::exists(hiscorePath()));
  // An entry in memory beforehand shows that the load replaces it rather than keeping it.
  fillTable({{"Old", 99}});
  loadHighScores(10, highScoreTable);
  expectDefaultTable();
  EXPECT_EQ(readAll(hiscorePath()), defaultFile());
}

TEST_F(HighScoresTest, SavedTableReadsBackAsWritten) {
  // Includes INT32_MAX and a 31-character name, the longest that fits with its terminator.
  const std::vector<std::pair<std::string, int32_t>> entries = {
      {"Alice", 2147483647}, {"B0b", 99999}, {"x", 1500}, {"NoName", 1000}, {"ZZZZZZZZ", 999},
      {"a1b2c3", 100},       {"Q", 10},      {"R", 1},    {"S", 0},         {"abcdefghijklmnopqrstuvwxyzABCDE", 0}};
  fillTable(entries);
  saveHighScores(10, highScoreTable);
  // Zeroing the table means every value checked afterwards came from the load.
  std::memset(highScoreTable, 0, sizeof highScoreTable);
  loadHighScores(10, highScoreTable);
  for (int i = 0; i < 10; ++i) expectEntry(i, entries[i].first, entries[i].second);
}

TEST_F(HighScoresTest, EditedScoreShowsAsCheaterThenIsWrittenValid) {
  std::string content = validLine(0, "Ann", 1500);
  for (int i = 1; i < 10; ++i) content += line("NoName", 0, defaultChecks[i]);
  // Editing the score breaks the check: the edited score is kept and only the name becomes
  // Cheater.
  content.replace(content.find("1500"), 4, "9500");
  writeAll(hiscorePath(), content);
  loadHighScores(10, highScoreTable);
  expectEntry(0, "Cheater", 9500);
  for (int i = 1; i < 10; ++i) expectEntry(i, "NoName", 0);
  // Score 0 ties the nine NoName entries and ranks below them, so 10 means not placed; the
  // insertion still rewrites the file, giving the Cheater line a valid check.
  EXPECT_EQ(insertHighScore(HighScoreEntry{"Late", 0}), 10);
  EXPECT_EQ(readAll(hiscorePath()).substr(0, validLine(0, "Cheater", 9500).size()), validLine(0, "Cheater", 9500));
  // The rewritten line now passes its check, so Cheater loads as an ordinary name.
  loadHighScores(10, highScoreTable);
  expectEntry(0, "Cheater", 9500);
}

TEST_F(HighScoresTest, EditedNameShowsAsCheater) {
  std::string content = validLine(0, "Ann", 1500);
  for (int i = 1; i < 10; ++i) content += line("NoName", 0, defaultChecks[i]);
  // One changed letter of the name is enough to fail the check; the score stays as read.
  content[0] = 'B';
  writeAll(hiscorePath(), content);
  loadHighScores(10, highScoreTable);
  expectEntry(0, "Cheater", 1500);
}

TEST_F(HighScoresTest, MovedLineFailsItsCheck) {
  // Each line is valid only for the other's slot, so the slot takes part in the check; both scores
  // are kept as read, out of order.
  std::string content = validLine(1, "Bea", 200) + validLine(0, "Ann", 300);
  for (int i = 2; i < 10; ++i) content += line("NoName", 0, defaultChecks[i]);
  writeAll(hiscorePath(), content);
  loadHighScores(10, highScoreTable);
  expectEntry(0, "Cheater", 200);
  expectEntry(1, "Cheater", 300);
  for (int i = 2; i < 10; ++i) expectEntry(i, "NoName", 0);
}

TEST_F(HighScoresTest, LeadingZerosAreCheckedAsTheParsedScore) {
  // The check is made for "7" but the file shows "007": the load checks the parsed value, so
  // leading zeros pass.
  std::string content = line("Ann", 0, refEntryCheck(0, "Ann", "7"));
  content.replace(content.find("   0 "), 5, "   007 ");
  for (int i = 1; i < 10; ++i) content += line("NoName", 0, defaultChecks[i]);
  writeAll(hiscorePath(), content);
  loadHighScores(10, highScoreTable);
  expectEntry(0, "Ann", 7);
}

// Entries the reading never reached are the default entry, never what an
// earlier load left in memory; a line cut after its name shows as Cheater.
TEST_F(HighScoresTest, ShortFileReadsItsLinesAndDefaultsTheRest) {
  // Three valid lines scoring 10, 9 and 8.
  const std::string threeLines = validLine(0, "Ann", 10) + validLine(1, "Ann", 9) + validLine(2, "Ann", 8);
  const struct {
    const char* what;
    std::string content;
    int whole;             // lines read as written
    int32_t cheaterScore;  // of the next entry, cut after its name; -1 when there is none
  } cases[] = {
      {"empty", "", 0, -1},
      {"only blanks", " \r\n \r\n", 0, -1},
      {"three whole lines", threeLines, 3, -1},
      {"a name and no more", threeLines + "Bob ", 3, 0},
      {"a name and a score", threeLines + "Bob   5 ", 3, 5},
      {"a name cut by the end", threeLines + "Bob", 3, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeAll(hiscorePath(), c.content);
    // Memory is filled with Keep entries so that any slot the load left alone would show them.
    for (int i = 0; i < 10; ++i) setEntry(i, "Keep", 100 + i);
    loadHighScores(10, highScoreTable);
    for (int i = 0; i < c.whole; ++i) expectEntry(i, "Ann", 10 - i);
    int next = c.whole;
    // A name followed by the end, with or without a score, loads as Cheater keeping the score
    // read, or 0 with none; a name the end cuts short of its separator adds no entry.
    if (c.cheaterScore >= 0) expectEntry(next++, "Cheater", c.cheaterScore);
    for (int i = next; i < 10; ++i) expectEntry(i, "NoName", 0);
  }
}

TEST_F(HighScoresTest, BareLineFeedsAndCarriageReturnsAreSeparators) {
  const char* names[] = {"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"};
  std::string lf, cr;
  for (int i = 0; i < 10; ++i) {
    const std::string score = std::to_string(1000 - i);
    const std::string check = std::to_string(refEntryCheck(i, names[i], score));
    // The LF file keeps the usual spacing; the CR file has a bare CR as the only separator between
    // every token.
    lf.append(names[i]).append("   ").append(score).append(" ").append(check).append(" \n");
    cr.append(names[i]).append("\r").append(score).append("\r").append(check).append("\r");
  }
  writeAll(hiscorePath(), lf);
  loadHighScores(10, highScoreTable);
  for (int i = 0; i < 10; ++i) expectEntry(i, names[i], 1000 - i);

  std::memset(highScoreTable, 0, sizeof highScoreTable);
  writeAll(hiscorePath(), cr);
  loadHighScores(10, highScoreTable);
  for (int i = 0; i < 10; ++i) expectEntry(i, names[i], 1000 - i);
}

TEST_F(HighScoresTest, InvalidCharactersInTheFileAreReportedAndSkipped) {
  // The line holds a control byte but the check is made over "ABC": the byte is dropped from the
  // name before the check.
  std::string content = line(
      "AB\x01"
      "C",
      0, refEntryCheck(0, "ABC", "0"));
  for (int i = 1; i < 10; ++i) content += line("NoName", 0, defaultChecks[i]);
  writeAll(hiscorePath(), content);
  testing::internal::CaptureStdout();
  loadHighScores(10, highScoreTable);
  const std::string out = testing::internal::GetCapturedStdout();
  // The report goes to standard output in exactly this form.
  EXPECT_EQ(out, "\nInvalid character:      3    1");
  expectEntry(0, "ABC", 0);
  for (int i = 1; i < 10; ++i) expectEntry(i, "NoName", 0);
}

TEST_F(HighScoresTest, NegativeScoreDoesNotReadBack) {
  for (int i = 0; i < 10; ++i) setEntry(i, "NoName", 0);
  // The negative entry is placed in the last slot so that its misread tokens cannot shift any
  // entry after it.
  setEntry(9, "Neg", -5);
  saveHighScores(10, highScoreTable);
  loadHighScores(10, highScoreTable);
  for (int i = 0; i < 9; ++i) expectEntry(i, "NoName", 0);
  // "-" is read as the score (0) and "5" as the check.
  expectEntry(9, "Cheater", 0);
}

// Long tokens and names are cut (docs/behaviour.md): a name token longer than 31 characters is cut to its first 31, and
// the check is computed over the name as stored.
TEST_F(HighScoresTest, LongNameIsCutTo31AndCheckedAsStored) {
  const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";  // 40
  const std::string cut = longName.substr(0, 31);
  std::string content = line(longName, 77, refEntryCheck(0, cut, "77"));
  // A check over all 40 characters fails, because the load checks the stored 31.
  content += line(longName, 66, refEntryCheck(1, longName, "66"));  // check over the whole: fails
  for (int i = 2; i < 10; ++i) content += line("NoName", 0, defaultChecks[i]);
  writeAll(hiscorePath(), content);
  loadHighScores(10, highScoreTable);
  expectEntry(0, cut, 77);
  expectEntry(1, "Cheater", 66);
  for (int i = 2; i < 10; ++i) expectEntry(i, "NoName", 0);
  // The name field stays terminated inside its 32 bytes.
  EXPECT_EQ(highScoreTable[0].name[31], '\0');
}

TEST_F(HighScoresTest, NameOf32CharactersIsCut) {
  const std::string name(32, 'N');
  // One character more than fits is still cut, and checked as the 31 kept.
  std::string content = line(name, 5, refEntryCheck(0, name.substr(0, 31), "5"));
  for (int i = 1; i < 10; ++i) content += line("NoName", 0, defaultChecks[i]);
  writeAll(hiscorePath(), content);
  loadHighScores(10, highScoreTable);
  expectEntry(0, name.substr(0, 31), 5);
}

// Long tokens and names are cut (docs/behaviour.md): a token longer than 1023 characters keeps its first 1023 and the
// rest of that token is read and dropped, so the following tokens stay in step.
TEST_F(HighScoresTest, HugeTokensInTheFileOverrunNothing) {
  const std::string hugeName(3000, 'W');
  // The 3000-character name is cut to 31 both for storing and for the check.
  std::string content = line(hugeName, 12, refEntryCheck(0, hugeName.substr(0, 31), "12"));
  // 2000 nines saturate to INT32_MAX and match the check made for that value; the cut token's
  // remainder must not become the next token.
  content += "Bea   " + std::string(2000, '9') + " " + std::to_string(refEntryCheck(1, "Bea", "2147483647")) + " \r\n";
  content += "Cid   3 " + std::string(1500, '0') + "5 \r\n";  // a huge check, still wrong
  for (int i = 3; i < 10; ++i) content += line("NoName", 0, defaultChecks[i]);
  writeAll(hiscorePath(), content);
  loadHighScores(10, highScoreTable);
  expectEntry(0, hugeName.substr(0, 31), 12);
  expectEntry(1, "Bea", INT32_MAX);
  expectEntry(2, "Cheater", 3);
  for (int i = 3; i < 10; ++i) expectEntry(i, "NoName", 0);
}

// Long tokens and names are cut (docs/behaviour.md): score and check tokens saturate like a 32-bit long conversion.
TEST_F(HighScoresTest, ScoreAndCheckTokensSaturate) {
  // An eleven-digit score saturates, and the check made for the saturated text matches.
  std::string content = "Ann   99999999999 " + std::to_string(refEntryCheck(0, "Ann", "2147483647")) + " \r\n";
  // A saturated check cannot match the one for Bob and 5, so this line loads as Cheater.
  content += "Bob   5 99999999999 \r\n";
  for (int i = 2; i < 10; ++i) content += line("NoName", 0, defaultChecks[i]);
  writeAll(hiscorePath(), content);
  loadHighScores(10, highScoreTable);
  expectEntry(0, "Ann", INT32_MAX);
  expectEntry(1, "Cheater", 5);
  // Written back as the saturated value.
  saveHighScores(10, highScoreTable);
  // Saving writes the ordinary valid line for INT32_MAX.
  EXPECT_EQ(readAll(hiscorePath()).substr(0, validLine(0, "Ann", INT32_MAX).size()), validLine(0, "Ann", INT32_MAX));
}

// Every load starts afresh (docs/behaviour.md): with an idle tokenizer.
TEST_F(HighScoresTest, LoadAfterAFileThatEndedEarlyReadsTheNextFile) {
  writeAll(hiscorePath(), "ABC ");  // the tokenizer meets the end of the file
  loadHighScores(10, highScoreTable);
  // A name with no score or check after it loads as Cheater with 0.
  expectEntry(0, "Cheater", 0);
  writeAll(hiscorePath(), defaultFile());
  loadHighScores(10, highScoreTable);
  expectDefaultTable();
}

TEST_F(HighScoresTest, LoadAfterAHeldBackPunctuationReadsTheNextFile) {
  std::string content = defaultFile();
  content.replace(content.size() - 3, 3, ".");  // "... 35426." : the '.' is held back
  writeAll(hiscorePath(), content);
  // The held-back '.' follows the last check, so every entry still loads.
  loadHighScores(10, highScoreTable);
  expectDefaultTable();

  std::string other;
  // A different file: nothing held back by the previous load may appear in it.
  for (int i = 0; i < 10; ++i) other += validLine(i, "Next", 50 - i);
  writeAll(hiscorePath(), other);
  loadHighScores(10, highScoreTable);
  for (int i = 0; i < 10; ++i) expectEntry(i, "Next", 50 - i);
}

TEST_F(HighScoresTest, LoadAfterAStrayTokenizerStateReadsTheNextFile) {
  Stream s("word.");
  EXPECT_EQ(next(s.f).result, 2);  // '.' now held back in the module
  writeAll(hiscorePath(), defaultFile());
  loadHighScores(10, highScoreTable);
  // The load ignores the '.' left over from the stream above.
  expectDefaultTable();

  Stream e("");
  EXPECT_EQ(next(e.f).result, -1);  // the end of a file now remembered
  // The file written above is read again; the remembered end must not cut it short.
  loadHighScores(10, highScoreTable);
  expectDefaultTable();
}

TEST_F(HighScoresTest, LineWithExtraTokensShiftsLaterEntries) {
  std::string content = "Ann Lee   5 " + std::to_string(refEntryCheck(0, "Ann", "0")) + " \r\n";
  for (int i = 1; i < 10; ++i) content += line("NoName", 0, defaultChecks[i]);
  writeAll(hiscorePath(), content);
  loadHighScores(10, highScoreTable);
  // "Ann", "Lee" (score 0), "5" (check): fails; the next entry starts at the check.
  expectEntry(0, "Cheater", 0);
  // Misaligned tokens make the next entry start at the check, so it fails too.
  EXPECT_EQ(std::string(highScoreTable[1].name), "Cheater");
}

// ---------------------------------------------------------------- insertion

TEST_F(HighScoresTest, InsertOrdersBestFirstAndEqualScoreGoesBelow) {
  fillTable({{"A", 900},
             {"B", 800},
             {"C", 700},
             {"D", 600},
             {"E", 500},
             {"F", 400},
             {"G", 300},
             {"H", 200},
             {"I", 100},
             {"J", 50}});
  // An equal score goes below the existing 700, into slot 3.
  EXPECT_EQ(insertHighScore(HighScoreEntry{"X", 700}), 3);
  expectEntry(0, "A", 900);
  expectEntry(1, "B", 800);
  expectEntry(2, "C", 700);
  expectEntry(3, "X", 700);
  expectEntry(4, "D", 600);
  expectEntry(9, "I", 100);  // old entry 9 lost
  // J, the old last entry, is pushed out of the table.
  for (int i = 0; i < 10; ++i) EXPECT_NE(std::string(highScoreTable[i].name), "J");
}

TEST_F(HighScoresTest, InsertAtTheTopMovesEveryoneDown) {
  fillTable({{"A", 9}, {"B", 8}, {"C", 7}, {"D", 6}, {"E", 5}, {"F", 4}, {"G", 3}, {"H", 2}, {"I", 1}, {"J", 0}});
  // Slot 0 moves the nine others down one and drops J.
  EXPECT_EQ(insertHighScore(HighScoreEntry{"Top", 10}), 0);
  expectEntry(0, "Top", 10);
  const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
  for (int i = 1; i < 10; ++i) expectEntry(i, names[i - 1], 10 - i);
}

TEST_F(HighScoresTest, InsertAtSlotNineReplacesOnlyEntryNine) {
  fillTable({{"A", 9}, {"B", 8}, {"C", 7}, {"D", 6}, {"E", 5}, {"F", 4}, {"G", 3}, {"H", 2}, {"I", 1}, {"J", 0}});
  // 1 beats only J's 0, so only slot 9 changes.
  EXPECT_EQ(insertHighScore(HighScoreEntry{"Nine", 1}), 9);
  const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
  for (int i = 0; i < 9; ++i) expectEntry(i, names[i], 9 - i);
  expectEntry(9, "Nine", 1);
}

TEST_F(HighScoresTest, CandidateBelowAllIsNotPlacedButTheFileIsWritten) {
  // The lowest score is 1: Low ties it and Lower is below, so both return 10.
  fillTable({{"A", 9}, {"B", 8}, {"C", 7}, {"D", 6}, {"E", 5}, {"F", 4}, {"G", 3}, {"H", 2}, {"I", 1}, {"J", 1}});
  ASSERT_FALSE(std::filesystem::exists(hiscorePath()));
  EXPECT_EQ(insertHighScore(HighScoreEntry{"Low", 1}), 10);
  EXPECT_EQ(insertHighScore(HighScoreEntry{"Lower", -3}), 10);
  expectEntry(9, "J", 1);
  // The file is written even though nothing was placed.
  ASSERT_TRUE(std::filesystem::exists(hiscorePath()));
  std::string expected;
  const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
  const int32_t scores[] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 1};
  for (int i = 0; i < 10; ++i) expected += validLine(i, names[i], scores[i]);
  EXPECT_EQ(readAll(hiscorePath()), expected);
}

TEST_F(HighScoresTest, ZeroEntersOnlyAboveNegativeScores) {
  for (int i = 0; i < 10; ++i) setEntry(i, "NoName", 0);
  // 0 ties every default entry, so it is not placed.
  EXPECT_EQ(insertHighScore(HighScoreEntry{"Zero", 0}), 10);
  expectDefaultTable();
  setEntry(8, "Neg", -1);
  setEntry(9, "Neg2", -2);
  // With -1 and -2 in slots 8 and 9, 0 takes slot 8 and -2 drops out.
  EXPECT_EQ(insertHighScore(HighScoreEntry{"Zero", 0}), 8);
  expectEntry(8, "Zero", 0);
  expectEntry(9, "Neg", -1);
}

TEST_F(HighScoresTest, InsertCopiesTheWholeCandidate) {
  HighScoreEntry candidate{};
  // Every byte of the name is set, so the memcmp shows the whole entry was copied.
  std::memset(candidate.name, 'x', 31);
  candidate.name[31] = '\0';
  candidate.score = 42;
  EXPECT_EQ(insertHighScore(candidate), 0);
  EXPECT_EQ(std::memcmp(&highScoreTable[0], &candidate, sizeof candidate), 0);
}

TEST_F(HighScoresTest, ShowHighScoresViewLoadsAndRewritesTheFile) {
  // The view loads the table; with no file yet that load writes the default file.
  raiseEvent(EventShowHighScores);
  EXPECT_EQ(world.gameState, StateShowingHighScores);
  expectDefaultTable();
  EXPECT_EQ(readAll(hiscorePath()), defaultFile());
}

TEST_F(HighScoresTest, GameOverEntersThePlayersScoreIntoTheFile) {
  // The three keys typed before the game ends become the stored name.
  for (int c : {'E', 'V', 'A'}) nameEntryKey(c);
  endGameWithScore(1500);
  EXPECT_EQ(world.gameState, StateGameOver);
  expectEntry(0, "EVA", 1500);
  for (int i = 1; i < 10; ++i) expectEntry(i, "NoName", 0);
  std::string expected = validLine(0, "EVA", 1500);
  for (int i = 1; i < 10; ++i) expected += line("NoName", 0, defaultChecks[i]);
  // The file holds the new top line followed by the nine default lines.
  EXPECT_EQ(readAll(hiscorePath()), expected);
}

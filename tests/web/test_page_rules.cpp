// What the page asks the game to decide, tested natively: the browser's keys
// in the game's terms, what an upload holds, and which table a tab stores.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/keys.h"
#include "file_io.h"
#include "game_fixture.h"
#include "platform/web/page_keys.h"
#include "platform/web/page_messages.h"
#include "platform/web/table_merge.h"
#include "platform/web/table_upload.h"
#include "scores/high_scores.h"

namespace {

// Each row gives the key string, its location and modifier flags, and the expected code; 0 marks a
// key the game does not take. Letters become upper case, the keypad location turns digits, "+" and
// the decimal key into keypad codes, Alt or Control with a letter gives 0, and the Control and
// Shift keys themselves still give their own codes.
TEST(PageKeys, TheBrowsersKeysAreTheGamesCodes) {
  const struct {
    const char* key;
    int32_t location, modifiers, code;
  } cases[] = {
      {"a", 0, 0, 'A'},
      {"Z", 0, 0, 'Z'},
      {"7", 0, 0, '7'},
      {"7", pageKeypad, 0, KeyNumpad0 + 7},
      {"0", pageKeypad, 0, KeyNumpad0},
      {"+", pageKeypad, 0, KeyAdd},
      {"+", 0, 0, 0},
      {",", pageKeypad, 0, KeyDecimal},       // the decimal key, whatever the locale prints
      {"ArrowLeft", pageKeypad, 0, KeyLeft},  // the keypad without Num Lock
      {" ", 0, 0, KeySpace},
      {"Enter", pageKeypad, 0, KeyReturn},
      {"Backspace", 0, 0, KeyBackspace},
      {"F1", 0, 0, KeyF1},
      {"F9", 0, 0, KeyF1 + 8},
      {"F10", 0, 0, 0},  // the menu bar's
      {"Tab", 0, 0, 0},  // the page's, to reach its controls
      {"F11", 0, 0, KeyF11},
      {"F12", 0, 0, KeyF12},
      {"Alt", 0, PageAlt, 0},
      {"s", 0, PageAlt, 0},      // a menu's mnemonic
      {"r", 0, PageControl, 0},  // the browser's reload
      {"=", 0, PageControl, 0},  // the browser's zoom
      {"a", 0, PageMeta, 0},
      {"Control", 0, PageControl, KeyControl},
      {"Shift", 0, 0, KeyShift},
      {"Dead", 0, 0, 0},
      {"Unidentified", 0, 0, 0},
      {"é", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.key << "\" at " << c.location << " with " << c.modifiers);
    EXPECT_EQ(pageKey(c.key, c.location, c.modifiers), c.code);
  }
}

// Letters are upper-cased and digits kept; blanks, punctuation and both bytes of the UTF-8 é are
// dropped.
TEST(PageKeys, TypedTextGivesTheKeysOfWhatANameCanHold) {
  EXPECT_EQ(typedKeys("xY7"), (std::vector<int32_t>{'X', 'Y', '7'}));
  EXPECT_EQ(typedKeys(" a-b\xC3\xA9!c "), (std::vector<int32_t>{'A', 'B', 'C'}));
  EXPECT_TRUE(typedKeys("").empty());
}

// Details fill the placeholders once, so the braces inside "my {2}.txt" stay literal; an unknown
// message name gives the empty string.
TEST(PageMessages, DetailsGoWhereTheMessageSays) {
  EXPECT_EQ(pageMessage("uploadRefused", "my {2}.txt", "it is empty"),
            "\"my {2}.txt\" was not put in place: it is empty. Your high scores are unchanged.");
  EXPECT_EQ(pageMessage("uploadSkipped", "3"), "3 characters no name or number can hold were skipped.");
  EXPECT_EQ(pageMessage("no such message", "x"), "");
}

// Writes real table text through tableText, with NoName 0 filling the places left, so the check
// values in these tables are genuine.
class PageTableTest : public GameTest {
 protected:
  std::string path(const char* name) const { return (folder() / name).string(); }
  // A table's text holding these entries, the rest NoName.
  static std::string table(std::vector<HighScoreEntry> entries) {
    entries.resize(highScoreCount, HighScoreEntry{"NoName", 0});
    return tableText(highScoreCount, entries.data());
  }
};

TEST_F(PageTableTest, AnUploadIsRefusedWithItsReasonOrShownEntryByEntry) {
  const struct {
    const char* what;
    std::optional<std::string> bytes;
    const char* problem;
  } refused[] = {
      {"missing", std::nullopt, "it is empty"},
      {"empty", "", "it is empty"},
      {"binary", std::string("AB 1 2\r\n\0\x01", 10), "it is not a text file"},
      {"prose", "Dear diary,\nno scores today.\n", "it has no line of a table (a name, a score and a check value)"},
      {"too large", std::string(uploadLimit + 1, ' '), "it is larger than any table can be"},
  };
  // The file is removed first, so the missing case really has no file and no case sees the one
  // before it.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path("up.txt"));
    if (c.bytes) writeAll(path("up.txt"), *c.bytes);
    EXPECT_EQ(previewUpload(path("up.txt")).problem, c.problem);
  }

  // A score raised by hand no longer matches its check value; characters
  // above ASCII are skipped by the reader and counted.
  std::string text = table({{"CD", 900}, {"EF", 800}});
  // The formatted line's name and score are replaced at the same width, so only the check value
  // stops matching; that entry comes back named Cheater.
  const size_t second = text.find("EF   800");
  ASSERT_NE(second, std::string::npos);
  text.replace(second, 8, "EF   801");
  // Two é of two bytes each make the 4 skipped characters.
  text += "\xC3\xA9\xC3\xA9";
  writeAll(path("up.txt"), text);
  const UploadPreview preview = previewUpload(path("up.txt"));
  EXPECT_EQ(preview.problem, "");
  EXPECT_STREQ(preview.entries[0].name, "CD");
  EXPECT_EQ(preview.entries[0].score, 900);
  EXPECT_FALSE(preview.cheater[0]);
  EXPECT_STREQ(preview.entries[1].name, "Cheater");
  EXPECT_TRUE(preview.cheater[1]);
  EXPECT_STREQ(preview.entries[2].name, "NoName");
  EXPECT_EQ(preview.skipped, 4);
  // A preview only reads the upload.
  EXPECT_FALSE(std::filesystem::exists(hiscorePath())) << "the player's table is not touched";
}

// Which table a tab stores, from what it last read (base), what it has now
// (ours) and what another tab stored meanwhile (the table read just now).
TEST_F(PageTableTest, ATabStoresItsTableItsScoresMergedOrNothing) {
  // a is the base; ab and c add CD; ae is another tab's EF; all is the three merged in score
  // order.
  const std::string a = table({{"AB", 500}}), ab = table({{"AB", 500}, {"CD", 400}}),
                    ae = table({{"EF", 600}, {"AB", 500}}), all = table({{"EF", 600}, {"AB", 500}, {"CD", 400}}),
                    c = table({{"CD", 400}}), upload = table({{"XY", 100}});
  const std::optional<std::string> none;
  const struct {
    const char* what;
    std::optional<std::string> base, ours, stored;
    bool replace, stores;
    std::optional<std::string> after;
  } cases[] = {
      {"nothing added: the stored table is played on", a, a, ae, false, false, ae},
      {"a score added, nothing stored meanwhile", a, ab, a, false, true, ab},
      {"a score added, another tab's stored meanwhile: both", a, ab, ae, false, true, all},
      {"the first table of all", none, a, none, false, true, a},
      {"the first table, another tab's stored meanwhile: both", none, c, ae, false, true, all},
      {"an upload replaces whatever is stored", a, upload, ae, true, true, upload},
      {"an undo back to no table", upload, none, upload, true, true, none},
  };
  // Each row gives base, ours and stored, with the replace flag, whether settleTable writes, and
  // the stored text afterwards. Entries in ours that base lacks are added to the stored table:
  // base a, ours ab and stored ae add CD to ae, which gives all.
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    resetHighScores();
    setHighScorePath(hiscorePath());
    // An absent optional leaves its file removed, so the missing-table rows really have no file.
    for (const auto& [name, bytes] :
         {std::pair{"base.txt", row.base}, {"ours.txt", row.ours}, {"hiscore.txt", row.stored}}) {
      std::filesystem::remove(path(name));
      if (bytes) writeAll(path(name), *bytes);
    }
    // With replace set, ours is written as it stands, and an absent ours removes the stored table,
    // as the undo row expects.
    EXPECT_EQ(settleTable(hiscorePath(), path("base.txt"), path("ours.txt"), row.replace), row.stores);
    const std::optional<std::string> after =
        std::filesystem::exists(hiscorePath()) ? std::optional(readAll(hiscorePath())) : std::nullopt;
    EXPECT_EQ(after, row.after);
  }
}

}  // namespace

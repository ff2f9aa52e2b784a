/*
 * Keeps the page's player-facing texts in one fixed table and looks them up by name, filling each
 * {1} and {2} marker with the caller's first and second strings; an unknown name gives an empty
 * string.
 */
#include "platform/web/page_messages.h"

namespace {

struct Message {
  std::string_view name, text;
};

// pageMessage scans this table in order and stops at the first entry with the name asked for.
constexpr Message messages[] = {
    {"howToPlay",
     "Type your name and press Enter (on a phone, tap the game for the keyboard). The bat follows the mouse or your "
     "finger in the dark red band; click or tap there to serve."},
    {"howToPlayAgain",
     "Game over. Choose Game, New (Alt+G, then N) to play again, or type another name with Edit, "
     "Players Name."},
    {"ended", "The game has ended. Reload the page to play again."},
    {"noStorage", "This browser refused the page its storage: the high scores last only until the page is closed."},
    {"notStored", "The high scores could not be stored in this browser: they last until the page is closed."},
    {"noTable", "There is no high-score table yet: it is made when the first game ends."},
    {"uploadRefused", "\"{1}\" was not put in place: {2}. Your high scores are unchanged."},
    {"uploadKept", "Your high scores are unchanged."},
    {"uploadReplaced", "The table of \"{1}\" is now the high-score table. Undo upload puts yours back."},
    {"uploadUndone", "The high-score table is the one from before the upload again, with the scores played since."},
    {"uploadSkipped", "{1} characters no name or number can hold were skipped."},
    {"helpMissing",
     "The help page {1} is missing: the server does not have it. The help pages come with the game, in the folder "
     "help beside the page."},
};

}  // namespace

std::string pageMessage(std::string_view name, std::string_view first, std::string_view second) {
  for (const Message& m : messages) {
    if (m.name != name) continue;
    std::string text;
    for (size_t i = 0; i < m.text.size(); ++i) {
      // Only the exact three-character markers are replaced; substr clips at the end, so a lone
      // brace near the end is copied as it stands. For example, uploadSkipped with first "3" gives
      // "3 characters no name or number can hold were skipped."
      if (m.text.substr(i, 3) == "{1}" || m.text.substr(i, 3) == "{2}") {
        text += m.text[i + 1] == '1' ? first : second;
        // Together with the loop's ++i, this steps past the whole marker.
        i += 2;
      } else {
        text += m.text[i];
      }
    }
    return text;
  }
  return {};
}

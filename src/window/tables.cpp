/*
 * The menu, accelerators and About texts are fixed constexpr arrays handed out as views, and
 * string identifiers map to literals.
 */
#include "window/tables.h"

#include "base/keys.h"
#include "version.h"

namespace {

// An entry with a pop-up title starts a new pop-up and the entries after it join it, so Game holds
// New, a separator and Exit, and Speed holds the four speeds.
constexpr MenuEntry menu[] = {
    {"&Game", "&New", CommandNew},          {nullptr, nullptr, {}},
    {nullptr, "E&xit", CommandExit},        {"&Edit", "Players &Name", CommandPlayersName},
    {"&View", "&Hi Score", CommandHiScore}, {nullptr, "&Full Screen\tF11", CommandFullScreen},
    {"&Speed", "&Slow", CommandSlow},       {nullptr, "&Normal", CommandNormal},
    {nullptr, "&Fast", CommandFast},        {nullptr, "&Sonic", CommandSonic},
    {"&Help", "&Find", CommandFind},        {nullptr, "&About ", CommandAbout},
};

// F1 is matched as a virtual key; the backspace entry is a character code.
constexpr Accelerator accelerators[] = {
    {'\b', false, CommandBackspace},
    {KeyF1, true, CommandHelpKey},
};

constexpr AboutTexts about = {
    "About Vantrel",
    {"Vantrel Game", VANTREL_ABOUT_VERSION, "Written by the Vantrel developers",
     "Built with C++ for desktops and browsers", "Free to play and share"},
    "OK",
};

}  // namespace

std::span<const MenuEntry> menuTable() { return menu; }
std::span<const Accelerator> acceleratorTable() { return accelerators; }
const AboutTexts& aboutTexts() { return about; }

const char* loadString(int id) {
  switch (id) {
    case StringTitle: return "Vantrel";
    case StringHelpFile: return "vantrel.hlp";
    default: return "";
  }
}

// Tabs of the page share one stored table, each playing on its own copy.
// When a tab has saved a score while another tab stored a newer table, the
// scores the tab added go into the newer table by the game's own rules.
#pragma once
#include <string>

// Reads the copies at basePath (the stored table as this tab last had it)
// and oursPath (this tab's table since), then puts each entry of ours that
// base lacks into the player's table, as a game's end puts its score.
void mergeTables(const std::string& basePath, const std::string& oursPath);

// What a tab stores once it has read the stored table into the player's
// table at tablePath. basePath and oursPath are as for mergeTables; a copy
// that is missing stands for no table. replace: this tab's table goes in as
// it is (an upload, or its undo). A tab that added nothing stores nothing
// and plays on the table read; one whose base is still what is stored, or
// that replaces, puts its own table back; otherwise its scores are merged
// into the stored table. True when the player's table is to be stored.
bool settleTable(const std::string& tablePath, const std::string& basePath, const std::string& oursPath, bool replace);

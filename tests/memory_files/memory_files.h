// A file system in memory, for the save's tests: the file helper's third
// body (file_system_memory.cpp) works on it, and a test builds and inspects
// it here. Folders, regular files, symbolic and hard links and FIFOs, each
// with an owner and mode bits, in one group all users but root share; a
// clock of its own; a disk that can fill; a system that may refuse to swap
// files; a crash. Steps run as the user `setUser` names. Paths are absolute
// and name no link but the last part.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace memory_files {

constexpr uint32_t root = 0, player = 1000, otherUser = 1001;

// An empty file system: "/" root's, 0755, and the player's own "/home", 0755.
// The steps run as the player, files can be swapped and the disk is roomy.
void reset();
void setUser(uint32_t uid);

void makeFolder(const std::string& path, uint32_t owner, uint32_t mode);
void writeFile(const std::string& path, const std::string& text, uint32_t owner = player, uint32_t mode = 0644);
void makeLink(const std::string& path, const std::string& target, uint32_t owner);
void makeSecondName(const std::string& existing, const std::string& path);
void makeFifo(const std::string& path, uint32_t owner);
void removeName(const std::string& path);
// Puts the entry at `from` at `to` in one step, replacing what is there.
void renameEntry(const std::string& from, const std::string& to);

bool exists(const std::string& path);
bool isRegularFile(const std::string& path);  // a regular file, not a link to one
std::string textOf(const std::string& path);  // a regular file's text
uint32_t modeOf(const std::string& path);
void setMode(const std::string& path, uint32_t mode);
uint32_t ownerOf(const std::string& path);
uint64_t nameCount(const std::string& path);  // how many names the file has
std::vector<std::string> namesIn(const std::string& folder);

// The program that took the steps dies: its open files close, and the
// claims and locks it held go with them.
void crash();

// No room for another byte or file: creating and growing files fail with ENOSPC.
void setDiskFull(bool full);
void setCanSwap(bool can);

}  // namespace memory_files

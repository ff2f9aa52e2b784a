// The file helper's body for tests: every step works on the file system in
// memory of memory_files.h, with the owners, modes, links, locks and claims
// the POSIX body meets, so that the save's tests run deterministically and
// can be anyone on any kind of folder. Streams are glibc cookie streams.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <stdexcept>

#include "files/file_system.h"
#include "memory_files/memory_files.h"

namespace {

// One entry of the file system: a folder, regular file, symbolic link or FIFO. Several folder
// entries may share one node, as hard links do, and open streams and lock handles keep a node
// alive after its last name is gone.
struct Node {
  enum Kind { File, Folder, Link, Fifo } kind = File;
  uint32_t owner = 0, mode = 0644;
  std::string data;  // a file's text, a link's target
  std::map<std::string, std::shared_ptr<Node>> entries;
  // Taken from `world.nextIndex`, so no two nodes made since the last `reset` share one; it plays
  // the part of an inode number in identities.
  uint64_t index = 0;
  // A counter rather than seconds, so two writes within the same second still leave different
  // stamps.
  int64_t written = 0;  // on the file system's clock
  int64_t changed = 0;  // the system's time in seconds, as a file's status time is
  // How many folder entries point at this node; `link` and `unlink` keep it, and `reset` sets the
  // root's to 1 because no folder holds the root.
  uint64_t names = 0;
};
using NodePtr = std::shared_ptr<Node>;

// An open file: its stream's place, and whether it holds the file claimed.
struct OpenFile {
  // Shared ownership lets the stream go on reading and writing a file after its name has been
  // removed or replaced.
  NodePtr node;
  size_t at = 0;
};

// All the state of the file system and of its open streams, folders and locks; `reset` replaces it
// as a whole.
struct World {
  NodePtr root;
  uint32_t user = memory_files::player;
  bool full = false, canSwap = true;
  uint64_t nextIndex = 1, nextTemporary = 0;
  int64_t clock = 0;
  // Lets `identityOf`, `claimFile` and `truncateFile` get from a stream back to its node;
  // `closeStream` drops the entry.
  std::map<std::FILE*, OpenFile*> streams;
  // A holder is an `OpenFile*` for a claim or a heap `NodePtr*` for a lock; comparing addresses is
  // all the code does with it.
  std::map<const Node*, const void*> holders;  // the one open file or lock holding each file
  std::map<intptr_t, NodePtr> folders;         // Folder::handle to the folder it opened
  intptr_t nextFolder = 1;
};
World world;

int64_t systemSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

// The node starts with no names; `link` counts the first one.
NodePtr makeNode(Node::Kind kind, uint32_t owner, uint32_t mode) {
  auto node = std::make_shared<Node>();
  node->kind = kind;
  node->owner = owner;
  node->mode = mode;
  node->index = world.nextIndex++;
  node->written = ++world.clock;
  node->changed = systemSeconds();
  return node;
}

void touch(Node& node) {
  node.written = ++world.clock;
  node.changed = systemSeconds();
}

// Splits off the last part: "/home/a" gives {"/home", "a"}, "/a" gives {"/", "a"}, and a path with
// no slash gives {"/", path}.
std::pair<std::string, std::string> split(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"/", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Skips the leading slash, and empty parts, so doubled slashes are harmless. Any missing part, or
// any part that is not a folder (a link included), gives null; "/" gives the root.
NodePtr folderAt(const std::string& path) {
  NodePtr node = world.root;
  size_t from = 1;
  while (node && from < path.size()) {
    const size_t slash = path.find('/', from);
    const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    from = slash == std::string::npos ? path.size() : slash + 1;
    if (part.empty()) continue;
    const auto found = node->entries.find(part);
    node = found == node->entries.end() || found->second->kind != Node::Folder ? nullptr : found->second;
  }
  return node;
}

NodePtr entryAt(const NodePtr& folder, const std::string& name) {
  const auto found = folder->entries.find(name);
  return found == folder->entries.end() ? nullptr : found->second;
}

// Links are not followed: the node at the last part is returned whatever its kind.
NodePtr entryAt(const std::string& path) {
  const auto [folder, name] = split(path);
  const NodePtr place = folderAt(folder);
  return place ? entryAt(place, name) : nullptr;
}

// `std::map::at` throws for a handle that `openFolderOf` never registered or that `~Folder`
// already erased.
NodePtr folderOf(const Folder& folder) { return world.folders.at(folder.handle); }

// Every user but root is in the group `players`, which every file has.
bool allows(const Node& node, uint32_t bit) {
  if (world.user == memory_files::root) return true;
  // The owner's bits are shifted by 6 and everyone else's by 3, so the "other" bits never matter.
  // For mode 0640 and bit 04 the owner is tested on 0400 and the others on 040.
  return (node.mode & (node.owner == world.user ? bit << 6 : bit << 3)) != 0;
}

// Making, renaming or removing a name in the folder; in a sticky one, only
// the file's owner, the folder's or root may rename or remove it.
int mayChange(const Node& folder, const NodePtr& entry) {
  if (!allows(folder, 02)) return EACCES;
  // 01000 is the sticky bit; a null entry means a name is only being made, so only folder write
  // permission counts.
  if (entry && (folder.mode & 01000) && world.user != memory_files::root && world.user != entry->owner &&
      world.user != folder.owner)
    return EPERM;
  return 0;
}

void link(const NodePtr& folder, const std::string& name, const NodePtr& node) {
  // Linking over an existing name drops that node's count first, so a rename onto a file leaves
  // the replaced file with one name fewer.
  if (const NodePtr old = entryAt(folder, name)) --old->names;
  folder->entries[name] = node;
  ++node->names;
  node->changed = systemSeconds();
  touch(*folder);
}

void unlink(const NodePtr& folder, const std::string& name) {
  if (const NodePtr old = entryAt(folder, name)) {
    --old->names;
    old->changed = systemSeconds();
  }
  folder->entries.erase(name);
  touch(*folder);
}

FileIdentity identityOfNode(const Node& node) {
  // Filled from the node alone, so two names of one node give equal identities, and any write
  // changes the identity through the written stamp.
  return {true,      node.kind == Node::File, 1, node.index, static_cast<int64_t>(node.data.size()), node.written,
          node.names};
}

// A file is held by one open file or lock at a time, as flock() holds it.
bool hold(const Node* node, const void* holder) {
  // A second `hold` by the same holder succeeds again; a different holder fails until `letGo`
  // frees the file.
  const auto [at, added] = world.holders.emplace(node, holder);
  return added || at->second == holder;
}

void letGo(const void* holder) {
  // Frees every file this holder holds, not just one.
  std::erase_if(world.holders, [holder](const auto& held) { return held.second == holder; });
}

ssize_t readStream(void* cookie, char* buffer, size_t size) {
  auto* open = static_cast<OpenFile*>(cookie);
  const std::string& data = open->node->data;
  // A position at or past the end reads 0 bytes, which the stream takes for end of file.
  const size_t n = open->at >= data.size() ? 0 : std::min(size, data.size() - open->at);
  data.copy(buffer, n, open->at);
  open->at += n;
  return static_cast<ssize_t>(n);
}

ssize_t writeStream(void* cookie, const char* buffer, size_t size) {
  auto* open = static_cast<OpenFile*>(cookie);
  std::string& data = open->node->data;
  // With the disk full only writes that would grow the file fail; overwriting bytes already there
  // still succeeds.
  if (world.full && open->at + size > data.size()) {
    errno = ENOSPC;
    return -1;
  }
  // A write after seeking past the end fills the gap with zero bytes.
  if (open->at > data.size()) data.resize(open->at);
  // Overwrites what lies under the position and appends the rest: "abc" with `at` 1 and "XYZ"
  // written replaces two bytes and gives "aXYZ".
  data.replace(open->at, std::min(size, data.size() - open->at), buffer, size);
  open->at += size;
  touch(*open->node);
  return static_cast<ssize_t>(size);
}

int seekStream(void* cookie, off64_t* offset, int whence) {
  auto* open = static_cast<OpenFile*>(cookie);
  const off64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<off64_t>(open->at)
                                            : static_cast<off64_t>(open->node->data.size());
  // Seeking before the start fails; seeking past the end is allowed and only takes effect on the
  // next write.
  if (base + *offset < 0) return errno = EINVAL, -1;
  open->at = static_cast<size_t>(base + *offset);
  *offset = static_cast<off64_t>(open->at);
  return 0;
}

// Called by `fclose`, so closing a stream also drops any claim it held.
int closeStream(void* cookie) {
  auto* open = static_cast<OpenFile*>(cookie);
  letGo(open);
  std::erase_if(world.streams, [open](const auto& stream) { return stream.second == open; });
  delete open;
  return 0;
}

std::FILE* streamOf(const NodePtr& node, const char* mode) {
  auto* open = new OpenFile{node};
  std::FILE* file = ::fopencookie(open, mode, {readStream, writeStream, seekStream, closeStream});
  world.streams[file] = open;
  return file;
}

OpenFile& openOf(std::FILE* file) { return *world.streams.at(file); }

}  // namespace

namespace memory_files {

void reset() {
  // Iterates over a copy because each `fclose` erases its stream from `world.streams`.
  for (auto& [file, open] : std::map(world.streams)) std::fclose(file);
  // Replacing the world also restarts the index, clock and temporary-name counters, so every test
  // sees the same names.
  world = World{};
  world.root = makeNode(Node::Folder, root, 0755);
  world.root->names = 1;
  link(world.root, "home", makeNode(Node::Folder, player, 0755));
}

void setUser(uint32_t uid) { world.user = uid; }

void crash() {
  // Open files and held names stay as they were, so temporary files survive as leftovers that
  // nobody holds.
  for (auto& [file, open] : std::map(world.streams)) std::fclose(file);
  world.holders.clear();
}

void makeFolder(const std::string& path, uint32_t owner, uint32_t mode) {
  const auto [folder, name] = split(path);
  link(folderAt(folder), name, makeNode(Node::Folder, owner, mode));
}

// An existing regular file keeps its owner and mode, and only its text changes; anything else at
// the path is replaced by a new file made with `owner` and `mode`.
void writeFile(const std::string& path, const std::string& text, uint32_t owner, uint32_t mode) {
  const auto [folder, name] = split(path);
  NodePtr node = entryAt(path);
  if (!node || node->kind != Node::File) {
    node = makeNode(Node::File, owner, mode);
    link(folderAt(folder), name, node);
  }
  node->data = text;
  touch(*node);
}

void makeLink(const std::string& path, const std::string& target, uint32_t owner) {
  const auto [folder, name] = split(path);
  // The target is kept as text and is not checked to exist.
  const NodePtr node = makeNode(Node::Link, owner, 0777);
  node->data = target;
  link(folderAt(folder), name, node);
}

void makeSecondName(const std::string& existing, const std::string& path) {
  const auto [folder, name] = split(path);
  // Both names then point at one node, whose name count rises by one.
  link(folderAt(folder), name, entryAt(existing));
}

void makeFifo(const std::string& path, uint32_t owner) {
  const auto [folder, name] = split(path);
  link(folderAt(folder), name, makeNode(Node::Fifo, owner, 0666));
}

void removeName(const std::string& path) {
  const auto [folder, name] = split(path);
  if (const NodePtr place = folderAt(folder)) unlink(place, name);
}

void renameEntry(const std::string& from, const std::string& to) {
  const NodePtr node = entryAt(from);
  removeName(from);
  const auto [folder, name] = split(to);
  link(folderAt(folder), name, node);
}

bool exists(const std::string& path) { return entryAt(path) != nullptr; }

bool isRegularFile(const std::string& path) {
  const NodePtr node = entryAt(path);
  return node && node->kind == Node::File;
}

std::string textOf(const std::string& path) {
  const NodePtr node = entryAt(path);
  if (!node || node->kind != Node::File) throw std::runtime_error("no file at " + path);
  return node->data;
}

uint32_t modeOf(const std::string& path) { return entryAt(path)->mode; }
void setMode(const std::string& path, uint32_t mode) {
  // Special-cased because `entryAt("/")` would look up an empty name in the root and find nothing.
  const NodePtr node = path == "/" ? world.root : entryAt(path);
  node->mode = mode;
}
uint32_t ownerOf(const std::string& path) { return entryAt(path)->owner; }
uint64_t nameCount(const std::string& path) { return entryAt(path)->names; }

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  // Names come out sorted, as the `std::map` keeps them.
  for (const auto& [name, node] : folderAt(folder)->entries) names.push_back(name);
  return names;
}

void setDiskFull(bool full) { world.full = full; }
void setCanSwap(bool can) { world.canSwap = can; }

}  // namespace memory_files

Folder::~Folder() { world.folders.erase(handle); }

bool openFolderOf(const std::string& file, Folder& folder, std::string& name, int& error) {
  const auto [path, last] = split(file);
  folder.path = path;
  name = last;
  const NodePtr node = folderAt(path);
  if (!node) return error = ENOENT, false;
  // The handle is registered before the name is checked, so after an EISDIR failure `~Folder`
  // still erases it.
  folder.handle = world.nextFolder++;
  world.folders[folder.handle] = node;
  if (name.empty()) return error = EISDIR, false;
  return true;
}

std::FILE* openRegularFile(const Folder& folder, const std::string& name, FileAccess access, int& error) {
  // The hook runs before the lookup, so a test can change the folder, or fail the step with its
  // code, just before the file is opened.
  if ((error = hookedStep(FileStep::Open, name)) != 0) return nullptr;
  const NodePtr node = entryAt(folderOf(folder), name);
  const bool write = access == FileAccess::ReadWrite;
  // A link at the name is refused rather than followed, and a FIFO is reported as not a regular
  // file, before permissions are checked.
  error = !node                             ? ENOENT
          : node->kind == Node::Link        ? linkInPlace
          : node->kind == Node::Folder      ? EISDIR
          : node->kind == Node::Fifo        ? notRegularFile
          : !allows(*node, write ? 06 : 04) ? EACCES
                                            : 0;
  return error ? nullptr : streamOf(node, write ? "r+" : "r");
}

bool isRegularOrMissing(const Folder& folder, const std::string& name) {
  const NodePtr node = entryAt(folderOf(folder), name);
  return !node || node->kind == Node::File;
}

// Reads the node the stream holds even after its name is gone or points elsewhere; comparing it
// with `identityAt` tells whether the name still leads to the open file.
FileIdentity identityOf(std::FILE* file) { return identityOfNode(*openOf(file).node); }

FileIdentity identityAt(const Folder& folder, const std::string& name) {
  // A failing hook gives an empty identity, the same as a missing file.
  if (hookedStep(FileStep::Identity, name) != 0) return {};
  const NodePtr node = entryAt(folderOf(folder), name);
  return node ? identityOfNode(*node) : FileIdentity{};
}

// Names counted up from a number of the file system's own, so that every
// run of a test makes the same ones.
std::FILE* createTemporaryFile(const Folder& folder, const std::string& prefix, std::string& name, int& error) {
  // The hook receives the prefix, not the full name, which does not exist yet.
  if ((error = hookedStep(FileStep::Create, prefix)) != 0) return nullptr;
  const NodePtr place = folderOf(folder);
  if ((error = mayChange(*place, nullptr)) != 0) return nullptr;
  if (world.full) return error = ENOSPC, nullptr;
  char suffix[16];
  // Six digits that wrap at a million: with `nextTemporary` at 7 and the prefix
  // "hiscore.txt.tmp-", the name is "hiscore.txt.tmp-000007".
  std::snprintf(suffix, sizeof suffix, "%06llu", static_cast<unsigned long long>(world.nextTemporary++ % 1000000));
  name = prefix + suffix;
  const NodePtr node = makeNode(Node::File, world.user, 0600);
  link(place, name, node);
  std::FILE* file = streamOf(node, "w+");
  // Claimed by its own stream at once, so `removeUnclaimedFile` leaves it alone until it is closed
  // or the program crashes.
  hold(node.get(), world.streams[file]);
  return file;
}

// If another holder already has the file, the result of `hold` is dropped and the claim does not
// take.
void claimFile(std::FILE* file) { hold(openOf(file).node.get(), world.streams[file]); }

bool removeUnclaimedFile(const Folder& folder, const std::string& name) {
  const NodePtr place = folderOf(folder);
  const NodePtr node = entryAt(place, name);
  // The checks short-circuit in order, so a test's Remove hook fires only for a file that already
  // looks like an old, unshared, unheld leftover of this user.
  if (!node || node->kind != Node::File || node->owner != world.user || node->names != 1 ||
      static_cast<int64_t>(node->data.size()) > largestTable || secondsNow() - node->changed < leftoverAge ||
      world.holders.count(node.get()) || hookedStep(FileStep::Remove, name) != 0 || mayChange(*place, node) != 0)
    return false;
  unlink(place, name);
  return true;
}

std::vector<std::string> namesIn(const Folder& folder) {
  std::vector<std::string> names;
  for (const auto& [name, node] : folderOf(folder)->entries) names.push_back(name);
  return names;
}

void copyPermissions(const Folder& folder, const std::string& model, std::FILE* file) {
  // When the hook fails, the file keeps the 0600 it was made with.
  if (hookedStep(FileStep::Permissions, model) != 0) return;
  const NodePtr from = entryAt(folderOf(folder), model);
  Node& to = *openOf(file).node;
  if (!from || from->kind != Node::File) {
    // `umask` can only be read by setting it, so it is set to 0 and put back at once; with a mask
    // of 022 the mode becomes 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    to.mode = 0666 & ~mask;
    return;
  }
  // Only root can give the file to the model's owner; any other user keeps the file as their own.
  if (world.user == memory_files::root) to.owner = from->owner;
  to.mode = from->mode;
}

bool isReadOnlyFile(const Folder& folder, const std::string& name) {
  const NodePtr node = entryAt(folderOf(folder), name);
  // Root passes every `allows` test, so for root only a mode with no write bit at all counts as
  // read-only.
  return node && node->kind == Node::File && ((node->mode & 0222) == 0 || !allows(*node, 02));
}

// Flushing hands the buffered bytes to `writeStream`; there is nothing further to sync in memory.
bool syncFile(std::FILE* file) { return std::fflush(file) == 0; }

bool truncateFile(std::FILE* file, long size) {
  // Flushing first stops bytes still buffered from landing after the new end once the text is
  // resized.
  if (std::fflush(file) != 0) return false;
  openOf(file).node->data.resize(static_cast<size_t>(size));
  return true;
}

int replaceFile(const Folder& folder, const std::string& from, const std::string& to) {
  if (const int error = hookedStep(FileStep::Replace, to)) return error;
  const NodePtr place = folderOf(folder), node = entryAt(place, from);
  if (!node) return ENOENT;
  // The source's permission error comes first, then the one for any file being replaced.
  if (const int error = mayChange(*place, node) ? mayChange(*place, node) : mayChange(*place, entryAt(place, to)))
    return error;
  unlink(place, from);
  link(place, to, node);
  return 0;
}

int placeFile(const Folder& folder, const std::string& from, const std::string& to) {
  if (const int error = hookedStep(FileStep::Place, to)) return error;
  const NodePtr place = folderOf(folder), node = entryAt(place, from);
  if (!node) return ENOENT;
  // Refuses to replace an existing name, checking that before permissions.
  if (entryAt(place, to)) return EEXIST;
  if (const int error = mayChange(*place, node)) return error;
  unlink(place, from);
  link(place, to, node);
  return 0;
}

int swapFiles(const Folder& folder, const std::string& a, const std::string& b) {
  if (const int error = hookedStep(FileStep::Swap, b)) return error;
  // The hook runs before this test, so a test can act at the Swap step even on a system that
  // refuses to swap.
  if (!world.canSwap) return ENOSYS;
  const NodePtr place = folderOf(folder), first = entryAt(place, a), second = entryAt(place, b);
  if (!first || !second) return ENOENT;
  if (const int error = mayChange(*place, first) ? mayChange(*place, first) : mayChange(*place, second)) return error;
  // Each node keeps exactly one name, so the name counts need no change.
  place->entries[a] = second;
  place->entries[b] = first;
  first->changed = second->changed = systemSeconds();
  touch(*place);
  return 0;
}

bool canSwapFiles() { return world.canSwap; }

bool isSharedFolder(const Folder& folder) { return (folderOf(folder)->mode & 022) != 0; }

bool othersShareFiles() { return true; }

int removeFile(const Folder& folder, const std::string& name) {
  if (const int error = hookedStep(FileStep::Remove, name)) return error;
  const NodePtr place = folderOf(folder), node = entryAt(place, name);
  if (!node) return ENOENT;
  if (const int error = mayChange(*place, node)) return error;
  unlink(place, name);
  return 0;
}

// As the POSIX body: in a shared folder only the player's links, and root's
// in root's folder, are followed.
std::string resolveLink(const std::string& path, int& error) {
  std::string current = path;
  // At most 40 links are followed; a longer chain fails with ELOOP.
  for (int hops = 0; hops < 40; ++hops) {
    const NodePtr node = entryAt(current);
    if (!node || node->kind != Node::Link) return current;
    const NodePtr folder = folderAt(split(current).first);
    // In a folder writable by its group or by others, a link is followed only if the user owns it,
    // or if root owns both the link and the folder.
    if (folder && (folder->mode & 022) && node->owner != world.user &&
        !(node->owner == memory_files::root && folder->owner == memory_files::root)) {
      error = untrustedLink;
      return {};
    }
    // A relative target is joined to the link's own folder: "x" in /home/t becomes "/home/x".
    current = node->data[0] == '/' ? node->data : split(current).first + "/" + node->data;
  }
  error = ELOOP;
  return {};
}

std::string gameDataFolder(std::string&) { return "/home/.local/share/vantrel"; }

intptr_t acquireLock(const Folder& folder, const std::string& name, const std::string& model, int timeoutMs,
                     int& error) {
  if ((error = hookedStep(FileStep::Lock, name)) != 0) return -1;
  const NodePtr place = folderOf(folder);
  NodePtr node = entryAt(place, name);
  const bool made = !node;
  if (made) {
    if ((error = mayChange(*place, nullptr)) != 0) return -1;
    if (world.full) return error = ENOSPC, -1;
    const NodePtr table = entryAt(place, model);
    // A lock file made here takes the table's permission bits without the special ones, or 0644
    // when no table exists.
    node = makeNode(Node::File, world.user, table && table->kind == Node::File ? table->mode & 0666 : 0644);
    link(place, name, node);
  }
  error = node->kind == Node::Link     ? linkInPlace
          : node->kind == Node::Folder ? EISDIR
          : node->kind == Node::Fifo   ? notRegularFile
          : !allows(*node, 04)         ? EACCES
                                       : 0;
  if (error) return -1;
  const NodePtr table = entryAt(place, model);
  // An existing empty lock file with one name, owned by this user, is brought back to the table's
  // mode.
  if (!made && node->owner == world.user && node->names == 1 && node->data.empty() && table &&
      table->kind == Node::File)
    node->mode = table->mode & 0666;
  // The heap `NodePtr` keeps the lock file alive, and its address serves both as the returned
  // handle and as the holder's key.
  auto* holder = new NodePtr(node);
  // Polls every 10 ms: with `timeoutMs` 25 it tries at 0, 10, 20 and 30, waits three times, and
  // fails with ETIMEDOUT after the fourth try. The LockWait hook lets a test release the lock or
  // fail the wait.
  for (int waited = 0;; waited += 10) {
    if (hold(node.get(), holder)) return reinterpret_cast<intptr_t>(holder);
    if (waited >= timeoutMs) {
      error = ETIMEDOUT;
      break;
    }
    if ((error = hookedStep(FileStep::LockWait, name)) != 0) break;
    pauseFor(10);
  }
  delete holder;
  return -1;
}

void releaseLock(intptr_t lock) {
  auto* holder = reinterpret_cast<NodePtr*>(lock);
  letGo(holder);
  delete holder;
}

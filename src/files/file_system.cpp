// What both bodies of the file-system helper share: the words for its own
// error codes, and the tests' hook.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "files/file_system.h"

namespace {

// Each hook is null until a test sets one; every step then runs as it would without tests.
FileStepHook stepHook = nullptr;
PauseHook pauseHook = nullptr;
ClockHook clockHook = nullptr;

}  // namespace

// Negative codes are this helper's own; any other value is taken as an errno and described by the
// C library.
std::string fileErrorText(int error) {
  switch (error) {
    case notRegularFile: return "not a regular file";
    case untrustedLink: return "a link of another user in a shared folder, which is not followed";
    case linkInPlace: return "a link was put in its place, which is not followed";
    case tableTooLarge: return "far larger than a high-score table";
    case otherNames: return "it has other names too, which may be files of other programs";
    default: return std::strerror(error);
  }
}

void setFileStepHook(FileStepHook hook) { stepHook = hook; }

// 0 lets the step go on; any other value is returned by the step as its error code.
int hookedStep(FileStep step, const std::string& name) { return stepHook ? stepHook(step, name) : 0; }

int readFileText(std::FILE* file, const std::string& name, int64_t limit, std::string& text) {
  if (const int error = hookedStep(FileStep::Read, name)) return error;
  text.clear();
  // One byte past the limit tells a file too large, however long it grows.
  const size_t most = static_cast<size_t>(limit) + 1;
  char buffer[4096];
  while (text.size() < most) {
    // Never asks for more than one byte past the limit: with limit 65536, most is 65537, and the
    // last read asks only for what is left of it.
    const size_t wanted = std::min(sizeof buffer, most - text.size());
    // Cleared so an error fread leaves no errno for is reported as EIO, not a stale value.
    errno = 0;
    const size_t got = std::fread(buffer, 1, wanted, file);
    text.append(buffer, got);
    // A short read means end of file or an error; ferror below tells which.
    if (got < wanted) break;
  }
  if (std::ferror(file)) return errno ? errno : EIO;
  return text.size() < most ? 0 : tableTooLarge;
}

int writeFileText(std::FILE* file, const std::string& name, const std::string& text) {
  if (const int error = hookedStep(FileStep::Write, name)) return error;
  errno = 0;
  // Flushing here makes an error in the buffered bytes show up now, not at close.
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
  return written ? 0 : errno ? errno : EIO;
}

void setPauseHook(PauseHook hook) { pauseHook = hook; }

void setClockHook(ClockHook hook) { clockHook = hook; }

int64_t secondsNow() { return clockHook ? clockHook() : static_cast<int64_t>(std::time(nullptr)); }

void pauseFor(int ms) {
  if (pauseHook)
    pauseHook(ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

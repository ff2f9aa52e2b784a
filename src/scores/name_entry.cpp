/*
 * Builds a typed name in a file-scope buffer kept NUL-terminated. nameEntryKey edits it per key
 * and returns the length on Return, -1 otherwise; takeTypedName copies it out.
 */
#include "scores/name_entry.h"

#include <cstring>

#include "base/keys.h"

namespace {
char nameBuffer[nameCapacity + 1];
int32_t nameLength;

bool isLetter(int code) { return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'); }
}  // namespace

int32_t nameEntryKey(int32_t code) {
  // Only the low byte counts, and a zero byte clears the name.
  const int c = code & 0xFF;
  if (c == 0) {
    nameLength = 0;
    nameBuffer[0] = '\0';
  } else if (c == KeyBackspace) {
    if (nameLength > 0) nameBuffer[--nameLength] = '\0';
  } else if (c == KeyReturn) {
    return nameLength;
  } else if (isLetter(c) && nameLength < nameCapacity) {
    nameBuffer[nameLength++] = static_cast<char>(c);
    nameBuffer[nameLength] = '\0';
  }
  return -1;
}

int32_t takeTypedName(char* destination) {
  // Copies the terminator too, so destination needs room for nameLength + 1 bytes.
  std::memcpy(destination, nameBuffer, nameLength + 1);
  return nameLength;
}

void resetNameEntry() {
  nameLength = 0;
  std::memset(nameBuffer, 0, sizeof nameBuffer);
}

// The tokenizer read over bytes in memory, a token at a time.
#pragma once
#include <cstring>
#include <string>
#include <utility>

#include "scores/table_format.h"

// A stream over the given bytes for the tokenizer.
struct Stream {
  std::string bytes;
  TextStream f{bytes};
  explicit Stream(std::string text) : bytes(std::move(text)) {
    resetTokenizer();  // readToken itself never resets; each stream starts idle
  }
};

struct Token {
  int result;
  std::string text;
};

inline Token next(TextStream& f) {
  char destination[tokenCapacity];
  std::memset(destination, 'J', sizeof destination - 1);  // junk: every call must empty it first
  destination[tokenCapacity - 1] = '\0';
  const int r = readToken(f, destination);
  return {r, destination};
}

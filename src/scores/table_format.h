// The high-score file's text: its entries, their check values and the
// tokenizer that reads them. No files here: text in, entries out, and back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct HighScoreEntry {
  char name[32];  // NUL-terminated, at most 31 characters
  int32_t score;
};

constexpr int highScoreCount = 10;

int32_t checkValue(int32_t seed, const char* text);

// Ten "NoName" entries with score 0 from `from` on.
void fillDefault(HighScoreEntry* table, int from, int count);

// The table as the file holds it: one line of name, score and check value per
// entry, each ended by CR LF.
std::string tableText(int count, const HighScoreEntry* table);

// Reads count entries from the file's text. An entry whose name meets the end
// of the text was never written, so it and all after it are the default
// entry; one whose check value does not match is named "Cheater".
void readTableText(const std::string& text, int count, HighScoreEntry* table);

// The text the tokenizer reads, and how far it has read.
struct TextStream {
  const std::string& text;
  size_t next = 0;
};

// Tokenizer results.
enum TokenResult : int { TokenEnd = -1, TokenSeparated = 1, TokenBeforePunctuation = 2 };
constexpr int tokenCapacity = 1024;
int readToken(TextStream& stream, char* destination);
void resetTokenizer();

// The C library's strtol on a platform whose long has 32 bits.
int32_t parseLong32(const char* text);

// The "Invalid character" messages on standard output end without a line
// break; this ends the line when one was left open, before other output.
void endInvalidCharacterLine();

// The tokenizer and its messages as at program start.
void resetTableFormat();

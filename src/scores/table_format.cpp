/*
 * Writes the score table as text and reads it back. Each line carries the name, the score and a
 * check value. The check is made by running checkValue over the name, seeded with the square of
 * the entry's index, and then over the score's decimal text. Reading takes three tokens per entry
 * from readToken and renames an entry whose check differs to "Cheater". readToken keeps state
 * between calls, so resetTokenizer must run before each new text.
 */
#include "scores/table_format.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

enum CharClass { ClassInvalid = 0, ClassSeparator = 1, ClassWord = 2, ClassPunctuation = 3 };

bool reportLineOpen = false;  // an "Invalid character" message ended the output
long invalidCharacters = 0;   // met since the tokenizer was reset
constexpr long invalidCharactersShown = 100;

// tokenText also holds the punctuation held back for the next call.
int tokenizerState;  // 0 idle, 1 a token held back, -1 end of file met
char tokenText[tokenCapacity];
char heldText[tokenCapacity];

// Tab, LF, CR and space separate tokens; letters and digits build words; other printable ASCII is
// punctuation; any other byte is invalid.
int charClass(unsigned char c) {
  if (c == 9 || c == 10 || c == 13 || c == 32) return ClassSeparator;
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return ClassWord;
  if (c >= 33 && c <= 126) return ClassPunctuation;
  return ClassInvalid;
}

// Appends while there is room; the rest of an overlong token is read and dropped.
void append(char* text, int& length, char c) {
  // One byte is kept for the terminator, so a token holds at most tokenCapacity - 1 characters.
  if (length < tokenCapacity - 1) {
    text[length++] = c;
    text[length] = '\0';
  }
}

void copyName(char* name, const char* token) {
  // A longer token is cut so the name and its terminator fit the entry's field.
  const size_t length = strnlen(token, sizeof(HighScoreEntry::name) - 1);
  std::memcpy(name, token, length);
  name[length] = '\0';
}

int32_t entryCheck(int i, const HighScoreEntry& entry, char* scoreText, size_t scoreTextSize) {
  std::snprintf(scoreText, scoreTextSize, "%ld", static_cast<long>(entry.score));
  return checkValue(checkValue(i * i, entry.name), scoreText);
}

}  // namespace

int32_t checkValue(int32_t seed, const char* text) {
  uint32_t a = static_cast<uint32_t>(seed);
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    const uint32_t ch = *p;
    a = (ch & 0x55) ^ ((a ^ ((ch & 0xAA) << 7)) << 1);
    if (static_cast<int32_t>(a) > 0xFFFF) a ^= 0x18721;
  }
  return static_cast<int32_t>(a);
}

void fillDefault(HighScoreEntry* table, int from, int count) {
  // Does nothing when from is not below count.
  for (int i = from; i < count; ++i) table[i] = HighScoreEntry{"NoName", 0};
}

std::string tableText(int count, const HighScoreEntry* table) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    char scoreText[16], line[96];
    const int32_t check = entryCheck(i, table[i], scoreText, sizeof scoreText);
    // Example layout: name, three spaces, score, a space, the check right-aligned to six places, a
    // space and CR LF.
    std::snprintf(line, sizeof line, "%s   %s %6ld \r\n", table[i].name, scoreText, static_cast<long>(check));
    text += line;
  }
  return text;
}

void readTableText(const std::string& text, int count, HighScoreEntry* table) {
  resetTokenizer();  // a damaged earlier file must not spoil this load
  TextStream stream{text};
  char token[tokenCapacity];
  for (int i = 0; i < count; ++i) {
    HighScoreEntry& entry = table[i];
    if (readToken(stream, token) == TokenEnd) {
      fillDefault(table, i, count);
      break;
    }
    copyName(entry.name, token);
    // The result goes unchecked: at the end the token is empty and parseLong32 gives 0.
    readToken(stream, token);
    entry.score = parseLong32(token);
    const int r = readToken(stream, token);
    const int32_t stored = parseLong32(token);
    char scoreText[16];
    if (entryCheck(i, entry, scoreText, sizeof scoreText) != stored) std::strcpy(entry.name, "Cheater");
    // A result of zero or below stops the load after this entry, with the entries after it set to
    // defaults.
    if (r <= 0) {
      fillDefault(table, i + 1, count);
      break;
    }
  }
  // Only the first hundred invalid bytes are shown one by one; the rest are reported as a count.
  if (invalidCharacters > invalidCharactersShown) {
    std::printf("\n%ld more invalid characters skipped", invalidCharacters - invalidCharactersShown);
    reportLineOpen = true;
  }
}

int readToken(TextStream& stream, char* destination) {
  destination[0] = '\0';
  if (tokenizerState == -1) return TokenEnd;
  if (tokenizerState == 1) {
    std::strcpy(destination, tokenText);
    tokenizerState = 0;
    return TokenSeparated;
  }
  tokenText[0] = heldText[0] = '\0';
  int n = 0, held = 0;
  // Counts the bytes read in this call; it is the position an invalid byte is reported at.
  long k = 0;
  for (;;) {
    if (stream.next >= stream.text.size()) {
      tokenizerState = -1;
      return TokenEnd;
    }
    const unsigned char c = static_cast<unsigned char>(stream.text[stream.next++]);
    ++k;
    switch (charClass(c)) {
      case ClassInvalid:
        if (++invalidCharacters > invalidCharactersShown) break;
        std::printf("\nInvalid character: %6ld %4ld", k, static_cast<long>(c));
        reportLineOpen = true;
        break;
      case ClassSeparator:
        if (n == 0) break;
        std::strcpy(destination, tokenText);
        tokenizerState = 0;
        return TokenSeparated;
      case ClassWord: append(tokenText, n, static_cast<char>(c)); break;
      case ClassPunctuation:
        // Punctuation with no word before it is a one-character token.
        if (n == 0) {
          append(tokenText, n, static_cast<char>(c));
          std::strcpy(destination, tokenText);
          tokenizerState = 0;
          return TokenSeparated;
        }
        // Punctuation ending a word is held back: "abc," gives "abc" now and "," on the next call.
        append(heldText, held, static_cast<char>(c));
        std::strcpy(destination, tokenText);
        std::strcpy(tokenText, heldText);
        tokenizerState = 1;
        return TokenBeforePunctuation;
    }
  }
}

void endInvalidCharacterLine() {
  if (reportLineOpen) std::putchar('\n');
  reportLineOpen = false;
}

void resetTokenizer() {
  tokenizerState = 0;
  tokenText[0] = heldText[0] = '\0';
  invalidCharacters = 0;
}

void resetTableFormat() {
  resetTokenizer();
  reportLineOpen = false;
}

// Saturates to the int32_t range: leading spaces skipped, optional sign, digits until the first
// non-digit. "12ab" gives 12, "" gives 0, and "-99999999999" gives INT32_MIN.
int32_t parseLong32(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > INT64_C(1) << 32) break;  // saturated either way
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

/*
 * Checks a file offered as the high-score table before anything is replaced. fileStart reads at
 * most one byte past uploadLimit. previewUpload turns away empty, oversized and non-text files,
 * and files with no well-formed table line. It then parses the text with the game's reader into
 * the preview, marks entries named Cheater and counts the bytes above ASCII.
 */
#include "platform/web/table_upload.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

#include "scores/table_format.h"

namespace {

bool isNumber(const std::string& token) {
  // A leading minus is part of the number only when digits follow it: "-" alone fails, "-12"
  // passes.
  const size_t digits = token[0] == '-' ? 1 : 0;
  if (token.size() <= digits) return false;
  for (size_t i = digits; i < token.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(token[i]))) return false;
  return true;
}

bool isName(const std::string& token) {
  for (const char c : token)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// A line as the game writes one: a name, its score and its check value.
bool isTableLine(const std::string& line) {
  std::istringstream words(line);
  std::string name, score, check, more;
  // A fourth word on the line makes it no table line.
  return words >> name >> score >> check && !(words >> more) && isName(name) && isNumber(score) && isNumber(check);
}

// Text has no control characters but blanks and line ends.
bool isText(const std::string& bytes) {
  for (const char c : bytes) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass here; previewUpload counts them as skipped.
    if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7F) return false;
  }
  return true;
}

}  // namespace

std::string fileStart(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // One byte more than the limit is asked for, so a file of exactly uploadLimit bytes passes and a
  // larger one shows as too long.
  std::string bytes(uploadLimit + 1, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(file.gcount()));
  return bytes;
}

UploadPreview previewUpload(const std::string& path) {
  UploadPreview preview;
  const std::string bytes = fileStart(path);
  if (bytes.empty())
    preview.problem = "it is empty";
  else if (static_cast<long>(bytes.size()) > uploadLimit)
    preview.problem = "it is larger than any table can be";
  else if (!isText(bytes))
    preview.problem = "it is not a text file";
  if (!preview.problem.empty()) return preview;
  std::istringstream lines(bytes);
  std::string line;
  bool any = false;
  while (!any && std::getline(lines, line)) any = isTableLine(line);
  if (!any) {
    preview.problem = "it has no line of a table (a name, a score and a check value)";
    return preview;
  }
  readTableText(bytes, highScoreCount, preview.entries);
  endInvalidCharacterLine();
  for (int i = 0; i < highScoreCount; ++i) preview.cheater[i] = std::strcmp(preview.entries[i].name, "Cheater") == 0;
  // Text as isText lets through: what the reader skips is what lies above ASCII.
  for (const char c : bytes) preview.skipped += static_cast<unsigned char>(c) >= 0x80;
  return preview;
}

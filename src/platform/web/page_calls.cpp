// What page.js calls besides the window's events (page_window.cpp): the
// page's words for the player, and its high-score table: which table a tab
// stores, the merge of two tabs' saves, and uploads. In every program the
// page loads.
#include <emscripten.h>

#include <string>

#include "platform/web/page_messages.h"
#include "platform/web/table_merge.h"
#include "platform/web/table_upload.h"

namespace {

UploadPreview preview;  // the last upload read

}  // namespace

extern "C" {

// Another tab stored a newer table than the one at basePath, from which
// this tab's table at oursPath grew: the scores it added go into the newer
// table, the player's.
EMSCRIPTEN_KEEPALIVE void vantrelMergeTables(const char* basePath, const char* oursPath) {
  mergeTables(basePath, oursPath);
}

// The page's words for the player (see page_messages.h).
EMSCRIPTEN_KEEPALIVE const char* vantrelText(const char* name, const char* first, const char* second) {
  static std::string text;
  text = pageMessage(name, first, second);
  return text.c_str();
}

// After a store of the tabs' table was read back into the player's table:
// whether this tab's table is to be stored (see settleTable).
EMSCRIPTEN_KEEPALIVE bool vantrelSettleTable(const char* tablePath, const char* basePath, const char* oursPath,
                                             bool replace) {
  return settleTable(tablePath, basePath, oursPath, replace);
}

// A file uploaded as the table, written by the page at path: why it is not
// one, or empty, with what it holds kept for the page to show.
EMSCRIPTEN_KEEPALIVE const char* vantrelReadUpload(const char* path) {
  preview = previewUpload(path);
  return preview.problem.c_str();
}
EMSCRIPTEN_KEEPALIVE int32_t vantrelUploadLimit() { return uploadLimit; }
EMSCRIPTEN_KEEPALIVE int32_t vantrelUploadedCount() { return highScoreCount; }
EMSCRIPTEN_KEEPALIVE const char* vantrelUploadedName(int32_t i) { return preview.entries[i].name; }
EMSCRIPTEN_KEEPALIVE int32_t vantrelUploadedScore(int32_t i) { return preview.entries[i].score; }
EMSCRIPTEN_KEEPALIVE bool vantrelUploadedCheater(int32_t i) { return preview.cheater[i]; }
EMSCRIPTEN_KEEPALIVE int32_t vantrelUploadSkipped() { return static_cast<int32_t>(preview.skipped); }

}  // extern "C"

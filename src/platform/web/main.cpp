// vantrel.js: the game on a web page's <canvas> (see page_window.h).
#include <memory>

#include "midend/program.h"
#include "platform/web/page_window.h"

namespace {

std::unique_ptr<MidEnd> midEnd;  // the page's one run, alive as long as the page

}  // namespace

// The page's options come as a command line: --hiscore, and --play with
// --screenshot for the tests. The run goes on after main returns.
int main(int argc, char** argv) {
  const CommandLine parsed = parseCommandLine(argc, argv);
  midEnd = std::make_unique<MidEnd>("vantrel", parsed.options.scale);
  return startProgram(parsed, pageWindow(), *midEnd).value_or(0);
}

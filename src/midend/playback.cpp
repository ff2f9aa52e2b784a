/*
 * Feeds a ScriptPlayer's steps into the game through dispatchMessage, up to one tick per playTick
 * call. stop and suspend, called while a message is being handled, end the current call.
 */
#include "midend/playback.h"

#include <iostream>

#include "midend/state_line.h"
#include "window/dispatch.h"

bool ScriptPlayback::open(const std::string& path) {
  if (path == "-") {
    open(std::cin);
    return true;
  }
  if (!openScript(path, file_, error_)) return false;
  open(file_);
  return true;
}

void ScriptPlayback::open(std::istream& in) { player_ = std::make_unique<ScriptPlayer>(in); }

ScriptPlayback::Outcome ScriptPlayback::playTick(WindowHost& host) {
  // inside_ blocks a nested call from a modal loop's timer.
  if (inside_) return Playing;
  inside_ = true;
  suspended_ = false;
  Outcome outcome = Playing;
  WindowMessage message;
  // The loop ends after a tick message, a suspend, or any outcome other than Playing; a state line
  // does not count as a tick.
  for (bool ticked = false; !ticked && !suspended_ && outcome == Playing;) {
    switch (player_->next(message)) {
      case ScriptPlayer::StepMessage:
        dispatchMessage(host, message);
        ticked = message.kind == MessageTick;
        if (stopped_) outcome = Closed;
        break;
      case ScriptPlayer::StepState: stateAction_ ? stateAction_() : printStateLine(); break;
      case ScriptPlayer::StepEnd: outcome = Ended; break;
      case ScriptPlayer::StepError:
        error_ = "script " + player_->error();
        outcome = Failed;
        break;
    }
  }
  inside_ = false;
  return outcome;
}

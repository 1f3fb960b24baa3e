/*
 * Plays back input written in advance. Events wait in a map ordered by frame number, filled
 * through Add by FrameScript and Hold, until Poll hands over the frames that are due. Each poll
 * also moves lastPolled_ forward, which closes the frames up to it for further writing.
 */
#include "engine/input/ScriptedInput.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

ScriptedInput::FrameScript& ScriptedInput::FrameScript::Event(InputEvent event) {
  owner_.Add(frame_, std::move(event));
  return *this;
}

// Repeats the check made in At, because a FrameScript may be kept until after its frame was
// polled, and Hold comes here directly.
void ScriptedInput::Add(std::int64_t frame, InputEvent event) {
  if (frame <= lastPolled_) {
    throw std::logic_error("ScriptedInput: frame " + std::to_string(frame) + " was already polled (last " +
                           std::to_string(lastPolled_) + ")");
  }
  frames_[frame].push_back(std::move(event));
}

ScriptedInput::FrameScript ScriptedInput::At(std::int64_t frame) {
  if (frame <= lastPolled_) {
    throw std::logic_error("ScriptedInput: frame " + std::to_string(frame) + " was already polled (last " +
                           std::to_string(lastPolled_) + ")");
  }
  return FrameScript(*this, frame);
}

ScriptedInput& ScriptedInput::Hold(KeyCode key, std::int64_t fromFrame, std::int64_t toFrame) {
  if (toFrame < fromFrame) {
    throw std::invalid_argument("ScriptedInput::Hold: frame " + std::to_string(toFrame) + " is before " +
                                std::to_string(fromFrame));
  }
  Add(fromFrame, InputEvent::KeyDown(key));
  // The release goes one frame later so that the key still reads held in toFrame: Hold(W, 5, 9)
  // presses in 5 and releases in 10.
  Add(toFrame + 1, InputEvent::KeyUp(key));
  return *this;
}

ScriptedInput& ScriptedInput::Queue(InputEvent event) {
  queued_.push_back(std::move(event));
  return *this;
}

std::size_t ScriptedInput::pendingEvents() const {
  std::size_t n = queued_.size();
  for (const auto& [frame, events] : frames_)
    n += events.size();
  return n;
}

void ScriptedInput::Poll(std::vector<InputEvent>& events) {
  ++polls_;
  // Without a clock the first poll is frame 1, as polls_ was raised just above.
  const std::int64_t frame = clock_ ? clock_->frameCount() : polls_;
  // A frame the clock has already passed (the script was installed late) still plays, late, rather
  // than vanish unnoticed.
  while (!frames_.empty() && frames_.begin()->first <= frame) {
    if (frames_.begin()->first < frame) {
      Log::Warning("ScriptedInput: events for frame " + std::to_string(frames_.begin()->first) +
                   " delivered late, in frame " + std::to_string(frame));
    }
    // Taking the node out of the map lets its events be moved, and brings the next frame to the
    // front for the loop condition.
    auto node = frames_.extract(frames_.begin());
    for (InputEvent& e : node.mapped())
      events.push_back(std::move(e));
  }
  for (InputEvent& e : queued_)
    events.push_back(std::move(e));
  queued_.clear();
  // Never goes back, so a frame once closed stays closed.
  if (frame > lastPolled_) lastPolled_ = frame;
}

}  // namespace engine

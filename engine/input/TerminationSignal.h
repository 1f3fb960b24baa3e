#pragma once

namespace engine {

// Turns SIGTERM (the session ending, `kill`, a service manager) into a quit request that the frame
// loop picks up: the handler only sets a flag, read by Take. While one is alive, no other may be made;
// its destruction puts back the handler that was there before.
class TerminationSignal {
 public:
  // Throws std::logic_error when one is alive already, std::system_error when the handler cannot
  // be installed.
  TerminationSignal();
  ~TerminationSignal();
  TerminationSignal(const TerminationSignal&) = delete;
  TerminationSignal& operator=(const TerminationSignal&) = delete;

  // Whether SIGTERM came since the last call; forgets it.
  bool Take();
};

}  // namespace engine

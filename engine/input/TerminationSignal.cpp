/*
 * Catches SIGTERM with a process-wide handler that only raises an atomic flag. The constructor
 * claims the single slot and saves the previous action, Take consumes the flag, and the destructor
 * restores the action.
 */
#include "engine/input/TerminationSignal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <system_error>

namespace engine {
namespace {

// A signal handler may touch nothing but lock-free atomics.
std::atomic<bool> g_terminate{false};
std::atomic<bool> g_installed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

struct sigaction g_previous;

extern "C" void OnTerminate(int) {
  g_terminate.store(true, std::memory_order_relaxed);
}

}  // namespace

TerminationSignal::TerminationSignal() {
  // Tests and claims in one step, so two threads cannot both get through.
  if (g_installed.exchange(true)) throw std::logic_error("TerminationSignal: one is installed already");
  g_terminate = false;
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGTERM, &action, &g_previous) != 0) {
    // Saved first, since later calls may overwrite errno. The slot is given back here because a
    // constructor that throws gets no destructor call.
    const int error = errno;
    g_installed = false;
    throw std::system_error(error, std::generic_category(), "TerminationSignal: cannot handle SIGTERM");
  }
}

TerminationSignal::~TerminationSignal() {
  struct sigaction current {};
  // Someone may have put their own handler in since; theirs stays.
  if (sigaction(SIGTERM, nullptr, &current) == 0 && current.sa_handler == OnTerminate)
    sigaction(SIGTERM, &g_previous, nullptr);
  g_installed = false;
}

bool TerminationSignal::Take() {
  // Reading and clearing in one step loses no signal that lands in between; several signals before
  // a call count as one.
  return g_terminate.exchange(false);
}

}  // namespace engine

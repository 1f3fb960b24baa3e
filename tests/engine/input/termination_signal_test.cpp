/*
 * Raises real SIGTERMs in the test process to check that a TerminationSignal replaces the handler
 * while it lives, folds repeated signals into one request that Take hands out once, and puts the
 * earlier handler back when destroyed.
 */
#include <csignal>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/input/TerminationSignal.h"

namespace engine {
namespace {

// Written inside a signal handler, hence volatile sig_atomic_t.
volatile std::sig_atomic_t g_oldHandlerRan = 0;
extern "C" void OldHandler(int) {
  g_oldHandlerRan = 1;
}

TEST(TerminationSignal, SigtermBecomesOneRequestAndTheOldHandlerComesBack) {
  struct sigaction old {};
  old.sa_handler = OldHandler;
  sigemptyset(&old.sa_mask);
  // Keeps the test runner's own handling of SIGTERM, restored on the last line.
  struct sigaction saved {};
  ASSERT_EQ(sigaction(SIGTERM, &old, &saved), 0);
  {
    TerminationSignal signal;
    EXPECT_FALSE(signal.Take());
    std::raise(SIGTERM);
    std::raise(SIGTERM);
    EXPECT_TRUE(signal.Take()) << "the process is still here and has the request";
    EXPECT_FALSE(signal.Take()) << "taken once";
    EXPECT_EQ(g_oldHandlerRan, 0);
    EXPECT_THROW(TerminationSignal second, std::logic_error);
  }
  // Without the restored handler the default action would end the test process here.
  std::raise(SIGTERM);
  EXPECT_EQ(g_oldHandlerRan, 1) << "the handler from before is back";
  {
    TerminationSignal again;  // may be made anew once the first is gone
    EXPECT_FALSE(again.Take()) << "a request from before it does not count";
  }
  sigaction(SIGTERM, &saved, nullptr);
}

}  // namespace
}  // namespace engine

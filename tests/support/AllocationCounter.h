#pragma once

#include <cstddef>

namespace testsupport {

// Heap allocations made by the calling thread since the program started. Linking this in replaces
// the global operator new of the test program, so keep it to tests that hold a path to "none"; a test
// folder opts in through TESTS_COUNTING_ALLOCATIONS in tests/CMakeLists.txt.
std::size_t AllocationsOnThisThread();

// Allocations made by this thread while the scope lives.
class AllocationScope {
 public:
  AllocationScope() : start_(AllocationsOnThisThread()) {}
  std::size_t count() const { return AllocationsOnThisThread() - start_; }

 private:
  std::size_t start_;
};

}  // namespace testsupport

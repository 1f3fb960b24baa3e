// One libFuzzer program; BRIMWOLD_FUZZ_ENTRY names the target function (fuzz/CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BRIMWOLD_FUZZ_ENTRY(data, size);
  return 0;
}

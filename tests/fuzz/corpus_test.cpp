/*
 * Replays stored input files through each fuzz target as ordinary parameterised tests, one test
 * per target. The target's name picks its folder of seeds and its folder of regressions; the files
 * are read as raw bytes and handed to the target's run function. A finding or an escaped exception
 * is recorded against its file, and the loop goes on to the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

// A missing folder gives an empty list, so a target without regressions is fine. Names starting
// with a dot are skipped, and sorting fixes the order, which directory iteration leaves open.
std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> Bytes(const fs::path& file) {
  // Binary mode keeps line endings from being translated, so the target gets the exact bytes.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fuzz::Target> AllTargets() {
  auto targets = fuzz::Targets();
  return {targets.begin(), targets.end()};
}

class FuzzCorpus : public ::testing::TestWithParam<fuzz::Target> {};

// The seeds and every input a fuzzer ever failed on go through the target as the fuzzer runs them;
// a sanitizer build (scripts/test --sanitize) also checks them for undefined behaviour and leaks.
TEST_P(FuzzCorpus, EverySeedAndRegressionRunsCleanly) {
  const fuzz::Target target = GetParam();
  const fs::path tests = BRIMWOLD_FUZZ_CORPORA;
  const auto seeds = FilesIn(tests / "fuzz-corpus" / target.name);
  // An EXPECT rather than an ASSERT, so the regressions still run when there are no seeds.
  EXPECT_FALSE(seeds.empty()) << "a target needs seeds in tests/fuzz-corpus/" << target.name;
  auto inputs = seeds;
  const auto regressions = FilesIn(tests / "fuzz-regressions" / target.name);
  inputs.insert(inputs.end(), regressions.begin(), regressions.end());
  for (const fs::path& file : inputs) {
    const std::vector<std::uint8_t> bytes = Bytes(file);
    try {
      target.run(bytes.data(), bytes.size());
    } catch (const fuzz::Finding& finding) {
      ADD_FAILURE() << file << ": " << finding.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << file << ": an exception escaped: " << e.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(AllTargets()),
                         [](const ::testing::TestParamInfo<fuzz::Target>& info) {
                           std::string name = info.param.name;
                           // Underscores are removed from the test name, so two targets may not
                           // differ by underscores alone: gtest requires unique names.
                           name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                           return name;
                         });

}  // namespace

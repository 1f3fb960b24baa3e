#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/io/Json.h"
#include "game/core/AllSavableModels.h"
#include "tests/support/GameTestServices.h"

// Services with a fresh writable folder, plus small file helpers for save tests.
class CoreTest : public ::testing::Test {
 protected:
  testsupport::GameTestServices services;

  std::filesystem::path Writable() const { return services.writable(); }

  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  // The document of a fresh new game, as a tree to edit.
  static engine::ordered_json NewGameDocument(bool isSandbox = false) {
    AllSavableModels& root = AllSavableModels::NewGame(isSandbox);
    return engine::ordered_json::parse(root.ToDocument());
  }
  void WriteAutosave(const engine::ordered_json& document) {
    WriteFile(Writable() / "save_autosave_full.json", engine::DumpJson(document) + "\n");
  }
};

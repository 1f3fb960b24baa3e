// Saving and loading a large tavern (2,000 placed props, eight full days of statistics with a log for
// every customer) against plain nlohmann work on the same document in the same run:
//   document: our record-to-text save of the root  vs  ordered_json::dump of the document's tree
//   file:     our atomic autosave (temporary file, fsync, backup, rename)  vs  dump + a plain write
//   load:     our load of the autosave (read, parse, read into records, checks, every model's load
//             initialisation)  vs  reading the file and ordered_json::parse; beside them the floor:
//             reading the file and simdjson's own parse with a fresh parser, as the load starts
// Each iteration runs ours and then the peer; the counters give the medians and the ratio ours / peer.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include "bench/BenchServices.h"
#include "bench/BenchUtil.h"
#include "engine/io/DataFolders.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Prefs.h"
#include "engine/math/Random.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/GameServices.h"
#include "game/core/SingleInstances.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"

namespace {

constexpr int kProps = 2000;
constexpr int kCustomersPerDay = 250;
constexpr int kEntriesPerCustomer = 8;

// Game services for the run: a scratch writable folder and the data folder beside the binary.

// A new game grown to a large tavern, made current.
AllSavableModels& LargeTavern() {
  AllSavableModels& root = AllSavableModels::NewGame(false);
  root.TutorialModel->IsFinished = true;
  const VisualSettings& catalogue = *VisualSettings::I();
  std::vector<const VisualSettings::PropInfo*> kinds;
  for (const auto* list :
       {&catalogue.SittingPropInfos, &catalogue.TablePropInfos, &catalogue.DecorationPropInfos,
        &catalogue.LightPropInfos, &catalogue.CarpetPropInfos}) {
    for (const auto& info : *list)
      kinds.push_back(&info);
  }
  TavernModel& tavern = *root.TavernModelBase;
  for (int i = 0; i < kProps; ++i) {
    const auto& info = *kinds[static_cast<std::size_t>(i) % kinds.size()];
    PropState state;
    state.Id = tavern.HighestPropId++;
    state.PrefabId = info.PrefabId;
    state.PropType = info.PropType;
    state.X = i % 40 - 20;
    state.Y = (i / 40) % 40 - 20;
    state.Level = i % 6;
    state.Width = info.Width;
    state.Height = info.Height;
    state.Rotation = (i % 4) * 90;
    state.Color = info.DefaultColor;
    tavern.AddNewPropState(state);
  }
  for (auto& day : root.StatsModelBase->DayFinancialData) {
    for (int reason = 1; reason < engine::EnumCount<SummaryItem>; ++reason)
      day.FinancialItems.emplace_back(static_cast<SummaryItem>(reason), reason % 2 ? 1234 : -567);
    for (int customer = 0; customer < kCustomersPerDay; ++customer) {
      LogData log(customer, customer % 6);
      for (int e = 0; e < kEntriesPerCustomer; ++e) {
        log.Entries.emplace_back(12.5f * static_cast<float>(e) + 0.1f * static_cast<float>(customer),
                                 static_cast<LogReason>(1 + e % 10), e % 2 ? "Bram the Bold" : "",
                                 customer % 6, DrinksModel::DrinkType::Beer, FoodsModel::FoodType::Bread);
      }
      day.Logs.push_back(std::move(log));
    }
    day.CustomersServedCommon = 180;
    day.TotalDrinksServedToday = 400;
    day.TotalTimeForDrinksServeToday = 1234.5f;
  }
  return root;
}

using bench::Ms;

void Report(benchmark::State& state, const std::vector<double>& ours, const std::vector<double>& peer,
            std::size_t bytes) {
  bench::ReportMedians(state, ours, peer);
  state.counters["doc_kB"] = static_cast<double>(bytes) / 1024.0;
}

void SaveDocument(benchmark::State& state) {
  bench::Services services;
  AllSavableModels& root = LargeTavern();
  const engine::ordered_json tree = engine::ordered_json::parse(root.ToDocument());
  std::vector<double> ours, peer;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    std::string text = root.ToDocument();
    auto t1 = std::chrono::steady_clock::now();
    std::string plain = tree.dump();
    auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(text.data());
    benchmark::DoNotOptimize(plain.data());
    bytes = text.size();
    ours.push_back(Ms(t1 - t0));
    peer.push_back(Ms(t2 - t1));
  }
  Report(state, ours, peer, bytes);
}
BENCHMARK(SaveDocument)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void SaveFile(benchmark::State& state) {
  bench::Services services;
  AllSavableModels& root = LargeTavern();
  const engine::ordered_json tree = engine::ordered_json::parse(root.ToDocument());
  const std::filesystem::path plainPath = services.writable() / "plain.json";
  std::vector<double> ours, peer;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const bool saved = root.Save(true);
    auto t1 = std::chrono::steady_clock::now();
    {
      std::ofstream out(plainPath, std::ios::binary | std::ios::trunc);
      out << tree.dump() << '\n';
    }
    auto t2 = std::chrono::steady_clock::now();
    if (!saved) state.SkipWithError("the autosave could not be written");
    ours.push_back(Ms(t1 - t0));
    peer.push_back(Ms(t2 - t1));
  }
  Report(state, ours, peer, static_cast<std::size_t>(std::filesystem::file_size(plainPath)));
}
BENCHMARK(SaveFile)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void Load(benchmark::State& state) {
  bench::Services services;
  AllSavableModels& root = LargeTavern();
  if (!root.Save(true)) state.SkipWithError("the autosave could not be written");
  const std::string path = AllSavableModels::AutoSavePath();
  std::vector<double> ours, peer, floor;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    auto loaded = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
    auto t1 = std::chrono::steady_clock::now();
    auto text = engine::Files::ReadAllText(path);
    engine::ordered_json tree = engine::ordered_json::parse(*text);
    auto t2 = std::chrono::steady_clock::now();
    {
      auto again = engine::Files::ReadAllText(path);
      simdjson::dom::parser parser;
      simdjson::dom::element root;
      if (parser.allocate(again->size(), engine::kMaxJsonDepth) || parser.parse(*again).get(root)) {
        state.SkipWithError("simdjson refused the save");
      }
      benchmark::DoNotOptimize(root);
    }
    auto t3 = std::chrono::steady_clock::now();
    if (!loaded || loaded.root->TavernModelBase->PropStates.size() != kProps + 6) {
      state.SkipWithError("the large tavern did not load");
    }
    benchmark::DoNotOptimize(tree.size());
    ours.push_back(Ms(t1 - t0));
    peer.push_back(Ms(t2 - t1));
    floor.push_back(Ms(t3 - t2));
    state.PauseTiming();
    AllSavableModels::ReleaseRetired();
    state.ResumeTiming();
  }
  Report(state, ours, peer, static_cast<std::size_t>(std::filesystem::file_size(path)));
  const double floorMs = bench::Median(floor);
  state.counters["floor_ms"] = floorMs;
  state.counters["floor_ratio"] = state.counters["peer_ms"] > 0.0 ? floorMs / state.counters["peer_ms"] : 0.0;
}
BENCHMARK(Load)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

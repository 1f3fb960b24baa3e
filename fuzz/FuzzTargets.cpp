/*
 * Feeds one input to the readers of saves, preferences, JSON records, format texts, the research
 * tree, the catalogue and the remote configuration, and checks what they make of it. The usual
 * path is to read the bytes, accept a refusal that the reader declares, and then write, read back
 * or use what was accepted; a result that does not hold together goes to Fail. Targets that touch
 * game state begin with a Session, which installs the services and clears what the last input
 * left. The table at the end pairs each target with its name.
 */
#include "fuzz/FuzzTargets.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Files.h"
#include "engine/io/Format.h"
#include "engine/io/Json.h"
#include "engine/io/Prefs.h"
#include "engine/math/Random.h"
#include "engine/platform/SimBridgeHost.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/AllSavableModels.h"
#include "game/core/GameDate.h"
#include "game/core/GameServices.h"
#include "game/core/SettingsModel.h"
#include "game/core/SingleInstances.h"
#include "game/core/TechTreeModel.h"
#include "game/core/VisualSettings.h"
#include "game/publisher/ADMgr.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/publisher/ConfigDyncmicClient.h"
#include "game/publisher/PublisherPlatform.h"
#include "game/publisher/RunForever.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// Fresh game services over an empty writable folder, no single instance left from the last input,
// and the log kept off the console.
class Session {
 public:
  // The seed is fixed, so an input draws the same random numbers each time. The order counts: the
  // folder is emptied before Prefs is made over it, and services_ is filled before Install hands
  // out its address.
  Session() : random_(12345u) {
    const fs::path& writable = WritableFolder();
    ClearWritableFolder();
    services_.folders.writable = writable;
    services_.folders.readOnly = DataFolder();
    prefs_ = std::make_unique<engine::Prefs>(writable / engine::Prefs::kFileName);
    services_.prefs = prefs_.get();
    services_.random = &random_;
    // The clock stands still, 20,000 days after its epoch, so results do not depend on when an
    // input is run.
    services_.clock = [] { return std::chrono::system_clock::time_point(std::chrono::hours(24 * 20'000)); };
    services_.systemLanguage = "English";
    SingleInstances::ResetAll();
    GameServices::Install(&services_);
  }
  // The single instances go while the services are still installed, and the pointer is withdrawn
  // before services_ itself is destroyed.
  ~Session() {
    SingleInstances::ResetAll();
    GameServices::Install(nullptr);
  }
  // GameServices is given the address of services_, which in turn points at random_; a copy would
  // leave those pointers on the old object.
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const fs::path& writable() const { return services_.folders.writable; }
  engine::Prefs& prefs() { return *prefs_; }
  GameServices& services() { return services_; }

 private:
  // First member, so it is made first and destroyed last, and the log stays captured while the
  // others come and go.
  engine::LogCapture quiet_;
  engine::Random random_;
  std::unique_ptr<engine::Prefs> prefs_;
  GameServices services_;
};

// ---- Saves ----------------------------------------------------------------------------------------

void SaveAndLoadAgain(AllSavableModels& root, const std::string& what) {
  // Load below asks for the autosave's name, so the check relies on Save(true) writing there,
  // whatever name the game was loaded from.
  if (!root.Save(true)) Fail(what + " could not be saved");
  const auto again = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  if (!again) Fail(what + " was saved but does not load again: " + again.error);
  // Falling back on the backup would hide a main file that cannot be read, so it fails although
  // the load succeeded.
  if (again.fromBackup) Fail(what + " was saved but loads only from its backup: " + again.notice);
}

}  // namespace

void SaveLoad(const std::uint8_t* data, std::size_t size) {
  Session session;
  const std::string_view text = Text(data, size);

  Put(session.writable() / "save_autosave_full.json", text);
  if (auto loaded = AllSavableModels::Load(AllSavableModels::AutoSaveFileName)) {
    SaveAndLoadAgain(*loaded.root, "a loaded game");
  }
  AllSavableModels::ReleaseRetired();

  // The same text as an earlier edition's autosave.
  fs::remove(session.writable() / "save_autosave_full.json");
  // The current autosave, which the first pass may have written anew, was removed above so that it
  // does not stand beside the older file.
  Put(session.writable() / "save_autosave.json", text);
  if (AllSavableModels::SalvageQuenfarSaveFile()) {
    const auto converted = AllSavableModels::Load(AllSavableModels::CustomSaveLoadName("Quenfar"));
    if (!converted) Fail("a converted earlier-edition save does not load: " + converted.error);
    // Saving the converted game makes a new autosave, and it is that file which is loaded again,
    // not the converted one.
    SaveAndLoadAgain(*converted.root, "a converted earlier-edition save");
  }
  AllSavableModels::ReleaseRetired();
}

// ---- Preferences ----------------------------------------------------------------------------------

void Prefs(const std::uint8_t* data, std::size_t size) {
  Session session;
  const fs::path file = session.writable() / engine::Prefs::kFileName;
  Put(file, Text(data, size));

  engine::Prefs& prefs = session.prefs();
  // The result is dropped, because a file that cannot be read is a fair input; the settings have
  // to come up either way. The file was put down before this call, as Session does not load it.
  prefs.Load();
  // Whatever was read, the settings come up and what is written reads back.
  SettingsModel* settings = SettingsModel::I();
  settings->Save();
  // Save writes only changes; make sure the file is the preferences' own text.
  prefs.SetInt("FuzzProbe", 1);
  // Setting a key and deleting it again marks the preferences as changed without adding an entry.
  // Without the pair, Save could find nothing to do and leave the input's own text in the file.
  prefs.DeleteKey("FuzzProbe");
  if (!prefs.Save() || prefs.HasUnsavedChanges()) Fail("the preferences were not written");
  engine::Prefs again(file);
  if (!again.Load()) Fail("written preferences do not load again");
  if (again.HasUnsavedChanges()) Fail("written preferences hold entries that a load drops");
  if (again.GetString(SettingsModel::PrefsKey) != prefs.GetString(SettingsModel::PrefsKey))
    Fail("the settings changed on their way through the file");
  // The two fallback texts, here and in the comparison below, differ on purpose: if both reads
  // failed, equal ones would compare as unchanged.
  const std::string written = engine::Files::ReadAllText(file).value_or("<unreadable>");
  // The same pair makes the second object write too; otherwise the file would be compared with
  // itself.
  again.SetInt("FuzzProbe", 1);
  again.DeleteKey("FuzzProbe");
  if (!again.Save() || engine::Files::ReadAllText(file).value_or("") != written)
    Fail("loading and saving the written preferences changed them");
}

// ---- JSON records ---------------------------------------------------------------------------------

namespace {

// The values leave a gap, so a number such as 5 names no entry, and 200 does not fit a signed
// byte, which shows whether the unsigned type is kept.
enum class Shade : std::uint8_t { None = 0, Dark = 1, Light = 200 };

// Id starts at -1, so a record whose text lacks it can be told from one that says 0.
struct Leaf {
  int Id = -1;
  std::string Name;
  glm::vec3 Pos{};
  BRIMWOLD_FIELDS(Leaf, Id, Name, Pos)
};

// Covers inherited fields: its list names Leaf as the base and adds only its own two.
struct Branch : Leaf {
  float Weight = 0;
  std::vector<Leaf> Leaves;
  BRIMWOLD_FIELDS_DERIVED(Branch, Leaf, Weight, Leaves)
};

// Holds one field for each kind of value the record readers are tried with: integers of each
// width, an enum, vectors, a fixed array, optional and owned records, and nested lists. A field
// takes part only if it is also named in the list at the end, where Colour is given the name
// "Shade".
struct Everything {
  bool Flag = false;
  std::int8_t I8 = 0;
  std::uint8_t U8 = 0;
  std::int16_t I16 = 0;
  std::uint16_t U16 = 0;
  int I32 = 0;
  unsigned U32 = 0;
  std::int64_t I64 = 0;
  std::uint64_t U64 = 0;
  float F = 0;
  double D = 0;
  std::string S;
  Shade Colour = Shade::None;
  glm::vec2 V2{};
  glm::vec3 V3{};
  std::vector<int> Ints;
  std::array<float, 3> Floats{};
  std::optional<Leaf> Maybe;
  std::unique_ptr<Branch> Owned;
  std::vector<Branch> Branches;
  std::vector<std::vector<std::string>> Words;
  BRIMWOLD_FIELDS(Everything, Flag, I8, U8, I16, U16, I32, U32, I64, U64, F, D, S, (Colour, "Shade"), V2, V3,
                  Ints, Floats, Maybe, Owned, Branches, Words)
};

}  // namespace

void JsonRecords(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = Text(data, size);
  engine::LogCapture quiet;

  // A text that is not JSON skips this block but still goes to the record readers below, which
  // have to refuse it alike.
  if (auto document = engine::ParseJson(text)) {
    const std::string dumped = engine::DumpJson(*document);
    std::string error;
    auto again = engine::ParseJson(dumped, &error);
    if (!again) Fail("a written document does not parse: " + error);
    if (*again != *document) Fail("a document changed on its way through text");
    if (engine::DumpJson(*again) != dumped) Fail("writing a document twice gave two texts");
  }

  // Reading the text and reading nlohmann's tree of it agree: the same record or the same error.
  Everything record;
  std::string textError;
  const bool read = engine::TryFromJson(text, record, &textError);
  {
    // One variable takes the message of either stage, parsing or filling the record, so it can be
    // compared with the single message of the text reader.
    std::string treeError;
    Everything fromTree;
    bool treeRead = false;
    if (auto tree = engine::ParseJson(text, &treeError)) {
      try {
        engine::ReadInto(*tree, fromTree);
        treeRead = true;
      } catch (const engine::JsonError& e) {
        treeError = e.what();
      }
    }
    // Exactly one reader failed here, so the message of that one is shown.
    if (read != treeRead) Fail("the text and tree readers disagree: " + (read ? treeError : textError));
    // The records are compared by their JSON text, as Everything defines no comparison of its own.
    if (read && engine::ToJson(record) != engine::ToJson(fromTree))
      Fail("the text and tree readers read apart");
    if (!read && textError != treeError) Fail("the readers fail apart: " + textError + " / " + treeError);
  }
  if (!read) return;
  // The round trip starts from the written text and not from the input, which may be laid out
  // differently and still give the same record.
  const std::string written = engine::ToJson(record);
  if (!engine::ParseJson(written)) Fail("a written record is not JSON: " + written);
  Everything again;
  std::string error;
  if (!engine::TryFromJson(written, again, &error)) Fail("a written record does not read: " + error);
  if (engine::ToJson(again) != written) Fail("a record changed on its way through text: " + written);
}

// ---- Formatting -----------------------------------------------------------------------------------

void Format(const std::uint8_t* data, std::size_t size) {
  // The first bytes give the values, the rest is the format text.
  std::array<std::uint8_t, 25> head{};
  // A short input leaves the rest of head at zero and the format empty: with 10 bytes, i64 is
  // whole, d gets two bytes and six zeros, and f is 0.
  const std::size_t headSize = std::min(size, head.size());
  std::memcpy(head.data(), data, headSize);
  const std::string_view format = Text(data + headSize, size - headSize);

  std::int64_t i64;
  double d;
  float f;
  // Copying the bytes avoids a misaligned read and lets every bit pattern through, NaN and the
  // infinities among them.
  std::memcpy(&i64, head.data(), 8);
  std::memcpy(&d, head.data() + 8, 8);
  std::memcpy(&f, head.data() + 16, 4);
  // Unsigned multiplication wraps instead of overflowing, and as the factor is odd, two different
  // i64 values never give the same u64.
  const std::uint64_t u64 = static_cast<std::uint64_t>(i64) * 0x9E3779B97F4A7C15ull;
  const bool flag = (head[20] & 1) != 0;
  const int decimals = head[21] % 100;
  // At most 15 bytes, and fewer when the format is shorter. The word is a view into the format
  // text itself.
  const std::string_view word = format.substr(0, head[22] % 16);
  const engine::FormatArg args[] = {i64, u64, f, d, flag, word};

  try {
    std::string out = engine::Format(format, std::span<const engine::FormatArg>(args));
    // Passes only the first 0 to 6 arguments, so the format may name one that is not there. It is
    // not reached when the call above throws.
    engine::FormatTo(out, format, std::span<const engine::FormatArg>(args, head[23] % 7));
  } catch (const engine::FormatError&) {
  }
  // The try stands inside the loop, so a value that refuses the specification does not keep the
  // others from being tried.
  for (const engine::FormatArg& arg : args) {
    try {
      engine::FormatValue(arg, format.substr(0, 4));
    } catch (const engine::FormatError&) {
    }
  }

  engine::ToString(f);
  engine::ToStringF(d, decimals);
  engine::ToStringF(static_cast<double>(f), decimals);
  // A double's general text is its shortest round trip.
  const std::string general = engine::ToString(d);
  // NaN is left out because it does not equal itself, and the infinities go with it. As 0.0 equals
  // -0.0, a lost sign of zero would pass.
  if (std::isfinite(d)) {
    errno = 0;
    const double back = std::strtod(general.c_str(), nullptr);
    if (back != d) Fail("the text " + general + " of a double does not read back");
  }
}

// ---- The research tree ----------------------------------------------------------------------------

void TechTree(const std::uint8_t* data, std::size_t size) {
  Session session;
  std::vector<TechTreeModel::TechTreeData> techs;
  try {
    techs = TechTreeFiles::Parse(Text(data, size), "fuzz.json");
  } catch (const TechTreeLoadError&) {
    return;
  }
  // Parse and Validate have to agree: what the first lets through, the second finds no problem in.
  if (!TechTreeFiles::Validate(techs).empty()) Fail("a parsed tree does not validate");
  const std::string written = engine::ToJson(AllTechsObject{techs});
  try {
    if (engine::ToJson(AllTechsObject{TechTreeFiles::Parse(written, "again.json")}) != written)
      Fail("a tree changed on its way through text");
  } catch (const TechTreeLoadError& e) {
    Fail(std::string("a written tree does not read: ") + e.what());
  }

  // Research everything the tree allows, one guest or bulb at a time.
  TechTreeModel::SetAllTechs(techs);
  // The nodes are static and shared by all models, so they are set before this one is made.
  TechTreeModel model;
  for (const auto& node : TechTreeModel::allTechs)
    TechTreeModel::GetTechNameKey(node.Type);
  // One round for each node and one more that finds nothing ready: three nodes give rounds 0 to 3.
  // The limit also ends the loop if a node stays ready after it was researched.
  for (int round = 0; round <= static_cast<int>(techs.size()); ++round) {
    const TechTreeModel::TechTreeData* ready = nullptr;
    for (const auto& node : TechTreeModel::allTechs) {
      if (model.IsReadyForResearch(node)) {
        // Points into allTechs, so that list must not change before the round is over.
        ready = &node;
        break;
      }
    }
    if (!ready) break;
    if (!model.StartResearch(*ready)) Fail("a ready node did not start");
    model.StopResearch();
    if (!model.StartResearch(*ready)) Fail("a stopped node did not resume");
    // At most 64 steps; a node that needs more is completed below, so that the nodes depending on
    // it get their turn.
    for (int step = 0; step < 64 && model.IsResearchInProgress(); ++step) {
      model.OnCustomerServed(static_cast<StatsModel::CustomerClass>(step % 5));
      model.OnLightBulbCollected();
      model.GetNormalizedProgress();
    }
    // Costs in a file can be far beyond what a test should count down.
    if (model.IsResearchInProgress()) model.CompleteResearch();
  }
  model.AreAllResearchesDone();
  model.MaxLevel();
}

// ---- The catalogue --------------------------------------------------------------------------------

void Catalogue(const std::uint8_t* data, std::size_t size) {
  Session session;
  std::unique_ptr<VisualSettings> catalogue;
  try {
    // The catch is as wide as std::exception, so only the reading stands inside the try and the
    // checks come after it.
    catalogue = VisualSettings::FromJson(Text(data, size));
  } catch (const std::exception&) {
    return;  // refused with a reason
  }
  if (const auto ids = catalogue->GetAllPrefabIds(false)) {
    for (int id : *ids) {
      const auto* info = catalogue->FindPropInfo(id);
      if (!info) Fail("a listed prefab id has no entry: " + std::to_string(id));
      info->SellPrice();
      catalogue->IsPlacedHigh(id);
    }
  }
  catalogue->PropsThatNeedToBeNextToPillars();
  for (const auto& barrel : catalogue->BarrelInfos)
    catalogue->GetBarrelInfo(barrel.Id, AllSavableModels::TavernType::Base);
}

// ---- The remote configuration ---------------------------------------------------------------------

void RemoteConfiguration(const std::uint8_t* data, std::size_t size) {
  Session session;
  const std::string text(Text(data, size));
  engine::Runtime runtime;
  // Set before the platform and the keeper are made, so they find the runtime in the services.
  session.services().runtime = &runtime;
  PublisherPlatform platform(PublisherPlatform::Ads::Simulated);
  platform.Install(runtime);
  ADMgr::CreateHubObject(runtime);
  // Without consent the keeper reads nothing by itself: the input is the only document.
  RunForever& keeper = runtime.CreateObject("RunForever").AddComponent<RunForever>();

  // Problem judges the text without applying it, and ApplyDocument must come to the same verdict.
  const std::optional<std::string> problem = RunForever::Problem(text);
  const bool applied = keeper.ApplyDocument(text);
  // Both true or both false is a contradiction. The message reads *problem only when applied is
  // true, and here that means a problem is present.
  if (applied == problem.has_value())
    Fail(applied ? "a document with a problem was applied: " + *problem : "a valid document was refused");
  if (!applied) return;

  // The record in force reads back as it was written.
  const std::string written = engine::ToJson(ConfigDyncmicClient::ins());
  ConfigDyncmicClient again;
  std::string error;
  if (!engine::TryFromJson(written, again, &error)) Fail("the record in force does not read back: " + error);
  if (engine::ToJson(again) != written) Fail("the record in force changed on its way through text");

  // Every placement point draws from its recipe, whatever the document put there.
  for (int point = 1; point <= 43; ++point) {
    // A point without a readable recipe skips the share check but is still shown below.
    if (const auto recipe = AdRecipe::Parse(keeper.AdPoint(point))) {
      for (int share : {recipe->bannerShare, recipe->interstitialShare, recipe->nativeShare})
        if (share < 0 || share > 100) Fail("a recipe with a share outside 0 to 100 was read");
    }
    // Counted afresh for each point, so only the calls this point makes are compared; none or one
    // is accepted.
    const std::size_t before = platform.sim()->calls().size();
    AdMgrHelper::ShowADS(point);
    if (platform.sim()->calls().size() > before + 1) Fail("a placement point asked for more than one ad");
  }
  runtime.Frame(1.0 / 60.0);
}

// ---- The list -------------------------------------------------------------------------------------

std::span<const Target> Targets() {
  // Static, so the span returned stays valid after the call. A target is listed under its name
  // only once it has a row here.
  static constexpr Target kTargets[] = {
      {"save_load", SaveLoad},
      {"prefs", Prefs},
      {"json_records", JsonRecords},
      {"format", Format},
      {"tech_tree", TechTree},
      {"catalogue", Catalogue},
      {"models", Models},
      {"sprites", Sprites},
      {"fonts", Fonts},
      {"sounds", Sounds},
      {"remote_config", RemoteConfiguration},
      {"rich_text", RichText},
      {"input_field", InputFieldEditing},
  };
  return kTargets;
}

}  // namespace fuzz

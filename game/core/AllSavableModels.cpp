/*
 * Owns the root object that holds the game's models, builds it from a new game or a save file, and
 * writes it back. One root is current and reachable through I; roots it replaces are kept as
 * retired until ReleaseRetired. Load reads into a detached root, checks it, makes it current and
 * only then initialises its models, and a failure puts the earlier root back. Saving turns the
 * root into JSON, settles on a path and replaces the file atomically. SalvageQuenfarSaveFile moves
 * an older autosave's models into a new game and stores that as a named save.
 */
#include "game/core/AllSavableModels.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Format.h"
#include "game/core/AdventuresModel.h"
#include "game/core/DataFileError.h"
#include "game/core/DrinksModel.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/GameServices.h"
#include "game/core/QuestsModel.h"
#include "game/core/SingleInstances.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"

// Does not own anything: it mirrors Registry::current and has to be changed together with it.
AllSavableModels* AllSavableModels::I = nullptr;

namespace {

using TavernType = AllSavableModels::TavernType;
using Research = TechTreeModel::TechTreeResearchType;

// The date ids the calendar can show (up to the year 9999).
constexpr int kHighestDateId = 2'900'000;

// Owner of the roots. The retired ones are in the order they were replaced, the latest at the
// back, which is the one RollBack restores.
struct Registry {
  std::unique_ptr<AllSavableModels> current;
  std::vector<std::unique_ptr<AllSavableModels>> retired;
};

Registry& Roots() {
  static Registry registry;
  return registry;
}

void RegisterReset() {
  SingleInstances::Register(&Roots(), [] {
    Registry& roots = Roots();
    AllSavableModels::I = nullptr;
    roots.current.reset();
    roots.retired.clear();
  });
}

// Puts back the root that was current before the last MakeCurrent, after a failed start.
void RollBack(AllSavableModels* failed) {
  Registry& roots = Roots();
  // Does nothing if another root has become current since, so a root that did not fail is never
  // thrown away.
  if (roots.current.get() != failed) return;
  roots.current.reset();
  if (!roots.retired.empty()) {
    roots.current = std::move(roots.retired.back());
    roots.retired.pop_back();
  }
  AllSavableModels::I = roots.current.get();
}

std::string D() {
  return GameServices::PersistentDataPath();
}

// The models a loaded game cannot start without; empty when all are there.
std::string MissingModels(const AllSavableModels& file, bool tutorialFinished) {
  // The tutorial and tavern models are needed in any case: Load reads the finished flag from one
  // and the sandbox flag from the other. The rest matter only after the tutorial, because an
  // unfinished game is replaced by a new one. Quests and adventures are not listed, since
  // InitLoadedModels makes them when they are absent.
  std::vector<const char*> missing;
  if (!file.TutorialModel) missing.push_back("TutorialModel");
  if (!file.TavernModelBase) missing.push_back("TavernModelBase");
  if (tutorialFinished) {
    if (!file.TimeModel) missing.push_back("TimeModel");
    if (!file.DrinksModelBase) missing.push_back("DrinksModelBase");
    if (!file.FoodsModelBase) missing.push_back("FoodsModelBase");
    if (!file.EventsModelBase) missing.push_back("EventsModelBase");
    if (!file.TechTreeModelBase) missing.push_back("TechTreeModelBase");
    if (!file.StructureModelBase) missing.push_back("StructureModelBase");
    if (!file.StaffModelBase) missing.push_back("StaffModelBase");
    if (!file.StatsModelBase) missing.push_back("StatsModelBase");
  }
  std::string text;
  for (const char* name : missing) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

// Reads and checks one save file into `file`. The reason it cannot be used ("is damaged: ...", to
// follow "The save <name>"), or empty.
std::string ReadSaveFile(const std::string& path, std::unique_ptr<AllSavableModels>& file) {
  try {
    auto text = engine::Files::ReadAllText(path);
    if (!text) return "cannot be read";
    // Parsed into a root of its own and handed over only after the checks, so `file` stays as it
    // was on failure.
    auto read = std::make_unique<AllSavableModels>();
    engine::ParseInto(*text, *read);
    // A missing tutorial model counts as unfinished here and is then reported as lacking.
    const bool tutorialFinished = read->TutorialModel && read->TutorialModel->IsFinished;
    const std::string missing = MissingModels(*read, tutorialFinished);
    if (!missing.empty()) return "lacks " + missing;
    file = std::move(read);
    return {};
  } catch (const engine::JsonError& e) {
    return std::string("is damaged: ") + e.what();
  } catch (const std::exception& e) {
    // Out of memory on a huge document, for one.
    return std::string("cannot be read: ") + e.what();
  }
}

// A load names its file relative to D; it may not climb out of it.
bool IsSafeLoadName(std::string_view name) {
  // A leading slash would make the path absolute, and a NUL would cut it short when it reaches the
  // system.
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return false;
  }
  std::size_t start = 0;
  // The <= lets the loop run once more after a trailing slash: "saves/" leaves an empty last part
  // at start = 6 and is refused, as is "a//b".
  while (start <= name.size()) {
    const std::size_t slash = name.find('/', start);
    const std::string_view part =
        name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// Moves a date outside 1 to kHighestDateId to the nearer end, so 0 becomes 1, and negative days
// passed to 0. InitLoadedModels calls it before the clock is initialised and before the date is
// used to fill in statistics.
void ClampLoadedClock(::TimeModel& clock) {
  bool fixed = false;
  if (clock.CurrentDateId < 1 || clock.CurrentDateId > kHighestDateId) {
    clock.CurrentDateId = std::clamp(clock.CurrentDateId, 1, kHighestDateId);
    fixed = true;
  }
  if (clock.DaysPassed < 0) {
    clock.DaysPassed = 0;
    fixed = true;
  }
  if (fixed) engine::Log::Error("The clock of the save held a date out of range; it was clamped");
}

void RepairLoadedStats(::StatsModel& stats, int currentDateId) {
  if (!stats.DayFinancialData.empty()) return;
  engine::Log::Error("The statistics of the save hold no day; eight empty days were made");
  // The days run without gaps and end with the current one: for eight days and a current date of
  // 20 they are 13 to 20.
  for (int dateId = currentDateId - (::StatsModel::NumberOfDays - 1); dateId <= currentDateId; ++dateId) {
    TavernData::DayFinancialData day;
    day.DateId = dateId;
    stats.DayFinancialData.push_back(std::move(day));
  }
}

// Strips ASCII white space only. The result is a view into the caller's text and must not outlive
// it.
std::string_view Trim(std::string_view text) {
  auto isSpace = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  };
  while (!text.empty() && isSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

}  // namespace

// Defaulted here, where the model headers are included, because a unique_ptr needs the complete
// type to delete what it holds.
AllSavableModels::AllSavableModels() = default;
AllSavableModels::~AllSavableModels() = default;

QuenfarSaveData::QuenfarSaveData() = default;
QuenfarSaveData::~QuenfarSaveData() = default;
QuenfarSaveData::QuenfarSaveData(QuenfarSaveData&&) noexcept = default;
QuenfarSaveData& QuenfarSaveData::operator=(QuenfarSaveData&&) noexcept = default;

// ---- Accessors -------------------------------------------------------------------------------------

#define BRIMWOLD_PER_TYPE_ACCESSOR(Model)    \
  ::Model* AllSavableModels::Model() const { \
    switch (SelectedTavernType) {            \
      case TavernType::Base:                 \
        return Model##Base.get();            \
      case TavernType::Winter:               \
        return Model##Winter.get();          \
      case TavernType::Beach:                \
        return Model##Beach.get();           \
      default:                               \
        return nullptr;                      \
    }                                        \
  }

// Each use defines the accessor of one model, which picks the Base, Winter or Beach member by
// SelectedTavernType. The result is null when that member is empty, so callers have to check or
// know that it was made.
BRIMWOLD_PER_TYPE_ACCESSOR(TavernModel)
BRIMWOLD_PER_TYPE_ACCESSOR(DrinksModel)
BRIMWOLD_PER_TYPE_ACCESSOR(FoodsModel)
BRIMWOLD_PER_TYPE_ACCESSOR(EventsModel)
BRIMWOLD_PER_TYPE_ACCESSOR(TechTreeModel)
BRIMWOLD_PER_TYPE_ACCESSOR(StructureModel)
BRIMWOLD_PER_TYPE_ACCESSOR(StaffModel)
BRIMWOLD_PER_TYPE_ACCESSOR(StatsModel)

#undef BRIMWOLD_PER_TYPE_ACCESSOR

// ---- Making a root current -------------------------------------------------------------------------

AllSavableModels& AllSavableModels::MakeCurrent(std::unique_ptr<AllSavableModels> root) {
  RegisterReset();
  Registry& roots = Roots();
  // The old root is kept rather than destroyed, so pointers into its models stay valid until
  // ReleaseRetired. It is also what RollBack falls back on.
  if (roots.current) roots.retired.push_back(std::move(roots.current));
  roots.current = std::move(root);
  I = roots.current.get();
  return *roots.current;
}

// Ends the life of everything in the replaced roots: no pointer into them may be in use, and a
// later RollBack can no longer return to them.
void AllSavableModels::ReleaseRetired() {
  Roots().retired.clear();
}

std::size_t AllSavableModels::RetiredCount() {
  return Roots().retired.size();
}

AllSavableModels& AllSavableModels::NewGame(bool isSandbox) {
  AllSavableModels& root = MakeCurrent(std::make_unique<AllSavableModels>());
  try {
    root.CreateNewModels(isSandbox);
  } catch (...) {
    RollBack(&root);
    throw;
  }
  return *I;
}

void AllSavableModels::CreateNewModels(bool isSandbox) {
  if (I != this) throw std::logic_error("CreateNewModels needs its root to be current");
  // Stays 0 while the models are built, which is also the version DrinksModel::Init receives; the
  // current version is entered only once everything has succeeded.
  LatestSaveFileVersion = 0;

  TimeModel = std::make_unique<::TimeModel>();
  TimeModel->Init(true, false);
  TutorialModel = std::make_unique<::TutorialModel>();
  TutorialModel->Init(true, isSandbox);
  // The order follows the arguments: the drinks need the tavern, and the foods need both the
  // tavern and the quests.
  TavernModelBase = std::make_unique<::TavernModel>();
  TavernModelBase->Init(true, true, TavernType::Base, CurrentVersion, isSandbox);
  DrinksModelBase = std::make_unique<::DrinksModel>();
  DrinksModelBase->Init(true, *TavernModelBase, LatestSaveFileVersion);
  StaffModelBase = std::make_unique<::StaffModel>();
  StaffModelBase->Init(true);
  QuestsModelBase = std::make_unique<::QuestsModel>();
  QuestsModelBase->Init(true, isSandbox);
  FoodsModelBase = std::make_unique<::FoodsModel>();
  FoodsModelBase->Init(true, *TavernModelBase, *QuestsModelBase);
  TechTreeModelBase = std::make_unique<::TechTreeModel>();
  TechTreeModelBase->Init(true, TavernType::Base, isSandbox);
  EventsModelBase = std::make_unique<::EventsModel>();
  EventsModelBase->Init(true, CurrentVersion);
  StructureModelBase = std::make_unique<::StructureModel>(::StructureModel::CreateInitialModel(true));
  StructureModelBase->Init(true);
  StatsModelBase = std::make_unique<::StatsModel>();
  StatsModelBase->Init(true);
  AdventuresModelBase = std::make_unique<::AdventuresModel>();
  // Comes last because the adventurers depend on the tavern's tables and prestige, and the amounts
  // and costs of the offers on the parties in the events model.
  AdventuresModelBase->OnNewDayStart();

  LatestSaveFileVersion = CurrentVersion;
}

// Reports every expected failure in the result's error, leaving root unset, and leaves the root
// that was current before in place.
AllSavableModels::LoadResult AllSavableModels::Load(std::string_view saveFileName) {
  LoadResult result;
  const std::string name(saveFileName);
  if (!IsSafeLoadName(saveFileName)) {
    result.error = "Not a save file name: " + name;
    return result;
  }
  const std::string path = D() + "/" + name + ".json";
  std::unique_ptr<AllSavableModels> file;
  std::string problem = ReadSaveFile(path, file);
  if (problem.empty()) {
    result.usedFile = path;
  } else {
    const std::string backup = engine::Files::BackupPath(path).string();
    std::unique_ptr<AllSavableModels> fromBackup;
    // The backup is tried for any problem with the main file, a missing one included. If it is no
    // use either, the message gives the main file's problem, not the backup's.
    if (!engine::Files::Exists(backup) || !ReadSaveFile(backup, fromBackup).empty()) {
      result.error = "The save " + name + " " + problem;
      return result;
    }
    engine::Log::Error("The save " + name + " " + problem + "; loading its backup " + backup);
    file = std::move(fromBackup);
    result.usedFile = backup;
    result.fromBackup = true;
    result.notice = "The save " + name + " could not be used (it " + problem + "). Its backup " + backup +
                    " was loaded instead.";
  }

  const bool tutorialFinished = file->TutorialModel && file->TutorialModel->IsFinished;
  // ReadSaveFile accepts no file without a base tavern model, so this pointer is set. The flag is
  // read now because the file's models may be dropped or moved below.
  const bool fileIsSandbox = file->TavernModelBase->IsSandbox;

  // An unfinished tutorial is never resumed.
  if (!tutorialFinished) {
    try {
      // Only the sandbox flag is carried over from the file; everything else starts afresh.
      result.root = &NewGame(fileIsSandbox);
      result.startedNewGame = true;
    } catch (const DataFileError& e) {
      engine::Log::Error(e.what());
      result.error = e.PlayerMessage();
    } catch (const std::exception& e) {
      result.error = std::string("A new game could not be started: ") + e.what();
    }
    return result;
  }

  // Kept aside because the field is set to 0 further down, while the tavern and events models
  // still need the file's version to initialise.
  const int fileVersion = file->LatestSaveFileVersion;
  if (file->SelectedTavernType != TavernType::Base) {
    engine::Log::Error(
        engine::Format("The save selects tavern type {0}, which cannot be played; using the base tavern",
                       static_cast<int>(file->SelectedTavernType)));
    file->SelectedTavernType = TavernType::Base;
  }
  // The other tavern types' models are never taken from a file.
  file->TavernModelWinter.reset();
  file->DrinksModelWinter.reset();
  file->FoodsModelWinter.reset();
  file->EventsModelWinter.reset();
  file->TechTreeModelWinter.reset();
  file->StructureModelWinter.reset();
  file->StaffModelWinter.reset();
  file->StatsModelWinter.reset();
  file->TavernModelBeach.reset();
  file->DrinksModelBeach.reset();
  file->FoodsModelBeach.reset();
  file->EventsModelBeach.reset();
  file->TechTreeModelBeach.reset();
  file->StructureModelBeach.reset();
  file->StaffModelBeach.reset();
  file->StatsModelBeach.reset();
  // Stands at 0 during initialisation, as in a new game, and becomes CurrentVersion when
  // InitLoadedModels reaches its end.
  file->LatestSaveFileVersion = 0;

  // From here on the registry owns the root and `file` is empty, so undoing the load means
  // RollBack.
  AllSavableModels& root = MakeCurrent(std::move(file));
  try {
    root.InitLoadedModels(fileIsSandbox, fileVersion);
  } catch (const DataFileError& e) {
    // Not the save's fault: the game's own data is broken, and says so.
    RollBack(&root);
    engine::Log::Error(e.what());
    result.error = e.PlayerMessage();
    return result;
  } catch (const std::exception& e) {
    RollBack(&root);
    result.error = "The save " + std::string(saveFileName) + " cannot be used: " + e.what();
    return result;
  }
  result.root = &root;
  return result;
}

// Initialises the models in the same order as CreateNewModels, but with the flag for existing
// data. Any exception leaves the root half set up, and the caller has to roll it back.
void AllSavableModels::InitLoadedModels(bool fileIsSandbox, int fileVersion) {
  if (I != this) throw std::logic_error("InitLoadedModels needs its root to be current");
  const std::string missing = MissingModels(*this, true);
  if (!missing.empty()) throw std::runtime_error("missing " + missing);
  const bool S = fileIsSandbox;
  const int V = fileVersion;

  ClampLoadedClock(*TimeModel);
  TimeModel->Init(false, true);
  TutorialModel->Init(false, S);
  TavernModelBase->Init(false, true, TavernType::Base, V, S);
  DrinksModelBase->Init(false, *TavernModelBase, LatestSaveFileVersion);
  StaffModelBase->Init(false);
  // A save may lack quests; the foods model below takes a reference to them, so an empty model is
  // made first.
  if (!QuestsModelBase) QuestsModelBase = std::make_unique<::QuestsModel>();
  QuestsModelBase->Init(false, S);
  FoodsModelBase->Init(false, *TavernModelBase, *QuestsModelBase);
  TechTreeModelBase->Init(false, TavernType::Base, S);
  EventsModelBase->Init(false, V);
  // The loaded structure is checked before Init works with it.
  StructureModelBase->ValidateLoaded();
  StructureModelBase->Init(false);
  // Uses the clamped date and runs before Init, so the statistics model starts with at least one
  // day.
  RepairLoadedStats(*StatsModelBase, TimeModel->CurrentDateId);
  StatsModelBase->Init(false);
  // A save without adventures gets an empty model, with no adventurers or offers until its
  // OnNewDayStart next runs.
  if (!AdventuresModelBase) AdventuresModelBase = std::make_unique<::AdventuresModel>();
  LatestSaveFileVersion = CurrentVersion;
}

// ---- Save files ------------------------------------------------------------------------------------

std::string AllSavableModels::ToDocument() const {
  return engine::ToJsonDocument(*this);
}

bool AllSavableModels::Save(bool isAutoSave, std::string_view customName) const {
  const bool saved = SaveToDevice(engine::ToJson(*this), isAutoSave, customName);
  // Only autosaves touch this flag; a named save reports its outcome through the return value
  // alone.
  if (isAutoSave) lastAutoSaveFailed_ = !saved;
  return saved;
}

bool AllSavableModels::SaveToDevice(std::string_view json, bool isAutoSave, std::string_view customName) {
  std::string path;
  if (isAutoSave) {
    path = AutoSavePath();
  } else {
    const auto name = ValidateSaveName(customName);
    // The name must already be in its validated form: " inn " is refused because trimming gives
    // "inn", so a save never lands under a name other than the one passed in.
    if (!name || *name != customName) {
      engine::Log::Error("Refused to save under the name \"" + std::string(customName) + "\"");
      return false;
    }
    if (!engine::Files::CreateDirectory(CustomSaveFolderPath())) return false;
    // Clears away temporary files that an interrupted write may have left in the folder.
    engine::Files::RemoveTemporariesIn(CustomSaveFolderPath());
    path = CustomSavePath(*name);
  }
  std::string text(json);
  text.push_back('\n');
  // Written atomically, so an interrupted save does not leave a half-written file in place of the
  // earlier one.
  return engine::Files::WriteAllTextAtomic(path, text);
}

std::string AllSavableModels::AutoSavePath() {
  return D() + "/" + AutoSaveFileName + ".json";
}

std::string AllSavableModels::OldAutoSavePath() {
  return D() + "/" + AutoSaveFileNameOld + ".json";
}

std::string AllSavableModels::CustomSaveFolderPath() {
  return D() + "/" + CustomSaveFolderName;
}

std::string AllSavableModels::CustomSavePath(std::string_view name) {
  return CustomSaveFolderPath() + "/" + engine::Format(SaveFileNameFormat, name) + ".json";
}

// The form Load expects: relative to the data folder and without ".json", both of which Load adds
// itself.
std::string AllSavableModels::CustomSaveLoadName(std::string_view name) {
  return std::string(CustomSaveFolderName) + "/" + engine::Format(SaveFileNameFormat, name);
}

bool AllSavableModels::AutoSaveExists() {
  return engine::Files::Exists(AutoSavePath());
}

// Returns file names without the extension, the autosave first if there is one. Named saves keep
// their "s_" prefix and come without their folder.
std::vector<std::string> AllSavableModels::GetAllSaveFiles() {
  struct Entry {
    std::string name;
    std::chrono::system_clock::time_point written;
  };
  std::vector<Entry> entries;
  const std::string folder = CustomSaveFolderPath();
  engine::Files::RemoveTemporariesOf(AutoSavePath());
  if (engine::Files::DirectoryExists(folder)) {
    engine::Files::RemoveTemporariesIn(folder);
    for (const auto& file : engine::Files::ListFiles(folder)) {
      const std::string fileName = file.filename().string();
      // "s_" and ".json" make seven characters together, so a longer name has at least one
      // character between them.
      if (fileName.size() <= 7 || fileName.rfind("s_", 0) != 0 || file.extension() != ".json") continue;
      auto written = engine::Files::GetLastWriteTime(file);
      // A file whose time cannot be read, for instance because it has just been deleted, is left
      // out, as it could not be sorted.
      if (!written) continue;
      entries.push_back({engine::Files::FileNameWithoutExtension(file), *written});
    }
  }
  // Oldest first, then reversed: the newest named save comes first.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.written < b.written; });
  std::vector<std::string> names;
  names.reserve(entries.size() + 1);
  if (AutoSaveExists()) names.emplace_back(AutoSaveFileName);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    names.push_back(std::move(it->name));
  return names;
}

// Returns the trimmed name, or nothing if it cannot be used. Length is counted in code points, not
// bytes, so a two-byte letter such as é counts once.
std::optional<std::string> AllSavableModels::ValidateSaveName(std::string_view typed) {
  const std::string_view name = Trim(typed);
  if (name.empty()) return std::nullopt;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
  const auto length = static_cast<std::int32_t>(name.size());
  std::int32_t i = 0;
  int characters = 0;
  while (i < length) {
    UChar32 c = 0;
    // Moves i past one whole character and gives a negative value for a malformed sequence.
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return std::nullopt;  // not UTF-8
    // Letters and digits of any script pass, but dots and slashes do not, so a name cannot bring
    // in a folder or an extension. Combining marks are not letters, so an é typed as e plus an
    // accent is refused.
    const bool allowed = c == ' ' || c == '-' || c == '_' || u_isalpha(c) || u_isdigit(c);
    if (!allowed) return std::nullopt;
    if (++characters > MaxSaveNameLength) return std::nullopt;
  }
  if (name == "autosave" || name == AutoSaveFileNameOld) return std::nullopt;
  return std::string(name);
}

bool AllSavableModels::SalvageQuenfarSaveFile() {
  const std::string oldPath = OldAutoSavePath();
  const std::string folder = CustomSaveFolderPath();
  const std::string target = CustomSavePath("Quenfar");
  if (!engine::Files::Exists(oldPath)) return false;
  // An existing target means the conversion has been done; it is not repeated, so progress saved
  // under that name is not overwritten.
  if (engine::Files::DirectoryExists(folder) && engine::Files::Exists(target)) return false;

  auto text = engine::Files::ReadAllText(oldPath);
  if (!text) return false;
  QuenfarSaveData old;
  std::string error;
  bool read = false;
  try {
    // The old file is read completely before a new game is started, so an unreadable one leaves
    // the current root alone.
    read = engine::TryFromJson(*text, old, &error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!read) {
    engine::Log::Error("The earlier edition's autosave cannot be read: " + error);
    return false;
  }

  AllSavableModels* root = nullptr;
  try {
    // The new game fills every model first, so the gaps of the old file have something to fall
    // back on. It also becomes the current root and remains so after this method returns, even if
    // the write at the end fails.
    root = &NewGame(false);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("The earlier edition's save could not be converted: ") + e.what());
    return false;
  }
  // A model the old file lacks keeps the new game's.
  auto take = [](auto& into, auto& from) {
    if (from) into = std::move(from);
  };
  take(root->TavernModelBase, old.TavernModel);
  take(root->DrinksModelBase, old.DrinksModel);
  take(root->FoodsModelBase, old.FoodsModel);
  take(root->TutorialModel, old.TutorialModel);
  take(root->TimeModel, old.TimeModel);
  take(root->EventsModelBase, old.EventsModel);
  take(root->TechTreeModelBase, old.TechTreeModel);
  take(root->StructureModelBase, old.StructureModel);
  take(root->StaffModelBase, old.StaffModel);
  take(root->StatsModelBase, old.StatsModel);
  // Marks the data as older than any versioned save; a later Load passes this 0 on to the tavern
  // and events models.
  root->LatestSaveFileVersion = 0;
  root->SelectedTavernType = TavernType::Base;

  auto& researched = root->TechTreeModelBase->ResearchedTechs;
  if (auto it = std::find(researched.begin(), researched.end(), Research::Waitress2);
      it != researched.end()) {
    researched.erase(it);
  }
  if (std::find(researched.begin(), researched.end(), Research::Kitchen) != researched.end()) {
    // A researched Kitchen brings these three with it; each is added only if absent, so the list
    // gains no duplicates.
    for (auto added : {Research::Fireplace, Research::SoupProps, Research::ChoppingTable}) {
      if (std::find(researched.begin(), researched.end(), added) == researched.end())
        researched.push_back(added);
    }
  }
  // Has to follow the moves above, since both models may have come from the old file. With a
  // current date of 40 the thief is due on 50.
  root->TavernModelBase->DateIdWhenThiefAppears = root->TimeModel->CurrentDateId + 10;

  if (!engine::Files::CreateDirectory(folder)) return false;
  // The models are written as they were moved in, without Init; loading the file runs that.
  return engine::Files::WriteAllTextAtomic(target, root->ToDocument());
}

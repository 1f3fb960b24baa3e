/*
 * Keeps ad managers registered under numeric codes and routes loading, readiness and showing
 * through that registry. InitSDK reads a JSON configuration, creates or reuses the managers it
 * names, and fills mAdMgrDic for lookup and mAllADType for order. A configuration that arrives
 * before the hub waits in pendingConfig_ until Start. ADLoad, HasCached and ADShowBase do nothing
 * useful until mHasInitSDK is set. A show tries the codes in order and requests loads from
 * matching managers that have nothing ready.
 */
#include "game/publisher/ADMgr.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Json.h"
#include "game/core/SingleInstances.h"
#include "game/publisher/ADManagerClasses.h"
#include "game/publisher/ADMgrListener.h"
#include "game/publisher/CADManager.h"
#include "game/publisher/ConfigDyncmicClient.h"

namespace {

// The text a configuration value stands for: a text as it is, a number as its decimal text.
std::optional<std::string> OperationArgument(const engine::ordered_json& value) {
  // Taken out directly because dumping a string would keep its quotes; "5012" and 5012 both give
  // the text 5012. Booleans, null, arrays and objects give nothing.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float())
    return engine::DumpJson(value);
  return std::nullopt;
}

// Why a manager entry cannot be applied, or nothing when it can.
std::optional<std::string> EntryProblem(const engine::ordered_json& value) {
  if (!value.is_object()) return "its value is not an object";
  // The whole entry is checked before any of it is applied, so one bad operation leaves the
  // manager untouched. An empty object passes, and its manager is then initialised without a key
  // or position.
  for (const auto& [operation, argument] : value.items()) {
    if (operation != "SetAPPKEY" && operation != "SetPOSID") return "it names the operation " + operation;
    if (!OperationArgument(argument)) return operation + " is given no text";
  }
  return std::nullopt;
}

}  // namespace

ADMgr::ADMgr() {
  // The registry is static and can outlive a hub, so the way to reset it is registered along with
  // it.
  SingleInstances::Register(&mAdMgrDic, [] { ResetStatics(); });
}

void ADMgr::ResetStatics() {
  mAdMgrDic.clear();
  mHasInitSDK = false;
  id_gen = 1;
  pendingConfig_.clear();
}

// Returns the present hub if there is one. A new one survives scene changes and carries its
// ADMgrListener on the same object, so both share one lifetime.
ADMgr& ADMgr::CreateHubObject(engine::Runtime& runtime) {
  if (ADMgr* hub = Instance()) return *hub;
  engine::Object& object = runtime.CreateObject("ADMgr");
  runtime.DontDestroyOnLoad(object);
  ADMgr& hub = object.AddComponent<ADMgr>();
  object.AddComponent<ADMgrListener>();
  return hub;
}

std::string ADMgr::DEFAULT_USER() {
  const std::string user = "UUID";
  return user.empty() ? "user123" : user;
}

void ADMgr::Awake() {
  SingletonComponent<ADMgr>::Awake();
}

// The subscriptions come before the waiting configuration is applied, so that a manager reporting
// during its initialisation already gets its reload.
void ADMgr::Start() {
  // Every manager that reports a finished ad is asked at once for the next one; a failed load is
  // retried against the manager's reload budget.
  reloadAfterComplete_ = OnADComplete.Subscribe(
      [this](EADSDKType type, const std::string&) { LoadAD(Code(type), DEFAULT_USER(), false); });
  reloadAfterFail_ = OnADLoadFail.Subscribe(
      [this](EADSDKType type, const std::string&) { LoadAD(Code(type), DEFAULT_USER(), true); });
  if (!pendingConfig_.empty()) {
    // Moved out and cleared first, so the text is applied at most once, even when InitSDK throws.
    std::string text = std::move(pendingConfig_);
    pendingConfig_.clear();
    try {
      InitSDK(text);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Ad configuration: ") + e.what());
    }
  }
}

// ---- Configuration -----------------------------------------------------------------------------

void ADMgr::InitSDK(const std::string& jsonConfig) {
  // The first accepted configuration shuts out later ones, while a rejected one leaves the way
  // open for another try. Any JSON object counts as accepted, even if all of its entries were
  // skipped.
  if (!mHasInitSDK && InitSDKByJsonConfig(jsonConfig)) mHasInitSDK = true;
}

// Without a hub only the latest text is kept; an earlier waiting one is replaced.
void ADMgr::InitSDKWhenHubExists(const std::string& jsonConfig) {
  if (ADMgr* hub = Instance()) {
    hub->InitSDK(jsonConfig);
  } else if (!mHasInitSDK) {
    pendingConfig_ = jsonConfig;
  }
}

// Entries are handled in document order, and that order becomes the order in which ShowPass asks
// the managers. A faulty entry costs only itself: it is logged and the loop goes on.
bool ADMgr::InitSDKByJsonConfig(const std::string& jsonConfig) {
  if (jsonConfig.empty()) return false;
  std::string parseError;
  std::optional<engine::ordered_json> document = engine::ParseJson(jsonConfig, &parseError);
  if (!document || !document->is_object()) {
    engine::Log::Error("Ad configuration: the document is not a JSON object");
    return false;
  }
  std::vector<std::string> unknown;
  for (const auto& [name, value] : document->items()) {
    const ADManagerClass* managerClass = FindADManagerClass(name);
    if (!managerClass) {
      // Fields of ConfigDyncmicClient share the same document and are passed over silently. Other
      // unknown names are gathered for a single warning.
      if (!ConfigDyncmicClient::IsField(name)) unknown.push_back(name);
      continue;
    }
    if (std::optional<std::string> problem = EntryProblem(value)) {
      engine::Log::Warning("Ad configuration: skipped " + name + ": " + *problem);
      continue;
    }
    // A manager made on demand before the configuration arrived is configured in place, so that the
    // placement points that hold it by its class reach a bound manager.
    ADManagerCore* manager = managerClass->existing();
    // Remembers who made the manager, because only one created here may be destroyed on failure.
    // One that existed before may be held elsewhere.
    const bool madeHere = manager == nullptr;
    if (madeHere) manager = dynamic_cast<ADManagerCore*>(CreateADMgrGameobjectByType(*managerClass));
    if (!manager) {
      engine::Log::Warning("Ad configuration: skipped " + name + ": the manager could not be made");
      continue;
    }
    try {
      for (const auto& [operation, argument] : value.items()) {
        // EntryProblem has already ruled out other operations and arguments without text, so the
        // value is present and the else branch can only mean SetPOSID.
        const std::string text = *OperationArgument(argument);
        if (operation == "SetAPPKEY") {
          manager->SetAPPKEY(text);
        } else {
          manager->SetPOSID(text);
        }
      }
      manager->InitSDK();
    } catch (const std::exception& e) {
      engine::Log::Warning("Ad configuration: skipped " + name + ": " + e.what());
      if (madeHere) runtime().DestroyImmediate(manager->AsComponent().object());
      continue;
    }
    // Reached only after InitSDK has returned normally, so a manager that threw is not registered
    // by this pass.
    const std::int32_t code = Code(manager->SDKType());
    mAdMgrDic[code] = ADMgrInfo{engine::Handle<engine::Component>(&manager->AsComponent()), manager};
    mAllADType.push_back(code);
  }
  if (!unknown.empty()) {
    std::string list;
    // Names at most eight: with ten unknown members the warning counts 10, lists eight and ends in
    // ", ...".
    const std::size_t shown = std::min<std::size_t>(unknown.size(), 8);
    for (std::size_t i = 0; i < shown; ++i)
      list += (i ? ", " : "") + unknown[i];
    if (unknown.size() > shown) list += ", ...";
    engine::Log::Warning("Ad configuration: skipped " + std::to_string(unknown.size()) +
                         " members that are no manager class and no configuration field: " + list);
  }
  return true;
}

// The new object bears the class name. If adding the component throws, the object is destroyed
// again and null tells the caller to skip the entry.
IADManager* ADMgr::CreateADMgrGameobjectByType(const ADManagerClass& managerClass) {
  engine::Object& object = runtime().CreateObject(std::string(managerClass.name));
  try {
    return &managerClass.add(object);
  } catch (const std::exception& e) {
    engine::Log::Error("Ad configuration: " + std::string(managerClass.name) +
                       " cannot be added: " + e.what());
    runtime().DestroyImmediate(object);
    return nullptr;
  }
}

void ADMgr::InitSDKByType(std::int32_t sdkType) {
  const ADManagerClass* managerClass = ADManagerClassForInitCode(sdkType);
  if (!managerClass) {
    engine::Log::Info("other ad sdk");
    return;
  }
  ADManagerCore& manager = managerClass->instance();
  manager.InitSDK();
  // Stored under the requested code, not the one the manager reports. The code is not added to
  // mAllADType, so LoadADMultiply and ShowPass do not reach it through this call, whereas
  // LoadADAutoAll walks the registry and does.
  mAdMgrDic[sdkType] = ADMgrInfo{engine::Handle<engine::Component>(&manager.AsComponent()), &manager};
}

// Appends the codes of a comma-separated list: "201,1103" adds 201 and 1103. Spaces, empty pieces,
// a trailing comma or a number too large for 32 bits throw, and codes read before the bad piece
// stay in the list.
bool ADMgr::ParseConfig(const std::string& config) {
  if (config.empty()) return false;
  std::size_t start = 0;
  while (start <= config.size()) {
    std::size_t comma = config.find(',', start);
    if (comma == std::string::npos) comma = config.size();
    const std::string_view piece(config.data() + start, comma - start);
    std::int32_t code = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), code);
    if (ec != std::errc() || end != piece.data() + piece.size())
      throw std::invalid_argument("Input string was not in a correct format.");
    mAllADType.push_back(code);
    start = comma + 1;
  }
  return true;
}

bool ADMgr::IsConfigAD() {
  return std::any_of(mAdMgrDic.begin(), mAdMgrDic.end(), [](const auto& e) { return e.second.manager(); });
}

// ---- Loading, readiness and shows --------------------------------------------------------------

IADManager* ADMgr::Registered(std::int32_t sdkType) const {
  auto it = mAdMgrDic.find(sdkType);
  return it == mAdMgrDic.end() ? nullptr : it->second.manager();
}

void ADMgr::LoadAD(std::int32_t sdkType, const std::string& userId, bool useCount) {
  if (IADManager* manager = Registered(sdkType)) manager->ADLoad(userId, useCount);
}

void ADMgr::LoadAD(std::int32_t sdkType) {
  IADManager* manager = Registered(sdkType);
  if (!manager) return;
  // Incremented before use, so the first generated id after a reset is 2.
  ++id_gen;
  manager->ADLoad(std::to_string(id_gen), false);
}

void ADMgr::ADLoad(std::int32_t sdkType) {
  if (!mHasInitSDK) return;
  // None stands for all configured codes here, not for a manager of its own.
  if (sdkType == Code(EADSDKType::None)) {
    LoadADMultiply();
  } else {
    LoadADBySDKType(sdkType);
  }
}

void ADMgr::LoadADMultiply() {
  // Works on a copy, so a load that leads to new codes being added cannot invalidate the loop.
  const std::vector<std::int32_t> codes = mAllADType;
  for (std::int32_t code : codes)
    if (!HasCahced(code, EADStyle::None)) LoadAD(code, DEFAULT_USER(), false);
}

void ADMgr::LoadADBySDKType(std::int32_t adType) {
  if (adType != Code(EADSDKType::None) && !HasCahced(adType, EADStyle::None))
    LoadAD(adType, DEFAULT_USER(), false);
}

// Collects the managers first, because a load may change the map being walked. A manager that
// throws is logged and does not keep the others from loading. Unlike LoadADMultiply, this also
// asks managers that already have an ad ready.
void ADMgr::LoadADAutoAll() {
  std::vector<IADManager*> managers;
  for (const auto& [code, info] : mAdMgrDic)
    if (IADManager* manager = info.manager()) managers.push_back(manager);
  for (IADManager* manager : managers) {
    ++id_gen;
    try {
      manager->ADLoad(std::to_string(id_gen), false);
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("LoadADAutoAll: ") + e.what());
    }
  }
}

bool ADMgr::HasCahced(std::int32_t sdkType, EADStyle style) {
  IADManager* manager = Registered(sdkType);
  if (!manager) return false;
  // None switches the style filter off. An unregistered code counts as not cached, and the load
  // its caller then requests does nothing.
  if (style != EADStyle::None && manager->ADStyle() != style) return false;
  return manager->HasCached();
}

bool ADMgr::HasCached(std::int32_t adStyle) {
  return mHasInitSDK && HasCachedByStyle(static_cast<EADStyle>(adStyle));
}

bool ADMgr::HasCachedByStyle(EADStyle style) {
  const std::vector<std::int32_t> codes = mAllADType;
  return std::any_of(codes.begin(), codes.end(), [&](std::int32_t code) { return HasCahced(code, style); });
}

const ADMgrInfo* ADMgr::TryGetOneAD(std::int32_t sdkType, EADStyle style) {
  auto it = mAdMgrDic.find(sdkType);
  if (it == mAdMgrDic.end()) return nullptr;
  IADManager* manager = it->second.manager();
  // The style must match exactly; None is no wildcard here as it is in HasCahced. The pointer
  // refers into the registry and is valid only while the entry stays there.
  return manager && manager->ADStyle() == style ? &it->second : nullptr;
}

EADStyle ADMgr::GetADStyle(std::int32_t sdkType) {
  IADManager* manager = Registered(sdkType);
  // An unknown code yields RewardVideo, so the result does not prove that a manager is registered.
  return manager ? manager->ADStyle() : EADStyle::RewardVideo;
}

bool ADMgr::ShowADByADType(std::int32_t sdkType) {
  IADManager* manager = Registered(sdkType);
  return manager && manager->ADShow();
}

// Shows the first ready ad of the style. If 1103 and 1112 both match and only 1112 is ready, 1103
// is asked to load, 1112 is shown and the result is true. A ready manager whose show fails is
// passed over without a reload.
bool ADMgr::ShowPass(EADStyle style) {
  const std::vector<std::int32_t> codes = mAllADType;
  for (std::int32_t code : codes) {
    if (!TryGetOneAD(code, style)) continue;
    if (HasCahced(code, style)) {
      if (ShowADByADType(code)) {
        // The request has been met, so the retry from ADShowBase is cleared; left in place, it
        // could bring up a second ad.
        if (ADMgrListener* listener = ADMgrListener::Instance()) listener->Clear();
        return true;
      }
    } else {
      LoadADBySDKType(code);
    }
  }
  return false;
}

// The retry is registered before the first attempt because ShowPass clears it on success. In the
// reverse order a successful show would leave a retry behind.
void ADMgr::ADShowBase(EADStyle style) {
  if (!mHasInitSDK) return;
  if (ADMgrListener* listener = ADMgrListener::Instance()) {
    // The retry may outlive this hub; it does nothing once the hub is gone.
    engine::Handle<ADMgr> self(this);
    listener->Register([self, style](bool) {
      if (ADMgr* hub = self.get()) hub->ShowPass(style);
    });
  }
  ShowPass(style);
}

void ADMgr::ADForceClose(std::int32_t sdkType) {
  if (IADManager* manager = Registered(sdkType)) manager->ADClose();
}

/*
 * Start lists the icons to make from the game's catalogues, builds a small stage of camera, light
 * and scaled models, and starts a routine that does the rest over many frames. The routine has the
 * props photographed in one go and writes their icons, then poses, photographs and writes one
 * portrait at a time. Every picture goes through a capture file on disk, which is read back,
 * shrunk and saved under the output folder. The capture names link the two halves, so they must
 * match what the screenshot tool writes.
 */
#include "game/devtools/IconStudio.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Png.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Screen.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/models/ModelLibrary.h"
#include "game/characters/agents/CharacterFigureLooks.h"
#include "game/core/AdventuresModel.h"
#include "game/core/DateTimeUtil.h"
#include "game/core/GameServices.h"
#include "game/core/HotelSettings.h"
#include "game/core/StaffSettings.h"
#include "game/core/VisualSettings.h"
#include "game/devtools/ScreenshotTaker.h"
#include "game/staff/StaffPortrait.h"

using engine::Vec3;

namespace {

// Props stand on a wood-brown backdrop, so that the few edge pixels the key leaves blend with the
// shops' plaques; portraits keep the staff cards' brown.
const engine::Color kPropBackdrop(0.45f, 0.31f, 0.2f, 1.0f);
const engine::Color kPortraitBackdrop(0.62f, 0.47f, 0.32f, 1.0f);
// Sets the camera and also the scale of the props, so the two stay in step.
constexpr float kFieldOfView = 30.0f;
// How far the camera stands from the props and from a sitter.
constexpr float kPropDistance = 7.2f;
// Where the camera sees props from: the front (models face +z), a little to the side and above, as
// the tavern's camera sees them.
const Vec3 kPropView = glm::normalize(Vec3(-0.55f, 0.62f, 1.0f));
// How much of the capture's half-width a prop's outline may take.
constexpr float kPropFill = 0.9f;
// Also the depth at which the sitter is placed, so that it stands this far in front of the camera.
constexpr float kPortraitDistance = 7.0f;
// The height on a figure that the portrait centres on (chest to crown, hats included).
constexpr float kPortraitCentre = 1.62f;

// For example "a/b/c" gives "c"; a path without a slash comes back whole.
std::string LastPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A model's box from its parts (turned parts count as unturned: framing needs no more).
void PartBounds(const engine::ModelDefinition& model, Vec3& lo, Vec3& hi) {
  // A model without parts keeps this zero box; the framing has a lower limit for that case.
  lo = Vec3(0.0f), hi = Vec3(0.0f);
  bool first = true;
  for (const engine::ModelPart& part : model.parts) {
    const Vec3 a = part.offset - part.size * 0.5f, b = part.offset + part.size * 0.5f;
    lo = first ? a : glm::min(lo, a);
    hi = first ? b : glm::max(hi, b);
    first = false;
  }
}

}  // namespace

// The catalogues are walked in a fixed order and the first entry for a sprite wins, so a sprite
// shared by several entries is made once.
std::vector<IconStudio::Shot> IconStudio::AllShots() {
  std::vector<Shot> shots;
  auto seen = [&shots](const std::string& sprite) {
    return std::any_of(shots.begin(), shots.end(), [&](const Shot& s) { return s.sprite == sprite; });
  };
  auto addProp = [&](const std::string& sprite, const std::string& model, const std::string& capture) {
    // Entries without an icon or a model cannot be photographed and are left out silently.
    if (sprite.empty() || model.empty() || seen(sprite)) return;
    Shot shot;
    shot.sprite = sprite;
    shot.file = sprite + ".png";
    shot.model = model;
    shot.capture = capture;
    shots.push_back(std::move(shot));
  };
  if (const VisualSettings* catalogue = VisualSettings::I()) {
    auto addList = [&](const auto& list) {
      for (const VisualSettings::PropInfo& info : list)
        addProp(info.Icon, LastPart(info.Prefab), LastPart(info.Icon));
    };
    addList(catalogue->SittingPropInfos);
    addList(catalogue->TablePropInfos);
    addList(catalogue->DecorationPropInfos);
    addList(catalogue->LightPropInfos);
    addList(catalogue->KitchenPropInfos);
    addList(catalogue->BarPropInfos);
    addList(catalogue->SpecialPropInfos);
    addList(catalogue->CarpetPropInfos);
    addList(catalogue->QuestPropInfos);
    addList(catalogue->StairsPropInfos);
    if (const HotelSettings* hotel = HotelSettings::I()) {
      addList(hotel->BedInfos);
      addList(hotel->WardrobeInfos);
      addList(hotel->MiscInfos);
    }
    for (const auto* barrels :
         {&catalogue->BarrelInfos, &catalogue->BarrelInfosWinter, &catalogue->BarrelInfosBeach})
      for (const VisualSettings::BarrelPropInfo& barrel : *barrels)
        addProp(barrel.Icon, "barrel_" + LastPart(barrel.Icon), "barrel_" + LastPart(barrel.Icon));
  }
  auto addPortrait = [&](const std::string& sprite, const std::string& capture,
                         const engine::FigureLooks& looks) {
    if (seen(sprite)) return;
    Shot shot;
    shot.sprite = sprite;
    shot.file = "icons/staff/" + capture + ".png";
    shot.capture = capture;
    shot.portrait = true;
    shot.looks = looks;
    shots.push_back(std::move(shot));
  };
  if (const StaffSettings* staff = StaffSettings::I()) {
    // A sprite's position in its role's list serves as both material and portrait id below, so the
    // order of these lists decides the looks.
    const std::pair<StaffType, const std::vector<std::string>*> roles[] = {
        {StaffType::Bartender, &staff->BartenderSprites},
        {StaffType::Waitress, &staff->WaitressSprites},
        {StaffType::Chef, &staff->ChefSprites},
        {StaffType::Scientist, &staff->ScientistSprites}};
    for (const auto& [type, sprites] : roles) {
      for (std::size_t i = 0; i < sprites->size(); ++i) {
        // The look a new hire of that portrait gets before it has a name.
        StaffInfo info;
        info.Type = type;
        info.MaterialId = static_cast<int>(i);
        info.PortraitSpriteId = static_cast<int>(i);
        addPortrait((*sprites)[i], (*sprites)[i], PortraitStudio::LooksOf(info));
      }
    }
  }
  // Adventurers wear the looks of their seed in the tavern, so their icons are named by it.
  for (const AdventurerIconData& icon : AdventureCatalogue::Default().AdventurerIcons)
    addPortrait(icon.Icon, "adventurer_" + std::to_string(icon.Seed),
                CharacterFigureLooks::FromSeed(icon.Seed));
  return shots;
}

// Averages the block of capture pixels behind each icon pixel. From 100 pixels to 40, icon column
// 0 takes columns 0 to 1 and column 1 takes 2 to 4, so blocks differ in size but leave no gap and
// do not overlap.
engine::Image2D IconStudio::Shrink(const engine::Image2D& capture, int size, bool keyBackdrop) {
  engine::Image2D icon;
  icon.width = icon.height = size;
  // All zero is fully transparent; an empty capture returns the icon like this.
  icon.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
  if (capture.width <= 0 || capture.height <= 0 || size <= 0) return icon;
  // The upper right corner shows the backdrop: nothing is framed that far out.
  const std::uint8_t* key = &capture.rgba[(static_cast<std::size_t>(capture.width) * capture.height - 1) * 4];
  // Each colour channel may differ from the corner by up to 3: with a red of 115 there, 112 to 118
  // still match. Without keying every pixel is kept.
  auto isBackdrop = [&](const std::uint8_t* p) {
    return keyBackdrop && std::abs(p[0] - key[0]) <= 3 && std::abs(p[1] - key[1]) <= 3 &&
           std::abs(p[2] - key[2]) <= 3;
  };
  for (int y = 0; y < size; ++y) {
    // The maximum keeps at least one row in the block when the capture is smaller than the icon.
    // From 10 rows to 40, row 1 would otherwise span 0 to 0.
    const int yBegin = y * capture.height / size,
              yEnd = std::max(yBegin + 1, (y + 1) * capture.height / size);
    for (int x = 0; x < size; ++x) {
      const int xBegin = x * capture.width / size,
                xEnd = std::max(xBegin + 1, (x + 1) * capture.width / size);
      int sum[3] = {0, 0, 0}, kept = 0;
      for (int sy = yBegin; sy < yEnd; ++sy) {
        for (int sx = xBegin; sx < xEnd; ++sx) {
          const std::uint8_t* p = &capture.rgba[(static_cast<std::size_t>(sy) * capture.width + sx) * 4];
          if (isBackdrop(p)) continue;
          for (int c = 0; c < 3; ++c)
            sum[c] += p[c];
          ++kept;
        }
      }
      std::uint8_t* out = &icon.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      // A block of pure backdrop stays transparent, and the division by kept below is avoided.
      if (kept == 0) continue;
      // The mean covers the kept pixels only, so the backdrop does not tint the edges. Adding half
      // the divisor rounds it: a sum of 10 over 4 pixels gives 3.
      for (int c = 0; c < 3; ++c)
        out[c] = static_cast<std::uint8_t>((sum[c] + kept / 2) / kept);
      // Opacity is the kept share of the block, rounded: 4 of 16 pixels give (1020 + 8) / 16 = 64.
      out[3] = static_cast<std::uint8_t>((kept * 255 + (xEnd - xBegin) * (yEnd - yBegin) / 2) /
                                         ((xEnd - xBegin) * (yEnd - yBegin)));
    }
  }
  return icon;
}

IconStudio::IconStudio() = default;
IconStudio::~IconStudio() = default;

// The shots are settled before the stage is built, because the models are made from them, and the
// routine starts last, because it needs everything set up here.
void IconStudio::Start() {
  engine::Runtime& rt = runtime();
  shots_ = AllShots();
  // An empty list of sprites means all of them.
  if (!onlySprites.empty()) {
    std::erase_if(shots_, [this](const Shot& shot) {
      return std::find(onlySprites.begin(), onlySprites.end(), shot.sprite) == onlySprites.end();
    });
  }
  const engine::Screen& screen = rt.screen();
  // The capture squares are cut from the screen at fixed places. A smaller screen is only warned
  // about and the run goes on.
  if (screen.width() < ScreenshotTaker::Prop.left + ScreenshotTaker::Prop.width ||
      screen.height() < ScreenshotTaker::Prop.bottom + ScreenshotTaker::Prop.height)
    engine::Log::Warning("The icon studio needs a screen of at least 1216x796: the icons are cut");

  engine::Object& cameraObject = rt.CreateObject("Main Camera", &object());
  cameraObject.set_tag("MainCamera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.set_fieldOfView(kFieldOfView);
  camera.set_nearClipPlane(1.0f);
  camera.set_farClipPlane(30.0f);
  camera.set_clearFlags(engine::CameraClearFlags::SolidColor);
  camera_ = engine::Handle<engine::Camera>(&camera);

  engine::Object& sun = rt.CreateObject("Sun", &object());
  auto& light = sun.AddComponent<engine::Light>();
  light.set_type(engine::LightType::Directional);
  light.set_intensity(1.1f);
  // Models face +z: the light falls on their fronts from above the camera's left.
  sun.transform().LookAt(Vec3(0.45f, -1.0f, -0.55f));

  // The props, each centred on the origin and scaled to the capture; the tool shows one at a time.
  engine::Object& props = rt.CreateObject("Props", &object());
  props_ = engine::Handle<engine::Object>(&props);
  engine::ModelLibrary* models = GameServices::Current().models;
  if (!models) {
    // Owned by the studio, not by this function, so that the library outlives Start.
    ownModels_ = std::make_unique<engine::ModelLibrary>();
    ownModels_->LoadFolder(GameServices::Current().folders.readOnly / "models");
    models = ownModels_.get();
  }
  // The predicate also builds the stage: it runs once for each shot, makes the prop and returns
  // true only where the model is missing. Such a shot leaves the list, so no capture is looked for
  // later.
  std::erase_if(shots_, [&](const Shot& shot) {
    if (shot.portrait) return false;
    const engine::ModelDefinition* model = models->Find(shot.model);
    if (!model) {
      engine::Log::Warning("No model " + shot.model + " for the icon " + shot.sprite);
      return true;
    }
    // The holder bears the capture name, and the scale and offset go on the body inside it.
    engine::Object& holder = rt.CreateObject(shot.capture, &props);
    engine::Object& body = models->Instantiate(rt, *model, &holder);
    Vec3 lo, hi;
    PartBounds(*model, lo, hi);
    // Scaled so that the box's outline, as the camera sees it, fills the capture.
    const Vec3 right = glm::normalize(glm::cross(Vec3(0.0f, 1.0f, 0.0f), kPropView));
    // With right, this spans the picture plane; both are unit vectors at right angles to the view.
    const Vec3 up = glm::cross(kPropView, right);
    const Vec3 half = (hi - lo) * 0.5f;
    // The lower limit keeps the division below finite for a model without size.
    float extent = 0.05f;
    // The three bits of corner pick the signs: 5 is binary 101 and gives +x, -y, +z.
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 c((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                   (corner & 4) ? half.z : -half.z);
      extent = std::max({extent, std::abs(glm::dot(c, right)), std::abs(glm::dot(c, up))});
    }
    // Half the height seen at the origin, times the capture's share of the screen. That is 7.2 *
    // tan(15°), about 1.93; a capture of half the screen's height leaves 0.96, and an extent of
    // 0.5 then gives a scale of about 1.74.
    const float captureHalf = kPropDistance * std::tan(glm::radians(kFieldOfView) * 0.5f) *
                              static_cast<float>(ScreenshotTaker::Prop.height) /
                              static_cast<float>(std::max(1, screen.height()));
    const float scale = kPropFill * captureHalf / extent;
    body.transform().set_localScale(Vec3(scale));
    // The offset is scaled too, since it applies after the body's own scale. A box from 0 to 2 in
    // height at scale 0.5 moves down by 0.5, which puts its middle on the origin.
    body.transform().set_localPosition(-(lo + hi) * 0.5f * scale);
    return false;
  });

  auto& taker = object().AddComponent<ScreenshotTaker>();
  taker.propsParent = engine::Handle<engine::Object>(&props);
  taker_ = engine::Handle<ScreenshotTaker>(&taker);
  kit_ = engine::FigureKit::Make();
  StartRoutine(Run());
}

void IconStudio::PoseCameraForProps() {
  engine::Camera* camera = camera_.get();
  if (!camera) return;
  camera->set_backgroundColor(kPropBackdrop);
  camera->transform().set_position(kPropView * kPropDistance);
  camera->transform().LookAt(Vec3(0.0f));
}

void IconStudio::PoseCameraForPortraits() {
  engine::Camera* camera = camera_.get();
  if (!camera) return;
  camera->set_backgroundColor(kPortraitBackdrop);
  camera->transform().set_position(Vec3(0.0f, kPortraitCentre, kPortraitDistance));
  // Turned round to look along -z, towards the front of a figure that faces +z.
  camera->transform().set_eulerAngles(Vec3(0.0f, 180.0f, 0.0f));
}

void IconStudio::WriteIcon(const Shot& shot) {
  // Without an output folder the captures are still taken, but no icon is written or counted.
  if (outputFolder.empty()) return;
  const char* folder = shot.portrait ? ScreenshotTaker::Portrait.folder : ScreenshotTaker::Prop.folder;
  // The tool lower-cases the names of props, not those of looks.
  const std::string capturePath = ScreenshotTaker::GetPath(
      shot.portrait ? shot.capture : DateTimeUtil::selectedCulture().ToLower(shot.capture), folder);
  const std::optional<engine::Image2D> capture = engine::ReadPng(capturePath);
  if (!capture) {
    engine::Log::Error("No capture " + capturePath + " for the icon " + shot.sprite);
    return;
  }
  const std::filesystem::path path = outputFolder / shot.file;
  std::error_code ec;
  // An error here is not reported on its own; it shows when the file cannot be written below.
  std::filesystem::create_directories(path.parent_path(), ec);
  // Only props have their backdrop cut out; portraits keep theirs and come out opaque.
  if (engine::WritePng(path, Shrink(*capture, IconPixels, !shot.portrait)))
    ++written_;
  else
    engine::Log::Error("Cannot write the icon " + path.string());
}

engine::Routine IconStudio::Run() {
  co_await engine::WaitFrames{1};
  PoseCameraForProps();
  if (ScreenshotTaker* taker = taker_.get()) {
    propsRoutine_ = taker->PhotographProps();
    // Both conditions count: the routine may have asked for its last picture while captures are
    // still pending, and the files are read right after this. If the tool is gone, only the
    // routine is waited for.
    co_await engine::WaitUntil{[this] {
      const ScreenshotTaker* t = taker_.get();
      return !propsRoutine_.running() && (!t || t->pendingCaptures() == 0);
    }};
  }
  // Hidden before the first portrait, so that no prop stands in the picture.
  if (engine::Object* props = props_.get()) props->SetActive(false);
  for (const Shot& shot : shots_)
    if (!shot.portrait) WriteIcon(shot);

  PoseCameraForPortraits();
  // The reference to a shot is held across the waits, so shots_ must not change while this runs.
  for (const Shot& shot : shots_) {
    if (!shot.portrait) continue;
    engine::Camera* camera = camera_.get();
    ScreenshotTaker* taker = taker_.get();
    // Only the remaining portraits are given up; the end below still runs, so a run that should
    // quit does.
    if (!camera || !taker) break;
    // The sitter stands where the portrait's square is cut from the screen.
    const Vec3 centre = camera->ScreenToWorldPoint(
        Vec3(ScreenshotTaker::Portrait.left + ScreenshotTaker::Portrait.width * 0.5f,
             ScreenshotTaker::Portrait.bottom + ScreenshotTaker::Portrait.height * 0.5f, kPortraitDistance));
    engine::Figure& figure = engine::Figure::Create(runtime(), kit_, shot.looks, &object());
    // The figure's position is at its feet, so it is lowered until the point 1.62 above them meets
    // the centre.
    figure.transform().set_position(centre - Vec3(0.0f, kPortraitCentre, 0.0f));
    figure.SetPose(engine::FigurePose::Stand);
    figure.Apply();
    // The posed figure gets a frame before its picture is asked for.
    co_await engine::WaitFrames{1};
    taker->TakeScreenshotForPortrait(shot.capture);
    co_await engine::WaitUntil{[this] {
      const ScreenshotTaker* t = taker_.get();
      return !t || t->pendingCaptures() == 0;
    }};
    // Removed at once, after its capture is finished, so that the next sitter does not share the
    // picture with it.
    runtime().DestroyImmediate(figure.object());
    WriteIcon(shot);
  }
  // Reached also when single icons failed; written_ counts only those that were saved.
  done_ = true;
  engine::Log::Info("The icon studio wrote " + std::to_string(written_) + " icons");
  if (quitWhenDone) runtime().Quit();
}

void BuildIconStudioScene(engine::Runtime& runtime) {
  runtime.CreateObject("IconStudio").AddComponent<IconStudio>();
}

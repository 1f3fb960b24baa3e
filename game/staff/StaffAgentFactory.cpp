/*
 * Assembles staff and musicians in code from the simple meshes of one shared kit. A record is
 * first turned into looks, MakeAgent then builds the object with its figure, animator and
 * controller, and the role's case hangs props on a hand bone and stores handles to them in the
 * controller. Props start hidden, and the controllers show them later. Nothing is random, so the
 * same record gives the same appearance each time.
 */
#include "game/staff/StaffAgentFactory.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/figure/Figure.h"
#include "game/characters/DrinksHolder.h"
#include "game/staff/BartenderController.h"
#include "game/staff/ChefController.h"
#include "game/staff/MusicianController.h"
#include "game/staff/ScientistController.h"
#include "game/staff/StaffFigureAnimator.h"
#include "game/staff/StaffTaskBubble.h"
#include "game/staff/WaiterController.h"
#include "game/ui/GlowObject.h"

namespace {

using engine::Color;
using engine::Vec3;

// Holds the figure meshes that every staff figure and musician shares.
class StaffLooksHolder : public engine::Component {
 public:
  engine::FigureKit kit = engine::FigureKit::Make();
};

// The first call creates the holder and later calls find it, so the meshes are built once per
// runtime. The reference points into that component and is valid only as long as its object lives.
const engine::FigureKit& Kit(engine::Runtime& runtime) {
  if (auto* holder = runtime.FindObjectOfType<StaffLooksHolder>(true)) return holder->kit;
  return runtime.CreateObject("StaffLooks").AddComponent<StaffLooksHolder>().kit;
}

// Colours are picked by index modulo the palette length, so adding or removing an entry here or in
// kHair changes the look of existing characters.
constexpr std::array<Color, 4> kSkins{Color(0.93f, 0.76f, 0.62f), Color(0.82f, 0.62f, 0.46f),
                                      Color(0.62f, 0.44f, 0.3f), Color(0.45f, 0.31f, 0.22f)};
constexpr std::array<Color, 5> kHair{Color(0.2f, 0.13f, 0.08f), Color(0.45f, 0.28f, 0.12f),
                                     Color(0.75f, 0.58f, 0.3f), Color(0.55f, 0.2f, 0.08f),
                                     Color(0.3f, 0.3f, 0.3f)};

template <std::size_t N>
const Color& Pick(const std::array<Color, N>& colors, int i) {
  // The second modulo keeps negative numbers in range: with four colours, 6 gives index 2, and -1
  // gives -1 + 4 = 3.
  return colors[static_cast<std::size_t>((i % static_cast<int>(N) + static_cast<int>(N)) %
                                         static_cast<int>(N))];
}

// Adds one coloured mesh under a parent. Position and scale are in the parent's space, so a scaled
// parent also stretches its children.
engine::Object& Part(engine::Runtime& runtime, engine::Object& parent,
                     const std::shared_ptr<engine::Mesh>& mesh, const engine::FigureKit& kit,
                     const Vec3& localPosition, const Vec3& scale, const Color& color, const char* name) {
  engine::Object& o = runtime.CreateObject(name, &parent);
  o.transform().set_localPosition(localPosition);
  o.transform().set_localScale(scale);
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.set_sharedMaterial(kit.material);
  r.set_sharedMesh(mesh);
  // The colour is set per instance, because the material is shared and changing it would recolour
  // every other part.
  r.set_instanceColor(color);
  r.set_shadowCastingMode(engine::ShadowCastingMode::Off);
  return o;
}

// The body, animator, mood face and task bubble that every walking character of the staff has.
template <class Agent>
Agent& MakeAgent(engine::Runtime& runtime, const char* name, const engine::FigureLooks& looks,
                 const Vec3& position, engine::Figure*& figureOut) {
  const engine::FigureKit& kit = Kit(runtime);
  engine::Object& o = runtime.CreateObject(name);
  o.transform().set_position(position);
  // Root and Body are siblings: the figure hangs under Body alone, while Root gets no mesh here
  // and is just handed to the agent.
  engine::Object& root = runtime.CreateObject("Root", &o);
  engine::Object& body = runtime.CreateObject("Body", &o);
  engine::Figure& figure = engine::Figure::Create(runtime, kit, looks, &body);
  // Handed back because callers need the figure's bones to attach props to.
  figureOut = &figure;
  auto& animator = o.AddComponent<StaffFigureAnimator>();
  animator.figure = &figure;
  Agent& agent = o.AddComponent<Agent>();
  agent.animator = &animator;
  agent.root = &root;
  agent.bodyRoot = &body;
  const int agentLayer = runtime.physics().layers().NameToLayer("Agent");
  // A negative index means the layer is not defined; the character is then built without a
  // collider.
  if (agentLayer >= 0) {
    auto& capsule = o.AddComponent<engine::CapsuleCollider>();
    // A centre at half the height of 1.8 sets the capsule on the ground at the character's feet.
    // The size is the same for all looks, also for the shorter waitress.
    capsule.set_center(Vec3(0.0f, 0.9f, 0.0f));
    capsule.set_radius(0.3f);
    capsule.set_height(1.8f);
    o.set_layer(agentLayer);
    // Checked at compile time, so an agent type outside StaffBase does not need a capsuleCollider
    // member.
    if constexpr (std::is_base_of_v<StaffBase, Agent>) agent.capsuleCollider = &capsule;
  }
  static_cast<void>(root);
  return agent;
}

// Needs bodyRoot, so it has to run after MakeAgent.
void AddHeadExtras(engine::Runtime& runtime, StaffBase& agent, const engine::FigureLooks& looks) {
  const engine::FigureKit& kit = Kit(runtime);
  engine::Object& body = *agent.bodyRoot;
  // Measured from the figure's height: for a waitress of 1.62 the bubble sits at 1.97 and the mood
  // face at 2.32, so the two do not overlap.
  const float top = looks.height + 0.35f;
  // Mood face: a grumpy red disc, shown only while the mood is low.
  engine::Object& face = Part(runtime, body, kit.sphere, kit, Vec3(0.0f, top + 0.35f, 0.0f),
                              Vec3(0.22f, 0.22f, 0.06f), Color(0.85f, 0.2f, 0.15f), "MoodFace");
  face.AddComponent<MoodFaceController>();
  face.SetActive(false);
  agent.moodFace = &face;
  // Task bubble: a white round backing with the task's coloured icon in front.
  engine::Object& bubble = Part(runtime, body, kit.sphere, kit, Vec3(0.0f, top, 0.0f),
                                Vec3(0.4f, 0.4f, 0.12f), Color(0.97f, 0.95f, 0.9f), "TaskBubble");
  // As a child of the bubble the icon is hidden along with it and takes on its scale: 0.55 * 0.4
  // makes it 0.22 wide, and its offset of 0.55 becomes 0.066.
  engine::Object& icon = Part(runtime, bubble, kit.roundedBox, kit, Vec3(0.0f, 0.0f, 0.55f),
                              Vec3(0.55f, 0.55f, 0.6f), Color::white, "TaskIcon");
  // The component sits on the agent and not on the bubble, so hiding the bubble does not switch
  // off the code that controls it.
  auto& task = agent.object().AddComponent<StaffTaskBubble>();
  task.bubble = &bubble;
  task.iconRenderer = icon.GetComponent<engine::MeshRenderer>();
  bubble.SetActive(false);
  agent.taskBubble = &task;
}

}  // namespace

// Works out the common traits from the record's ids first; the role's case then sets the clothes
// and may override those traits.
engine::FigureLooks StaffAgentFactory::StaffLooks(const StaffInfo& info) {
  engine::FigureLooks looks;
  // Body 2 with material 1 gives 7, which wraps to index 3, the last of the four skin tones.
  looks.skin = Pick(kSkins, info.BodyId * 3 + info.MaterialId);
  looks.hairColor = Pick(kHair, info.MaterialId + info.Id);
  looks.beardColor = looks.hairColor;
  // Bodies 0, 1 and 2 give builds of 0.95, 1.0 and 1.05, then the pattern repeats.
  looks.build = 0.95f + 0.05f * static_cast<float>(info.BodyId % 3);
  switch (info.Type) {
    case TavernData::StaffType::Bartender:
      looks.shirt = Color(0.9f, 0.87f, 0.8f);
      looks.trousers = Color(0.25f, 0.2f, 0.16f);
      looks.apron = true;
      looks.apronColor = Color(0.45f, 0.28f, 0.14f);
      // Only even body ids get a beard, so bartenders differ by more than colour.
      looks.beard = info.BodyId % 2 == 0;
      break;
    case TavernData::StaffType::Waitress:
      looks.shirt = Color(0.3f, 0.48f, 0.32f);
      looks.trousers = Color(0.3f, 0.48f, 0.32f);
      looks.apron = true;
      looks.apronColor = Color(0.96f, 0.95f, 0.9f);
      looks.height = 1.62f;
      // Replaces the build worked out from the body id, so all waitresses share one figure.
      looks.build = 0.88f;
      looks.hat = engine::FigureHat::Cap;
      looks.hatColor = Color(0.96f, 0.95f, 0.9f);
      break;
    case TavernData::StaffType::Chef:
      looks.shirt = Color(0.96f, 0.96f, 0.94f);
      looks.trousers = Color(0.22f, 0.22f, 0.24f);
      looks.apron = true;
      looks.apronColor = Color(0.9f, 0.9f, 0.88f);
      looks.hat = engine::FigureHat::Tall;
      looks.hatColor = Color(1.0f, 1.0f, 1.0f);
      break;
    case TavernData::StaffType::Scientist:
      looks.shirt = Color(0.2f, 0.25f, 0.55f);
      looks.trousers = Color(0.2f, 0.25f, 0.55f);
      looks.hat = engine::FigureHat::Pointed;
      looks.hatColor = Color(0.2f, 0.25f, 0.55f);
      looks.beard = true;
      // Replaces the beard colour copied from the hair; the hair itself keeps its picked colour.
      looks.beardColor = Color(0.85f, 0.85f, 0.85f);
      break;
    // Other types keep the default clothes. CreateStaff makes no agent for them.
    default:
      break;
  }
  return looks;
}

engine::FigureLooks StaffAgentFactory::MusicianLooks(const MusicianInfo& info) {
  engine::FigureLooks looks;
  switch (info.Color) {
    case MusicianClothesColor::Red:
      looks.shirt = Color(0.72f, 0.16f, 0.14f);
      break;
    case MusicianClothesColor::Green:
      looks.shirt = Color(0.2f, 0.55f, 0.25f);
      break;
    case MusicianClothesColor::Purple:
      looks.shirt = Color(0.45f, 0.2f, 0.55f);
      break;
    // Any other clothes colour, including values added later, ends up grey.
    default:
      looks.shirt = Color(0.5f, 0.5f, 0.52f);
      break;
  }
  looks.hat = engine::FigureHat::Cap;
  // Must follow the switch, because the cap copies the shirt colour chosen there.
  looks.hatColor = looks.shirt;
  // Skin and hair both use the id, with palettes of 4 and 5, so a pairing returns only after 20
  // ids: id 7 gets skin 3 and hair 2.
  looks.skin = Pick(kSkins, info.Id);
  looks.hairColor = Pick(kHair, info.Id);
  return looks;
}

// Each case builds one role with its props, and the steps after the switch are common to all.
// Returns null for a type without a case, before any object is created, so callers must check.
StaffBase* StaffAgentFactory::CreateStaff(engine::Runtime& runtime, const StaffInfo& info,
                                          const Vec3& position) {
  const engine::FigureLooks looks = StaffLooks(info);
  engine::Figure* figure = nullptr;
  StaffBase* agent = nullptr;
  switch (info.Type) {
    case TavernData::StaffType::Bartender: {
      auto& bartender = MakeAgent<BartenderController>(runtime, "Bartender", looks, position, figure);
      const engine::FigureKit& kit = Kit(runtime);
      // Props parented to the bone follow the hand through every animation without further code.
      engine::Object& hand = figure->bone(engine::FigureBone::HandRight).object();
      for (int i = 0; i < 8; ++i) {
        engine::Object& mug =
            Part(runtime, hand, kit.cylinder, kit,
                 Vec3(0.0f, -0.05f + 0.0f * static_cast<float>(i), 0.08f + 0.1f * static_cast<float>(i % 2)),
                 Vec3(0.09f, 0.12f, 0.09f), Color(0.95f, 0.68f, 0.15f), "Mug");
        // All eight are made up front and hidden, so serving only has to switch them on and off.
        mug.SetActive(false);
        bartender.beerMugs.push_back(&mug);
      }
      agent = &bartender;
      break;
    }
    case TavernData::StaffType::Waitress: {
      auto& waitress = MakeAgent<WaiterController>(runtime, "Waitress", looks, position, figure);
      engine::Object& hand = figure->bone(engine::FigureBone::HandRight).object();
      // Has no mesh of its own; it is a mounting point slightly in front of the hand.
      engine::Object& plate = runtime.CreateObject("FoodParent", &hand);
      plate.transform().set_localPosition(Vec3(0.0f, 0.0f, 0.12f));
      waitress.foodParent = &plate;
      // The tray of mugs in front of her, carried with both hands.
      const engine::FigureKit& kit = Kit(runtime);
      engine::Object& tray = Part(runtime, hand, kit.cylinder, kit, Vec3(-0.12f, 0.02f, 0.18f),
                                  Vec3(0.4f, 0.02f, 0.4f), Color(0.55f, 0.4f, 0.25f), "Tray");
      auto& holder = tray.AddComponent<DrinksHolder>();
      for (int i = 0; i < 8; ++i) {
        // 0.785 is about an eighth of a full turn in radians, so the eight mugs stand evenly
        // around the tray.
        const float angle = 0.785f * static_cast<float>(i);
        // These numbers look large because the tray is only 0.02 thick: a height of 4.0 becomes
        // 0.08 and a scale of 5.0 becomes 0.1. The ring's radius shrinks to 0.3 * 0.4 = 0.12.
        // Changing the tray's scale reshapes the mugs too.
        engine::Object& mug =
            Part(runtime, tray, kit.cylinder, kit, Vec3(0.3f * std::cos(angle), 4.0f, 0.3f * std::sin(angle)),
                 Vec3(0.22f, 5.0f, 0.22f), Color(0.95f, 0.68f, 0.15f), "TrayMug");
        holder.mugs.emplace_back(&mug.AddComponent<DrinkController>());
        // Each mug is hidden separately from the tray, so showing the tray does not bring up all
        // eight.
        mug.SetActive(false);
      }
      tray.SetActive(false);
      waitress.drinksHolder = &holder;
      agent = &waitress;
      break;
    }
    case TavernData::StaffType::Chef: {
      auto& chef = MakeAgent<ChefController>(runtime, "Chef", looks, position, figure);
      engine::Object& hand = figure->bone(engine::FigureBone::HandRight).object();
      engine::Object& meal = runtime.CreateObject("PreparedMeal", &hand);
      meal.transform().set_localPosition(Vec3(0.0f, 0.0f, 0.12f));
      chef.preparedMealParent = &meal;
      const engine::FigureKit& kit = Kit(runtime);
      engine::Object& held = Part(runtime, hand, kit.roundedBox, kit, Vec3(0.0f, -0.04f, 0.1f),
                                  Vec3(0.14f, 0.08f, 0.14f), Color(0.8f, 0.45f, 0.3f), "InHand");
      held.SetActive(false);
      chef.inHand = &held;
      // The ingredients, raw foods, plates and the spice jar the hand shows, one at a time.
      struct HandPart {
        // Points at the chef's own handle, which lets the loop fill a different member for each
        // row.
        engine::Handle<engine::Object>* slot;
        const std::shared_ptr<engine::Mesh>* mesh;
        Vec3 size;
        Color color;
        const char* name;
      };
      // To add a hand item, add a row with its handle, mesh, size, colour and object name; the
      // loop does the rest. The table holds addresses inside the chef and the kit, so it is used
      // only here, while both exist.
      const HandPart parts[] = {
          {&chef.drumstickInHand,
           &kit.roundedBox,
           {0.16f, 0.07f, 0.07f},
           {0.95f, 0.75f, 0.65f},
           "DrumstickInHand"},
          {&chef.tomatoInHand, &kit.sphere, {0.1f, 0.1f, 0.1f}, {0.9f, 0.15f, 0.1f}, "TomatoInHand"},
          {&chef.carrotInHand, &kit.cone, {0.05f, 0.18f, 0.05f}, {0.95f, 0.5f, 0.1f}, "CarrotInHand"},
          {&chef.mushroomInHand, &kit.sphere, {0.1f, 0.07f, 0.1f}, {0.9f, 0.85f, 0.75f}, "MushroomInHand"},
          {&chef.leekInHand, &kit.cylinder, {0.04f, 0.25f, 0.04f}, {0.45f, 0.75f, 0.3f}, "LeekInHand"},
          {&chef.fish1InHand, &kit.roundedBox, {0.3f, 0.06f, 0.12f}, {0.75f, 0.78f, 0.82f}, "Fish1InHand"},
          {&chef.fish2InHand, &kit.roundedBox, {0.3f, 0.06f, 0.12f}, {0.85f, 0.6f, 0.5f}, "Fish2InHand"},
          {&chef.rawMeatInHand,
           &kit.roundedBox,
           {0.22f, 0.07f, 0.16f},
           {0.8f, 0.25f, 0.25f},
           "RawMeatInHand"},
          {&chef.rawTurkeyInHand, &kit.sphere, {0.25f, 0.18f, 0.2f}, {0.95f, 0.8f, 0.7f}, "RawTurkeyInHand"},
          {&chef.bowlInHand, &kit.cylinder, {0.2f, 0.06f, 0.2f}, {0.92f, 0.9f, 0.85f}, "BowlInHand"},
          {&chef.silverTrayInHand, &kit.box, {0.34f, 0.02f, 0.22f}, {0.8f, 0.8f, 0.82f}, "SilverTrayInHand"},
          {&chef.stonePlateInHand,
           &kit.cylinder,
           {0.26f, 0.02f, 0.26f},
           {0.55f, 0.55f, 0.55f},
           "StonePlateInHand"},
          {&chef.woodPlateInHand,
           &kit.cylinder,
           {0.26f, 0.02f, 0.26f},
           {0.6f, 0.42f, 0.25f},
           "WoodPlateInHand"},
          {&chef.woodBowlInHand, &kit.cylinder, {0.2f, 0.07f, 0.2f}, {0.6f, 0.42f, 0.25f}, "WoodBowlInHand"},
          {&chef.woodBowlDeepInHand,
           &kit.cylinder,
           {0.2f, 0.12f, 0.2f},
           {0.55f, 0.38f, 0.22f},
           "WoodBowlDeepInHand"},
          {&chef.silverTrayHandlesInHand,
           &kit.box,
           {0.4f, 0.02f, 0.22f},
           {0.8f, 0.8f, 0.82f},
           "SilverTrayHandlesInHand"},
          {&chef.silverMediumTrayInHand,
           &kit.box,
           {0.28f, 0.02f, 0.2f},
           {0.8f, 0.8f, 0.82f},
           "SilverMediumTrayInHand"},
          {&chef.woodTrayInHand, &kit.box, {0.34f, 0.02f, 0.22f}, {0.6f, 0.42f, 0.25f}, "WoodTrayInHand"},
          {&chef.spiceInHand, &kit.cylinder, {0.06f, 0.12f, 0.06f}, {0.55f, 0.4f, 0.2f}, "SpiceInHand"},
      };
      // Every item takes the same place in the hand, so two active ones would overlap.
      for (const HandPart& part : parts) {
        engine::Object& o =
            Part(runtime, hand, *part.mesh, kit, Vec3(0.0f, -0.04f, 0.1f), part.size, part.color, part.name);
        o.SetActive(false);
        *part.slot = &o;
      }
      agent = &chef;
      break;
    }
    case TavernData::StaffType::Scientist: {
      auto& scientist = MakeAgent<ScientistController>(runtime, "Scientist", looks, position, figure);
      const engine::FigureKit& kit = Kit(runtime);
      engine::Object& hand = figure->bone(engine::FigureBone::HandRight).object();
      engine::Object& book = Part(runtime, hand, kit.box, kit, Vec3(0.0f, -0.03f, 0.08f),
                                  Vec3(0.16f, 0.04f, 0.22f), Color(0.45f, 0.15f, 0.12f), "Book");
      // Study shows it once the grab at the shelf is under way, and ResetState hides it again.
      book.SetActive(false);
      scientist.bookInHand = &book;
      agent = &scientist;
      break;
    }
    default:
      return nullptr;
  }
  // The hover glow lights the figure, not the mood face and task bubble over it.
  agent->outline = &GlowObject::AddTo(agent->object(), &figure->object());
  AddHeadExtras(runtime, *agent, looks);
  // meshRenderer is set through each concrete class, hence the casts; those that do not match give
  // null and are skipped. A new role with this member needs its own line here.
  if (auto* b = dynamic_cast<BartenderController*>(agent)) b->meshRenderer = &figure->object();
  if (auto* w = dynamic_cast<WaiterController*>(agent)) w->meshRenderer = &figure->object();
  if (auto* c = dynamic_cast<ChefController*>(agent)) c->meshRenderer = &figure->object();
  if (auto* s = dynamic_cast<ScientistController*>(agent)) s->meshRenderer = &figure->object();
  return agent;
}

// Uses the same base build as the staff, but adds neither hover glow nor task bubble. It returns a
// reference, since there is no role to reject.
MusicianController& StaffAgentFactory::CreateMusician(engine::Runtime& runtime, const MusicianInfo& info,
                                                      const Vec3& position) {
  const engine::FigureLooks looks = MusicianLooks(info);
  engine::Figure* figure = nullptr;
  auto& musician = MakeAgent<MusicianController>(runtime, "Musician", looks, position, figure);
  const engine::FigureKit& kit = Kit(runtime);
  engine::Object& hand = figure->bone(engine::FigureBone::HandLeft).object();
  const Color wood(0.55f, 0.33f, 0.16f);
  // Creates one instrument, hides it and returns its handle. Every musician carries the full set,
  // so changing instrument means showing another object and not building one.
  auto instrument = [&](const char* name, const std::shared_ptr<engine::Mesh>& mesh, Vec3 offset, Vec3 scale,
                        Color color, engine::Object& parent) {
    engine::Object& o = Part(runtime, parent, mesh, kit, offset, scale, color, name);
    o.SetActive(false);
    return engine::Handle<engine::Object>(&o);
  };
  musician.lute0 =
      instrument("Lute", kit.sphere, Vec3(0.1f, 0.0f, 0.18f), Vec3(0.28f, 0.34f, 0.1f), wood, hand);
  musician.lute1 = instrument("LuteAlt", kit.sphere, Vec3(0.1f, 0.0f, 0.18f), Vec3(0.3f, 0.3f, 0.1f),
                              Color(0.7f, 0.45f, 0.2f), hand);
  musician.recorder = instrument("Recorder", kit.cylinder, Vec3(0.0f, 0.05f, 0.12f),
                                 Vec3(0.03f, 0.25f, 0.03f), Color(0.85f, 0.75f, 0.55f), hand);
  musician.violin = instrument("Violin", kit.roundedBox, Vec3(0.0f, 0.05f, 0.12f), Vec3(0.14f, 0.28f, 0.06f),
                               Color(0.5f, 0.22f, 0.1f), hand);
  musician.violinStick = instrument("Bow", kit.cylinder, Vec3(0.0f, 0.0f, 0.2f), Vec3(0.015f, 0.3f, 0.015f),
                                    Color(0.2f, 0.15f, 0.1f), hand);
  // The drum and its seat hang on the musician object instead of the hand, so they stay in place
  // while the arms move.
  musician.drum = instrument("Drum", kit.cylinder, Vec3(0.0f, 0.35f, 0.45f), Vec3(0.45f, 0.35f, 0.45f),
                             Color(0.75f, 0.3f, 0.2f), musician.object());
  musician.drumSeat = instrument("DrumSeat", kit.cylinder, Vec3(0.0f, 0.22f, -0.15f), Vec3(0.3f, 0.22f, 0.3f),
                                 wood, musician.object());
  // Sits 0.5 above the figure's height, lower than the staff's mood face at 0.7, as there is no
  // task bubble to clear. It has no controller of its own and is reached through the musician's
  // handle.
  engine::Object& face =
      Part(runtime, *musician.bodyRoot, kit.sphere, kit, Vec3(0.0f, looks.height + 0.5f, 0.0f),
           Vec3(0.22f, 0.22f, 0.06f), Color(0.85f, 0.2f, 0.15f), "AngryFace");
  face.SetActive(false);
  musician.angryFace = &face;
  return musician;
}

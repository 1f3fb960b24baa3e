/*
 * Turns the state of a laid-out screen into lines of text naming what is wrong, where an empty
 * result means nothing was found. Label checks ask each label's own layout, while the window and
 * overlap checks compare world rectangles with the screen's size or with one another. These checks
 * read whatever is current, so the language, the texts and the window size have to be set first,
 * through UseLanguage and UseWindowSize, and ScreenProblems then runs the three passes in turn.
 */
#include "tests/support/TextFit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EnumInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/text/TextLayout.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"

namespace testsupport {

const std::vector<LanguageType>& AllLanguages() {
  static const std::vector<LanguageType> all = [] {
    std::vector<LanguageType> out;
    for (LanguageType l : engine::EnumValues<LanguageType>())
      out.push_back(l);
    return out;
  }();
  return all;
}

// The settings model may be absent and is then skipped, but the localization model must exist by
// now.
void UseLanguage(LanguageType language) {
  if (SettingsModel* settings = SettingsModel::I()) settings->ChosenLanguage = language;
  LocalizationModel::I()->ChangeLanguage(language);
}

namespace {

// A word longer than the box even at the smallest size may be split (a typed name of forty W); a
// word split at a larger size, or by a label that cannot shrink, is a text that does not fit.
bool SplitOnlyWhereNothingElseCould(engine::Text& label, const engine::TextLayout& layout) {
  // All four conditions must hold before a split is excused. With a minimum size of 10, a word
  // split at size 14 is still a problem, and one split at 10 goes on to the width check.
  if (!layout.splitsWord() || !layout.fitsHeight() || !label.resizeTextForBestFit() ||
      layout.fontSize() > static_cast<float>(label.resizeTextMinSize()))
    return false;
  const float width = label.textRect().width;
  for (const engine::TextLayout::Line& line : layout.lines()) {
    // The 0.01 absorbs float rounding: in a box 200 wide, a line of 200.005 passes and one of
    // 200.02 does not.
    if (line.width > width + 0.01f) return false;
  }
  return true;
}

}  // namespace

std::string FitProblem(engine::Text& label) {
  if (label.text().empty() || label.fits()) return {};
  const engine::TextLayout* layout = label.layout();
  // The layout can be null, in which case no excuse applies and the label is reported without the
  // note on splitting.
  if (layout && SplitOnlyWhereNothingElseCould(label, *layout)) return {};
  const engine::Rect box = label.textRect();
  // The casts drop fractions, so a box 199.8 wide is printed as 199.
  return label.object().name() + " (" + std::to_string(static_cast<int>(box.width)) + "x" +
         std::to_string(static_cast<int>(box.height)) + ", size " +
         std::to_string(static_cast<int>(label.resolvedFontSize())) + "): \"" + label.text() + "\"" +
         (layout && layout->splitsWord() ? " (a word split between letters)" : "");
}

std::string FitProblemWith(engine::Text& label, std::string_view text) {
  label.set_text(text);
  return FitProblem(label);
}

std::vector<std::string> LabelsThatDoNotFit(const engine::Object& root) {
  std::vector<std::string> out;
  for (engine::Text* label : root.GetComponentsInChildren<engine::Text>()) {
    if (std::string problem = FitProblem(*label); !problem.empty()) {
      const engine::Object* parent = label->object().parent();
      out.push_back((parent ? parent->name() + "/" : std::string()) + problem);
    }
  }
  return out;
}

const std::vector<WindowSize>& WindowSizes() {
  static const std::vector<WindowSize> sizes = {
      {1024, 768, "1024x768"}, {1280, 720, "1280x720"}, {1920, 1080, "1920x1080"}};
  return sizes;
}

void UseWindowSize(engine::Runtime& runtime, WindowSize size) {
  runtime.screen().SetResolution(size.width, size.height, false);
  // Twice: anchored rectangles follow the canvas, then layout groups follow them.
  for (int pass = 0; pass < 2; ++pass) {
    for (engine::Canvas* c : runtime.FindObjectsOfType<engine::Canvas>())
      c->Refresh();
  }
}

namespace {

std::string PathOf(const engine::Object& o, const engine::Object& root) {
  std::string path = o.name();
  // The walk leaves out root and also the topmost object, which has no parent. Under root, a
  // button Ok in Panel gives "Panel/Ok"; for root itself the walk starts above it and yields its
  // ancestors' names.
  for (const engine::Object* p = o.parent(); p && p != &root && p->parent(); p = p->parent())
    path = p->name() + "/" + path;
  return path;
}

bool Clipped(const engine::Object& o) {
  // Starts at the parent, so an element's own mask does not exempt it, while an enabled mask above
  // root does.
  for (const engine::Object* p = o.parent(); p; p = p->parent()) {
    if (const auto* mask = p->GetComponent<engine::RectMask2D>(); mask && mask->enabled()) return true;
  }
  return false;
}

bool Drawn(const engine::Object& o) {
  for (const auto* g : o.GetComponents<engine::Graphic>()) {
    if (!g->enabled()) continue;
    if (const auto* text = dynamic_cast<const engine::Text*>(g); text && text->text().empty()) continue;
    // A transparent graphic still counts when it is a raycast target, since it takes up room for
    // input.
    if (g->color().a <= 0.01f && !g->raycastTarget()) continue;
    return true;
  }
  return false;
}

std::string Rounded(const engine::Rect& r) {
  auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
  return "(" + n(r.xMin()) + "," + n(r.yMin()) + ")-(" + n(r.xMax()) + "," + n(r.yMax()) + ")";
}

}  // namespace

std::vector<std::string> PartsCutByTheWindow(const engine::Object& root) {
  std::vector<std::string> out;
  const engine::Screen& screen = root.runtime().screen();
  const float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
  constexpr float kSlack = 1;
  for (engine::RectTransform* rect : root.GetComponentsInChildren<engine::RectTransform>()) {
    const engine::Object& o = rect->object();
    if (!o.activeInHierarchy() || !Drawn(o) || Clipped(o)) continue;
    const engine::Rect r = rect->worldRect();
    if (r.width <= 0 || r.height <= 0) continue;
    // At a width of 1280, a right edge at 1281 is still inside and one at 1281.5 is not.
    const bool inside =
        r.xMin() >= -kSlack && r.yMin() >= -kSlack && r.xMax() <= w + kSlack && r.yMax() <= h + kSlack;
    // No slack here: a part starting at x 1280 is away, but one running from 1279.5 to 1400 is
    // neither inside nor away and gets reported.
    const bool away = r.xMax() <= 0 || r.yMax() <= 0 || r.xMin() >= w || r.yMin() >= h;
    if (!inside && !away) out.push_back(PathOf(o, root) + " " + Rounded(r) + " is cut by the window's edge");
  }
  return out;
}

std::vector<std::string> PartsThatOverlap(const engine::Object& root) {
  std::vector<std::string> out;
  const auto* rootRect = root.GetComponent<engine::RectTransform>();
  if (!rootRect) return out;
  const engine::Rect whole = rootRect->worldRect();
  struct Part {
    const engine::Object* object;
    engine::Rect rect;
  };
  std::vector<Part> parts;
  for (const engine::Transform* t : root.transform().children()) {
    const engine::Object* child = &t->object();
    const auto* rect = child->GetComponent<engine::RectTransform>();
    if (!child->activeSelf() || !rect) continue;
    const engine::Rect r = rect->worldRect();
    if (r.width <= 0 || r.height <= 0) continue;
    // A child counts as covering root when each edge reaches root's edge to within 1 unit, so
    // rounding does not turn a background into an overlap with all its siblings.
    if (r.xMin() <= whole.xMin() + 1 && r.yMin() <= whole.yMin() + 1 && r.xMax() >= whole.xMax() - 1 &&
        r.yMax() >= whole.yMax() - 1)
      continue;
    parts.push_back({child, r});
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    for (std::size_t j = i + 1; j < parts.size(); ++j) {
      const engine::Rect a = parts[i].rect, b = parts[j].rect;
      // Length of the shared span, negative across a gap: 0 to 100 against 90 to 200 gives 10, and
      // against 120 to 200 gives -20. Both axes must share more than 1 unit, so parts that merely
      // touch pass.
      const float dx = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
      const float dy = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
      if (dx > 1 && dy > 1)
        out.push_back(parts[i].object->name() + " " + Rounded(a) + " lies over " + parts[j].object->name() +
                      " " + Rounded(b));
    }
  }
  return out;
}

std::vector<std::string> ScreenProblems(const engine::Object& root) {
  // Results are joined without merging, so one element can appear once for each check it fails.
  std::vector<std::string> out = LabelsThatDoNotFit(root);
  for (std::string& p : PartsCutByTheWindow(root))
    out.push_back(std::move(p));
  for (std::string& p : PartsThatOverlap(root))
    out.push_back(std::move(p));
  return out;
}

}  // namespace testsupport

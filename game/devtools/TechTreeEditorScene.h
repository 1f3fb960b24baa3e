#pragma once

namespace engine {
class Runtime;
}

// The developer scene of the research-tree editor, reached by name from the developer overlay.
inline constexpr const char* kTechTreeEditorSceneName = "TechTreeEditor";
void BuildTechTreeEditorScene(engine::Runtime& runtime);

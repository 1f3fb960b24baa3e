#pragma once

#include "engine/core/Component.h"

// A marker component of the build editor's scene object; it has no data or behaviour.
class BuildEditorController : public engine::Component {};

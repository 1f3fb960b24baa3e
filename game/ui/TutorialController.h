#pragma once

// Stand-in: the scripted first game (an empty component); replaced by the tutorial.

#include "engine/core/Component.h"

class TutorialController : public engine::Component {};

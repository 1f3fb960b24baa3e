#pragma once

#include "game/building/PropController.h"

// A decoration: nothing beyond the base.
class DecorationProp : public PropController {};

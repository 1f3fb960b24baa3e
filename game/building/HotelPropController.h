#pragma once

#include "game/building/PropController.h"

// The base of the hotel's furniture: nothing beyond a prop.
class HotelPropController : public PropController {};

#pragma once

// The modes of the tavern scene, named after where its camera goes, so that the interface and other
// rooms can name them without the camera's or the scene hub's header.

#include "engine/core/EnumInfo.h"

BRIMWOLD_ENUM(CameraMode, Normal = 0, DinningRoom = 1, Bar = 2, Build = 3, TavernNameBoard = 4)

/*
 * Holds one non-owning pointer that the static accessors read, so Install must run before code
 * asks for a service. Random and preferences throw when absent, whereas the two time readings fall
 * back to 0, which lets models run without an engine.
 */
#include "game/core/GameServices.h"

#include <stdexcept>

#include "engine/core/Runtime.h"

namespace {
GameServices* installed = nullptr;
}  // namespace

GameServices& GameServices::Current() {
  if (!installed) throw std::logic_error("No game services are installed");
  return *installed;
}

bool GameServices::Installed() {
  return installed != nullptr;
}

void GameServices::Install(GameServices* services) {
  // Replaces the former set without touching it; Current() returns the new one from the next call.
  installed = services;
}

engine::Random& GameServices::Random() {
  GameServices& s = Current();
  if (!s.random) throw std::logic_error("The game services have no random source");
  return *s.random;
}

engine::Prefs& GameServices::Prefs() {
  GameServices& s = Current();
  if (!s.prefs) throw std::logic_error("The game services have no preferences");
  return *s.prefs;
}

float GameServices::GameTime() {
  if (!installed || !installed->runtime) return 0.0f;
  return installed->runtime->time().time();
}

float GameServices::DeltaTime() {
  if (!installed || !installed->runtime) return 0.0f;
  return installed->runtime->time().deltaTime();
}

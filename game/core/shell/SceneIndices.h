#pragma once

// The scenes by build index and name.
namespace SceneIndices {
inline constexpr int Consent = 0;
inline constexpr int Boot = 1;
inline constexpr int MainMenu = 2;
inline constexpr const char* MainMenuName = "MainMenu";
inline constexpr int Tavern = 3;
inline constexpr int Transit = 4;
}  // namespace SceneIndices

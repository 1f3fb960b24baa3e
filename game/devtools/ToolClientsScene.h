#pragma once

namespace engine {
class Runtime;
}

// The developer scene of the file-path test: the ClientFTP test client and the button panel
// (UiControllerServer) that sends it typed paths and tries the reporting of a warning and of a
// failure. Reached by name from the developer overlay.
inline constexpr const char* kToolClientsSceneName = "ToolClients";
void BuildToolClientsScene(engine::Runtime& runtime);

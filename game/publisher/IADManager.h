#pragma once

#include <string>

#include "game/publisher/ADTypes.h"

// What the hub, the placement points and the reward paths use of any ad-network manager, in the
// order the managers declare it.
class IADManager {
 public:
  virtual ~IADManager() = default;
  // The network application id, from the remote configuration.
  virtual void SetAPPKEY(const std::string& key) = 0;
  // The placement id, from the remote configuration.
  virtual void SetPOSID(const std::string& posId) = 0;
  virtual EADStyle ADStyle() const = 0;
  virtual EADSDKType SDKType() const = 0;
  // Binds the network's platform class with the application id.
  virtual void InitSDK() = 0;
  // Asks the network to load an ad; useCount marks a reload after a failure.
  virtual void ADLoad(const std::string& userId, bool useCount) = 0;
  // Shows a loaded ad; true when a show was started.
  virtual bool ADShow() = 0;
  virtual void ADClose() = 0;
  // An ad is loaded and ready.
  virtual bool HasCached() = 0;
};

/*
 * Requests a load for the given placement through the bridge without touching the stored
 * VIDEO_POSID.
 */
#include "game/publisher/KZNativeADMgr.h"

void KZNativeADMgr::ADLoadNew(const std::string& psoid) {
  engine::Log::Info(ObjectName() + " ADLoadNew");
  if (!_plugin) return;
  Guarded(engine::LogType::Log, ObjectName() + " ADLoadNew error: ", [&] {
    Host().CallStatic(_plugin, "LoadNewNativeAD", {psoid});
  });
}

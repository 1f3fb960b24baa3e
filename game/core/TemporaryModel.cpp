/*
 * Keeps a single TemporaryModel behind a function-local static; I() creates it on demand and
 * registers its reset, and Clear() destroys it.
 */
#include "game/core/TemporaryModel.h"

#include <memory>

#include "game/core/SingleInstances.h"

namespace {
std::unique_ptr<TemporaryModel>& Instance() {
  static std::unique_ptr<TemporaryModel> instance;
  return instance;
}
}  // namespace

TemporaryModel* TemporaryModel::I() {
  auto& instance = Instance();
  if (!instance) {
    instance = std::make_unique<TemporaryModel>();
    SingleInstances::Register(&Instance(), [] { Instance().reset(); });
  }
  return instance.get();
}

// Pointers obtained earlier from I() dangle after this, so fetch a new one.
void TemporaryModel::Clear() {
  Instance().reset();
}

#pragma once

// The fixed table of the ad-network manager classes by name. The remote configuration can only ever
// create managers of these classes; any other name creates nothing.

#include <cstdint>
#include <span>
#include <string_view>

namespace engine {
class Object;
}
class ADManagerCore;

struct ADManagerClass {
  std::string_view name;
  // The class's single instance when it exists.
  ADManagerCore* (*existing)();
  // A new manager of the class on the object.
  ADManagerCore& (*add)(engine::Object& object);
  // The single instance, made when missing.
  ADManagerCore& (*instance)();
};

// Every manager class, in family order.
std::span<const ADManagerClass> AllADManagerClasses();
// The class of that exact name, or null.
const ADManagerClass* FindADManagerClass(std::string_view name);
// The class that ADMgr::InitSDKByType fixes for a code, or null.
const ADManagerClass* ADManagerClassForInitCode(std::int32_t sdkType);

#pragma once

#include <memory>

namespace engine {

// Lets a backend's cache, keyed by a resource's address, tell whether the resource it uploaded still
// exists and is still the same one: a new resource at a freed address, a copy or an assignment gets a
// token of its own. Backends keep Watch() and test it with IsSame.
class ResourceToken {
 public:
  ResourceToken() : alive_(std::make_shared<char>()) {}
  ResourceToken(const ResourceToken&) : ResourceToken() {}
  ResourceToken& operator=(const ResourceToken&) {
    alive_ = std::make_shared<char>();
    return *this;
  }

  std::weak_ptr<const void> Watch() const { return alive_; }
  bool IsSame(const std::weak_ptr<const void>& watched) const {
    return !watched.owner_before(alive_) && !alive_.owner_before(watched) && !watched.expired();
  }

 private:
  std::shared_ptr<const void> alive_;
};

}  // namespace engine

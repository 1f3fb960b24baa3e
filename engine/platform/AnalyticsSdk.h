#pragma once

// The seam to the analytics SDK of the phone edition. This desktop build has none: NullAnalyticsSdk
// takes every call and sends nothing anywhere; RecordingAnalyticsSdk keeps the calls for tests.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A player profile as the SDK takes it; the setters chain.
struct AnalyticsProfile {
  using Property = std::variant<std::string, int, double>;

  std::string name;
  int accountType = 0;
  int gender = 0;
  int age = 0;
  std::vector<Property> properties;  // property 1 first

  AnalyticsProfile& SetName(std::string value) {
    name = std::move(value);
    return *this;
  }
  AnalyticsProfile& SetAccountType(int value) {
    accountType = value;
    return *this;
  }
  AnalyticsProfile& SetGender(int value) {
    gender = value;
    return *this;
  }
  AnalyticsProfile& SetAge(int value) {
    age = value;
    return *this;
  }
  // Property n (1 to 10); the list grows to hold it.
  AnalyticsProfile& SetProperty(int n, Property value);

  bool operator==(const AnalyticsProfile&) const = default;
};

class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;
  virtual void Start(std::string_view appId, std::string_view channelId, std::string_view custom) = 0;
  virtual AnalyticsProfile CreateProfile() { return {}; }
  virtual void OnRegister(std::string_view profileId, const AnalyticsProfile& profile,
                          std::string_view invitationCode) = 0;
  virtual void OnLogin(std::string_view profileId, const AnalyticsProfile& profile) = 0;
};

class NullAnalyticsSdk final : public AnalyticsSdk {
 public:
  void Start(std::string_view, std::string_view, std::string_view) override {}
  void OnRegister(std::string_view, const AnalyticsProfile&, std::string_view) override {}
  void OnLogin(std::string_view, const AnalyticsProfile&) override {}
};

class RecordingAnalyticsSdk final : public AnalyticsSdk {
 public:
  struct Call {
    std::string what;  // "Start", "OnRegister", "OnLogin"
    std::vector<std::string> texts;
    AnalyticsProfile profile;
    bool operator==(const Call&) const = default;
  };

  void Start(std::string_view appId, std::string_view channelId, std::string_view custom) override {
    calls.push_back({"Start", {std::string(appId), std::string(channelId), std::string(custom)}, {}});
  }
  void OnRegister(std::string_view profileId, const AnalyticsProfile& profile,
                  std::string_view invitationCode) override {
    calls.push_back({"OnRegister", {std::string(profileId), std::string(invitationCode)}, profile});
  }
  void OnLogin(std::string_view profileId, const AnalyticsProfile& profile) override {
    calls.push_back({"OnLogin", {std::string(profileId)}, profile});
  }

  std::vector<Call> calls;
};

}  // namespace engine

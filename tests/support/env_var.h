// An environment variable set for the life of the object; what was there before comes back.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace support_test {

class TEnvVar {
 public:
  TEnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~TEnvVar() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  TEnvVar(const TEnvVar&) = delete;
  TEnvVar& operator=(const TEnvVar&) = delete;

  void Set(const char* value) { setenv(name_.c_str(), value, 1); }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace support_test

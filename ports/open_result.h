#pragma once
// Opening a backend either gives the line or says why not, in words for the user.
#include <memory>
#include <string>

namespace ports {

template <typename Line>
struct [[nodiscard]] OpenResult {
  std::unique_ptr<Line> line;
  std::string error;

  static OpenResult failure(std::string why) { return OpenResult{nullptr, std::move(why)}; }
  explicit operator bool() const { return line != nullptr; }
};

}  // namespace ports

#pragma once
// A fresh folder under /tmp for a target that reads its input from a file; it is the current folder
// from now on and is removed when the fuzzer exits.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzz {

inline std::filesystem::path& workFolder() {
  static std::filesystem::path folder;
  return folder;
}

inline void enterWorkFolder(const std::string& target) {
  std::string name = "/tmp/labkit-fuzz-" + target + "-XXXXXX";
  if (!mkdtemp(name.data()) || chdir(name.c_str()) != 0) std::abort();
  workFolder() = name;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(workFolder(), ignored);
  });
}

}  // namespace fuzz

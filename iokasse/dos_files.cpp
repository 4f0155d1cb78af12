#include "iokasse/dos_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace iokasse {
namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

bool opensForReading(const std::filesystem::path& path) { return std::ifstream(path).is_open(); }

}  // namespace

bool fileExists(const std::string& name) {
  if (opensForReading(name)) return true;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(".", error))
    if (sameIgnoringCase(entry.path().filename().string(), name) && opensForReading(entry.path())) return true;
  return false;
}

}  // namespace iokasse

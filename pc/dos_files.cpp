#include "pc/dos_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

namespace pc {
namespace {

unsigned char lowerCase(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerCase(static_cast<unsigned char>(x)) == lowerCase(static_cast<unsigned char>(y));
         });
}

}  // namespace

FileLookup findDosFile(const std::string& name) {
  struct stat info {};
  if (::stat(name.c_str(), &info) == 0) return {LookupResult::Found, name};
  std::size_t slash = name.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  std::string base = name.substr(folder.size());
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {errno == ENOENT || errno == ENOTDIR ? LookupResult::NotFound : LookupResult::Failed, {}};
  std::optional<std::string> found;
  while (dirent* entry = ::readdir(dir)) {
    std::string candidate = entry->d_name;
    if (sameIgnoringCase(candidate, base) && (!found || candidate < *found)) found = candidate;
  }
  ::closedir(dir);
  if (!found) return {LookupResult::NotFound, {}};
  return {LookupResult::Found, folder + *found};
}

}  // namespace pc

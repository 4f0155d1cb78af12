/*
 * Finds files on a case-sensitive host by names given in code page 865. findDosFile tries the name
 * converted to UTF-8, then its raw bytes, and only then searches the folder without regard to
 * case, so an exact match wins. Case is ignored in the last path part alone; the folder must exist
 * as written.
 */
#include "pc/dos_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include "pc/cp865.h"

namespace pc {
namespace {

// Folds ASCII letters only; other bytes must match exactly.
unsigned char lowerCase(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerCase(static_cast<unsigned char>(x)) == lowerCase(static_cast<unsigned char>(y));
         });
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// The name of the folder's entry that matches base (in UTF-8 or raw) in any case, the first in
// name order.
FileLookup findInFolder(const std::string& folder, const std::string& hostBase, const std::string& rawBase) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  // A missing folder means the file is not there; other errors, such as no permission, count as a
  // failed lookup.
  if (!dir) return {errno == ENOENT || errno == ENOTDIR ? LookupResult::NotFound : LookupResult::Failed, {}};
  std::optional<std::string> found;
  while (dirent* entry = ::readdir(dir)) {
    std::string candidate = entry->d_name;
    bool matches = sameIgnoringCase(candidate, hostBase) || sameIgnoringCase(candidate, rawBase);
    // readdir promises no order, so the smallest name is kept: of DATA.TXT and data.txt, DATA.TXT
    // wins.
    if (matches && (!found || candidate < *found)) found = candidate;
  }
  ::closedir(dir);
  if (!found) return {LookupResult::NotFound, {}};
  return {LookupResult::Found, folder + *found};
}

}  // namespace

std::string hostFileName(const std::string& dosName) { return fromCp865(dosName); }

FileLookup findDosFile(const std::string& name) {
  std::string host = hostFileName(name);
  if (exists(host)) return {LookupResult::Found, host};
  if (exists(name)) return {LookupResult::Found, name};
  std::size_t slash = host.rfind('/');
  // The slash stays with the folder, since findInFolder joins by plain appending: dir/a.txt splits
  // into dir/ and a.txt.
  std::string folder = slash == std::string::npos ? std::string() : host.substr(0, slash + 1);
  std::size_t rawSlash = name.rfind('/');
  std::string rawBase = rawSlash == std::string::npos ? name : name.substr(rawSlash + 1);
  return findInFolder(folder, host.substr(folder.size()), rawBase);
}

}  // namespace pc

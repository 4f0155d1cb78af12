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

unsigned char asciiLowerCase(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// The small letter of a code page 865 capital: ASCII's and those of the letters the code page has
// in both cases (Ç, Ü, É, Ä, Å, Æ, Ö, Ø, Ñ). Only for code page text: in UTF-8 these bytes are parts
// of other letters.
unsigned char cp865LowerCase(unsigned char c) {
  switch (c) {
    case 0x80: return 0x87;
    case 0x9A: return 0x81;
    case 0x90: return 0x82;
    case 0x8E: return 0x84;
    case 0x8F: return 0x86;
    case 0x92: return 0x91;
    case 0x99: return 0x94;
    case 0x9D: return 0x9B;
    case 0xA5: return 0xA4;
    default: return asciiLowerCase(c);
  }
}

bool sameIgnoringCase(std::string_view a, std::string_view b, unsigned char (*lowerCase)(unsigned char)) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [lowerCase](char x, char y) {
           return lowerCase(static_cast<unsigned char>(x)) == lowerCase(static_cast<unsigned char>(y));
         });
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// A name of the disk in the program's code page, when it stands in UTF-8 and the code page has all
// its characters; other names are taken as raw code page bytes.
std::optional<std::string> inCp865(const std::string& hostName) {
  std::string dosName = toCp865(hostName);
  if (fromCp865(dosName) != hostName) return std::nullopt;
  return dosName;
}

// The name of the folder's entry that matches the base in any case, the first in name order: a base
// in code page 865 (as the program's names are) whether the entry stands in UTF-8 or raw, and a
// base given in UTF-8 in its ASCII letters.
FileLookup findInFolder(const std::string& folder, const std::string& base) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {errno == ENOENT || errno == ENOTDIR ? LookupResult::NotFound : LookupResult::Failed, {}};
  std::optional<std::string> found;
  while (dirent* entry = ::readdir(dir)) {
    std::string candidate = entry->d_name;
    std::optional<std::string> dosName = inCp865(candidate);
    bool matches = sameIgnoringCase(candidate, base, asciiLowerCase) ||
                   sameIgnoringCase(dosName ? *dosName : candidate, base, cp865LowerCase);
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
  std::string folder = slash == std::string::npos ? std::string() : host.substr(0, slash + 1);
  std::size_t rawSlash = name.rfind('/');
  std::string rawBase = rawSlash == std::string::npos ? name : name.substr(rawSlash + 1);
  return findInFolder(folder, rawBase);
}

}  // namespace pc

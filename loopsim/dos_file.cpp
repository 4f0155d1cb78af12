#include "loopsim/dos_file.h"

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

namespace loopsim {
namespace {

unsigned char lowerCase(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerCase(static_cast<unsigned char>(x)) == lowerCase(static_cast<unsigned char>(y));
         });
}

TextFile opened(const std::string& path, const char* mode) { return TextFile{std::unique_ptr<std::FILE, FileCloser>(std::fopen(path.c_str(), mode))}; }

}  // namespace

FileLookup findFile(const std::string& name) {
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

TextFile openForReading(const std::string& path) { return opened(path, "rb"); }
TextFile createFile(const std::string& path) { return opened(path, "wb"); }
TextFile openForAppending(const std::string& path) { return opened(path, "ab"); }

bool closeFile(TextFile& file) {
  if (!file) return true;
  return std::fclose(file.handle.release()) == 0;
}

int readChar(TextFile& file) {
  if (!file) return endOfFile;
  int c = std::fgetc(file.handle.get());
  return c == EOF ? endOfFile : c;
}

int peekChar(TextFile& file) {
  int c = readChar(file);
  if (c != endOfFile) std::ungetc(c, file.handle.get());
  return c;
}

std::optional<TextLine> readLine(TextFile& file, std::size_t maxLength) {
  int c = readChar(file);
  if (c == endOfFile) return std::nullopt;
  TextLine line;
  for (; c != endOfFile && c != '\n'; c = readChar(file)) {
    if (c == '\r' && peekChar(file) == '\n') continue;
    if (line.text.size() < maxLength)
      line.text += static_cast<char>(c);
    else
      line.cut = true;
  }
  return line;
}

bool writeText(TextFile& file, std::string_view text) {
  if (!file) return false;
  if (text.empty()) return true;
  return std::fwrite(text.data(), 1, text.size(), file.handle.get()) == text.size();
}

bool writeLine(TextFile& file, std::string_view text) { return writeText(file, text) && writeText(file, "\r\n"); }

}  // namespace loopsim

/*
 * Finds, reads and checks PSF1 console fonts and keeps those that loaded. consoleFont builds a
 * path in the folder that fontFolder chooses and hands it, when not yet loaded, to loadPsfFont,
 * which checks the header and cuts out the glyphs. Two static maps, each under its own mutex, keep
 * the folder chosen for a setting and the font loaded from a path, so a changed setting leads to
 * other fonts at the next call.
 */
#include "pc/font.h"

#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "pc/settings.h"

namespace pc {
namespace {

constexpr std::uint8_t psf1Magic0 = 0x36;
constexpr std::uint8_t psf1Magic1 = 0x04;
constexpr int glyphCount = 256;
constexpr const char* installHint = " (install the console-data package or set LABKIT_FONTS)";

// Reads the whole file; gzread passes plain files through unchanged.
bool readAll(const std::string& path, std::vector<std::uint8_t>& bytes) {
  if (!notARegularFile(path).empty()) return false;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::uint8_t chunk[4096];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  // gzread gives 0 at the end of the data and a negative count on an error, so a read error is not
  // mistaken for the end.
  const bool ok = got == 0;
  gzclose(file);
  return ok;
}

constexpr const char* defaultFontFolder = "/usr/share/consolefonts";
constexpr int fontHeights[] = {8, 14, 16};

std::string fontFileName(int height) { return "cp865-8x" + std::to_string(height) + ".psf.gz"; }
std::string fontFileIn(const std::string& folder, int height) { return folder + "/" + fontFileName(height); }

// Why a folder named for the fonts cannot serve: it is not there, or a font is not in it.
std::string whyNoFontFolder(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return "not a folder";
  for (int height : fontHeights)
    if (::access(fontFileIn(folder, height).c_str(), F_OK) != 0)
      return "no " + fontFileName(height) + " in it";
  return {};
}

}  // namespace

FontLoad loadPsfFont(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!readAll(path, bytes)) return {nullptr, "cannot read font file " + path};
  if (bytes.size() < 4 || bytes[0] != psf1Magic0 || bytes[1] != psf1Magic1)
    return {nullptr, "not a PSF1 font: " + path};
  const int height = bytes[3];
  // A row of 8 pixels is one byte: height 16 takes 256 * 16 = 4096 bytes, so with the four header
  // bytes the file needs at least 4100. What follows the glyphs is ignored.
  const std::size_t glyphBytes = static_cast<std::size_t>(glyphCount) * height;
  // Height 0 has its own test, since a bare header would pass the size check.
  if (height == 0 || bytes.size() < 4 + glyphBytes) return {nullptr, "font file is cut short: " + path};
  auto font = std::make_shared<Font>();
  font->height = height;
  font->glyphs.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<std::ptrdiff_t>(glyphBytes));
  return {std::move(font), {}};
}

std::string fontFolder() {
  const std::string& setting = settings().fonts;
  if (setting.empty()) return defaultFontFolder;
  // Looked at once for each value, and a folder that cannot serve is told once.
  static std::mutex mutex;
  static std::map<std::string, std::string> chosen;
  std::lock_guard lock(mutex);
  // The setting is entered as its own answer and replaced below if it cannot serve. The lock is
  // still held during the report, so reportSettingProblem must not call fontFolder.
  auto [at, fresh] = chosen.try_emplace(setting, setting);
  if (fresh) {
    if (std::string why = whyNoFontFolder(setting); !why.empty()) {
      at->second = defaultFontFolder;
      reportSettingProblem("LABKIT_FONTS: " + setting + ": " + why + "; the fonts of " + defaultFontFolder +
                           " are used.");
    }
  }
  return at->second;
}

FontLoad consoleFont(int height) {
  static std::mutex guard;
  static std::map<std::string, std::shared_ptr<const Font>> loaded;
  // Done before the lock is taken, so that the two mutexes are not held together.
  const std::string path = fontFileIn(fontFolder(), height);
  std::lock_guard lock(guard);
  if (auto found = loaded.find(path); found != loaded.end()) return {found->second, {}};
  FontLoad load = loadPsfFont(path);
  if (load.font && load.font->height != height) {
    return {nullptr, "font " + path + " has glyphs of " + std::to_string(load.font->height) + " rows, not " +
                         std::to_string(height) + installHint};
  }
  // A failure is not stored, so the next call tries the file again.
  if (!load.font) {
    load.error += installHint;
    return load;
  }
  loaded.emplace(path, load.font);
  return load;
}

}  // namespace pc

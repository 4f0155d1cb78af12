#pragma once
// The LABKIT_* settings that say what lies outside a program: reading them, refusing a file that
// cannot be a settings file, and telling the user of every setting that cannot be used. What is
// found before the program takes the screen is told at once; everything is told (again) on standard
// error when the screen is the user's again.
#include <cstddef>
#include <string>
#include <vector>

namespace pc {

// The text of a setting, or null when it is unset or empty.
const char* settingText(const char* name);

// A settings file is small; a bigger one is a mistake (a device, a recording named by accident).
constexpr std::size_t maxSettingFileBytes = 1 << 20;

struct [[nodiscard]] SettingFile {
  std::string text;
  std::string error;  // "PATH: is a directory", ...
};

// The whole of a regular file of at most maxSettingFileBytes. A directory, a FIFO or a device is
// refused without waiting on it.
SettingFile readSettingFile(const std::string& path);

// Why a file that a setting names (a library, a font) is not one to open, of any size: "PATH: is a
// FIFO, not a file"; empty when it is a regular file or cannot be looked at (opening it will say why).
std::string notARegularFile(const std::string& path);

// A message about a setting that cannot be used, naming the setting ("LABKIT_IOBOX: ...").
void reportSettingProblem(const std::string& message);
// Every message reported in this run, in order.
std::vector<std::string> settingProblems();
// Writes the messages that came while the screen was held on standard error; for the end of the
// run. Each message is told once: one told before the screen was taken is still there after it.
void tellUntoldSettingProblems();

}  // namespace pc

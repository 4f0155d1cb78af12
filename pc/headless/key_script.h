#pragma once
// Key scripts of headless runs: one step a line.
//
//   type TEXT   the characters of TEXT; \r Enter, \e Esc, \t Tab, \b Backspace, \xNN the byte NN,
//               \\ a backslash; everything else is UTF-8 and typed as its code page 865 byte
//   key NAME    one key: Enter Esc Tab Backspace F1..F10 Up Down Left Right Home End PgUp PgDn
//               Ins Del CtrlLeft CtrlRight Ctrl-A..Ctrl-Z
//   wait MS     let the program run MS milliseconds with no key
//   idle        let the program run until it waits for a key
//   snap NAME   write the screen to NAME.txt and its picture to NAME.png
//
// Blank lines and lines starting with # are comments.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pc/keyboard.h"

namespace pc {

struct TypeStep {
  std::vector<Key> keys;  // `type` and `key` alike
};
struct WaitStep {
  int ms = 0;
};
struct IdleStep {};
struct SnapStep {
  std::string name;
};
using ScriptStep = std::variant<TypeStep, WaitStep, IdleStep, SnapStep>;

struct ScriptError {
  int line = 0;  // from 1
  std::string message;
};

struct KeyScript {
  std::vector<ScriptStep> steps;
};

struct ParsedScript {
  KeyScript script;
  std::optional<ScriptError> error;  // the first bad line; the script is then not to be run
};

ParsedScript parseKeyScript(std::string_view text);
std::optional<Key> namedKey(std::string_view name);

}  // namespace pc

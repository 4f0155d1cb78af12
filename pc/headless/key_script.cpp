/*
 * Turns the text of a key script into a list of steps, or into the first error with its line
 * number. parseKeyScript cuts the text into lines and each line into a word and the rest.
 * parseStep chooses the step by that word, with typedText and namedKey making the keys. An error
 * comes back as a string in place of the step, and parseKeyScript adds the line number. No step is
 * run here.
 */
#include "pc/headless/key_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "pc/cp865.h"

namespace pc {
namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// Each key holds a character code and a scan code; keys without a character have 0 first. The
// array size must match the list: a spare entry would have an empty name, which `key` with no
// argument would match.
constexpr std::array<NamedKey, 24> fixedKeys{{
    {"Enter", {ascii::Enter, 0x1C}},
    {"Esc", {ascii::Esc, 0x01}},
    {"Tab", {ascii::Tab, 0x0F}},
    {"Backspace", {ascii::Backspace, 0x0E}},
    {"F1", {0, scan::F1}},
    {"F2", {0, scan::F2}},
    {"F3", {0, scan::F3}},
    {"F4", {0, scan::F4}},
    {"F5", {0, scan::F5}},
    {"F6", {0, scan::F6}},
    {"F7", {0, scan::F7}},
    {"F8", {0, scan::F8}},
    {"F9", {0, scan::F9}},
    {"F10", {0, scan::F10}},
    {"Up", {0, scan::Up}},
    {"Down", {0, scan::Down}},
    {"Left", {0, scan::Left}},
    {"Right", {0, scan::Right}},
    {"Home", {0, scan::Home}},
    {"End", {0, scan::End}},
    {"PgUp", {0, scan::PgUp}},
    {"PgDn", {0, scan::PgDn}},
    {"Ins", {0, scan::Ins}},
    {"Del", {0, scan::Del}},
}};

// Compares names without regard to case. The unsigned casts matter because tolower is undefined
// for negative values.
bool sameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Strips blanks at both ends and a carriage return at the back; tabs stay.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One escape after a backslash: the byte it stands for and how many characters it took.
std::optional<std::pair<std::uint8_t, std::size_t>> escapeAt(std::string_view rest) {
  if (rest.empty()) return std::nullopt;
  switch (rest[0]) {
    case 'r': return std::pair{ascii::Enter, std::size_t{1}};
    case 'e': return std::pair{ascii::Esc, std::size_t{1}};
    case 't': return std::pair{ascii::Tab, std::size_t{1}};
    case 'b': return std::pair{ascii::Backspace, std::size_t{1}};
    case '\\': return std::pair{std::uint8_t{'\\'}, std::size_t{1}};
    case 'x': {
      // Needs the x and exactly two hex digits after it.
      if (rest.size() < 3) return std::nullopt;
      int high = hexDigit(rest[1]);
      int low = hexDigit(rest[2]);
      if (high < 0 || low < 0) return std::nullopt;
      // The length leaves out the backslash: \x1B gives 1 * 16 + 11 = 27 and length 3.
      return std::pair{static_cast<std::uint8_t>(high * 16 + low), std::size_t{3}};
    }
    default: return std::nullopt;
  }
}

std::variant<TypeStep, std::string> typedText(std::string_view text) {
  std::string bytes;
  std::string literal;
  // Plain text is gathered and converted in runs, since one UTF-8 character may span several
  // bytes. Escapes already are code page bytes and must skip the conversion, so the run is flushed
  // before each one to keep the order.
  auto flushLiteral = [&] {
    bytes += toCp865(literal);
    literal.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      literal += text[i];
      continue;
    }
    auto escape = escapeAt(text.substr(i + 1));
    if (!escape) return "bad escape \"" + std::string(text.substr(i, 4)) + "\" (\\r \\e \\t \\b \\xNN \\\\)";
    flushLiteral();
    bytes += static_cast<char>(escape->first);
    // Lands on the escape's last character, and the loop's own increment steps past it.
    i += escape->second;
  }
  flushLiteral();
  if (bytes.empty()) return std::string("nothing to type");
  TypeStep step;
  for (char c : bytes) step.keys.push_back(charKey(static_cast<std::uint8_t>(c)));
  return step;
}

// Takes the argument untrimmed because `type` keeps its blanks; the other steps use the trimmed
// copy.
std::variant<ScriptStep, std::string> parseStep(std::string_view word, std::string_view rawArgument) {
  std::string_view argument = trimmed(rawArgument);
  if (word == "type") {
    // Blanks in TEXT count, except a DOS line end.
    if (!rawArgument.empty() && rawArgument.back() == '\r') rawArgument.remove_suffix(1);
    auto typed = typedText(rawArgument);
    if (auto* error = std::get_if<std::string>(&typed)) return *error;
    return std::get<TypeStep>(typed);
  }
  if (word == "key") {
    // A single key becomes a one-key TypeStep, so the player treats `key` and `type` alike.
    if (auto key = namedKey(argument)) return TypeStep{{*key}};
    return "unknown key name \"" + std::string(argument) + "\"";
  }
  if (word == "wait") {
    int ms = -1;
    auto [end, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), ms);
    // The whole argument must be a number from 0 up that fits an int: "10ms" stops early at the m
    // and is refused, as is "-5".
    if (argument.empty() || ec != std::errc{} || end != argument.data() + argument.size() || ms < 0)
      return "bad number of milliseconds \"" + std::string(argument) + "\"";
    return WaitStep{ms};
  }
  if (word == "idle") {
    if (!argument.empty()) return std::string("idle takes nothing after it");
    return IdleStep{};
  }
  if (word == "snap") {
    // The name becomes a file in the dump folder and must stay there.
    if (argument.empty() || argument == "." || argument == ".." || argument.find('/') != std::string_view::npos)
      return "bad snap name \"" + std::string(argument) + "\"";
    return SnapStep{std::string(argument)};
  }
  return "unknown step \"" + std::string(word) + "\" (type, key, wait, idle, snap)";
}

}  // namespace

std::optional<Key> namedKey(std::string_view name) {
  for (const NamedKey& k : fixedKeys)
    if (sameName(k.name, name)) return k.key;
  if (sameName(name, "CtrlLeft")) return extendedKey(scan::CtrlLeft);
  if (sameName(name, "CtrlRight")) return extendedKey(scan::CtrlRight);
  // Exactly one character may follow the dash, and only a letter counts: "ctrl-c" is raised to C
  // first, while "Ctrl-1" falls through to no key.
  if (name.size() == 6 && sameName(name.substr(0, 5), "Ctrl-")) {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[5])));
    if (letter >= 'A' && letter <= 'Z') return charKey(ascii::ctrl(letter));
  }
  return std::nullopt;
}

ParsedScript parseKeyScript(std::string_view text) {
  ParsedScript parsed;
  int lineNumber = 0;
  // Editors that save UTF-8 with a byte-order mark put it before the first step.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Blank and comment lines count too, so the reported number matches what an editor shows.
    ++lineNumber;
    // A # is a comment mark only in the first column. The first test also guards front(), which
    // needs a line that is not empty.
    if (trimmed(line).empty() || line.front() == '#') continue;
    std::size_t space = line.find(' ');
    // Trimming takes off the carriage return of a word alone on its line, such as `idle`. A line
    // that begins with a blank gets an empty word and is reported as an unknown step.
    std::string_view word = trimmed(line.substr(0, space));
    // Only the one blank after the word is dropped, so a second blank after `type` is typed.
    std::string_view argument = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    auto step = parseStep(word, argument);
    if (auto* error = std::get_if<std::string>(&step)) {
      parsed.error = ScriptError{lineNumber, *error};
      // Steps before the bad line are still in the result, so callers must look at error first.
      return parsed;
    }
    parsed.script.steps.push_back(std::get<ScriptStep>(step));
  }
  return parsed;
}

}  // namespace pc

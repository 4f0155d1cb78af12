/*
 * Chooses a pixel protocol from environment variables or from a terminal's replies. The query is
 * written once, then bytes are gathered until the device attributes arrive, the time runs out or
 * reading fails. After each read the whole buffer is parsed afresh into a new answer, so a reply
 * split between two reads is still recognised. Bytes that match no reply are kept in order, so
 * that typed keys are not lost.
 */
#include "pc/terminal/graphics_detection.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "pc/terminal/terminal_session.h"

namespace pc {
namespace {

bool startsWith(const char* value, std::string_view prefix) { return value && std::string_view(value).starts_with(prefix); }
bool is(const char* value, std::string_view text) { return value && std::string_view(value) == text; }
bool set(const char* value) { return value && *value; }

// A missing number counts as 0 and other characters are skipped: "2;0;800;600" gives 2, 0, 800,
// 600, and empty text gives a single 0.
std::vector<int> numbers(std::string_view text) {
  std::vector<int> values{0};
  for (char ch : text) {
    if (ch == ';') values.push_back(0);
    if (ch >= '0' && ch <= '9') values.back() = values.back() * 10 + (ch - '0');
  }
  return values;
}

// Where an escape sequence that starts at `at` ends (past its last byte), or npos while it is unfinished.
std::size_t sequenceEnd(std::string_view bytes, std::size_t at) {
  if (at + 1 >= bytes.size()) return std::string_view::npos;
  if (bytes[at + 1] == '_') {
    const std::size_t end = bytes.find("\x1b\\", at + 2);
    return end == std::string_view::npos ? end : end + 2;
  }
  // Anything else is passed on byte by byte, to the key decoder.
  if (bytes[at + 1] != '[') return at + 1;
  for (std::size_t i = at + 2; i < bytes.size(); ++i) {
    if (bytes[i] >= 0x40 && bytes[i] <= 0x7E) return i + 1;
  }
  return std::string_view::npos;
}

void takeSequence(std::string_view seq, GraphicsAnswer& answer) {
  if (seq.starts_with("\x1b_Gi=31;")) {
    if (seq.substr(8).starts_with("OK")) answer.protocol = PixelProtocol::Kitty;
    return;
  }
  if (seq.starts_with("\x1b[?") && seq.ends_with('c')) {
    answer.complete = true;
    // The kitty query is sent before this one, so its OK is already in and wins over sixels.
    if (answer.protocol) return;
    const std::vector<int> attributes = numbers(seq.substr(3, seq.size() - 4));
    // The first number is the terminal's class, not a feature: "62;4" means sixels, a lone "4"
    // does not.
    for (std::size_t i = 1; i < attributes.size(); ++i) {
      if (attributes[i] == 4) answer.protocol = PixelProtocol::Sixel;
    }
    return;
  }
  // The graphics attributes' answer: the sixel picture's size is item 2, status 0, width, height.
  // Some terminals answer for another item, or with an error; no answer of them is a key.
  if (seq.starts_with("\x1b[?") && seq.ends_with('S')) {
    const std::vector<int> values = numbers(seq.substr(3, seq.size() - 4));
    if (values.size() == 4 && values[0] == 2 && values[1] == 0 && values[2] > 0 && values[3] > 0)
      answer.limit = PictureLimit{values[2], values[3]};
    return;
  }
  if (seq.starts_with("\x1b[6;") && seq.ends_with('t')) {
    const std::vector<int> size = numbers(seq.substr(4, seq.size() - 5));
    // The reply gives height before width: "20;10" becomes a cell 10 wide and 20 high.
    if (size.size() == 2 && size[0] > 0 && size[1] > 0) answer.cell = CellPixels{size[1], size[0]};
    return;
  }
  answer.otherBytes += seq;
}

}  // namespace

GraphicsChoice graphicsFromEnvironment(const EnvironmentLookup& lookup) {
  const char* term = lookup("TERM");
  const char* program = lookup("TERM_PROGRAM");
  // A multiplexer between us and the terminal passes no pictures on.
  if (set(lookup("TMUX")) || set(lookup("STY")) || startsWith(term, "screen") || startsWith(term, "tmux")) return {true, std::nullopt};
  // Tested after the multiplexers, because a shell inside tmux can inherit these variables from
  // the terminal outside.
  if (set(lookup("KITTY_WINDOW_ID")) || is(term, "xterm-kitty") || is(program, "ghostty")) return {true, PixelProtocol::Kitty};
  if (is(program, "iTerm.app") || is(program, "WezTerm")) return {true, PixelProtocol::Iterm};
  return {};
}

GraphicsAnswer readGraphicsAnswer(std::string_view bytes) {
  GraphicsAnswer answer;
  for (std::size_t at = 0; at < bytes.size();) {
    if (bytes[at] != '\x1b') {
      answer.otherBytes += bytes[at++];
      continue;
    }
    const std::size_t end = sequenceEnd(bytes, at);
    if (end == std::string_view::npos) {
      // An unfinished tail counts as other bytes for now; once more has arrived, askTerminal's
      // next parse can still read it as a reply.
      answer.otherBytes += bytes.substr(at);
      break;
    }
    takeSequence(bytes.substr(at, end - at), answer);
    at = end;
  }
  return answer;
}

GraphicsAnswer askTerminal(int fd, int timeoutMs) {
  writeAll(fd, graphicsQuery);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string bytes;
  GraphicsAnswer answer;
  while (!answer.complete) {
    // Rounded up, so that a last fraction of a millisecond is still waited for instead of becoming
    // 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0 || !(p.revents & POLLIN)) break;
    char chunk[256];
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(count));
    answer = readGraphicsAnswer(bytes);
  }
  if (!answer.complete) answer = readGraphicsAnswer(bytes);
  return answer;
}

}  // namespace pc

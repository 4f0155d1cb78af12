#pragma once
// Turns the bytes a terminal sends into the keys of a PC keyboard.
//
// Terminals send most keys as escape sequences, so a lone Esc is known only when nothing follows
// it for a moment. The PC's characters 255 and 254 have no key of their own in a terminal: 255 is
// typed as Ctrl-\ and 254 as Ctrl-], and so are their glyphs (a no-break space, U+00A0, which many
// layouts give on AltGr-Space, and ■).
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace pc {

struct KeyDecoder {
  using Clock = std::chrono::steady_clock;
  static constexpr auto escTimeout = std::chrono::milliseconds(50);

  // Decodes what can be decoded; the start of an unfinished sequence waits for more bytes.
  std::vector<Key> feed(std::string_view bytes, Clock::time_point now);
  // Gives up waiting once the time-out has passed: a lone Esc becomes the Esc key.
  std::vector<Key> expire(Clock::time_point now);
  // When expire() should be called next, while a sequence is unfinished.
  std::optional<Clock::time_point> deadline() const;

  std::string pending;
  Clock::time_point pendingSince{};
};

}  // namespace pc

#pragma once
// The page's keyboard events as BIOS keys.
#include <optional>
#include <string_view>

#include "pc/keyboard.h"

namespace pc {

// A key press as the page sees it: KeyboardEvent.key ("a", "Ø", "Enter", "F1", "ArrowUp", ...) and
// whether Ctrl was held. Printable characters come as themselves in code page 865 (Danish letters
// included); Enter, Esc, Tab, Backspace, the cursor block and F1-F10 as on the PC; Ctrl with a
// letter gives its control code and Ctrl with an arrow the word moves. Keys the PC lacks give none.
std::optional<Key> keyForKeyboardEvent(std::string_view key, bool ctrl);

}  // namespace pc

#pragma once
// Writing a whole text to a descriptor that may take it in pieces.
#include <unistd.h>

#include <string_view>

// False when the descriptor stops taking any.
inline bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

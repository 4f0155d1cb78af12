#pragma once
#include <cstdint>

namespace iokasse {

// Letters of a key read in upper case; every other key as it is.
inline char upperKey(std::uint8_t key) { return static_cast<char>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key); }

}  // namespace iokasse

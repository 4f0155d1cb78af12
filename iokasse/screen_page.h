#pragma once
// What every measuring screen's page has in common.
#include <string>
#include <string_view>

namespace iokasse {

constexpr int pageColour = 7;
constexpr int textColour = 4;
constexpr int white = 15;
constexpr int red = 4;
constexpr char solidBlock = '\xDB';

// Texts are written in UTF-8 here and drawn in the screen's code page.
void titleAt(int y, std::string_view utf8);
void footer(std::string_view utf8);
std::string blocks(int count);

}  // namespace iokasse

#pragma once
// Readings that change on a page: the old text is covered by a run of solid blocks in the page
// colour before the new one is drawn at the same place. Texts are code page 865 bytes.
#include <string_view>

namespace iokasse {

void centredText(int y, std::string_view text, int colour);
void redrawCentred(int y, int eraseBlocks, std::string_view text);
void redrawBelow(int dx, int dy, int eraseBlocks, std::string_view text);

}  // namespace iokasse

#pragma once
// Screen texts of the belt programs are written in UTF-8 here and shown in code page 865.
#include <string_view>

#include "pc/cp865.h"
#include "pc/text.h"

namespace belt {

inline void writeAt(int column, int row, std::string_view utf8) {
  pc::gotoXY(column, row);
  pc::write(pc::toCp865(utf8));
}

}  // namespace belt

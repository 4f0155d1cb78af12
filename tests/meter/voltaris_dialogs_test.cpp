#include "meter/voltaris_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/cp865.h"
#include "pc/text.h"
#include "pc/video.h"

namespace meter {
namespace {

std::string screenRow(int row) {
  std::string bytes;
  for (int column = 1; column <= pc::textColumns; ++column) bytes += static_cast<char>(pc::readCell(column, row).ch);
  return pc::fromCp865(bytes);
}

// The fields are counted in screen cells: the å of the last one takes one, and the row is full.
TEST(VoltarisTitle, FieldsEndAtTheirColumns) {
  pc::textMode();
  drawTitle();
  EXPECT_EQ(screenRow(2), " VOLTARIS 1.0" + std::string(5, ' ') + "Multimeter til undervisning" + std::string(6, ' ') +
                              "Skolelaboratoriets måleteknik");
  EXPECT_EQ(screenRow(4), std::string(26, ' ') + "SIMULERING AF MULTIMETER" + std::string(30, ' '));
}

}  // namespace
}  // namespace meter

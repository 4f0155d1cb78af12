#include "ports/ppdev_line.h"

#include <gtest/gtest.h>

using namespace ports;

namespace {

TEST(PpdevLine, DeviceThatIsMissingOrNoParallelPortIsAnError) {
  const std::pair<const char*, const char*> cases[] = {
      {"/dev/parportNoSuch9", "cannot open /dev/parportNoSuch9: No such file or directory"},
      {"/dev/null", "cannot claim /dev/null: Inappropriate ioctl for device"},
  };
  for (auto [path, error] : cases) {
    OpenResult<ParallelLine> opened = openPpdevLine(path);
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.error, error);
  }
}

}  // namespace

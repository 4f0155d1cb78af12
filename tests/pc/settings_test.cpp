/*
 * Checks that readSettingFile returns the whole text of a regular file up to its size limit, and
 * otherwise an empty text with an error made of the path and the reason. The fixture makes the
 * files, in a folder named after the running test.
 */
#include "pc/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pc {
namespace {

struct SettingFiles : ::testing::Test {
  std::filesystem::path dir = std::filesystem::path(LABKIT_BINARY_DIR) / "setting-files-test" /
                              ::testing::UnitTest::GetInstance()->current_test_info()->name();
  void SetUp() override {
    // Nothing is removed after a test, so leftovers of an earlier run go here; mkfifo would fail
    // on a FIFO that already exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  std::string fileOf(const std::string& name, std::size_t bytes) {
    std::filesystem::path path = dir / name;
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    return path.string();
  }
};

TEST_F(SettingFiles, RegularFileUpToAMegabyteIsReadWhole) {
  // The limit itself still counts as allowed; one byte more is the first refused case of the next
  // test.
  for (std::size_t bytes : {std::size_t{0}, std::size_t{12}, maxSettingFileBytes}) {
    SettingFile file = readSettingFile(fileOf("bench.txt", bytes));
    EXPECT_EQ(file.error, "");
    EXPECT_EQ(file.text.size(), bytes);
  }
}

// Each is refused at once: a FIFO without a writer, a device without end, a folder.
TEST_F(SettingFiles, AnythingElseIsRefusedWithoutWaitingOnIt) {
  // A plain blocking open for reading would hang here until some writer came.
  std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {fileOf("big.txt", maxSettingFileBytes + 1), "is larger than 1 MB"},
      {dir.string(), "is a directory, not a file"},
      {fifo, "is a FIFO, not a file"},
      {"/dev/zero", "is a device, not a file"},
      {(dir / "absent.txt").string(), "No such file or directory"},
  };
  for (const auto& [path, why] : cases) {
    SettingFile file = readSettingFile(path);
    EXPECT_EQ(file.error, path + ": " + why);
    EXPECT_EQ(file.text, "");
  }
}

}  // namespace
}  // namespace pc

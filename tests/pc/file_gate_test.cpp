/*
 * Checks the gate that opens files by what they are: a path gives either an open descriptor or a
 * reason in words, and through openGatedStream a stdio stream or null. A table runs the uses and
 * permitted kinds against regular files, absent ones, directories, devices and a FIFO, and two
 * further tests look at a FIFO with a reader and at real reading and writing. The fixture gives
 * the running test a folder of its own with a FIFO in it.
 */
#include "pc/file_gate.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pc {
namespace {

namespace fs = std::filesystem;

struct FileGate : ::testing::Test {
  fs::path dir = fs::path(LABKIT_BINARY_DIR) / "file-gate-test" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // Has to stay below dir: members are initialised in the order of their declaration, and this one
  // is built from dir.
  std::string fifo = (dir / "fifo").string();
  void SetUp() override {
    // The folder is left in place after a test, and mkfifo fails on a name that exists, so a
    // second run needs it emptied first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  }
};

// What is refused is refused at once: a FIFO with nobody at the other end would hold a plain open.
TEST_F(FileGate, OnlyARegularFileIsTakenAndNothingElseIsWaitedOn) {
  std::ofstream(dir / "old.txt") << "old";
  struct Case {
    std::string path;
    FileUse use;
    FileKinds kinds;
    std::string why;  // empty: taken
  };
  // /dev/zero is refused where regular files alone are allowed, while /dev/null is taken under
  // RegularOrDevice; the FIFO is refused under both.
  const Case cases[] = {
      {(dir / "old.txt").string(), FileUse::Read, FileKinds::Regular, ""},
      {(dir / "old.txt").string(), FileUse::Append, FileKinds::Regular, ""},
      {(dir / "new.txt").string(), FileUse::Create, FileKinds::Regular, ""},
      {(dir / "absent.txt").string(), FileUse::Read, FileKinds::Regular, "No such file or directory"},
      {fifo, FileUse::Read, FileKinds::Regular, "is a FIFO, not a file"},
      {fifo, FileUse::Create, FileKinds::Regular, "is a FIFO, not a file"},
      {fifo, FileUse::Append, FileKinds::RegularOrDevice, "is a FIFO, not a file"},
      {dir.string(), FileUse::Read, FileKinds::Regular, "is a directory, not a file"},
      {dir.string(), FileUse::Create, FileKinds::Regular, "is a directory, not a file"},
      {(dir / "no" / "such.txt").string(), FileUse::Create, FileKinds::Regular, "No such file or directory"},
      {"/dev/zero", FileUse::Read, FileKinds::Regular, "is a device, not a file"},
      {"/dev/zero", FileUse::Create, FileKinds::Regular, "is a device, not a file"},
      {"/dev/null", FileUse::Append, FileKinds::RegularOrDevice, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(static_cast<int>(c.use)));
    GatedFile file = openGated(c.path, c.use, c.kinds);
    EXPECT_EQ(file.why, c.why);
    // Reason and descriptor go together: an empty reason comes with a descriptor of 0 or more, a
    // refusal with a negative one.
    EXPECT_EQ(file.fd >= 0, c.why.empty());
    if (file.fd >= 0) {
      EXPECT_EQ(::fcntl(file.fd, F_GETFL) & O_NONBLOCK, 0) << "a taken file blocks as any other";
      ::close(file.fd);
    }
  }
}

// With a reader at its other end a FIFO opens for writing, and is still no file.
TEST_F(FileGate, AFifoThatSomebodyReadsIsNoFileEither) {
  // O_NONBLOCK lets this open return with no writer present. With the reader in place an open for
  // writing would succeed, so the refusal has to come from the kind of file.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string why;
  EXPECT_EQ(openGatedStream(fifo, FileUse::Create, &why), nullptr);
  EXPECT_EQ(why, "is a FIFO, not a file");
  ::close(reader);
}

TEST_F(FileGate, AStreamWritesAndReadsTheFile) {
  std::string path = (dir / "text.txt").string();
  // Create writes "ab" and Append adds another "ab", hence the 4 bytes read below; an Append that
  // truncated would leave 2.
  for (FileUse use : {FileUse::Create, FileUse::Append}) {
    std::FILE* out = openGatedStream(path, use);
    ASSERT_NE(out, nullptr);
    std::fputs("ab", out);
    std::fclose(out);
  }
  std::FILE* in = openGatedStream(path, FileUse::Read);
  ASSERT_NE(in, nullptr);
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, in), 4u);
  std::fclose(in);
  EXPECT_STREQ(text, "abab");
}

}  // namespace
}  // namespace pc

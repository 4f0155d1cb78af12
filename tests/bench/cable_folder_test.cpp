/*
 * Checks where the bench keeps its cable files: in the user's own runtime folder if that is
 * private, otherwise in a private folder under shared memory, or nowhere, with an error, if that
 * name is taken by something unsuitable. Temporary folders stand in for both places.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "bench/shared_segment.h"

namespace {

namespace fs = std::filesystem;

struct CableFolder : ::testing::Test {
  // The process id keeps test runs side by side out of each other's folders.
  fs::path root = fs::temp_directory_path() / ("cable-folder-" + std::to_string(getpid()));
  fs::path runtime = root / "run-user";
  fs::path shared = root / "shm";
  uid_t uid = geteuid();
  std::string uidText = std::to_string(uid);

  void SetUp() override {
    fs::create_directories(runtime);
    fs::create_directories(shared);
  }
  void TearDown() override { fs::remove_all(root); }

  bench::FolderResult choose() { return bench::chooseCableFolder(runtime.string(), shared.string(), uid); }
};

mode_t modeOf(const fs::path& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

TEST_F(CableFolder, TheUsersOwnRuntimeFolderWhenItIsPrivate) {
  fs::create_directory(runtime / uidText);
  // Set explicitly, because the mode of a new folder depends on the umask.
  chmod((runtime / uidText).c_str(), 0700);
  EXPECT_EQ(choose().path, (runtime / uidText).string());

  chmod((runtime / uidText).c_str(), 0755);
  EXPECT_EQ(choose().path, (shared / ("labkit-" + uidText)).string()) << "others may enter it";
}

TEST_F(CableFolder, ElseAPrivateFolderOfItsOwnInSharedMemory) {
  // With no umask to help, the mode 0700 has to come from chooseCableFolder itself.
  mode_t previousMask = umask(0);
  bench::FolderResult made = choose();
  fs::path folder = shared / ("labkit-" + uidText);
  ASSERT_EQ(made.path, folder.string()) << made.error;
  EXPECT_EQ(modeOf(folder), 0700u);

  chmod(folder.c_str(), 0777);
  EXPECT_EQ(choose().path, folder.string());
  EXPECT_EQ(modeOf(folder), 0700u) << "closed up again";
  umask(previousMask);
}

TEST_F(CableFolder, AFolderOfThatNameHeldByAnotherUserIsRefusedNamingTheOwner) {
  if (uid != 0) GTEST_SKIP() << "giving a folder to another user takes root";
  fs::path folder = shared / ("labkit-" + uidText);
  fs::create_directory(folder);
  ASSERT_EQ(chown(folder.c_str(), 1, 1), 0);
  bench::FolderResult refused = choose();
  EXPECT_EQ(refused.path, "");
  EXPECT_EQ(refused.error, "cannot keep the bench cables in " + folder.string() + ": it belongs to user daemon (uid 1)");

  fs::remove(folder);
  // The link leads to a real folder of the same user, so a check that followed links would accept
  // it.
  fs::create_symlink(root, folder);
  EXPECT_EQ(choose().error, "cannot keep the bench cables in " + folder.string() + ": it is not a folder");
}

}  // namespace

#pragma once
// A full disk for tests: a small tmpfs mounted on a folder and filled up, with room left for
// exactly the bytes asked for (in whole pages). Mounting needs root; where it is not permitted the
// reason is kept and the test skips.
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace labtest {

class FullDisk {
 public:
  static constexpr std::size_t pageSize = 4096;

  // roomPages: pages a file can still grow by once the disk is otherwise full.
  explicit FullDisk(std::filesystem::path dir, std::size_t roomPages = 0) : dir_(std::move(dir)) {
    std::filesystem::create_directories(dir_);
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
      whyNot_ = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    fill(roomPages);
  }
  ~FullDisk() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  // Why there is no full disk, or nothing.
  const std::string& whyNot() const { return whyNot_; }

 private:
  void fill(std::size_t roomPages) {
    std::filesystem::path filler = dir_ / ".filler";
    std::FILE* f = std::fopen(filler.c_str(), "wb");
    std::vector<char> page(pageSize, 'f');
    std::size_t pages = 0;
    while (f && ::write(fileno(f), page.data(), page.size()) == static_cast<ssize_t>(page.size())) ++pages;
    if (f) std::fclose(f);
    std::filesystem::resize_file(filler, (pages - std::min(pages, roomPages)) * pageSize);
  }

  std::filesystem::path dir_;
  bool mounted_ = false;
  std::string whyNot_;
};

}  // namespace labtest

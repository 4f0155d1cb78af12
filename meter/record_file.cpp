#include "meter/record_file.h"

#include <cerrno>
#include <cstring>

#include "pc/dos_files.h"

namespace meter {
namespace {

std::string errorText(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

FileError createRecordFile(RecordFile& file, const std::string& name) {
  closeRecordFile(file);
  errno = 0;
  file.handle = std::fopen(pc::hostFileName(name).c_str(), "wb");
  if (!file.handle) return errorText(name);
  return std::nullopt;
}

FileError writeRecordLines(RecordFile& file, const std::vector<std::string>& lines) {
  if (!file.handle) return std::string("no record file open");
  for (const std::string& line : lines) {
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), file.handle) != line.size()) return errorText("write");
  }
  if (std::fflush(file.handle) != 0) return errorText("write");
  return std::nullopt;
}

void closeRecordFile(RecordFile& file) {
  if (!file.handle) return;
  std::fclose(file.handle);
  file.handle = nullptr;
}

}  // namespace meter

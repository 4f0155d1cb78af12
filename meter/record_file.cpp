#include "meter/record_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/dos_files.h"
#include "pc/file_gate.h"

namespace meter {
namespace {

std::string errorText(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

FileError createRecordFile(RecordFile& file, const std::string& name) {
  closeRecordFile(file);
  std::string why;
  file.handle = pc::openGatedStream(pc::hostFileName(name), pc::FileUse::Create, &why);
  if (!file.handle) return name + ": " + why;
  // Unbuffered: a reading's lines go to the system in one write.
  std::setvbuf(file.handle, nullptr, _IONBF, 0);
  file.wholeBytes = 0;
  return std::nullopt;
}

FileError writeRecordLines(RecordFile& file, const std::vector<std::string>& lines) {
  if (!file.handle) return std::string("no record file open");
  std::string text;
  for (const std::string& line : lines) text += line;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file.handle) == text.size()) {
    file.wholeBytes += static_cast<long>(text.size());
    return std::nullopt;
  }
  // Taken before ftruncate and fseek, which can change errno. The seek is needed too: cutting
  // leaves the position past the end, and the next write would leave a gap of zero bytes.
  FileError error = errorText("write");
  // What the disk took of this reading goes again.
  if (::ftruncate(fileno(file.handle), file.wholeBytes) != 0 || std::fseek(file.handle, file.wholeBytes, SEEK_SET) != 0)
    *error += "; the last record may be cut";
  return error;
}

void closeRecordFile(RecordFile& file) {
  if (!file.handle) return;
  std::fclose(file.handle);
  file.handle = nullptr;
}

}  // namespace meter

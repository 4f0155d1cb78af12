#pragma once
// dmmbar's record file. Every line goes to the disk as it is written, so a fault later on (a full
// disk, the program's end) never takes a reading that was already recorded with it; and a reading's
// lines go whole or not at all, so the file never ends in a cut record.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace meter {

struct RecordFile {
  std::FILE* handle = nullptr;
  long wholeBytes = 0;  // the file's length up to its last whole line
};

// The error's text when it fails; nothing when all went well.
using FileError = std::optional<std::string>;

// Creates the file, emptying one that exists; a file still open is closed first.
[[nodiscard]] FileError createRecordFile(RecordFile& file, const std::string& name);
[[nodiscard]] FileError writeRecordLines(RecordFile& file, const std::vector<std::string>& lines);
void closeRecordFile(RecordFile& file);

}  // namespace meter

#pragma once
// Every file a program opens by a name that a user or a setting gave goes through here. It is
// opened without waiting (a FIFO with nobody at its other end would hold the program in open,
// where no signal ends it) and taken only when it is a regular file, or a character device where
// the caller asks for one (a printer at /dev/null or /dev/lp0). Anything else is closed again at
// once and refused with the reason; the program then says in its own words that the name cannot
// be used.
#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace pc {

enum class FileUse {
  Read,
  Create,  // a new file, or an old one emptied
  Append,  // made when it is not there
  Update,  // an existing file, read and written in place
};

enum class FileKinds { Regular, RegularOrDevice };

struct GatedFile {
  int fd = -1;      // open (blocking from now on) when the file was taken
  std::string why;  // otherwise why not: the system's reason, or "is a FIFO, not a file", ...
};

[[nodiscard]] GatedFile openGated(const std::string& path, FileUse use, FileKinds kinds = FileKinds::Regular);

// The same as a stream ("rb", "wb", "ab" or "r+b"); null when refused, with the reason in why if given.
[[nodiscard]] std::FILE* openGatedStream(const std::string& path, FileUse use, std::string* why = nullptr);

// Why a file of this kind is no file to open; empty for a regular file (and a character device
// when kinds allows one).
std::string notAFileToOpen(const struct stat& info, FileKinds kinds = FileKinds::Regular);

}  // namespace pc

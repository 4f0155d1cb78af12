#pragma once
// The program's text files in the current directory, as DOS had them: a name looked up for reading
// matches the same name in any case, files are written with CR LF line ends, and readers take CR LF
// or LF.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pc/dos_files.h"

namespace loopsim {

using pc::FileLookup;
using pc::LookupResult;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// An open text file, read a character or a line at a time, or written.
struct TextFile {
  std::unique_ptr<std::FILE, FileCloser> handle;
  explicit operator bool() const { return handle != nullptr; }
};

// Each is nothing for a name that is not a regular file (pc/file_gate.h).
TextFile openForReading(const std::string& path);
// A new file under the program's own (code page 865) name.
TextFile createFile(const std::string& name);
// A text file opened to add lines at the end of its text, which other DOS programs may have left
// with an open last line or ended with a Ctrl-Z: the file stands before that end mark (to be
// written again after the new lines), and lineEnd is what the last line lacks.
struct TextEnd {
  TextFile file;
  bool endMark = false;
  std::string_view lineEnd;
};
TextEnd openAtTextEnd(const std::string& path);
constexpr char endOfText = '\x1a';
// False when what was written could not all be stored.
bool closeFile(TextFile& file);

constexpr int endOfFile = -1;

// The next byte, or endOfFile.
int readChar(TextFile& file);
// The next byte without taking it.
int peekChar(TextFile& file);
// The rest of the current line without its line end, and the line end taken; nothing at the end of
// the file. A line longer than maxLength is cut there (and the rest of it skipped) and marked.
struct TextLine {
  std::string text;
  bool cut = false;
};
std::optional<TextLine> readLine(TextFile& file, std::size_t maxLength);

// Writes text as it is; false when the file could not take it.
bool writeText(TextFile& file, std::string_view text);
// Writes text and a CR LF line end.
bool writeLine(TextFile& file, std::string_view text = {});
// Hands what was written to the system; false when it could not all be stored (a full disk).
bool flushFile(TextFile& file);
// Each write goes to the system at once: one that fails leaves nothing waiting to be written later.
void writeThrough(TextFile& file);
// Cuts a file written through back to size bytes and writes on from there; false when it cannot.
bool cutFile(TextFile& file, long size);

}  // namespace loopsim

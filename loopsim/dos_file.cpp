/*
 * Reads and writes text files byte by byte over C stdio. The binary modes keep the C library from
 * translating line ends, so readLine and writeLine deal with them here. A TextFile owns its
 * handle, and the read and write calls accept one that failed to open, answering endOfFile or
 * false.
 */
#include "loopsim/dos_file.h"

#include <sys/stat.h>

namespace loopsim {
namespace {

TextFile opened(const std::string& path, const char* mode) { return TextFile{std::unique_ptr<std::FILE, FileCloser>(std::fopen(path.c_str(), mode))}; }

}  // namespace

// A folder opens on Linux but reads as nothing; DOS refused to open one as a file.
TextFile openForReading(const std::string& path) {
  TextFile file = opened(path, "rb");
  struct stat info {};
  if (file && (::fstat(::fileno(file.handle.get()), &info) != 0 || S_ISDIR(info.st_mode))) file.handle.reset();
  return file;
}
TextFile createFile(const std::string& name) { return opened(pc::hostFileName(name), "wb"); }
TextFile openForAppending(const std::string& path) { return opened(path, "ab"); }

bool closeFile(TextFile& file) {
  if (!file) return true;
  // release gives up ownership first, so the handle's deleter does not close the file again;
  // fclose also reports buffered data that could not be written.
  return std::fclose(file.handle.release()) == 0;
}

int readChar(TextFile& file) {
  if (!file) return endOfFile;
  int c = std::fgetc(file.handle.get());
  return c == EOF ? endOfFile : c;
}

int peekChar(TextFile& file) {
  int c = readChar(file);
  if (c != endOfFile) std::ungetc(c, file.handle.get());
  return c;
}

std::optional<TextLine> readLine(TextFile& file, std::size_t maxLength) {
  int c = readChar(file);
  if (c == endOfFile) return std::nullopt;
  TextLine line;
  for (; c != endOfFile && c != '\n'; c = readChar(file)) {
    // A CR is dropped only right before an LF; a lone CR stays in the text.
    if (c == '\r' && peekChar(file) == '\n') continue;
    // With maxLength 3, "abcde" gives "abc" with cut set; reading goes on to the line end so that
    // the next call starts on a new line.
    if (line.text.size() < maxLength)
      line.text += static_cast<char>(c);
    else
      line.cut = true;
  }
  return line;
}

bool writeText(TextFile& file, std::string_view text) {
  if (!file) return false;
  if (text.empty()) return true;
  return std::fwrite(text.data(), 1, text.size(), file.handle.get()) == text.size();
}

bool writeLine(TextFile& file, std::string_view text) { return writeText(file, text) && writeText(file, "\r\n"); }

bool flushFile(TextFile& file) { return file && std::fflush(file.handle.get()) == 0; }

}  // namespace loopsim

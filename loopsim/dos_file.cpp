/*
 * Wraps C streams in an owning handle; a failed open is an empty TextFile, which reads answer with
 * endOfFile and writes with false. Lines are read byte by byte with one byte of lookahead.
 * Buffered text may reach the disk only at closeFile, so a write's success is not final before
 * that.
 */
#include "loopsim/dos_file.h"

#include <unistd.h>

#include "pc/file_gate.h"

namespace loopsim {
namespace {

TextFile opened(const std::string& path, pc::FileUse use) {
  return TextFile{std::unique_ptr<std::FILE, FileCloser>(pc::openGatedStream(path, use))};
}

// The byte back bytes before the end of the file, or endOfFile where the file is shorter.
int byteBeforeEnd(std::FILE* f, long back) {
  // Seeking to before the first byte fails, which is how a file that is too short shows.
  if (std::fseek(f, -back, SEEK_END) != 0) return endOfFile;
  return std::fgetc(f);
}

}  // namespace

TextFile openForReading(const std::string& path) { return opened(path, pc::FileUse::Read); }
TextFile createFile(const std::string& name) { return opened(pc::hostFileName(name), pc::FileUse::Create); }

TextEnd openAtTextEnd(const std::string& path) {
  TextEnd end;
  end.file = opened(path, pc::FileUse::Update);
  std::FILE* f = end.file.handle.get();
  if (!f) return end;
  int last = byteBeforeEnd(f, 1);
  end.endMark = last == endOfText;
  // With an end mark, the text's own last byte is one further back: "ab\r\n\x1a" gives '\n', so
  // lineEnd stays empty.
  if (end.endMark) last = byteBeforeEnd(f, 2);
  if (last == '\r')
    end.lineEnd = "\n";
  else if (last != '\n' && last != endOfFile)
    end.lineEnd = "\r\n";
  // The seek is also required between reading and writing on an update stream. At -1 the next
  // write replaces the end mark.
  if (std::fseek(f, end.endMark ? -1 : 0, SEEK_END) != 0) end.file.handle.reset();
  return end;
}

bool closeFile(TextFile& file) {
  // release() keeps the handle's deleter from closing the stream a second time.
  if (!file) return true;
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
    // A CR is dropped only directly before LF; a lone CR stays in the text.
    if (c == '\r' && peekChar(file) == '\n') continue;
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

void writeThrough(TextFile& file) {
  // setvbuf must come before any other operation on the stream.
  if (file) std::setvbuf(file.handle.get(), nullptr, _IONBF, 0);
}

bool cutFile(TextFile& file, long size) {
  if (!file) return false;
  std::clearerr(file.handle.get());
  // ftruncate bypasses the stream's buffer and leaves the position alone; without the seek, the
  // next write would leave a gap of zeros.
  return ::ftruncate(::fileno(file.handle.get()), size) == 0 && std::fseek(file.handle.get(), size, SEEK_SET) == 0;
}

}  // namespace loopsim

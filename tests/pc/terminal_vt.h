/*
 * Interprets a byte stream one byte at a time, so a sequence may be split between two calls of
 * feed(). Each byte continues an open escape sequence, continues an open UTF-8 character, acts as
 * a control code or is printed, in that order of precedence. Printing stamps the current pen
 * colours into the grid at the cursor, and escape sequences move the cursor, change the pen or
 * clear cells. Tests then read the grid and flags through the accessors.
 */
#pragma once
// A small virtual terminal for tests: it reads what a terminal presenter writes (cursor moves,
// SGR colours, UTF-8 text, clears, cursor visibility, the alternate screen) into a grid of
// characters and PC colours, as a terminal emulator would show it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "pc/utf8.h"
#include "pc/video.h"

namespace labkit_test {

struct VtCell {
  char32_t ch = U' ';
  int foreground = -1;  // PC colour 0..15, -1 for the terminal's default
  int background = -1;
  bool operator==(const VtCell&) const = default;
};

class VirtualTerminal {
 public:
  VirtualTerminal(int columns = 80, int rows = 25) : columns_(columns), rows_(rows), grid_(columns * rows) {}

  void feed(std::string_view bytes) {
    for (char ch : bytes) step(static_cast<unsigned char>(ch));
  }

  // Column and row count from 0 and are not range-checked.
  const VtCell& at(int column, int row) const { return grid_[static_cast<std::size_t>(row) * columns_ + column]; }
  std::string rowText(int row) const { return text(0, row, columns_); }
  // count characters of one row from a column, in UTF-8.
  std::string text(int column, int row, int count) const {
    std::string out;
    for (int c = column; c < column + count && c < columns_; ++c) pc::appendUtf8(out, at(c, row).ch);
    return out;
  }
  int cursorColumn() const { return column_; }
  int cursorRow() const { return row_; }
  bool cursorVisible() const { return cursorVisible_; }
  bool alternateScreen() const { return alternate_; }
  int bells() const { return bells_; }

 private:
  void step(unsigned char byte) {
    // A non-empty escape_ means that a sequence is open, so even a printable byte belongs to it.
    if (!escape_.empty()) {
      escape_ += static_cast<char>(byte);
      if (escapeComplete()) runEscape();
      return;
    }
    if (utf8Left_ > 0) {
      utf8_ += static_cast<char>(byte);
      // For c3 b8 the lead byte leaves one to come; b8 brings the count to 0 and the pair is
      // decoded. A failed decode prints the replacement character.
      if (--utf8Left_ == 0) {
        std::size_t pos = 0;
        auto c = pc::decodeUtf8(utf8_, pos);
        print(c ? *c : U'\uFFFD');
      }
      return;
    }
    switch (byte) {
      case 0x1b: escape_ = "\x1b"; return;
      // Dropping the pending wrap matters after a full row: "\r\n" must go down one row, not two.
      case '\r': column_ = 0; pendingWrap_ = false; return;
      case '\n': lineFeed(); return;
      case '\a': ++bells_; return;
      case '\b': if (column_ > 0) --column_; pendingWrap_ = false; return;
      default: break;
    }
    if (byte < 0x80) {
      print(byte);
    } else {
      utf8_ = std::string(1, static_cast<char>(byte));
      utf8Left_ = pc::utf8SequenceLength(byte) - 1;
      // A length of 1 for a byte of 0x80 or more means that it starts no sequence, so it is
      // replaced at once.
      if (utf8Left_ == 0) print(U'\uFFFD');
    }
  }

  bool escapeComplete() const {
    if (escape_.size() < 2) return false;
    if (escape_[1] != '[') return true;
    unsigned char last = static_cast<unsigned char>(escape_.back());
    // A sequence opened by ESC [ ends at a byte from 0x40 to 0x7E. The '[' itself lies in that
    // range, hence the demand for more than two bytes.
    return escape_.size() > 2 && last >= 0x40 && last <= 0x7E;
  }

  // Reads the numbers between ESC [ and the final byte: "1;33" gives {1, 33}, and an empty list
  // gives {0}. Other characters, such as '?', are skipped. For a two-byte escape the length wraps
  // to a huge value, which substr cuts to an empty view.
  std::vector<int> parameters() const {
    std::vector<int> values{0};
    for (char ch : std::string_view(escape_).substr(2, escape_.size() - 3)) {
      if (ch == ';') values.push_back(0);
      if (ch >= '0' && ch <= '9') values.back() = values.back() * 10 + (ch - '0');
    }
    return values;
  }

  void runEscape() {
    const char final = escape_.back();
    const bool isPrivate = escape_.size() > 2 && escape_[2] == '?';
    std::vector<int> p = parameters();
    // A missing or zero parameter takes the default, so ESC [ C moves by one.
    auto arg = [&](std::size_t i, int otherwise) { return i < p.size() && p[i] != 0 ? p[i] : otherwise; };
    if (isPrivate && (final == 'h' || final == 'l')) {
      if (p[0] == 25) cursorVisible_ = final == 'h';
      if (p[0] == 1049) {
        // The cursor is saved on entering the alternate screen and stands there again on leaving.
        alternate_ = final == 'h';
        if (alternate_) savedCursor_ = {column_, row_};
        // Entering and leaving both blank the one grid; the cursor is restored on leaving, the
        // earlier text is not.
        clear(0, columns_ * rows_);
        if (!alternate_) std::tie(column_, row_) = savedCursor_;
      }
    } else if (final == 'H' || final == 'f') {
      // The sequence gives row then column, from 1; moveTo takes column then row, from 0. ESC [
      // 3;5H becomes moveTo(4, 2).
      moveTo(arg(1, 1) - 1, arg(0, 1) - 1);
    } else if (final == 'C') {
      moveTo(column_ + arg(0, 1), row_);
    } else if (final == 'D') {
      moveTo(column_ - arg(0, 1), row_);
    } else if (final == 'A') {
      moveTo(column_, row_ - arg(0, 1));
    } else if (final == 'B') {
      moveTo(column_, row_ + arg(0, 1));
    } else if (final == 'J' && p[0] == 2) {
      clear(0, columns_ * rows_);
    } else if (final == 'K') {
      clear(row_ * columns_ + column_, (row_ + 1) * columns_);
    } else if (final == 'm') {
      selectGraphicRendition(p);
    }
    escape_.clear();
  }

  void selectGraphicRendition(const std::vector<int>& p) {
    // ANSI and PC colours swap the red and blue bits: ANSI 1, red, is PC 4, and ANSI 4, blue, is
    // PC 1. The bright ranges add 8, so 93 is 6 + 8 = 14.
    static constexpr int pcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (std::size_t i = 0; i < p.size(); ++i) {
      const int v = p[i];
      if (v == 0) {
        pen_ = VtCell{};
      } else if (v >= 30 && v <= 37) {
        pen_.foreground = pcColour[v - 30];
      } else if (v >= 90 && v <= 97) {
        pen_.foreground = pcColour[v - 90] + 8;
      } else if (v >= 40 && v <= 47) {
        pen_.background = pcColour[v - 40];
      } else if (v >= 100 && v <= 107) {
        pen_.background = pcColour[v - 100] + 8;
      } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
        const int colour = colourOf(pc::Rgb{static_cast<std::uint8_t>(p[i + 2]), static_cast<std::uint8_t>(p[i + 3]),
                                            static_cast<std::uint8_t>(p[i + 4])});
        (v == 38 ? pen_.foreground : pen_.background) = colour;
        // Skips the mode and the three components, which would otherwise be read as codes of their
        // own; a component of 0 would reset the pen.
        i += 4;
      }
    }
  }

  static int colourOf(pc::Rgb rgb) {
    for (int c = 0; c < 16; ++c) {
      if (pc::standardColour(c) == rgb) return c;
    }
    // Lies outside 0..15, so an RGB value that matches no standard colour cannot compare equal to
    // one.
    return 99;
  }

  void moveTo(int column, int row) {
    column_ = std::clamp(column, 0, columns_ - 1);
    row_ = std::clamp(row, 0, rows_ - 1);
    pendingWrap_ = false;
  }

  void clear(int from, int to) {
    // Cleared cells take the pen's background, so erasing under a coloured pen leaves that colour
    // behind.
    VtCell blank{U' ', -1, pen_.background};
    for (int i = from; i < to; ++i) grid_[static_cast<std::size_t>(i)] = blank;
  }

  void lineFeed() {
    if (row_ < rows_ - 1) {
      ++row_;
      return;
    }
    // On the last row the top row is dropped and a default-coloured one is added below; the
    // cursor's row and column stay.
    grid_.erase(grid_.begin(), grid_.begin() + columns_);
    grid_.resize(static_cast<std::size_t>(columns_) * rows_, VtCell{});
  }

  // Like xterm: after the last column the wrap waits for the next character.
  void print(char32_t ch) {
    if (pendingWrap_) {
      column_ = 0;
      lineFeed();
      pendingWrap_ = false;
    }
    VtCell& cell = grid_[static_cast<std::size_t>(row_) * columns_ + column_];
    cell = pen_;
    cell.ch = ch;
    // The 80th character of a row leaves the cursor at column 79 with the wrap pending, so filling
    // the bottom right cell does not scroll.
    if (column_ == columns_ - 1) {
      pendingWrap_ = true;
    } else {
      ++column_;
    }
  }

  int columns_;
  int rows_;
  std::vector<VtCell> grid_;
  int column_ = 0;
  int row_ = 0;
  bool pendingWrap_ = false;
  bool cursorVisible_ = true;
  bool alternate_ = false;
  std::pair<int, int> savedCursor_{0, 0};
  int bells_ = 0;
  VtCell pen_;
  std::string escape_;
  std::string utf8_;
  // Continuation bytes still expected; 0 means that no UTF-8 character is open.
  std::size_t utf8Left_ = 0;
};

}  // namespace labkit_test

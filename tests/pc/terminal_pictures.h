/*
 * Turns terminal output back into pixels, so that a test can compare a picture with what was
 * meant. Bytes enter through feed, which cuts out complete escape sequences and hands each to run;
 * that moves the cell cursor or passes the body to the sixel or the kitty decoder. Both paint at
 * the cursor onto one canvas, which also notes which pixels were touched. Unfinished sequences and
 * kitty pictures sent in pieces are kept between calls.
 */
#pragma once
// A small decoder for tests of what a terminal shows in pixels: it follows the cursor moves
// (CSI row;column H) and paints the sixel and kitty pictures written there onto a canvas of
// character cells of a given size in pixels.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/video.h"

namespace labkit_test {

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<pc::Rgb> pixels;
  // Tells a pixel painted black from one never painted, since both hold the same colour when black
  // is all zeros.
  std::vector<bool> painted;
  void paint(int x, int y, pc::Rgb colour) {
    // Pixels beyond the edge are dropped, so a picture that is too large neither fails nor wraps
    // to the next row.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[static_cast<std::size_t>(y) * width + x] = colour;
    painted[static_cast<std::size_t>(y) * width + x] = true;
  }
};

class PictureTerminal {
 public:
  PictureTerminal(int columns, int rows, int cellWidth, int cellHeight) : cellWidth_(cellWidth), cellHeight_(cellHeight) {
    canvas_.width = columns * cellWidth;
    canvas_.height = rows * cellHeight;
    canvas_.pixels.resize(static_cast<std::size_t>(canvas_.width) * canvas_.height);
    canvas_.painted.resize(canvas_.pixels.size());
  }

  // The bytes may be cut anywhere. Plain text between sequences is skipped and does not move the
  // cursor.
  void feed(std::string_view bytes) {
    pending_ += bytes;
    std::size_t at = 0;
    while ((at = pending_.find('\x1b', at)) != std::string::npos) {
      const std::size_t end = sequenceEnd(at);
      if (end == std::string::npos) break;
      run(std::string_view(pending_).substr(at, end - at));
      at = end;
    }
    // When the loop stopped at an unfinished sequence, it is kept from its Esc on for the next
    // call; otherwise everything has been used.
    pending_.erase(0, at == std::string::npos ? pending_.size() : at);
  }

  const Canvas& canvas() const { return canvas_; }
  int pictures() const { return pictures_; }

 private:
  // Gives the position just after the sequence that starts at the given Esc, or npos while its end
  // has not arrived.
  std::size_t sequenceEnd(std::size_t at) const {
    if (at + 1 >= pending_.size()) return std::string::npos;
    const char kind = pending_[at + 1];
    // These three kinds carry a free string that runs to Esc and a backslash; the one with the
    // bracket may also end with BEL, whichever comes first.
    if (kind == 'P' || kind == '_' || kind == ']') {
      const std::size_t st = pending_.find("\x1b\\", at + 2);
      const std::size_t bel = kind == ']' ? pending_.find('\a', at + 2) : std::string::npos;
      if (bel != std::string::npos && (st == std::string::npos || bel < st)) return bel + 1;
      return st == std::string::npos ? st : st + 2;
    }
    if (kind != '[') return at + 2;
    for (std::size_t i = at + 2; i < pending_.size(); ++i) {
      // A control sequence ends at its first byte from 0x40 to 0x7E; digits, semicolons and the
      // question mark lie below that.
      if (pending_[i] >= 0x40 && pending_[i] <= 0x7E) return i + 1;
    }
    return std::string::npos;
  }

  // Splits at semicolons and ignores every other character that is not a digit. An empty field
  // counts as 0, so the result has at least one entry: "6;11" gives 6 and 11, and "" gives 0.
  static std::vector<int> numbers(std::string_view text) {
    std::vector<int> values{0};
    for (char ch : text) {
      if (ch == ';') values.push_back(0);
      if (ch >= '0' && ch <= '9') values.back() = values.back() * 10 + (ch - '0');
    }
    return values;
  }

  void run(std::string_view seq) {
    if (seq.size() > 2 && seq[1] == '[' && seq.back() == 'H') {
      std::vector<int> p = numbers(seq.substr(2, seq.size() - 3));
      // Positions count from 1, and a missing or zero one means 1: "6;11" is row 5, column 10
      // here.
      row_ = (p[0] > 0 ? p[0] : 1) - 1;
      column_ = (p.size() > 1 && p[1] > 0 ? p[1] : 1) - 1;
    } else if (seq.starts_with("\x1bP")) {
      // Four bytes go: the two that open the sequence and the two that close it. Kitty bodies lose
      // one more, for the G.
      sixel(seq.substr(2, seq.size() - 4));
    } else if (seq.starts_with("\x1b_G")) {
      kitty(seq.substr(3, seq.size() - 5));
    }
  }

  void sixel(std::string_view body) {
    // The parameters before the q are skipped. Without a q, npos + 1 wraps to 0 and nothing is
    // removed.
    body.remove_prefix(std::min(body.size(), body.find('q') + 1));
    std::vector<pc::Rgb> registers(256);
    const int left = column_ * cellWidth_;
    int x = left;
    int y = row_ * cellHeight_;
    int colour = 0;
    for (std::size_t i = 0; i < body.size();) {
      const char ch = body[i];
      // Reads the numbers after the character at i and moves i past them, so the branches that
      // call it must not advance i again for them.
      auto number = [&] {
        std::size_t end = i + 1;
        while (end < body.size() && ((body[end] >= '0' && body[end] <= '9') || body[end] == ';')) ++end;
        std::vector<int> values = numbers(body.substr(i + 1, end - i - 1));
        i = end;
        return values;
      };
      // The picture's stated proportions and size are read past; the canvas needs neither.
      if (ch == '"') {
        number();
      } else if (ch == '#') {
        std::vector<int> p = number();
        colour = p[0] & 255;
        // Five numbers with 2 as the second define a colour as red, green and blue in percent; a
        // single number only selects a register.
        if (p.size() == 5 && p[1] == 2) registers[static_cast<std::size_t>(colour)] = {percent(p[2]), percent(p[3]), percent(p[4])};
      } else if (ch == '!') {
        const int count = number()[0];
        // The character after the count is the one to repeat: "!10~" paints ten columns of six
        // pixels.
        if (i < body.size()) sixelColumn(x, y, body[i++], count, registers[static_cast<std::size_t>(colour)]);
      } else if (ch == '$') {
        x = left;
        ++i;
      } else if (ch == '-') {
        x = left;
        // A sixel band is six pixels high, whatever the height of a cell.
        y += 6;
        ++i;
      } else {
        if (ch >= 0x3F && ch <= 0x7E) sixelColumn(x, y, ch, 1, registers[static_cast<std::size_t>(colour)]);
        ++i;
      }
    }
    ++pictures_;
  }

  // Rounds to the nearest step, so 33 percent becomes 8465 / 100 = 84. Colours that passed through
  // percent can be off by one or so.
  static std::uint8_t percent(int p) { return static_cast<std::uint8_t>((p * 255 + 50) / 100); }

  // Paints the columns and leaves x after the last one. Bit 0 is the top pixel: '@' is 0x40 - 0x3F
  // = 1 and sets only that one, while '~' gives 63 and sets all six. Clear bits leave the canvas
  // as it was.
  void sixelColumn(int& x, int y, char ch, int count, pc::Rgb colour) {
    const int bits = ch - 0x3F;
    for (int n = 0; n < count; ++n, ++x) {
      for (int b = 0; b < 6; ++b) {
        if (bits & (1 << b)) canvas_.paint(x, y + b, colour);
      }
    }
  }

  void kitty(std::string_view body) {
    const std::size_t semicolon = body.find(';');
    const std::string_view keys = body.substr(0, semicolon);
    const std::string_view payload = semicolon == std::string_view::npos ? std::string_view() : body.substr(semicolon + 1);
    // Only the first piece names the size and format; the later ones add payload to what is
    // stored.
    if (keys.find("a=T") != std::string_view::npos) {
      kittyBytes_.clear();
      kittyWidth_ = value(keys, "s=");
      kittyHeight_ = value(keys, "v=");
      // Format 24 is RGB; the other case counts as RGBA, whose alpha byte is stepped over when
      // painting.
      kittyPixelBytes_ = value(keys, "f=") == 24 ? 3 : 4;
      kittyPacked_ = keys.find("o=z") != std::string_view::npos;
    }
    // Each chunk is base64 of its own, padded at its end.
    const std::vector<std::uint8_t> chunk = base64(payload);
    kittyBytes_.insert(kittyBytes_.end(), chunk.begin(), chunk.end());
    // More pieces follow, so nothing is painted or counted until the last one is in.
    if (keys.find("m=1") != std::string_view::npos) return;
    const std::vector<std::uint8_t> pixels = kittyPacked_ ? unpacked(kittyBytes_) : kittyBytes_;
    const std::size_t step = static_cast<std::size_t>(kittyPixelBytes_);
    const int left = column_ * cellWidth_;
    const int top = row_ * cellHeight_;
    for (int y = 0; y < kittyHeight_; ++y) {
      for (int x = 0; x < kittyWidth_; ++x) {
        const std::size_t at = (static_cast<std::size_t>(y) * kittyWidth_ + x) * step;
        // Pixels missing from a short payload stay unpainted, which a test can see in the canvas.
        if (at + step <= pixels.size()) canvas_.paint(left + x, top + y, {pixels[at], pixels[at + 1], pixels[at + 2]});
      }
    }
    ++pictures_;
  }

  // The pixels of a picture packed with zlib; nothing when they do not unpack to the picture's size.
  std::vector<std::uint8_t> unpacked(const std::vector<std::uint8_t>& bytes) const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(kittyWidth_) * kittyHeight_ * kittyPixelBytes_);
    uLongf length = static_cast<uLongf>(out.size());
    const int result = uncompress(out.data(), &length, bytes.data(), static_cast<uLong>(bytes.size()));
    // uncompress sets length to what it really wrote, so a picture that is too short is refused as
    // well.
    if (result != Z_OK || length != out.size()) return {};
    return out;
  }

  static int value(std::string_view keys, std::string_view key) {
    const std::size_t at = keys.find(key);
    // The value runs to the next comma. Without one, the length comes out huge and substr cuts it
    // at the end of the text.
    return at == std::string_view::npos ? 0 : numbers(keys.substr(at + key.size(), keys.find(',', at) - at - key.size()))[0];
  }

  static std::vector<std::uint8_t> base64(std::string_view text) {
    std::vector<std::uint8_t> out;
    unsigned buffer = 0;
    int bits = 0;
    for (char ch : text) {
      int v = ch >= 'A' && ch <= 'Z' ? ch - 'A' : ch >= 'a' && ch <= 'z' ? ch - 'a' + 26 : ch >= '0' && ch <= '9' ? ch - '0' + 52
              : ch == '+' ? 62 : ch == '/' ? 63 : -1;
      // Padding is skipped like every other foreign character.
      if (v < 0) continue;
      buffer = buffer << 6 | static_cast<unsigned>(v);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        // The cast keeps the low eight bits, so older bits left in the buffer do no harm. For
        // "QUI=" the first 12 bits give 65 with 4 left over, the next 6 give 66, and the last 2
        // bits are dropped.
        out.push_back(static_cast<std::uint8_t>(buffer >> bits));
      }
    }
    return out;
  }

  int cellWidth_;
  int cellHeight_;
  int column_ = 0;
  int row_ = 0;
  int pictures_ = 0;
  Canvas canvas_;
  std::string pending_;
  std::vector<std::uint8_t> kittyBytes_;
  int kittyWidth_ = 0;
  int kittyHeight_ = 0;
  int kittyPixelBytes_ = 4;
  bool kittyPacked_ = false;
};

}  // namespace labkit_test

/*
 * A block's pixels are flattened to RGB bytes, compressed by zlib, turned into base64 and cut into
 * escape sequences that the terminal joins again. Each step hands a complete buffer to the next,
 * and no state outlives a call. A failed compression surfaces as an empty string.
 */
#include "pc/terminal/kitty_encoder.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace pc {
namespace {

// The terminal takes the payload in pieces of at most 4096 characters; every piece but the last
// is a multiple of four, so that each is base64 of its own.
constexpr std::size_t pieceLength = 4096;

std::vector<std::uint8_t> packed(const PixelBlock& block) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(block.pixels.size() * 3);
  for (const Rgb& p : block.pixels) rgb.insert(rgb.end(), {p.r, p.g, p.b});
  // compressBound gives the worst case, so out is large enough; compress2 then sets length to the
  // size really written.
  uLongf length = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<std::uint8_t> out(length);
  if (compress2(out.data(), &length, rgb.data(), static_cast<uLong>(rgb.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  out.resize(length);
  return out;
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // Missing bytes count as zero: a lone last byte 0x4D makes the group 0x4D0000 and so "TQ==".
    const std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16 | (left > 1 ? bytes[i + 1] << 8 : 0) |
                                (left > 2 ? bytes[i + 2] : 0);
    out += digits[group >> 18 & 63];
    out += digits[group >> 12 & 63];
    out += left > 1 ? digits[group >> 6 & 63] : '=';
    out += left > 2 ? digits[group & 63] : '=';
  }
  return out;
}

}  // namespace

std::string encodeKitty(const PixelBlock& block) {
  const std::vector<std::uint8_t> bytes = packed(block);
  if (bytes.empty()) return {};
  const std::string payload = base64(bytes);
  std::string out;
  for (std::size_t at = 0; at < payload.size(); at += pieceLength) {
    out += "\x1b_G";
    if (at == 0) {
      out += "a=T,f=24,o=z,s=" + std::to_string(block.columns * block.cellWidth) + ",v=" +
             std::to_string(block.rows * block.cellHeight) + ",c=" + std::to_string(block.columns) + ",r=" +
             std::to_string(block.rows) + ",";
    }
    // Of 5000 characters the first piece says m=1, since 4096 < 5000, and the second, with the
    // remaining 904, says m=0; exactly 4096 make a single m=0 piece.
    out += at + pieceLength < payload.size() ? "m=1;" : "m=0;";
    out.append(payload, at, pieceLength);
    out += "\x1b\\";
  }
  return out;
}

}  // namespace pc

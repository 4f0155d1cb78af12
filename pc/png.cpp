/*
 * Turns a screen into RGB pixels and carries RGB pixels to and from PNG files. Writing runs from
 * renderScreen() through encodePng() to a gated stream. Reading loads the whole file, and
 * decodePng() then checks the chunks, inflates their joined data, undoes the row filters and
 * copies out the colours. Failures travel as text, in the picture's error or as the returned
 * string, which is empty on success.
 */
#include "pc/png.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "pc/file_gate.h"
#include "pc/font.h"

namespace pc {
namespace {

constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t colourTypeRgb = 2;
constexpr std::uint8_t colourTypeRgba = 6;
constexpr std::size_t largestImageBytes = std::size_t{1} << 28;  // a corrupt header must not exhaust memory

constexpr int textWidthPixels = textColumns * 8;
constexpr int textCellHeight = 16;

void putWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(word >> shift));
}

std::uint32_t getWord(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Appends length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data. The type's place is kept as an index because the inserts may move the
// vector's storage.
void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  putWord(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
  putWord(out, static_cast<std::uint32_t>(crc));
}

// Picks whichever neighbour lies nearest to left + up - upLeft. With left 10, up 20 and upLeft 12
// the estimate is 18, the distances are 8, 2 and 6, and up wins. Ties go to left, then up; another
// order would decode some rows wrongly.
std::uint8_t paeth(int left, int up, int upLeft) {
  const int p = left + up - upLeft;
  const int toLeft = std::abs(p - left);
  const int toUp = std::abs(p - up);
  const int toUpLeft = std::abs(p - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<std::uint8_t>(left);
  return static_cast<std::uint8_t>(toUp <= toUpLeft ? up : upLeft);
}

// Undoes the per-row filters in place; false on an unknown filter type.
bool unfilter(std::vector<std::uint8_t>& raw, std::size_t rowBytes, int height, int pixelBytes) {
  // Each row is preceded by one byte that names its filter, hence the extra byte here and row[-1]
  // below.
  const std::size_t stride = rowBytes + 1;
  // Rows must go from top to bottom and bytes from left to right, since each sum needs neighbours
  // that are already restored. Neighbours outside the picture count as 0.
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = raw.data() + y * stride + 1;
    const std::uint8_t* above = y > 0 ? row - stride : nullptr;
    const std::uint8_t filter = row[-1];
    for (std::size_t i = 0; i < rowBytes; ++i) {
      const int left = i >= static_cast<std::size_t>(pixelBytes) ? row[i - pixelBytes] : 0;
      const int up = above != nullptr ? above[i] : 0;
      const int upLeft = above != nullptr && i >= static_cast<std::size_t>(pixelBytes) ? above[i - pixelBytes] : 0;
      int add = 0;
      switch (filter) {
        case 0: break;
        case 1: add = left; break;
        case 2: add = up; break;
        case 3: add = (left + up) / 2; break;
        case 4: add = paeth(left, up, upLeft); break;
        default: return false;
      }
      // The sum wraps at 256, as the filters require: 250 plus 10 is stored as 4.
      row[i] = static_cast<std::uint8_t>(row[i] + add);
    }
  }
  return true;
}

PngPicture failed(std::string why) {
  PngPicture picture;
  picture.error = std::move(why);
  return picture;
}

}  // namespace

// Draws rows firstRow up to, but not including, endRow. The out vector must already have room for
// the screen down to endRow, because rows land at their full-screen position.
void renderTextRows(const VideoAdapter& v, std::vector<Rgb>& out, int firstRow, int endRow) {
  const FontLoad load = consoleFont(textCellHeight);
  for (int row = firstRow; row < endRow; ++row) {
    for (int column = 0; column < textColumns; ++column) {
      const Cell& cell = cellAt(v, column, row);
      const Rgb fg = standardColour(cell.attr & 15);
      // Only three bits choose the background, so bit 7 has no effect: attribute 0x9E gives colour
      // 14 on colour 1.
      const Rgb bg = standardColour((cell.attr >> 4) & 7);
      for (int y = 0; y < textCellHeight; ++y) {
        Rgb* pixel = &out[static_cast<std::size_t>(row * textCellHeight + y) * textWidthPixels + column * 8];
        // Without a loaded font the whole cell takes the background colour.
        for (int x = 0; x < 8; ++x) pixel[x] = load.font && load.font->pixel(cell.ch, x, y) ? fg : bg;
      }
    }
  }
}

// A graphics screen keeps its own size and has its colour indices resolved through the adapter; a
// text screen is drawn at the fixed cell size. Both sizes are handed back through width and
// height.
std::vector<Rgb> renderScreen(const VideoAdapter& v, int& width, int& height) {
  if (isGraphicsMode(v)) {
    width = v.width;
    height = v.height;
    std::vector<Rgb> out(v.pixels.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = shownColour(v, v.pixels[i]);
    return out;
  }
  width = textWidthPixels;
  height = textRows * textCellHeight;
  std::vector<Rgb> out(static_cast<std::size_t>(width) * height);
  renderTextRows(v, out, 0, textRows);
  return out;
}

std::vector<std::uint8_t> encodePng(const std::vector<Rgb>& pixels, int width, int height) {
  std::vector<std::uint8_t> header;
  putWord(header, static_cast<std::uint32_t>(width));
  putWord(header, static_cast<std::uint32_t>(height));
  // Eight bits a channel, then the colour type; the zeros are the compression, filter and
  // interlace methods.
  header.insert(header.end(), {8, colourTypeRgb, 0, 0, 0});

  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
  for (int y = 0; y < height; ++y) {
    // Filter type 0: the row's bytes are stored unchanged.
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      const Rgb& p = pixels[static_cast<std::size_t>(y) * width + x];
      raw.insert(raw.end(), {p.r, p.g, p.b});
    }
  }
  // Starts as the worst-case size for the buffer; compress2() replaces it with the length really
  // used, to which the buffer is then cut.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
  packed.resize(packedSize);

  std::vector<std::uint8_t> out(signature.begin(), signature.end());
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", packed);
  putChunk(out, "IEND", {});
  return out;
}

PngPicture decodePng(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < signature.size() || !std::equal(signature.begin(), signature.end(), bytes.begin()))
    return failed("not a PNG file");
  PngPicture picture;
  int pixelBytes = 0;
  std::vector<std::uint8_t> packed;
  bool ended = false;
  for (std::size_t at = signature.size(); !ended;) {
    // Twelve bytes are the least a chunk takes: length, type and checksum, four each. Comparing
    // with what remains, instead of adding length to the position, keeps a huge length from
    // overflowing the test.
    if (bytes.size() - at < 12) return failed("PNG file is cut short");
    const std::uint32_t length = getWord(&bytes[at]);
    if (bytes.size() - at - 12 < length) return failed("PNG file is cut short");
    const std::uint8_t* type = &bytes[at + 4];
    const std::uint8_t* data = type + 4;
    if (crc32(0, type, length + 4) != getWord(data + length)) return failed("PNG chunk has a bad checksum");
    const std::string name(type, type + 4);
    // Chunks of other types are skipped once their checksum has passed.
    if (name == "IHDR") {
      if (length != 13) return failed("PNG header has the wrong size");
      // A size of 2^31 or more turns negative here and is refused after the loop.
      picture.width = static_cast<int>(getWord(data));
      picture.height = static_cast<int>(getWord(data + 4));
      const bool rgb = data[9] == colourTypeRgb;
      if (data[8] != 8 || (!rgb && data[9] != colourTypeRgba) || data[12] != 0)
        return failed("PNG is not 8-bit RGB or RGBA without interlacing");
      pixelBytes = rgb ? 3 : 4;
    } else if (name == "IDAT") {
      // The compressed stream may be split over several chunks at arbitrary points, so the pieces
      // are joined before inflating.
      packed.insert(packed.end(), data, data + length);
    } else if (name == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  // pixelBytes is still 0 when no header chunk came before the end.
  if (pixelBytes == 0 || picture.width <= 0 || picture.height <= 0) return failed("PNG has no usable header");
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * pixelBytes;
  // Dividing the limit avoids overflow in the product. At height 1024 a row may take 262144 bytes
  // with its filter byte, so an RGB width of 100000 (300001 bytes) is refused.
  if (rowBytes + 1 > largestImageBytes / static_cast<std::size_t>(picture.height)) return failed("PNG is too large");
  std::vector<std::uint8_t> raw((rowBytes + 1) * picture.height);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  // The data must fill the buffer exactly: too much makes uncompress() fail, too little shows in
  // rawSize.
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size())
    return failed("PNG image data is damaged");
  if (!unfilter(raw, rowBytes, picture.height, pixelBytes)) return failed("PNG uses an unknown row filter");
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = raw.data() + y * (rowBytes + 1) + 1;
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * pixelBytes;
      // The alpha byte of an RGBA pixel is dropped, not blended.
      picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = {p[0], p[1], p[2]};
    }
  }
  return picture;
}

std::string writePng(const std::string& path, const std::vector<Rgb>& pixels, int width, int height) {
  const std::vector<std::uint8_t> bytes = encodePng(pixels, width, height);
  std::FILE* file = openGatedStream(path, FileUse::Create);
  if (!file) return "cannot write " + path;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose() comes first in the condition so that the stream is closed even after a short write.
  // Its result counts too, as buffered bytes may fail only then.
  return std::fclose(file) == 0 && written ? std::string() : "cannot write " + path;
}

std::string writeScreenPng(const std::string& path, const VideoAdapter& v) {
  int width = 0;
  int height = 0;
  const std::vector<Rgb> pixels = renderScreen(v, width, height);
  return writePng(path, pixels, width, height);
}

PngPicture readPng(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return failed("cannot open " + path);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  PngPicture picture = decodePng(bytes);
  // decodePng() sees only bytes, so the path is added to its message here.
  if (!picture.error.empty()) picture.error += ": " + path;
  return picture;
}

}  // namespace pc

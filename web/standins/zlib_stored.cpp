/*
 * Packs data as a zlib stream without compressing it: a two-byte header, blocks that each carry a
 * length and a copy of the bytes, and an Adler-32 sum. uncompress walks the same block chain back,
 * and the gz calls wrap a plain stdio file.
 */
#include "zlib.h"

#include <cstdio>
#include <cstring>

namespace {

// A stored block's length field has 16 bits.
constexpr uLong storedBlockMax = 65535;
constexpr unsigned char zlibHeader[2] = {0x78, 0x01};  // deflate, 32 KB window, no dictionary

uLong adler32(const Bytef* data, uLong length) {
  constexpr uLong modulus = 65521;
  uLong a = 1;
  uLong b = 0;
  // Reducing at every step keeps both sums below 65521, so the result fits in 32 bits. Empty data
  // gives 1.
  for (uLong i = 0; i < length; ++i) {
    a = (a + data[i]) % modulus;
    b = (b + a) % modulus;
  }
  return (b << 16) | a;
}

void putBigEndian(Bytef* out, uLong word) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<Bytef>(word >> (24 - 8 * i));
}

// Empty input still needs one block to carry the last-block mark; 65536 bytes need two.
uLong blockCount(uLong length) { return length == 0 ? 1 : (length + storedBlockMax - 1) / storedBlockMax; }

}  // namespace

struct WebGzFile {
  std::FILE* file;
};

extern "C" {

uLong crc32(uLong crc, const Bytef* buf, uInt len) {
  // Inverting on entry and on return lets a caller pass the previous result back in to continue
  // over further data, starting from 0.
  crc = ~crc & 0xFFFFFFFFul;
  for (uInt i = 0; i < len; ++i) {
    crc ^= buf[i];
    // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320ul & (0 - (crc & 1)));
  }
  return ~crc & 0xFFFFFFFFul;
}

// Header, five bytes per block, data and checksum. This is the exact size, not just a bound: 10
// bytes take 2 + 5 + 10 + 4 = 21.
uLong compressBound(uLong sourceLen) { return 2 + blockCount(sourceLen) * 5 + sourceLen + 4; }

int compress2(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen, int) {
  if (*destLen < compressBound(sourceLen)) return Z_BUF_ERROR;
  Bytef* out = dest;
  *out++ = zlibHeader[0];
  *out++ = zlibHeader[1];
  uLong done = 0;
  // The test comes at the end so that empty input still writes its one final block.
  do {
    const uLong length = sourceLen - done < storedBlockMax ? sourceLen - done : storedBlockMax;
    const bool last = done + length == sourceLen;
    *out++ = last ? 1 : 0;
    *out++ = static_cast<Bytef>(length);
    *out++ = static_cast<Bytef>(length >> 8);
    *out++ = static_cast<Bytef>(~length);
    *out++ = static_cast<Bytef>(~length >> 8);
    std::memcpy(out, source + done, length);
    out += length;
    done += length;
  } while (done < sourceLen);
  putBigEndian(out, adler32(source, sourceLen));
  *destLen = static_cast<uLongf>(out + 4 - dest);
  return Z_OK;
}

// Stored blocks only: a stream packed with Huffman codes is refused as data this build cannot read.
int uncompress(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen) {
  if (sourceLen < 6 || (source[0] & 0x0F) != 8) return Z_DATA_ERROR;
  uLong at = 2;
  uLong written = 0;
  for (bool last = false; !last;) {
    // Bits 1-2 are the block type, zero for stored. The header can be read at a whole byte because
    // all blocks before it were stored too.
    if (at + 5 > sourceLen || (source[at] & 0x06) != 0) return Z_DATA_ERROR;
    last = (source[at] & 1) != 0;
    const uLong length = source[at + 1] | uLong{source[at + 2]} << 8;
    const uLong check = source[at + 3] | uLong{source[at + 4]} << 8;
    if ((length ^ 0xFFFF) != check || at + 5 + length > sourceLen) return Z_DATA_ERROR;
    // *destLen is the room in dest until success, when it becomes the number of bytes written.
    if (written + length > *destLen) return Z_BUF_ERROR;
    std::memcpy(dest + written, source + at + 5, length);
    written += length;
    at += 5 + length;
  }
  *destLen = written;
  return Z_OK;
}

gzFile gzopen(const char* path, const char* mode) {
  std::FILE* file = std::fopen(path, mode);
  if (file == nullptr) return nullptr;
  const int first = std::fgetc(file);
  const int second = std::fgetc(file);
  // These two bytes open a gzip file, which gzread could not unpack, so the open fails instead.
  if (first == 0x1F && second == 0x8B) {
    std::fclose(file);
    return nullptr;
  }
  std::rewind(file);
  return new WebGzFile{file};
}

int gzread(gzFile file, void* buf, unsigned len) {
  const std::size_t got = std::fread(buf, 1, len, file->file);
  return std::ferror(file->file) ? -1 : static_cast<int>(got);
}

int gzclose(gzFile file) {
  const int result = std::fclose(file->file);
  // The handle is freed even when fclose reports an error, so it must not be used or closed again.
  delete file;
  return result == 0 ? Z_OK : Z_ERRNO;
}

}  // extern "C"

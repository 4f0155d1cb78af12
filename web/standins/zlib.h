#pragma once
// The part of zlib that the PC layer uses, for the web build: Debian's emscripten brings no zlib.
// Pictures are packed in stored (uncompressed) deflate blocks, which every PNG reader takes, and
// only such streams are unpacked; the fonts are put into the bundle unpacked, and gzread passes
// a plain file through as zlib's does.
#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char Bytef;
typedef unsigned int uInt;
typedef unsigned long uLong;
typedef uLong uLongf;
typedef struct WebGzFile* gzFile;

#define Z_OK 0
#define Z_ERRNO (-1)
#define Z_DATA_ERROR (-3)
#define Z_BUF_ERROR (-5)
#define Z_BEST_COMPRESSION 9

uLong crc32(uLong crc, const Bytef* buf, uInt len);
uLong compressBound(uLong sourceLen);
int compress2(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen, int level);
int uncompress(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen);

gzFile gzopen(const char* path, const char* mode);
int gzread(gzFile file, void* buf, unsigned len);
int gzclose(gzFile file);

#ifdef __cplusplus
}
#endif

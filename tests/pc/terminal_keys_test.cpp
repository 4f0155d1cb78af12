/*
 * Feeds raw terminal bytes to pc::KeyDecoder and compares the keys that come out: plain
 * characters, UTF-8 letters turned into code page bytes, and escape sequences turned into extended
 * keys. Bytes that could still grow into a longer sequence wait in pending until more arrive or
 * the time-out passes. The tests pass the time in with each call, so they run without sleeping and
 * hit the time limit exactly.
 */
#include <gtest/gtest.h>

#include "pc/terminal/key_decoder.h"

namespace {

using pc::charKey;
using pc::extendedKey;
using pc::Key;
namespace scan = pc::scan;
using Clock = pc::KeyDecoder::Clock;
using std::chrono::milliseconds;

// The bytes end at the first NUL, so a case cannot hold a zero byte.
struct KeyCase {
  const char* bytes;
  std::vector<Key> keys;
};

// A hex escape swallows every hex digit after it: "\x1bx" is Esc and x, but Esc followed by a
// letter from a to f would need the string split in two.
const KeyCase keyCases[] = {
    {"aZ~ ", {charKey('a'), charKey('Z'), charKey('~'), charKey(' ')}},
    {"\r", {charKey(13)}},
    {"\n\r\n", {charKey(10), charKey(13), charKey(10)}},  // raw mode: Enter sends CR, Ctrl-J LF
    {"\x7f", {charKey(8)}},
    {"\b", {charKey(8)}},
    {"\t", {charKey(9)}},
    {"\x03\x11\x13\x16\x1a\x01", {charKey(3), charKey(17), charKey(19), charKey(22), charKey(26), charKey(1)}},
    {"\x1c", {charKey(255)}},
    {"\x1d", {charKey(254)}},
    {"■", {charKey(254)}},
    {"\u00a0", {charKey(255)}},
    {"æøåÆØÅ", {charKey(0x91), charKey(0x9B), charKey(0x86), charKey(0x92), charKey(0x9D), charKey(0x8F)}},
    {"éüöÿ", {charKey(0x82), charKey(0x81), charKey(0x94), charKey(0x98)}},
    {"€a", {charKey('a')}},  // not in the code page
    // A stray byte that is not UTF-8 goes alone; the keys after it count.
    {"7\xe6\r", {charKey('7'), charKey(13)}},
    {"\xc3x\xe2\x82y\xf0\x9f\x98\x1b[A", {charKey('x'), charKey('y'), extendedKey(scan::Up)}},
    {"\xa6\xff\xfez", {charKey('z')}},
    {"\x1b[A\x1b[B\x1b[C\x1b[D", {extendedKey(scan::Up), extendedKey(scan::Down), extendedKey(scan::Right), extendedKey(scan::Left)}},
    {"\x1bOA\x1bOD\x1bOH\x1bOF", {extendedKey(scan::Up), extendedKey(scan::Left), extendedKey(scan::Home), extendedKey(scan::End)}},
    {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     {extendedKey(scan::Home), extendedKey(scan::End), extendedKey(scan::Home), extendedKey(scan::End), extendedKey(scan::Home), extendedKey(scan::End)}},
    {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {extendedKey(scan::Ins), extendedKey(scan::Del), extendedKey(scan::PgUp), extendedKey(scan::PgDn)}},
    {"\x1bOP\x1bOQ\x1bOR\x1bOS", {extendedKey(scan::F1), extendedKey(scan::F2), extendedKey(scan::F3), extendedKey(scan::F4)}},
    {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~", {extendedKey(scan::F1), extendedKey(scan::F5), extendedKey(scan::F6), extendedKey(scan::F10)}},
    {"\x1b[[A\x1b[[E", {extendedKey(scan::F1), extendedKey(scan::F5)}},
    {"\x1b[1;5D\x1b[1;5C", {extendedKey(scan::CtrlLeft), extendedKey(scan::CtrlRight)}},
    {"\x1b[1;2A\x1b[3;5~", {extendedKey(scan::Up), extendedKey(scan::Del)}},  // other modifiers: the plain key
    {"\x1b[Zq\x1b[99~w", {charKey('q'), charKey('w')}},                      // unknown sequences are dropped
    {"\x1bx", {charKey(27), charKey('x')}},
    {"\x1b\x1b[A", {charKey(27), extendedKey(scan::Up)}},
    {"\x1bOM", {charKey(13)}},
};

TEST(KeyDecoder, SequencesGiveTheirKeys) {
  for (const KeyCase& c : keyCases) {
    // A new decoder for each case, so bytes left waiting by one cannot change the keys of the
    // next.
    pc::KeyDecoder decoder;
    EXPECT_EQ(decoder.feed(c.bytes, Clock::time_point{}), c.keys) << "bytes: " << testing::PrintToString(std::string(c.bytes));
    // Nothing may be left waiting: a key recognised too early would leave the tail of its sequence
    // here.
    EXPECT_TRUE(decoder.pending.empty()) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsStillOneKey) {
  pc::KeyDecoder decoder;
  Clock::time_point t0{};
  EXPECT_TRUE(decoder.feed("\x1b", t0).empty());
  EXPECT_TRUE(decoder.feed("[1;", t0 + milliseconds(5)).empty());
  // This read ends one sequence and begins another: 5C completes Ctrl-Right, while C3 is the first
  // half of æ and waits for A6 in the next read.
  EXPECT_EQ(decoder.feed("5C\xc3", t0 + milliseconds(10)), std::vector{extendedKey(scan::CtrlRight)});
  EXPECT_EQ(decoder.feed("\xa6", t0 + milliseconds(15)), std::vector{charKey(0x91)});
}

TEST(KeyDecoder, LoneEscAfterTheTimeOut) {
  pc::KeyDecoder decoder;
  Clock::time_point t0{};
  EXPECT_TRUE(decoder.feed("\x1b", t0).empty());
  EXPECT_EQ(decoder.deadline(), t0 + pc::KeyDecoder::escTimeout);
  // The limit is inclusive: at 49 ms Esc is still held back, at 50 ms it is given.
  EXPECT_TRUE(decoder.expire(t0 + milliseconds(49)).empty());
  EXPECT_EQ(decoder.expire(t0 + milliseconds(50)), std::vector{charKey(27)});
  // With nothing pending there is no deadline, so a caller has no reason to wake up.
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  EXPECT_TRUE(decoder.expire(t0 + milliseconds(200)).empty());
}

TEST(KeyDecoder, BytesAfterTheTimeOutAreKeysOfTheirOwn) {
  pc::KeyDecoder decoder;
  Clock::time_point t0{};
  decoder.feed("\x1b", t0);
  // The Esc is 80 ms old, so it is given up as a key before the new bytes are looked at. Joined to
  // them it would have read as the Up key.
  EXPECT_EQ(decoder.feed("[A", t0 + milliseconds(80)), (std::vector{charKey(27), charKey('['), charKey('A')}));
  decoder.feed("\x1b[", t0);
  // An unfinished sequence is not lost: each of its bytes becomes a key, unlike the halves of
  // letters below.
  EXPECT_EQ(decoder.expire(t0 + milliseconds(60)), (std::vector{charKey(27), charKey('[')}));
  decoder.feed("\xc3", t0);
  EXPECT_TRUE(decoder.expire(t0 + milliseconds(60)).empty());  // half a letter is dropped
  EXPECT_TRUE(decoder.pending.empty());
  // E6 80 is two bytes of a three-byte character; it is dropped like the single byte above.
  decoder.feed("\xe6\x80", t0);
  EXPECT_TRUE(decoder.expire(t0 + milliseconds(60)).empty());
  EXPECT_TRUE(decoder.pending.empty());
}

}  // namespace

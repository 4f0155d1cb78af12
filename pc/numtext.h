#pragma once
// Numbers as Turbo Pascal writes and reads them: Write(x:w:d), Write(n:w), Round, Trunc and Val.
// Every program formats and reads its numbers here, so that screens, logs and dialogs agree.
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// x:w:d. Fixed point with d decimals (no point when d is 0), right-aligned in width; a text longer
// than width is written whole. The real is first taken to 15 significant decimal digits and the
// last shown digit is then rounded half away from zero on that decimal value, as Pascal does:
// 9.995:0:2 gives "10.00" although the binary value lies just below 9.995. A negative value keeps
// its sign even when it rounds to zero (-0.001:0:2 gives "-0.00"). Negative decimals count as 0.
std::string formatReal(double x, int width, int decimals);

// n:w. Right-aligned in width, whole when longer.
std::string formatInt(std::int64_t n, int width);

// Round and Trunc: halves go away from zero (2.5 gives 3, -2.5 gives -3); truncation drops the
// fraction towards zero. Values beyond the 64-bit range give its nearest end, NaN gives 0 (the PC
// stopped with a run-time error there).
std::int64_t roundHalfAway(double x);
std::int64_t truncate(double x);

// Val's answer: the value, or the 1-based position of the first character that cannot belong to
// the number (errorPosition 0 means the whole text was read). Text that ends too early ("", "-",
// "1e") reports the position just past its end.
template <class T>
struct ValResult {
  T value = 0;
  int errorPosition = 0;
  bool ok() const { return errorPosition == 0; }
};

// Val into a real: leading blanks, an optional sign, digits with an optional point, an optional
// exponent (E or e, optional sign, digits). Nothing may follow, not even a blank. A number too large
// for a real is an error at the position just past the text.
ValResult<double> readReal(std::string_view text);

// Val into a 16-bit Integer and into a 32-bit Longint: leading blanks, an optional sign, decimal
// digits or '$' and hexadecimal digits. A value outside the type's range is an error at the digit
// that takes it out.
ValResult<std::int32_t> readInteger(std::string_view text);
ValResult<std::int32_t> readLongint(std::string_view text);

}  // namespace pc

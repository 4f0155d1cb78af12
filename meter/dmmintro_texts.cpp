/*
 * Supplies the long scrolling text of the title show and the word wrap for a message whose length
 * is not known beforehand. The two do not meet: the scrolling text is already broken by hand to
 * the screen width, while runIntro wraps a failed start's message here. Neither keeps state
 * between calls.
 */
#include "meter/dmmintro_texts.h"

#include <algorithm>
#include <utility>

namespace meter {

// scrollMakerText depends on the order: the first ten lines take their spacing from its gap table,
// and the last gets a wider gap. The longest lines fill all 40 columns, leading space included.
const std::array<std::string_view, makerTextLineCount> makerText{{
    " Welcome to DALTO CORPORATION",
    " Makers of fine measuring instruments",
    " For more than twenty years DALTO has",
    " built digital multimeters for the",
    " workshop, the laboratory and the",
    " classroom. Every DALTO meter is made",
    " to be exact, to be robust and to tell",
    " the truth about the circuit under test.",
    " This demonstration shows how a DALTO",
    " meter talks to a personal computer.",
    " Our D.M.M series sends every reading",
    " over a plain RS-232 line, so that any",
    " PC can show it, compare it with limits,",
    " print it and keep it on disk.",
    " The meters measure voltage and current,",
    " AC and DC, resistance, capacitance,",
    " frequency and temperature, and choose",
    " their range by themselves.",
    " Each instrument leaves our works only",
    " after a full calibration against",
    " standards traceable to the national",
    " laboratory, and a certificate with its",
    " serial number goes with it.",
    " DALTO engineers design the circuits,",
    " write the firmware and test every",
    " board by hand before it is built in.",
    " Schools and colleges all over the",
    " country use DALTO meters to teach",
    " measurement, because they survive",
    " wrong ranges, dropped probes and the",
    " curiosity of many young students.",
    " With the communication kit a class can",
    " log a measurement over hours, draw it",
    " as a curve and discuss what it shows.",
    " Our service department answers your",
    " questions by telephone and by letter,",
    " and repairs any DALTO meter within a",
    " week, for as long as it is in use.",
    " Ask your dealer for the full catalogue",
    " of meters, probes, adapters and cables.",
    " DALTO - measuring you can trust.",
}};

// Runs of blanks count as one, and an empty text gives no lines. The width must be at least 1, so
// that each cut shortens the word. With width 5, "abcdefgh ij" becomes "abcde", "fgh" and "ij".
std::vector<std::string> linesAtBlanks(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  auto addWord = [&](std::string_view word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(std::exchange(line, {}));
    if (!line.empty()) line += ' ';
    // Entered only with an empty line, by a word wider than a whole line; its tail stays in line,
    // so the next word can still join it.
    while (line.size() + word.size() > width) {
      std::size_t fits = width - line.size();
      lines.push_back(line + std::string(word.substr(0, fits)));
      line.clear();
      word.remove_prefix(fits);
    }
    line += word;
  };
  for (std::size_t at = 0; at < text.size();) {
    // Without the min, a failed find would give npos, and npos + 1 wraps to 0 and starts the text
    // again.
    std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) addWord(text.substr(at, end - at));
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace meter

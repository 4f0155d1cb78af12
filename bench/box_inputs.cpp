/*
 * Turns the bench text into a BoxInputs one line at a time: the comment is cut off, the rest is
 * split into words, and the first word picks the handler. A handler returns an empty string on
 * success and a complaint otherwise, and it stores its result only after the whole line has passed
 * its checks. A later line for the same channel, pulse or port C replaces the earlier setting. The
 * first complaint ends the parse, and the caller then gets default inputs with the error, not a
 * half-filled set.
 */
#include "bench/box_inputs.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "pc/settings.h"

namespace bench {
namespace {

// The words are views into the line, so they last only as long as the caller's text. A carriage
// return counts as a blank, which lets text with CRLF line ends parse the same way.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word has to be used up, so "1.5V" is refused. The isfinite test is needed because
// from_chars accepts "inf" and "nan".
std::optional<double> realOf(std::string_view word) {
  double value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// What the box's inputs can take: the converters read 0 to 4.095 V and clip beyond, so a source may
// swing past them as a lab generator's would, but not without bound; the counters see a 4 MHz clock,
// so a pulse input far faster than that means nothing.
constexpr double maxVolts = 10;
constexpr double maxFrequency = 1'000'000;

// An empty result means the value is in range. NaN would slip through the comparison, so this and
// frequencyProblem rely on realOf having refused it.
std::string voltsProblem(double volts) {
  return std::abs(volts) > maxVolts ? "a voltage lies from -10 to 10 V" : "";
}

std::string frequencyProblem(double hertz) {
  if (hertz < 0) return "a frequency cannot be below 0";
  return hertz > maxFrequency ? "a frequency lies from 0 to 1000000 Hz" : "";
}

// Reads decimal, or hexadecimal after 0x: "0x81" gives 129. The prefix is removed first because
// from_chars does not take it in base 16. A bare "0x" stays decimal and fails at the x.
std::optional<int> wholeOf(std::string_view word) {
  int base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    word.remove_prefix(2);
    base = 16;
  }
  int value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}


struct WaveName {
  std::string_view name;
  Waveform wave;
  std::size_t minValues, maxValues;  // numbers after the name
};

// The numbers come in the order low, high, frequency, duty. Only a square may leave one out, its
// duty, which then stays at 0.5.
constexpr WaveName waveNames[] = {
    {"constant", Waveform::Constant, 1, 1}, {"sine", Waveform::Sine, 3, 3},
    {"square", Waveform::Square, 3, 4},     {"triangle", Waveform::Triangle, 3, 3},
    {"ramp", Waveform::Ramp, 3, 3},         {"noise", Waveform::Noise, 2, 2},
    {"da0", Waveform::Da0, 0, 0},           {"da1", Waveform::Da1, 0, 0},
};

std::string channelLine(BoxInputs& inputs, const std::vector<std::string_view>& w) {
  if (w.size() < 3) return "channel needs a channel number and a source";
  std::string_view range = w[1];
  // Without a dash, the substr below takes the whole word and last equals first. In "-1" the part
  // before the dash is empty, which wholeOf refuses.
  std::size_t dash = range.find('-');
  std::optional<int> first = wholeOf(range.substr(0, dash));
  std::optional<int> last = dash == std::string_view::npos ? first : wholeOf(range.substr(dash + 1));
  if (!first || !last || *first < 0 || *last >= analogChannelCount || *first > *last)
    return "channels are 0 to 16, one or a range such as 1-8";
  const WaveName* kind = nullptr;
  for (const WaveName& n : waveNames)
    if (n.name == w[2]) kind = &n;
  if (!kind) return "sources are constant, sine, square, triangle, ramp, noise, da0 and da1";
  std::size_t count = w.size() - 3;
  if (count < kind->minValues || count > kind->maxValues)
    return std::string(kind->name) + " takes " + std::to_string(kind->minValues) +
           (kind->maxValues > kind->minValues ? " or " + std::to_string(kind->maxValues) : "") + " numbers";
  std::vector<double> values;
  for (std::size_t i = 3; i < w.size(); ++i) {
    std::optional<double> v = realOf(w[i]);
    if (!v) return "not a number: " + std::string(w[i]);
    values.push_back(*v);
  }
  AnalogSource source;
  source.wave = kind->wave;
  if (!values.empty()) source.low = values[0];
  // A constant has one number, so "constant 1.575" sets both low and high to 1.575. With no
  // numbers, as for da0, both stay 0 and pass the voltage check.
  source.high = values.size() > 1 ? values[1] : source.low;
  if (values.size() > 2) source.frequency = values[2];
  if (values.size() > 3) source.duty = values[3];
  for (double volts : {source.low, source.high})
    if (std::string why = voltsProblem(volts); !why.empty()) return why;
  if (std::string why = frequencyProblem(source.frequency); !why.empty()) return why;
  if (source.duty < 0 || source.duty > 1) return "a duty is a share from 0 to 1";
  for (int c = *first; c <= *last; ++c) inputs.channels[c] = source;
  return {};
}

std::string pulseLine(BoxInputs& inputs, const std::vector<std::string_view>& w) {
  if (w.size() < 2 || w.size() > 4) return "pulse takes a frequency, a duty and a second edge";
  PulseInput pulse;
  // Numbers not given stay empty, so the defaults of PulseInput survive for them; the first is
  // present because the line has at least two words.
  std::optional<double> values[3];
  for (std::size_t i = 1; i < w.size(); ++i) {
    values[i - 1] = realOf(w[i]);
    if (!values[i - 1]) return "not a number: " + std::string(w[i]);
  }
  pulse.frequency = *values[0];
  if (values[1]) pulse.duty = *values[1];
  if (values[2]) pulse.secondEdge = *values[2];
  if (std::string why = frequencyProblem(pulse.frequency); !why.empty()) return why;
  if (pulse.duty <= 0 || pulse.duty >= 1) return "a pulse's duty lies between 0 and 1";
  // Checked only when given, as the default of -1 is itself below 0. For "pulse 1000 0.5 0.00025"
  // the product is 0.25, a quarter of the way into the period.
  if (values[2] && (pulse.secondEdge < 0 || pulse.secondEdge * pulse.frequency >= 1))
    return "the second edge comes after the rising edge and within one period";
  inputs.pulse = pulse;
  return {};
}

std::string portCLine(BoxInputs& inputs, const std::vector<std::string_view>& w) {
  if (w.size() == 3 && w[1] == "count") {
    std::optional<double> rate = realOf(w[2]);
    if (!rate || *rate <= 0 || *rate > maxFrequency) return "portc count takes a rate above 0, up to 1000000";
    // Counting starts from 0; the fixed byte below has a rate of 0, which portCLines takes as
    // standing still.
    inputs.portC = PortCInput{0, *rate};
    return {};
  }
  std::optional<int> value = w.size() == 2 ? wholeOf(w[1]) : std::nullopt;
  if (!value || *value < 0 || *value > 255) return "portc takes a byte (0 to 255 or 0x00 to 0xFF) or count RATE";
  inputs.portC = PortCInput{static_cast<std::uint8_t>(*value), 0};
  return {};
}

}  // namespace

InputsResult parseBoxInputs(std::string_view text) {
  InputsResult result;
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is still read: substr above runs to the end, and the empty
    // view then stops the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Blank and comment lines count too, so the number in an error matches the line in the text.
    ++number;
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> words = wordsOf(line);
    if (words.empty()) continue;
    std::string error = words[0] == "channel" ? channelLine(result.inputs, words)
                        : words[0] == "pulse" ? pulseLine(result.inputs, words)
                        : words[0] == "portc" ? portCLine(result.inputs, words)
                                              : "expected channel, pulse or portc";
    if (!error.empty()) return {BoxInputs{}, "line " + std::to_string(number) + ": " + error};
  }
  return result;
}

InputsResult loadBoxInputs(const std::string& path) {
  pc::SettingFile file = pc::readSettingFile(path);
  if (!file.error.empty()) return {BoxInputs{}, file.error};
  InputsResult result = parseBoxInputs(file.text);
  if (!result.error.empty()) result.error = path + ", " + result.error;
  return result;
}

// Odd channels from 1 up get a sine and even ones a triangle, from 0.07 Hz on channel 1 to 0.37 Hz
// on channel 16, so no two of them share a frequency.
BoxInputs defaultBoxInputs() {
  BoxInputs inputs;
  // 1.6 to 3.6 V: below the oscilloscope's trigger at 2.048 V once a period, and -40 to 100 °C on the PT100 display.
  inputs.channels[0] = AnalogSource{Waveform::Sine, 1.6, 3.6, 100};
  // 1.0 to 2.0 V reads about 92 down to -33 °C on the displays of 16 and of 8 channels.
  for (int c = 1; c < analogChannelCount; ++c)
    inputs.channels[c] = AnalogSource{c % 2 ? Waveform::Sine : Waveform::Triangle, 1.0, 2.0, 0.05 + 0.02 * c};
  inputs.pulse = PulseInput{7000, 0.5, -1};
  inputs.portC = PortCInput{0, 1};
  return inputs;
}

}  // namespace bench

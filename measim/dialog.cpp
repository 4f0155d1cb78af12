#include "measim/dialog.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "measim/texts.h"
#include "pc/cp865.h"
#include "pc/numtext.h"
#include "pc/text.h"

namespace measim {
namespace {

constexpr std::size_t promptWidth = 46;
constexpr std::size_t answerLength = 20;
constexpr std::size_t headWidth = 78;
constexpr int messageRow = 23;
constexpr double smallest = 1e-18;
// A pass takes at most this many measuring periods or slot edges of one instrument, so that it
// ends in a moment and every step still moves the period end or edge position on.
constexpr double maxMeasurements = 1e7;

std::string padded(std::string_view utf8, std::size_t width) {
  std::string text = pc::toCp865(utf8);
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

void writeHead() {
  pc::clrScr();
  std::string title = pc::toCp865(" Simulering af målemetoder");
  std::string credit = creditText;
  title.append(headWidth - title.size() - credit.size(), ' ');
  pc::writeLn(title + credit);
  pc::writeLn(padded(" Hastighedmåling med optiske skiver", headWidth));
  pc::writeLn();
  pc::writeLn();
  pc::writeLn();
  pc::writeLn("Tast 0 for stop");
  pc::writeLn();
  pc::writeLn();
}

// An empty answer, or one of blanks or control characters only, keeps the value.
bool taken(const std::string& answer) { return !answer.empty() && answer > " "; }

std::optional<int> integerAnswer(const std::string& answer) {
  if (!taken(answer)) return std::nullopt;
  pc::ValResult<std::int32_t> v = pc::readInteger(answer);
  if (!v.ok()) return std::nullopt;
  return v.value;
}

std::optional<double> realAnswer(const std::string& answer) {
  if (!taken(answer)) return std::nullopt;
  pc::ValResult<double> v = pc::readReal(answer);
  if (!v.ok()) return std::nullopt;
  return v.value;
}

// The run length is typed; R, the rise, is what is kept.
std::optional<int> rampAnswer(const std::string& answer) {
  if (!taken(answer)) return std::nullopt;
  pc::ValResult<std::int32_t> v = pc::readLongint(answer);
  if (!v.ok() || v.value < 0 || v.value > 65535) return std::nullopt;
  return static_cast<int>(pc::roundHalfAway(v.value / 1.5));
}

template <class T>
struct Question {
  std::string_view prompt;
  std::function<std::string(T)> shown;
  std::function<std::optional<T>(const std::string&)> convert;
  std::function<bool(T)> passes;               // the program ends on a value that fails
  std::function<std::string(T)> refusal = {};  // non-empty: asked again, the value kept
};

// Asks on the current row until the value, typed or kept, is not refused.
template <class T>
bool ask(T& value, const Question<T>& q) {
  const int row = pc::whereY();
  for (;;) {
    pc::gotoXY(1, row);
    pc::clrEol();
    pc::write(padded(q.prompt, promptWidth) + q.shown(value) + " : ");
    T candidate = q.convert(pc::readLn(answerLength)).value_or(value);
    if (!q.passes(candidate)) {
      value = candidate;
      return false;
    }
    std::string refused = q.refusal ? q.refusal(candidate) : std::string();
    pc::gotoXY(1, messageRow);
    pc::clrEol();
    if (refused.empty()) {
      value = candidate;
      pc::gotoXY(1, row + 1);
      return true;
    }
    pc::write(pc::toCp865(refused));
  }
}

std::string integerText(int v) { return pc::formatInt(v, 10); }
std::string realText(double v) { return pc::formatReal(v, 10, 6); }
std::string runLengthText(int rampLength) { return realText(1.5 * rampLength); }
std::string unitText(double v) { return pc::formatReal(v, 10, 5); }

template <class T>
std::function<bool(T)> atLeast(T least) {
  return [least](T v) { return v >= least; };
}

// Whether an instrument would count more than maxMeasurements.
std::string tooFine(double count) {
  if (count <= maxMeasurements) return {};
  return "For lille værdi - højst " + pc::formatInt(static_cast<std::int64_t>(maxMeasurements), 0) +
         " målinger pr. gennemløb";
}

// The farthest the disc turns in a pass: the staircase peaks below 1.5 L.
double farthestTravel(const Parameters& p) { return 1.5 * p.resolution * runLength(p.rampLength) * p.sampleTime; }

// The longest run that the tables hold.
int maxRunLength() {
  int ramp = 0;
  while (runLength(ramp + 1) < tableSize) ++ramp;
  return runLength(ramp);
}

std::string runTooLong(int rampLength) {
  if (runLength(rampLength) < tableSize) return {};
  return "For mange samplinger - højst " + pc::formatInt(maxRunLength(), 0);
}

std::string ringTooShort(int window) {
  if (window <= ringSize) return {};
  return "For stor opløsning - højst " + pc::formatInt(ringSize, 0);
}

}  // namespace

DialogEnd askParameters(Parameters& p) {
  writeHead();
  const DialogEnd stop = DialogEnd::Stop;
  if (!ask<int>(p.resolution, {"Indtast anvendt opløsning (2-potens)", integerText, integerAnswer, atLeast(2)}))
    return stop;
  if (!ask<int>(p.rampLength, {"Indtast  antal samplinger", runLengthText, rampAnswer, atLeast(5), runTooLong}))
    return stop;

  pc::writeLn();
  if (!ask<int>(p.stepSamples, {"Indtast  antal trin mellem niveauskift", integerText, integerAnswer, atLeast(1)}))
    return stop;
  p.stepSamples = std::min(p.stepSamples, p.rampLength / 2);

  pc::writeLn();
  if (!ask<int>(p.type2Window,
                {"Indtast opløsning på måletype 2 (2-potens)", integerText, integerAnswer, atLeast(1), ringTooShort}))
    return stop;
  const double runTime = runLength(p.rampLength) * p.sampleTime;
  if (!ask<double>(p.type2Period, {"Indtast målesamplingstid på måletype 2", realText, realAnswer, atLeast(smallest),
                                   [runTime](double v) { return tooFine(runTime / v); }}))
    return stop;
  // With this pitch a disc turning at the top level passes one slot edge per measuring period.
  p.type2Unit = p.type2Period * p.maxLevel;
  const double travel = farthestTravel(p);
  const double period = p.type2Period;
  if (!ask<double>(p.type2Unit, {"Indtast måleenhed på måletype 2", realText, realAnswer, atLeast(smallest),
                                 [travel, period](double v) { return tooFine((travel + period) / v); }}))
    return stop;

  pc::writeLn();
  if (!ask<double>(p.type1Tick, {"Indtast tidsopløsning på måletype 1", realText, realAnswer, atLeast(smallest)}))
    return stop;
  p.type1Unit = p.type2Unit;
  if (!ask<double>(p.type1Unit, {"Indtast måleenhed på måletype 1", unitText, realAnswer, atLeast(smallest),
                                 [travel](double v) { return tooFine(travel / v); }}))
    return stop;

  pc::writeLn();
  pc::writeLn();
  p.maxLevel = p.resolution - 1;
  return DialogEnd::Accepted;
}

}  // namespace measim

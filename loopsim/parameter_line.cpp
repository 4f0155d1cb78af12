/*
 * Turns a system into one line of text and back. parameterLine writes the fields in the order of
 * systemFields, samples, controllerFields and the two converters, and parseParameterLine reads
 * blank-separated words in that same order, so a change of order concerns both and
 * parameterHeaderLine as well. The parser collects the numbers in local arrays, checks them and
 * only then writes to the record. readParameterLine runs it over a file until a line gives a
 * system with a process type.
 */
#include "loopsim/parameter_line.h"

#include <array>
#include <optional>
#include <span>
#include <sstream>
#include <vector>

#include "loopsim/process.h"
#include "pc/cp865.h"
#include "pc/numtext.h"

namespace loopsim {
namespace {

// Far longer than any line the program writes; a longer one is no system.
constexpr std::size_t maxLineLength = 1024;
constexpr std::size_t typeCount = 4;

// Pads on the left and never cuts: a text as wide as the column or wider comes back whole, and the
// test keeps the unsigned subtraction from wrapping.
std::string right(const char* text, int width) {
  std::string t = text;
  return std::string(t.size() < static_cast<std::size_t>(width) ? width - t.size() : 0, ' ') + t;
}

std::string real(Real x, int width, int decimals) { return pc::formatReal(x, width, decimals); }

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

std::optional<Real> realOf(const std::string& word) {
  pc::ValResult<double> r = pc::readReal(word);
  if (!r.ok()) return std::nullopt;
  return r.value;
}

char normalController(char c) {
  switch (c) {
    case 'E': case 'e': return 'E';
    case 'R': case 'r': return 'R';
    case ' ': case 'i': return 'I';
    default: return c;
  }
}

char normalDa(char c) {
  switch (c) {
    case ' ': return '1';
    case 'a': return 'A';
    case 'e': return 'E';
    default: return c;
  }
}

char normalAd(char c) {
  switch (c) {
    case ' ': return '1';
    case 'd': return 'D';
    case 'e': return 'E';
    default: return c;
  }
}

// The record's fields in the order of the line, after the types and before samples and after it.
constexpr std::array<Real LoopSystem::*, 6> systemFields{&LoopSystem::Styrke, &LoopSystem::PulsTid, &LoopSystem::Kproces,
                                                         &LoopSystem::Tau, &LoopSystem::Tentered, &LoopSystem::DeadTid};
// Positions in systemFields for the range checks of the parser; they must follow any change of its
// order.
constexpr std::size_t kprocesIndex = 2, tenteredIndex = 4;
constexpr std::array<Real LoopSystem::*, 10> controllerFields{
    &LoopSystem::Kp, &LoopSystem::Ki, &LoopSystem::Kd, &LoopSystem::Kx, &LoopSystem::Ky,
    &LoopSystem::Kz, &LoopSystem::Kv, &LoopSystem::KvTau, &LoopSystem::Kq, &LoopSystem::KqPot};
constexpr std::array<Real LoopSystem::*, 6> converterFields{&LoopSystem::daBits, &LoopSystem::daMin, &LoopSystem::daMax,
                                                            &LoopSystem::adBits, &LoopSystem::adMin, &LoopSystem::adMax};

// The line's "#" and types name it in the message.
std::string refusal(const std::string& line, const char* why) {
  return "Linjen " + line.substr(0, 1 + typeCount) + pc::toCp865(std::string(" er sprunget over: ") + why);
}

}  // namespace

std::string parameterHeaderLine() {
  // Type and Ref take 15 columns, like the seven characters before the first number and its 8
  // places. Each 9 after that is a separating blank and 8 places.
  std::string line = right("Type", 4) + right("Ref", 11) + right("Puls", 9);
  for (const char* name : {"Kproces", "Tau", "T", "DeadTid", "Antal", "Kp", "Ki", "Kd", "Kx", "Ky", "Kz", "Kv", "Kv-tau",
                           "Kq", "Kq-pot."})
    line += right(name, 9);
  return line + right("D/A-converter", 17) + right("A/D-converter", 17);
}

std::string parameterLine(const LoopSystem& s) {
  // The A/D type comes before the D/A type here, while the converter numbers below put D/A first.
  std::string line = {'#', s.processType, s.controllerType, s.adType, s.daType, ' ', ' '};
  // The blank between numbers is needed by the reader: 100.0000 already fills all 8 places, and
  // without it two numbers could run into one word.
  for (Real LoopSystem::* field : systemFields) line += real(s.*field, 8, 4) + ' ';
  line += pc::formatInt(s.samples, 8);
  for (Real LoopSystem::* field : controllerFields) line += ' ' + real(s.*field, 8, 4);
  line += ' ';
  // The numbers come from the converter blocks, while parseParameterLine puts them into daBits,
  // daMin and the other plain fields.
  const blocks::ConverterBlock& da = s.daConverter;
  const blocks::ConverterBlock& ad = s.adConverter;
  line += real(da.bits(), 6, 1) + ' ' + real(da.minimum(), 5, 1) + ' ' + real(da.maximum(), 4, 1) + ' ';
  line += real(ad.bits(), 5, 1) + ' ' + real(ad.minimum(), 5, 1) + ' ' + real(ad.maximum(), 4, 1) + ' ';
  return line + ' ';
}

LineRead parseParameterLine(const std::string& line, LoopSystem& s) {
  if (line.size() < 1 + typeCount || line[0] != '#') return {};
  // The process type heads the names of the logs; a slash would put them in another folder.
  if (line[1] == '/') return {};
  std::vector<std::string> numbers = words(line.substr(1 + typeCount));
  std::size_t next = 0;
  // Takes the next words in turn and advances next, so the calls must follow the order of the
  // line. Too few words or one unreadable word fails the whole group.
  auto readReals = [&](std::span<Real> into) {
    if (numbers.size() < next + into.size()) return false;
    for (Real& value : into) {
      std::optional<Real> number = realOf(numbers[next++]);
      if (!number) return false;
      value = *number;
    }
    return true;
  };
  std::array<Real, systemFields.size()> system{};
  std::array<Real, controllerFields.size()> controller{};
  std::array<Real, converterFields.size()> converters{5, -2, 2, 5, -2, 2};
  if (!readReals(system) || next >= numbers.size()) return {};
  pc::ValResult<std::int32_t> samples = pc::readInteger(numbers[next++]);
  if (!samples.ok() || !readReals(controller)) return {};
  char adType = line[3], daType = line[4];
  // 17 numbers have been taken by now. With none left, or with both types blank, the defaults
  // stay; otherwise all six converter numbers must be there.
  if (numbers.size() > next && (daType != ' ' || adType != ' ') && !readReals(converters)) return {};
  // The blocks divide by the sampling time, and the ball by its rod length. Both are written with
  // four decimals, so a value below 0.00005 comes back as 0.
  if (system[tenteredIndex] <= 0) return {false, refusal(line, "T skal være større end 0")};
  if (isBallProcess(line[1]) && system[kprocesIndex] <= 0)
    return {false, refusal(line, "Kproces (stanglængde) skal være større end 0")};

  // Nothing is refused from here on, which is what keeps s unchanged for a line that is turned
  // down.
  for (std::size_t i = 0; i < system.size(); ++i) s.*systemFields[i] = system[i];
  s.samples = samples.value;
  for (std::size_t i = 0; i < controller.size(); ++i) s.*controllerFields[i] = controller[i];
  for (std::size_t i = 0; i < converters.size(); ++i) s.*converterFields[i] = converters[i];
  s.processType = line[1] == 'r' ? 'R' : line[1];
  s.controllerType = normalController(line[2]);
  s.adType = normalAd(adType);
  s.daType = normalDa(daType);
  return {true, {}};
}

bool readParameterLine(TextFile& file, LoopSystem& s, std::string& skipped) {
  while (std::optional<TextLine> line = readLine(file, maxLineLength)) {
    if (line->cut) continue;
    LineRead read = parseParameterLine(line->text, s);
    // The parser accepts a blank process type, so s already holds the values of such a line when
    // the search goes on.
    if (read && s.processType != ' ') return true;
    if (!read.refusal.empty()) skipped = read.refusal;
  }
  return false;
}

}  // namespace loopsim

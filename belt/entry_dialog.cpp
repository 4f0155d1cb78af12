/*
 * Drives the hand entry of model parameters from one table: a field number picks a row, which
 * gives the prompt's label, the parameter to show or set, and the rule for a new value. The caller
 * prompts with dialogPrompt and passes the typed line to applyDialogAnswer with the same number.
 * The rules here look at one value alone; the order between the delays is settled afterwards by
 * makeConsistent.
 */
#include "belt/entry_dialog.h"

#include <array>

#include "pc/numtext.h"

namespace belt {
namespace {

enum class Rule { Any, AtMostOne, AtLeastOne, NotNegative, ZeroToFive };

// One of the two member pointers is set and the other is null; a test of integer decides which is
// used.
struct DialogField {
  const char* label;
  std::int16_t ModelParameters::*integer;
  Real ModelParameters::*real;
  Rule rule;
};

// The row order is the field number and so the order of the questions.
const std::array<DialogField, dialogFieldCount> fields{{
    {"Defaultdelay", &ModelParameters::defaultDelay, nullptr, Rule::Any},
    {"Startdelay", &ModelParameters::startDelay, nullptr, Rule::Any},
    {"Stopdelay", &ModelParameters::stopDelay, nullptr, Rule::Any},
    {"Minimumdelay", &ModelParameters::minimumDelay, nullptr, Rule::Any},
    {"Startacceleration", nullptr, &ModelParameters::startAcceleration, Rule::AtMostOne},
    {"Stopacceleration", nullptr, &ModelParameters::stopAcceleration, Rule::AtLeastOne},
    {"Min. pakkeafstand", &ModelParameters::minPackageGap, nullptr, Rule::NotNegative},
    {"Pakkefrekvens (1-5)", &ModelParameters::packageFrequency, nullptr, Rule::ZeroToFive},
}};

// The dialog reads into a five-character string; the rest of the line is lost.
constexpr std::size_t answerLength = 5;
constexpr int realWidth = 11;
constexpr int realDecimals = 5;

bool passes(Rule rule, Real value) {
  switch (rule) {
    case Rule::Any: return true;
    case Rule::AtMostOne: return value <= 1.0;
    case Rule::AtLeastOne: return value >= 1.0;
    case Rule::NotNegative: return value >= 0;
    case Rule::ZeroToFive: return value >= 0 && value <= 5;
  }
  return false;
}

}  // namespace

std::string dialogPrompt(const ModelParameters& p, int field) {
  // at throws std::out_of_range for a field outside the table.
  const DialogField& f = fields.at(static_cast<std::size_t>(field));
  std::string value = f.integer ? pc::formatInt(p.*f.integer, 0) : pc::formatReal(p.*f.real, realWidth, realDecimals);
  return std::string("   Indtast ") + f.label + " (" + value + "): ";
}

void applyDialogAnswer(ModelParameters& p, int field, std::string_view typed) {
  const DialogField& f = fields.at(static_cast<std::size_t>(field));
  // Typing 0.98512 leaves 0.985, which then passes AtMostOne.
  std::string_view answer = typed.substr(0, answerLength);
  if (f.integer) {
    pc::ValResult<std::int32_t> read = pc::readInteger(answer);
    if (read.ok() && passes(f.rule, read.value)) p.*f.integer = static_cast<std::int16_t>(read.value);
  } else {
    pc::ValResult<double> read = pc::readReal(answer);
    if (read.ok() && passes(f.rule, read.value)) p.*f.real = read.value;
  }
}

}  // namespace belt

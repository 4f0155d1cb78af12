#include <gtest/gtest.h>

#include "belt/entry_dialog.h"

namespace belt {
namespace {

enum Field { Default, Start, Stop, Minimum, StartAcc, StopAcc, Gap, Frequency };

TEST(EntryDialog, PromptsShowTheCurrentValue) {
  ModelParameters p = presetParameters(2);
  EXPECT_EQ(dialogPrompt(p, Default), "   Indtast Defaultdelay (2000): ");
  EXPECT_EQ(dialogPrompt(p, StartAcc), "   Indtast Startacceleration (    0.98500): ");
  EXPECT_EQ(dialogPrompt(p, Frequency), "   Indtast Pakkefrekvens (1-5) (2): ");
  p.minimumDelay = -40;
  EXPECT_EQ(dialogPrompt(p, Minimum), "   Indtast Minimumdelay (-40): ");
}

struct AnswerCase {
  int field;
  const char* typed;
  double expected;  // the field's value afterwards; the preset's value when refused
};

double valueOf(const ModelParameters& p, int field) {
  switch (field) {
    case Default: return p.defaultDelay;
    case Start: return p.startDelay;
    case Stop: return p.stopDelay;
    case Minimum: return p.minimumDelay;
    case StartAcc: return p.startAcceleration;
    case StopAcc: return p.stopAcceleration;
    case Gap: return p.minPackageGap;
    default: return p.packageFrequency;
  }
}

TEST(EntryDialog, AnswersPassTheFieldsRulesOrChangeNothing) {
  const AnswerCase cases[] = {
      {Default, "1500", 1500},
      {Default, "-300", -300},        // negative delays are accepted
      {Default, "", 2000},            // empty keeps the value
      {Default, "12x", 2000},         // must convert completely
      {Default, "40000", 2000},       // beyond 16 bits
      {Default, "123456", 12345},     // only five characters count
      {Stop, "  700", 700},
      {StartAcc, "0.9", 0.9},
      {StartAcc, "1", 1.0},
      {StartAcc, "1.01", 0.985},      // at most 1
      {StartAcc, "-2", -2.0},
      {StopAcc, "1.5", 1.5},
      {StopAcc, "0.99", 1.2},         // at least 1
      {StopAcc, "1.2500009", 1.25},   // the tail beyond five characters is dropped
      {Gap, "0", 0},
      {Gap, "-1", 1},
      {Frequency, "0", 0},
      {Frequency, "5", 5},
      {Frequency, "6", 2},
      {Frequency, "-1", 2},
      {Frequency, "2.5", 2},          // an integer field takes no real
  };
  for (const AnswerCase& c : cases) {
    ModelParameters p = presetParameters(2);
    applyDialogAnswer(p, c.field, c.typed);
    EXPECT_DOUBLE_EQ(valueOf(p, c.field), c.expected) << "field " << c.field << " typed \"" << c.typed << "\"";
  }
}

}  // namespace
}  // namespace belt

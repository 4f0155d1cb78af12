#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "measim/measuring_pass.h"
#include "measim/slot_edge.h"
#include "pass_fixture.h"

namespace measim {
namespace {

std::unique_ptr<MeasuringPass> passFor(Parameters& p) {
  auto pass = std::make_unique<MeasuringPass>();
  runPass(p, *pass);
  return pass;
}

TEST(SlotEdge, InterpolatesBetweenSamplesAndGoesOnFromThePreviousEdge) {
  MeasuringPass pass;
  pass.samples = 3;
  pass.time = {0, 1, 2, endMarker};
  pass.position = {0, 4, 5, endMarker};
  SlotEdgeSearch search;
  EXPECT_DOUBLE_EQ(slotEdgeTime(pass, search, 1), 0.25);
  EXPECT_DOUBLE_EQ(slotEdgeTime(pass, search, 4), 1.0);
  EXPECT_EQ(search.sample, 1);
  EXPECT_DOUBLE_EQ(slotEdgeTime(pass, search, 4.5), 1.5);
  // Past the last sample the edge lies on the way to the end marker, where time and position agree.
  EXPECT_NEAR(slotEdgeTime(pass, search, 6), 3.0, 1e-9);
  EXPECT_EQ(search.sample, 2);
}

struct Setting {
  const char* name;
  int resolution, rampLength, stepSamples, window;
  double period, tick;
};

// Every setting measures at most M, fills one value per sample and begins at 0.
TEST(Instruments, ReadingsStayWithinTheRangeAndCoverEverySample) {
  const Setting settings[] = {
      {"defaults", 32, 10, 5, 32, 0.01, 0.0002},
      {"long run, fine ring", 64, 426, 20, 4096, 0.001, 0.0001},
      {"coarse timer", 16, 40, 7, 8, 0.05, 0.5},
      {"window not a power of two", 32, 30, 4, 10, 0.02, 0.0002},
  };
  for (const Setting& s : settings) {
    Parameters p = defaultsAfterDialog();
    p.resolution = s.resolution;
    p.maxLevel = s.resolution - 1;
    p.rampLength = s.rampLength;
    p.stepSamples = s.stepSamples;
    p.type2Window = s.window;
    p.type2Period = s.period;
    p.type2Unit = p.type1Unit = s.period * p.maxLevel;
    p.type1Tick = s.tick;
    auto pass = passFor(p);
    const std::size_t N = static_cast<std::size_t>(pass->samples);
    for (const graphwin::GraphSeries* curve : {&pass->type1, &pass->type2}) {
      std::vector<double> v = valuesOf(*curve);
      EXPECT_EQ(v.size(), N) << s.name;
      EXPECT_LE(*std::max_element(v.begin(), v.end()), p.maxLevel) << s.name;
      EXPECT_GE(*std::min_element(v.begin(), v.end()), 0) << s.name;
      EXPECT_TRUE(curve->hasStart && curve->values[0] == 0) << s.name;
    }
    EXPECT_GE(maximum(pass->actualLevel), s.resolution) << s.name << ": the staircase rises above the range";
  }
}

TEST(Instruments, DefaultsReadTheStaircaseClampedToTheRange) {
  Parameters p = defaultsAfterDialog();
  auto pass = passFor(p);
  // Level 16 is read as 16 by both; level 32 lies above the range and reads M.
  std::vector<double> want = {0, 16, 16, 16, 16, 16, 31, 31, 31, 31, 31, 16, 16, 16, 16};
  EXPECT_EQ(valuesOf(pass->type1), want);
  EXPECT_EQ(valuesOf(pass->type2), want);
}

TEST(Type1, IntervalShorterThanOneTickReadsTheTopOfTheRange) {
  Parameters p = defaultsAfterDialog();
  p.type1Tick = 10;  // longer than any interval between two edges
  auto pass = passFor(p);
  std::vector<double> v = valuesOf(pass->type1);
  EXPECT_EQ(v.front(), 0) << "no edge has ended an interval yet";
  EXPECT_TRUE(std::all_of(v.begin() + 1, v.end(), [&](double r) { return r == p.maxLevel; }));
}

TEST(Type2, ShortWindowsReadFromTheLastPeriodsAlone) {
  for (int window : {1, 2}) {
    Parameters p = defaultsAfterDialog();
    p.type2Window = window;
    auto pass = passFor(p);
    std::set<double> readings;
    for (double v : valuesOf(pass->type2)) readings.insert(v);
    // W = 1 sums no period at all; W = 2 the last one, scaled by (M + 1) / 2.
    std::set<double> want = window == 1 ? std::set<double>{0} : std::set<double>{0, 16};
    EXPECT_EQ(readings, want) << "W = " << window;
  }
}

}  // namespace
}  // namespace measim

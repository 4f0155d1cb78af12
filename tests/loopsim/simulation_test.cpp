/*
 * Simulates a control loop over a window of samples and checks the curves, their point spacing and
 * the scale of the shared graph window. Each test builds its own loop with firstOrderLoop and
 * calls simulateWindow, which fills the graphs and sets n.
 */
#include <gtest/gtest.h>

#include <memory>

#include "graphwin/graph_window.h"
#include "loopsim/simulation.h"
#include "tests/loopsim/loop_fixture.h"

namespace loopsim {
namespace {

std::unique_ptr<LoopSystem> firstOrderLoop(int firstSample, int samples) {
  auto s = std::make_unique<LoopSystem>();
  s->processType = '0';
  s->Kp = 2;
  s->Ki = 0.3;
  s->DeadTid = 0.5;
  s->firstSample = firstSample;
  s->samples = samples;
  return s;
}

TEST(Simulation, PlotSpacingByWindowLength) {
  for (auto [samples, every] : {std::pair{3, 1}, {50, 1}, {64, 1}, {65, 2}, {100, 2}, {101, 32767}, {640, 32767}})
    EXPECT_EQ(plotSpacing(samples, 10), every) << samples;
}

TEST(Simulation, IntermediatePointsOfTheProcessOutput) {
  struct Case {
    int samples;
    int oValues;
    double spacing;
  };
  // With 50 samples there are 49 intervals of 10 points plus the first, 491 values; with 100 each
  // second point is kept, 99 * 5 + 1 = 496. From 101 samples on just one value per sample is left.
  for (Case c : {Case{50, 491, 0.1}, Case{100, 496, 0.2}, Case{101, 101, 1}}) {
    auto s = firstOrderLoop(0, c.samples);
    simulateWindow(*s);
    for (int g : {graphO, graphEO}) {
      EXPECT_EQ(s->graphs[g].last + 1, c.oValues) << c.samples;
      EXPECT_DOUBLE_EQ(s->graphs[g].T, c.spacing) << c.samples;
    }
    EXPECT_EQ(s->graphs[graphC].last + 1, c.samples);
    EXPECT_EQ(s->graphs[graphR].T, 1);
  }
}

TEST(Simulation, EveryRedrawRecomputesFromTheStart) {
  auto s = firstOrderLoop(0, 30);
  simulateWindow(*s);
  auto first = s->graphs;
  simulateWindow(*s);
  for (int g = 0; g < graphCount; ++g) EXPECT_EQ(s->graphs[g].values, first[g].values) << g;
}

TEST(Simulation, MovingTheWindowShowsTheSameRunShifted) {
  auto whole = firstOrderLoop(0, 40);
  simulateWindow(*whole);
  auto shifted = firstOrderLoop(15, 25);
  simulateWindow(*shifted);
  for (int g : {graphR, graphC, graphE, graphM, graphMi}) {
    // Index 0 is the start value and the window's own samples begin at 1, so the start of a window
    // at 15 is the value just before it, number 15 of the whole run.
    for (int i = 1; i <= 25; ++i)
      EXPECT_EQ(shifted->graphs[g].values[i], whole->graphs[g].values[15 + i]) << g << " value " << i;
    EXPECT_TRUE(shifted->graphs[g].hasStart);
    EXPECT_EQ(shifted->graphs[g].values[0], whole->graphs[g].values[15]) << g;
  }
  EXPECT_FALSE(whole->graphs[graphC].hasStart);
}

TEST(Simulation, WindowSpansItsSamples) {
  auto s = firstOrderLoop(10, 21);
  simulateWindow(*s);
  // n is one past the last sample, 10 + 21 = 31, so the axis ends at 30.
  EXPECT_EQ(s->n, 31);
  const graphwin::GraphWindow& w = graphwin::unitWindow();
  EXPECT_DOUBLE_EQ(w.xMin, 10);
  EXPECT_DOUBLE_EQ(w.xMax, 30);
}

TEST(Simulation, SamplesAreKeptInRangeAtSetUp) {
  // 641 falls back to 635, not to the largest accepted count, 640.
  for (auto [asked, kept] : {std::pair{2, 3}, {640, 640}, {641, 635}}) {
    auto s = firstOrderLoop(0, asked);
    simulateWindow(*s);
    EXPECT_EQ(s->samples, kept) << asked;
  }
}

}  // namespace
}  // namespace loopsim

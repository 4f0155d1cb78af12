#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "belt/plant_run.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/text.h"
#include "scripted_plant_io.h"

namespace belt {
namespace {

using testing::ScriptedPlantIo;

constexpr int beltLength = 39;  // steps from the feed entry to the photocell

class PlantRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::clearKeyBuffer();
    pc::textMode();
  }
  void TearDown() override { pc::clearKeyBuffer(); }

  void start(int model) {
    params = presetParameters(model);
    startRun(run);
  }

  // The first step of a run waits for power; P switches it on in the first poll.
  void powerOn() {
    pc::pushKey(pc::charKey('P'));
    stepPlant(run);
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) stepPlant(run);
  }

  std::uint8_t at(int column, int row) { return pc::readCell(column, row).ch; }

  std::string row(int r, int first, int last) {
    std::string s;
    for (int c = first; c <= last; ++c) s += static_cast<char>(at(c, r));
    return s;
  }

  ScriptedPlantIo io;
  ModelParameters params;
  PlantRun run{io, params};
};

TEST_F(PlantRunTest, AControllerAnsweringWithinThePulseSortsEveryPackage) {
  start(1);
  for (int i = 0; i < 40; ++i) io.draws.push_back(i % 2);  // small, large, small, ...
  powerOn();
  steps(80);
  // Slots are drawn at every other step; those of the first 40 steps have reached the diverter.
  EXPECT_EQ(run.counts, (BeltCounts{.small1 = 0, .large1 = 10, .broken1 = 0, .small2 = 10, .large2 = 0, .broken2 = 0}));
  std::string belt1 = row(11, 1, 39), belt2 = row(13, 1, 39);
  EXPECT_NE(belt1.find(char(item::largePackage)), std::string::npos);
  EXPECT_NE(belt2.find(char(item::smallPackage)), std::string::npos);
  EXPECT_EQ(belt1.find_first_of(std::string{char(item::smallPackage), '?'}), std::string::npos) << belt1;
  EXPECT_EQ(belt2.find_first_of(std::string{char(item::largePackage), '?'}), std::string::npos) << belt2;
}

// Before the pulse the step takes the time of its own work, which is all it takes at delay 0.
TEST_F(PlantRunTest, AStepWorksThenPulsesForTwoWaitsThenPollsAroundOneWait) {
  for (int delay : {1000, 0}) {
    SCOPED_TRACE(delay);
    io = ScriptedPlantIo{};
    pc::textMode();
    params = presetParameters(1);
    params.defaultDelay = params.startDelay = params.stopDelay = params.minimumDelay = static_cast<std::int16_t>(delay);
    startRun(run);
    powerOn();
    steps(beltLength + 2);
    auto pulse = std::find(io.events.begin(), io.events.end(), "mc 1");
    ASSERT_NE(pulse, io.events.end());
    ASSERT_GE(pulse - io.events.begin(), 1);
    ASSERT_GE(io.events.end() - pulse, 9);
    std::string wait = "wait " + std::to_string(delay);
    EXPECT_EQ(std::vector<std::string>(pulse - 1, pulse + 8),
              (std::vector<std::string>{"wait 100", "mc 1", wait, wait, "mc 0", "read", wait, "read", "wait 100"}));
    EXPECT_EQ(io.pulses(), 1);
  }
}

TEST_F(PlantRunTest, AnswerBetweenThePollsBreaksTheNextPackageOnTheBeltMovedTo) {
  io.answerAfterReads = 2;
  start(1);
  io.draws = {0, 0, 1, 0};  // then small packages only
  powerOn();
  steps(beltLength + 1);  // the first package at the photocell; DSR rises between the polls
  EXPECT_EQ(run.diverter, Diverter::MovingToBelt2);
  stepPlant(run);
  EXPECT_EQ(at(39, 13), '?');
  EXPECT_EQ(at(39, 11), run.surfaceA);
  EXPECT_EQ(run.counts.broken2, 1);
  EXPECT_EQ(run.diverter, Diverter::ToBelt2);

  steps(20);
  // The second small one finds DSR unchanged; the large one and the small one after it each flip it.
  EXPECT_EQ(run.counts, (BeltCounts{.small1 = 0, .large1 = 0, .broken1 = 1, .small2 = 8, .large2 = 0, .broken2 = 2}));
}

TEST_F(PlantRunTest, AnswerAfterBothPollsSendsThePackageToTheOldBelt) {
  io.answerAfterReads = 3;
  start(1);
  io.draws = {0, 1};  // then small packages
  powerOn();
  steps(beltLength + 2 * 2 + 1);
  EXPECT_EQ(run.counts, (BeltCounts{.small1 = 1, .large1 = 0, .broken1 = 0, .small2 = 0, .large2 = 1, .broken2 = 0}));
}

TEST_F(PlantRunTest, AMovingDiverterLetsNonPackagesPassUncounted) {
  io.answerAfterReads = 0;
  start(1);
  powerOn();
  int reads = 0;
  io.beforeRead = [&] {
    if (++reads == 4) io.status = 0x20;  // between the polls of the third step
  };
  steps(2);
  EXPECT_EQ(run.diverter, Diverter::MovingToBelt2);
  stepPlant(run);
  EXPECT_EQ(at(40, 12), '-');
  EXPECT_EQ(run.diverter, Diverter::ToBelt2);
  EXPECT_EQ(run.counts, BeltCounts{});
  EXPECT_NE(at(39, 13), '?');
}

TEST_F(PlantRunTest, AdjacentPackagesEachGiveTheirOwnPulse) {
  start(3);  // no gap after a slot
  powerOn();
  steps(beltLength + 20);
  EXPECT_EQ(io.pulses(), 20);
  EXPECT_EQ(run.counts.small2, 19) << "the twentieth still stands at the photocell";
  // Every pulse ends before the next one starts.
  std::vector<std::string> writes;
  for (const std::string& e : io.events)
    if (e.starts_with("mc")) writes.push_back(e);
  for (std::size_t i = 1; i < writes.size(); ++i) EXPECT_FALSE(writes[i - 1] == "mc 1" && writes[i] == "mc 1");
}

TEST_F(PlantRunTest, APackageStoppedAtThePhotocellIsPlacedAfterTheRestartWithoutASecondPulse) {
  start(1);
  io.draws = {0};
  for (int i = 0; i < 100; ++i) io.draws.push_back(7);  // nothing but the first package
  powerOn();
  steps(beltLength - 1);
  pc::pushKey(pc::charKey('P'));  // off: model 1 stops one step later, with the package at the photocell
  stepPlant(run);
  int stoppedReads = 0;
  io.beforeRead = [&] {
    if (run.speed.state == MotionState::Stopped && ++stoppedReads == 5) pc::pushKey(pc::charKey('P'));
  };
  stepPlant(run);
  EXPECT_EQ(io.pulses(), 1);
  EXPECT_EQ(run.counts.small2, 0);
  EXPECT_GE(stoppedReads, 5);
  EXPECT_EQ(run.speed.state, MotionState::Accelerating);
  stepPlant(run);
  EXPECT_EQ(io.pulses(), 1);
  EXPECT_EQ(run.counts.small2, 1);
  EXPECT_EQ(at(39, 13), item::smallPackage);
}

TEST_F(PlantRunTest, SlotsDrawPackagesThenKeepTheGap) {
  start(3);  // five-way draw, no gap
  io.draws = {0, 1, 2, 3, 4};
  powerOn();
  std::string entered;
  for (int i = 0; i < 5; ++i) {
    stepPlant(run);
    entered += static_cast<char>(at(80, 12));
  }
  EXPECT_EQ(entered, (std::string{char(item::smallPackage), char(item::largePackage), '_', ' ', '_'}));
  EXPECT_EQ(io.drawRanges, (std::vector<int>(5, 5)));

  params.minPackageGap = 2;
  params.packageFrequency = 2;
  io.drawRanges.clear();
  steps(7);
  EXPECT_EQ(io.drawRanges, (std::vector<int>{2, 2, 2}));
}

TEST_F(PlantRunTest, RunStartDrawsTheBeltsAndLowersTheLines) {
  start(1);
  EXPECT_EQ(row(11, 1, 6), " _ _ _");
  EXPECT_EQ(row(12, 40, 46), "\\\t _ _ ");
  EXPECT_EQ(row(13, 37, 40), " _  ");
  EXPECT_EQ(io.events, (std::vector<std::string>{"mc 0"}));
  EXPECT_EQ(run.highlightAttr, 0x04);

  pc::writeCell(41, 12, pc::Cell{' ', 0x1E});
  startRun(run);
  EXPECT_EQ(run.highlightAttr, 0x1E ^ 0x77);
}

// At delay 0 a step takes microseconds: a run of seconds sends more packages than 16 bits hold.
TEST_F(PlantRunTest, CountsHoldWhatALongFastRunSorted) {
  start(1);
  powerOn();
  constexpr int packages = 70'000;
  for (int done = 0; done < 2 * packages; done += 1000) {
    steps(1000);
    io.events.clear();
  }
  steps(beltLength);
  EXPECT_EQ(run.counts.small2, packages);
}

TEST_F(PlantRunTest, KeysSwitchPowerEndTheRunOrTheProgram) {
  start(2);
  pc::pushKey(pc::extendedKey(pc::scan::Down));  // its scan code is 'P'
  stepPlant(run);
  EXPECT_TRUE(run.power);
  EXPECT_EQ(row(20, 1, 32), "Power=ON  - tast P for at slukke");

  pc::pushKey(pc::charKey(esc));
  runPlant(run);
  EXPECT_EQ(run.lastKey, esc);

  pc::pushKey(pc::charKey(ctrlC));
  EXPECT_THROW(stepPlant(run), pc::ProgramExit);
}

}  // namespace
}  // namespace belt

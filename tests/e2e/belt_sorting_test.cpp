#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/e2e/belt_run.h"

namespace e2e {
namespace {

// Values that atPhotocell is compared with to tell which size, if either, is still in the
// photocell at the end.
constexpr std::uint8_t smallPackage = 254;
constexpr std::uint8_t largePackage = 221;

// COM1, a model, start, power on for runMs, power off and let the belts stop, Esc, and the summary.
std::string plantKeys(char model, int runMs, int stopMs) {
  return std::string("type 1\ntype ") + model + "\ntype S\ntype P\nwait " + std::to_string(runMs) +
         "\ntype P\nwait " + std::to_string(stopMs) + "\nkey Esc\nidle\nsnap counts\nkey Esc\ntype X\n";
}

std::string controllerKeys(const std::string& typed, int runMs) {
  return (typed.empty() ? "" : "type " + typed + "\n") + "wait " + std::to_string(runMs) + "\nkey Esc\n";
}

// The controller counts a package at its pulse, the plant when it leaves the photocell.
void expectControllerCountsEveryPulse(const BeltPair& run) {
  const PlantCounts& p = run.plantCounts;
  // Each comparison gives 0 or 1, so a package caught in the photocell is added to its own size
  // only: with small2 at 3 and atPhotocell at 254, the controller must show 4 small ones.
  int smallAtPhotocell = p.atPhotocell == smallPackage, largeAtPhotocell = p.atPhotocell == largePackage;
  EXPECT_EQ(run.controllerCounts.small, p.small1 + p.small2 + smallAtPhotocell) << run.controllerScreen;
  EXPECT_EQ(run.controllerCounts.large, p.large1 + p.large2 + largeAtPhotocell) << run.controllerScreen;
}

void expectBothEndedByThemselves(const BeltPair& run) {
  EXPECT_EQ(run.plant.exitCode, 0) << run.plant.errorOutput;
  EXPECT_EQ(run.controller.exitCode, 0) << run.controller.errorOutput;
}

struct ModelRun {
  char model;
  int runMs;  // power on; models 2 and 3 are switched off before they reach delay 0
  int stopMs;
  const char* busyUnitNs;
};

void PrintTo(const ModelRun& m, std::ostream* os) { *os << "model " << m.model; }

class BeltSorting : public ::testing::TestWithParam<ModelRun> {};

TEST_P(BeltSorting, SmallPackagesGoToBelt2AndLargeOnesToBelt1) {
  const ModelRun& m = GetParam();
  // The controller gets 4000 ms beyond the plant's two waits, which for model 4 makes 6000 + 500 +
  // 4000 = 10500 ms.
  BeltPairRequest request{std::string("belt-model") + m.model, plantKeys(m.model, m.runMs, m.stopMs),
                          controllerKeys("", m.runMs + m.stopMs + 4000), m.busyUnitNs};
  BeltPair run = runBeltPair(request);
  expectBothEndedByThemselves(run);
  const PlantCounts& p = run.plantCounts;
  // The two checks for more than zero keep a run in which no package arrived from passing on the
  // zeros expected below.
  EXPECT_GT(p.small2, 0) << run.plantScreen;
  EXPECT_GT(p.large1, 0) << run.plantScreen;
  EXPECT_EQ(p.small1, 0) << run.plantScreen;
  EXPECT_EQ(p.large2, 0) << run.plantScreen;
  EXPECT_EQ(p.broken1, 0) << run.plantScreen;
  EXPECT_EQ(p.broken2, 0) << run.plantScreen;
  expectControllerCountsEveryPulse(run);
}

INSTANTIATE_TEST_SUITE_P(Models, BeltSorting,
                         ::testing::Values(ModelRun{'1', 3500, 500, ""}, ModelRun{'2', 3000, 2000, ""},
                                           ModelRun{'3', 3000, 2000, ""},
                                           // a tenth of the unit, so that its first package arrives in seconds
                                           ModelRun{'4', 6000, 500, "1000"}),
                         [](const auto& info) { return std::string("Model") + info.param.model; });

// Model 2 speeds up to delay 0, where a step takes the time of the plant's own work: beltctl
// keeps up and counts every package that passed the photocell, however fast the host.
TEST(BeltFullSpeed, BeltctlCountsEveryPackageOfATenSecondRun) {
  BeltPair run = runBeltPair({"belt-full-speed", plantKeys('2', 10000, 2000), controllerKeys("", 16000), ""});
  expectBothEndedByThemselves(run);
  const PlantCounts& p = run.plantCounts;
  double passed = p.small1 + p.large1 + p.broken1 + p.small2 + p.large2 + p.broken2;
  double counted = run.controllerCounts.small + run.controllerCounts.large;
  ASSERT_GT(passed, 1000) << run.plantScreen;
  EXPECT_NEAR(counted, passed, passed / 100) << run.plantScreen << run.controllerScreen;
}

struct ManualRun {
  const char* name;
  const char* controllerTyped;
  bool toBelt2;
};

void PrintTo(const ManualRun& m, std::ostream* os) { *os << m.name; }

class BeltManualSorting : public ::testing::TestWithParam<ManualRun> {};

TEST_P(BeltManualSorting, TheArmStaysWhereOAndNPutIt) {
  const ManualRun& m = GetParam();
  BeltPairRequest request{std::string("belt-manual-") + m.name, plantKeys('1', 3500, 500),
                          controllerKeys(m.controllerTyped, 8000), ""};
  BeltPair run = runBeltPair(request);
  expectBothEndedByThemselves(run);
  const PlantCounts& p = run.plantCounts;
  int onBelt1 = p.small1 + p.large1, onBelt2 = p.small2 + p.large2;
  // Looks for the size that automatic sorting would have sent to the other belt, large on belt 2
  // or small on belt 1, so a controller still sorting by itself fails here.
  EXPECT_GT(m.toBelt2 ? p.large2 : p.small1, 0) << run.plantScreen;
  EXPECT_EQ(m.toBelt2 ? onBelt1 : onBelt2, 0) << run.plantScreen;
  EXPECT_EQ(p.broken1 + p.broken2, 0) << run.plantScreen;
  EXPECT_NE(run.controllerScreen.find("Manuel sortering"), std::string::npos) << run.controllerScreen;
  expectControllerCountsEveryPulse(run);
}

INSTANTIATE_TEST_SUITE_P(Keys, BeltManualSorting,
                         ::testing::Values(ManualRun{"down", "mn", true}, ManualRun{"down-then-up", "mno", false}),
                         [](const auto& info) {
                           // Test names in GoogleTest may not hold a dash, so "down-then-up"
                           // becomes "downthenup"; the run's folder name keeps its dashes.
                           std::string name = info.param.name;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace e2e

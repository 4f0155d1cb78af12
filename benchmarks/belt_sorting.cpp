// The plant in this process against beltctl in another, joined by a bench cable:
// - beltReaction: from the plant's DTR rising to beltctl's answer on the plant's DSR, as the cable
//   recorded the two changes (counters in microseconds: median, 99th percentile, worst);
// - beltModel/N: the preset of menu key N with power on for a number of packages;
// - beltDelay/D: a plant held at step delay D;
// - beltProgram/D: the beltplant program itself, headless, as a user runs it: Model 2 with every
//   delay set to D in its entry dialog, power on for 10 s; counters "plant" (packages that passed
//   its photocell) and "counted" (beltctl's count of them).
// Counters "correct" (share of the packages that reached their belt), "broken" (share broken) and
// "lost" (packages that passed the photocell but are missing from beltctl's counts). hogs:1 runs
// each with a busy loop on every CPU.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "belt/plant_run.h"
#include "belt/port_plant_io.h"
#include "bench/null_modem_cable.h"
#include "benchmarks/cpu_hogs.h"
#include "pc/cp865.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "ports/port_space.h"
#include "ports/port_addresses.h"
#include "ports/ports.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint16_t com1 = ports::serialBase(1);
constexpr std::uint16_t modemControl = com1 + 4;
constexpr std::uint16_t modemStatus = com1 + 6;
constexpr std::uint8_t dsr = 0x20;
constexpr std::uint8_t small = 0x01;
constexpr std::uint8_t large = 0x03;

std::filesystem::path here() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// Waits for DSR to read as wanted; false after a second.
bool dsrBecomes(bool wanted) {
  auto until = Clock::now() + std::chrono::seconds(1);
  while (((ports::readPort(modemStatus) & dsr) != 0) != wanted)
    if (Clock::now() > until) return false;
  return true;
}

// A pulse as the plant gives it; true when beltctl has answered it.
bool pulse(std::uint8_t package, bool answer) {
  ports::writePort(modemControl, package);
  bool answered = dsrBecomes(answer);
  ports::writePort(modemControl, 0);
  return answered;
}

struct ControllerCounts {
  int small = -1;
  int large = -1;
};

// A program of the kit built next to this one, headless, with settings over this process's.
pid_t spawnHeadless(const std::string& name, std::vector<std::string> settings) {
  settings.insert(settings.begin(), "LABKIT_SCREEN=headless");
  std::vector<char*> env;
  for (std::string& s : settings) env.push_back(s.data());
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(nullptr);
  std::string program = (here() / name).string();
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data()) != 0) return -1;
  return pid;
}

std::vector<std::string> rowsOf(const std::filesystem::path& screen) {
  std::ifstream in(screen);
  std::vector<std::string> rows;
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  rows.resize(25);
  return rows;
}

// beltctl, headless, for one benchmark; its counts are read from its last screen.
class Controller {
 public:
  Controller() {
    // Named after the build tree, so that a later run takes the same cable again.
    char mark[17];
    std::snprintf(mark, sizeof mark, "%016zx", std::hash<std::string>{}(here().string()));
    cableName_ = std::string("belt-bench-") + mark;
    std::string cable = "cable:" + cableName_;
    setenv("LABKIT_COM1", cable.c_str(), 1);
    dir_ = std::filesystem::temp_directory_path() / ("belt-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::path keys = dir_ / "keys.txt";
    // The first snap comes once the driver is installed and the main loop polls the keyboard.
    std::ofstream(keys) << "idle\nsnap installed\nwait 86400000\n";
    // beltctl's set-up writes the other ports too; absent ports keep it off their default cables.
    pid_ = spawnHeadless("beltctl", {"LABKIT_KEYS=" + keys.string(), "LABKIT_DUMP=" + dir_.string(),
                                     "LABKIT_COM1=" + cable, "LABKIT_COM2=none", "LABKIT_COM3=none",
                                     "LABKIT_COM4=none"});
    auto until = Clock::now() + std::chrono::seconds(10);
    while (pid_ > 0 && !std::filesystem::exists(dir_ / "installed.txt") && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Ready once a small package lowers the arm; that package counts as one.
    ready_ = std::filesystem::exists(dir_ / "installed.txt") && pulse(small, true);
  }

  ~Controller() {
    ports::shutdownPorts();
    stop();
    std::filesystem::remove_all(dir_);
  }

  bool ready() const { return ready_; }
  const std::filesystem::path& dir() const { return dir_; }
  const std::string& cableName() const { return cableName_; }

  // Ends beltctl and gives the counts of its last screen, less the package of the ready check.
  ControllerCounts finalCounts() {
    // Time for the last interrupts and for the main loop to show their counts.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop();
    ControllerCounts counts;
    std::string words[2];
    std::istringstream(rowsOf(dir_ / "final.txt")[5]) >> counts.small >> words[0] >> words[1] >> counts.large;
    counts.small -= 1;
    return counts;
  }

 private:
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  bool ready_ = false;
  std::string cableName_;
  std::filesystem::path dir_;
};

void beltReaction(benchmark::State& state) {
  Controller controller;
  if (!controller.ready()) return state.SkipWithError("beltctl did not answer on the cable");
  CpuHogs hogs(state.range(0) != 0);
  std::vector<double> us;
  for (auto _ : state) {
    // Each package's answer flips the arm: small lowers it, large lifts it.
    for (bool lower : {true, false}) {
      ports::writePort(modemControl, lower ? small : large);
      bool answered = dsrBecomes(lower);
      std::optional<bench::LastLineChanges> changes = bench::lastLineChanges(controller.cableName());
      ports::writePort(modemControl, 0);
      if (!answered) return state.SkipWithError("no answer within a second");
      if (!changes) return state.SkipWithError("the cable has no end of this process");
      us.push_back(std::chrono::duration<double, std::micro>(changes->far - changes->own).count());
    }
  }
  std::sort(us.begin(), us.end());
  auto at = [&](double share) { return us[static_cast<std::size_t>(share * static_cast<double>(us.size() - 1))]; };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["worst_us"] = us.back();
}

bool isPackage(std::uint8_t item) { return item == belt::item::smallPackage || item == belt::item::largePackage; }

// Runs the plant with power on until the packages have reached the diverter.
void runPackages(benchmark::State& state, const belt::ModelParameters& params, int packages) {
  Controller controller;
  if (!controller.ready()) return state.SkipWithError("beltctl did not answer on the cable");
  CpuHogs hogs(state.range(1) != 0);
  belt::PortPlantIo io(com1);
  belt::BeltCounts c;
  bool oneAtPhotocell = false;
  for (auto _ : state) {
    pc::setVideoMode(pc::VideoMode::Text80x25);
    belt::PlantRun run{io, params};
    belt::startRun(run);
    pc::pushKey(pc::charKey('P'));
    auto placed = [&] {
      const belt::BeltCounts& k = run.counts;
      return k.small1 + k.large1 + k.broken1 + k.small2 + k.large2 + k.broken2;
    };
    while (placed() < packages) belt::stepPlant(run);
    c = run.counts;
    // That one has given its pulse but is not on a belt yet.
    oneAtPhotocell = isPackage(run.itemAtPhotocell);
  }
  ControllerCounts counted = controller.finalCounts();
  double all = c.small1 + c.large1 + c.broken1 + c.small2 + c.large2 + c.broken2;
  state.counters["correct"] = (c.small2 + c.large1) / all;
  state.counters["broken"] = (c.broken1 + c.broken2) / all;
  state.counters["packages"] = all;
  state.counters["lost"] = all + (oneAtPhotocell ? 1 : 0) - counted.small - counted.large;
}

void beltModel(benchmark::State& state) {
  int model = static_cast<int>(state.range(0));
  // Model 4 takes 0.6 s a step at the default unit.
  runPackages(state, belt::presetParameters(model), model == 4 ? 30 : 150);
}

void beltDelay(benchmark::State& state) {
  belt::ModelParameters p = belt::presetParameters(1);
  auto d = static_cast<std::int16_t>(state.range(0));
  p.defaultDelay = p.startDelay = p.stopDelay = p.minimumDelay = d;
  p.startAcceleration = 1.0;
  runPackages(state, p, 100);
}

// The packages on the plant's summary screen: "Bånd n:", then three counts 12 wide, each behind
// " Pakke " and a package sign.
int summaryCount(const std::vector<std::string>& rows) {
  int sum = 0;
  for (std::size_t row : {19u, 21u}) {
    std::string text = pc::toCp865(rows[row]);
    for (std::size_t from : {7u, 27u, 47u})
      if (text.size() >= from + 12) sum += std::atoi(text.substr(from, 12).c_str());
  }
  return sum;
}

void beltProgram(benchmark::State& state) {
  Controller controller;
  if (!controller.ready()) return state.SkipWithError("beltctl did not answer on the cable");
  // The cable's end of the ready check goes to the plant program.
  ports::shutdownPorts();
  CpuHogs hogs(state.range(1) != 0);
  std::string d = std::to_string(state.range(0)) + "\\r";
  std::filesystem::path dir = controller.dir() / "plant";
  std::filesystem::create_directories(dir);
  constexpr int runMs = 10000;
  std::ofstream(dir / "keys.txt") << "type 1\ntype 2\ntype I\ntype " << d << d << d << d
                                  << "1\\r\\r\\r\\r\ntype S\ntype P\nwait " << runMs
                                  << "\ntype P\nwait 2000\nkey Esc\nidle\nsnap counts\nkey Esc\ntype X\n";
  int plant = 0;
  for (auto _ : state) {
    pid_t pid = spawnHeadless("beltplant", {"LABKIT_KEYS=" + (dir / "keys.txt").string(), "LABKIT_DUMP=" + dir.string(),
                                            "LABKIT_COM1=cable:" + controller.cableName(), "LABKIT_COM2=none",
                                            "LABKIT_COM3=none", "LABKIT_COM4=none"});
    if (pid < 0) return state.SkipWithError("beltplant did not start");
    waitpid(pid, nullptr, 0);
    std::vector<std::string> rows = rowsOf(dir / "counts.txt");
    rows[11] = pc::toCp865(rows[11]);
    plant = summaryCount(rows);
    // The package at the photocell when the run ended has given its pulse.
    std::uint8_t atPhotocell = rows[11].size() > 40 ? static_cast<std::uint8_t>(rows[11][40]) : ' ';
    plant += atPhotocell == belt::item::smallPackage || atPhotocell == belt::item::largePackage;
  }
  ControllerCounts counted = controller.finalCounts();
  state.counters["plant"] = plant;
  state.counters["counted"] = counted.small + counted.large;
}

BENCHMARK(beltReaction)->ArgName("hogs")->Arg(0)->Arg(1)->Iterations(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(beltModel)->ArgNames({"model", "hogs"})->ArgsProduct({{1, 2, 3, 4}, {0, 1}})->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(beltDelay)->ArgNames({"delay", "hogs"})->ArgsProduct({{0, 1, 2, 5, 10, 20, 50, 100, 200}, {0, 1}})
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(beltProgram)->ArgNames({"delay", "hogs"})->ArgsProduct({{0, 5, 10}, {0, 1}})->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

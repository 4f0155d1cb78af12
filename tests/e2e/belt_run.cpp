/*
 * Runs the belt plant and its controller at the same time as two separate programs on one bench
 * cable, and reads the counts off the screens they dumped. A request is built for each program
 * with its own folder for keys and dumps; the controller runs in a second thread while the plant
 * runs in the calling one. Once both have ended, the screen texts are cut at fixed rows and
 * columns into numbers.
 */
#include "tests/e2e/belt_run.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "pc/cp865.h"

namespace e2e {
namespace {

std::vector<std::string> screenRows(const std::string& dump) {
  std::vector<std::string> rows;
  std::istringstream in(dump);
  // In CP865 each character is one byte, so a byte offset in a row is also its screen column, even
  // after letters such as å.
  for (std::string line; std::getline(in, line);) rows.push_back(pc::toCp865(line));
  // Rows missing from a short or empty dump become empty strings, so the fixed row numbers used
  // below always exist.
  rows.resize(25);
  return rows;
}

// Gives -1 for a row that is too short or a field without a number, which keeps an unreadable
// screen apart from a count of 0.
int numberAt(const std::string& row, std::size_t from, std::size_t width) {
  if (row.size() < from + width) return -1;
  try {
    // stoi skips the blanks in front of a right-aligned count; a field with no digits or too large
    // a number makes it throw.
    return std::stoi(row.substr(from, width));
  } catch (const std::exception&) {
    return -1;
  }
}

// "Bånd n:", then three 12-wide counts, each behind " Pakke " and a package sign.
PlantCounts plantCountsOf(const std::string& dump) {
  std::vector<std::string> rows = screenRows(dump);
  PlantCounts c;
  // The label takes 7 columns, and each later count starts 12 + 8 columns after the one before: 7,
  // 27, 47.
  c.small1 = numberAt(rows[19], 7, 12);
  c.large1 = numberAt(rows[19], 27, 12);
  c.broken1 = numberAt(rows[19], 47, 12);
  c.small2 = numberAt(rows[21], 7, 12);
  c.large2 = numberAt(rows[21], 27, 12);
  c.broken2 = numberAt(rows[21], 47, 12);
  // A row that ends before column 40 leaves the blank that PlantCounts starts with.
  if (rows[11].size() > 40) c.atPhotocell = static_cast<std::uint8_t>(rows[11][40]);
  return c;
}

// " ", the small count in 8, " Små pakker    ", the large count in 8.
ControllerCounts controllerCountsOf(const std::string& dump) {
  std::vector<std::string> rows = screenRows(dump);
  // The second count starts at 1 + 8 + 15 = 24, after the 15 characters of the text between them.
  return {numberAt(rows[5], 1, 8), numberAt(rows[5], 24, 8)};
}

RunRequest requestFor(const std::string& program, const std::filesystem::path& dir, const std::string& keys,
                      const BeltPairRequest& pair) {
  writeFile(dir / "keys.txt", keys);
  RunRequest request;
  request.program = program;
  // Both programs get the same cable name from pair.name, and that is what joins them; keys and
  // dumps go by dir and stay apart.
  request.environment = {{"LABKIT_SCREEN", "headless"},
                         {"LABKIT_KEYS", (dir / "keys.txt").string()},
                         {"LABKIT_DUMP", (dir / "dump").string()},
                         {"LABKIT_COM1", benchCable(pair.name)}};
  // beltctl's set-up writes the other ports too; absent ports keep it off their default cables.
  for (const char* other : {"LABKIT_COM2", "LABKIT_COM3", "LABKIT_COM4"}) request.environment.emplace_back(other, "none");
  if (!pair.busyUnitNs.empty()) request.environment.emplace_back("LABKIT_BUSY_UNIT_NS", pair.busyUnitNs);
  request.workDir = dir;
  request.timeLimitMs = 60000;
  return request;
}

}  // namespace

BeltPair runBeltPair(const BeltPairRequest& pair) {
  std::filesystem::path dir = freshDir(pair.name);
  // The two folders must exist before requestFor writes keys.txt into them.
  std::filesystem::create_directories(dir / "plant");
  std::filesystem::create_directories(dir / "controller");
  RunRequest controller = requestFor(LABKIT_BELTCTL, dir / "controller", pair.controllerKeys, pair);
  RunRequest plant = requestFor(LABKIT_BELTPLANT, dir / "plant", pair.plantKeys, pair);

  BeltPair result;
  // The thread works on controller and result by reference and fills only result.controller, while
  // this thread fills result.plant.
  std::thread controllerRun([&] { result.controller = runProgram(controller); });
  // The controller's driver is in before the plant's first package reaches the photocell.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  result.plant = runProgram(plant);
  // The controller writes its final screen as it ends, so its dump may be read only after the
  // join.
  controllerRun.join();

  result.plantScreen = readFile(dir / "plant" / "dump" / "counts.txt");
  result.controllerScreen = readFile(dir / "controller" / "dump" / "final.txt");
  result.plantCounts = plantCountsOf(result.plantScreen);
  result.controllerCounts = controllerCountsOf(result.controllerScreen);
  return result;
}

}  // namespace e2e

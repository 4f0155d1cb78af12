#pragma once
// dmmbar and voltaris run headless for end-to-end tests: each in a folder of its own, voltaris
// in the background for as long as dmmbar needs it.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"

namespace e2e {

// "cable:meter-NAME-" and a mark of this build tree, so that a test that runs again takes its
// own cable again.
std::string meterCable(const std::string& name);

// A headless run of program with keys, dumping into dir/dump; comPort is LABKIT_COM1's value.
RunRequest meterRequest(const std::string& program, const std::filesystem::path& dir, const std::string& keys,
                        const std::string& comPort);

// A program started without waiting for it; stopping it kills it, as pulling its plug would.
struct BackgroundRun {
  pid_t pid = -1;
};
BackgroundRun startInBackground(const RunRequest& request);
void stopBackground(BackgroundRun& run);

// The outside end of a pseudo-terminal that a program made at link, opened as soon as it appears
// (within ten seconds) and set to the meter line, 1200 baud 7N2; -1 when it does not come.
int openMeterLine(const std::filesystem::path& link);

// The 25 rows of a screen dump.
std::vector<std::string> screenRows(const std::filesystem::path& dumpFile);

// The readings dmmbar's table shows: number and value text, top row first.
struct TableRow {
  int number = 0;
  std::string value;
};
std::vector<TableRow> readingTable(const std::vector<std::string>& rows);

// Whether text has the shape: in shape, '~' stands for a digit 0 to 8 (a request-mode digit),
// '#' for any digit, '?' for a digit or a blank; every other character for itself.
bool fitsShape(const std::string& text, const std::string& shape);

// The lines of a DOS text file, without their CR LF.
std::vector<std::string> dosLines(const std::string& text);

}  // namespace e2e

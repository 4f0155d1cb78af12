#pragma once
// Everything dmmbar keeps for the whole run of the program.
#include <string>

#include "meter/demo_settings.h"
#include "meter/reading_table.h"
#include "meter/record_file.h"

namespace meter {

struct RunState {
  long readingNumber = 0;    // since the program started; never reset
  int secondsCount = 0;      // towards the next timed reading
  int lastSecondsDigit = 0;  // units digit of the seconds at the last count
  std::string lastUnitWritten;  // of the last header line written to any record file
  ReadingTable table;
};

struct Dmmbar {
  DemoSettings settings;
  RunState run;
  RecordFile recordFile;
};

}  // namespace meter

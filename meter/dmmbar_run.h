#pragma once
// dmmbar's run: readings at an interval or one at a time, each shown, compared, tabled, printed
// and recorded as the settings say.
#include "meter/dmmbar_state.h"
#include "meter/read_meter.h"

namespace meter {

// Started by R; returns to the main menu on N, or after a reading that got no reply.
void runReadings(Dmmbar& dmmbar);

// One reading with all that follows it; false when the meter did not answer.
bool takeReading(Dmmbar& dmmbar);

// What takeReading does with a reading that arrived (shown, compared, tabled, printed, recorded).
void recordReading(Dmmbar& dmmbar, const MeterReading& reading, const std::string& readingTime);

void updateReadingTableRows(Dmmbar& dmmbar, const ReadingEntry& entry);

}  // namespace meter

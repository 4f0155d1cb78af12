/*
 * Carries out a run: a polling loop waits for a count of seconds or for the Y key, asks the meter
 * for one reading and passes it to the outputs that are switched on. N ends the run, and so does a
 * reading without a reply, whose false travels up through the loop. Reading number, second count
 * and table live in the Dmmbar and carry on into the next run.
 */
#include "meter/dmmbar_run.h"

#include "meter/dmmbar_console.h"
#include "meter/dmmbar_screen.h"
#include "meter/limit_comparison.h"
#include "meter/poll_key.h"
#include "meter/record_lines.h"
#include "pc/clock.h"
#include "pc/cp865.h"
#include "pc/printer.h"

namespace meter {
namespace {

// Each pass of a run rewrites its prompt, so the screen never looks idle; a short rest keeps the
// loop from taking a whole core while it waits for the next second or key.
constexpr int passRestMs = 10;

std::string currentTimeText() {
  pc::TimeOfDay t = pc::timeOfDay();
  return readingTimeText(t.hours, t.minutes, t.seconds, t.hundredths);
}

bool isStopKey(std::optional<std::uint8_t> key) { return key && (*key == 'N' || *key == 'n'); }

void endRun() { writeAt(14, 23, "     "); }

void writeTableEntry(const ReadingEntry& e, int entry, bool blankFirst) {
  int row = readingTableRow(entry);
  writeAt(row, 45, tableNumberText(e.number));
  if (blankFirst) writeAt(row, 53, "        ");
  writeAt(row, 53, e.readingTime);
  if (blankFirst) writeAt(row, 64, std::string(tableValueColumns, ' '));
  writeAt(row, 64, tableValueText(e));
}

void compareReading(const Dmmbar& d, const MeterReading& reading) {
  LimitResult result = compareWithLimits(reading, d.settings.lowLimitText, d.settings.highLimitText);
  writeAt(6, 69, limitResultText(result));
  // Sounds whatever beepOn says; takeReading asks that setting before its own beep.
  if (limitResultBeeps(result)) beep();
}

void printReading(const Dmmbar& d, const MeterReading& reading, const std::string& readingTime) {
  // The printer setting stays on after a fault, so the next reading tries again, whereas a file
  // error closes the file and ends recording until it is reopened.
  if (std::optional<pc::PrinterFault> fault = pc::printLine(printerLine(d.run.readingNumber, readingTime, reading)))
    showFault("PRINTER FAULT: " + pc::toCp865(fault->message));
}

void recordToFile(Dmmbar& d, const MeterReading& reading, const std::string& readingTime) {
  std::vector<std::string> lines = recordFileLines(d.run.lastUnitWritten, d.settings.functionCaption, reading,
                                                   d.settings.timeRecording, readingTime);
  if (FileError error = writeRecordLines(d.recordFile, lines)) {
    closeRecordFileField(d);
    showFault("RECORD FILE CLOSED: " + *error);
  }
}

// A change in the last character of the time text counts as one second. With the interval text
// "5", the fifth change takes a reading and sets the count back to 0. The stop key is polled
// before that test, so N need not wait for the next second.
void runTimed(Dmmbar& d) {
  for (;;) {
    writeAt(18, 8, "REQUEST DATA (Y/N) ?");
    if (isStopKey(pollKey())) return endRun();
    pc::delay(passRestMs);
    int secondsDigit = currentTimeText().back() - '0';
    if (secondsDigit == d.run.lastSecondsDigit) continue;
    d.run.lastSecondsDigit = secondsDigit;
    ++d.run.secondsCount;
    if (d.run.secondsCount == leadingNumber(d.settings.intervalText)) {
      d.run.secondsCount = 0;
      if (!takeReading(d)) return;
    }
  }
}

void runSingle(Dmmbar& d) {
  for (;;) {
    writeAt(18, 8, "REQUEST DATA (Y/N) ?");
    std::optional<std::uint8_t> key = pollKey();
    if (isStopKey(key)) return endRun();
    // The order of the tests matters: takeReading runs only after Y, and its false ends the loop;
    // other keys are passed over.
    if (key && (*key == 'Y' || *key == 'y') && !takeReading(d)) return;
    pc::delay(passRestMs);
  }
}

}  // namespace

void runReadings(Dmmbar& d) {
  clearMenuArea();
  if (isSingleInterval(d.settings.intervalText)) {
    runSingle(d);
  } else {
    runTimed(d);
  }
}

bool takeReading(Dmmbar& d) {
  if (d.settings.beepOn) beep();
  writeAt(14, 35, "BUSY");
  // Taken before the meter is asked, so the reading carries the time of the request, not of the
  // reply.
  std::string readingTime = currentTimeText();
  MeterResult result = readMeter(d.settings.portString);
  if (result.error != SerialError::None) {
    showCommunicationFailure();
    // Leaves before recordReading, so a missed reading uses up no number.
    return false;
  }
  writeAt(14, 35, "     ");
  recordReading(d, result.reading, readingTime);
  return true;
}

void recordReading(Dmmbar& d, const MeterReading& reading, const std::string& readingTime) {
  // Counted up first, since the printed line and the table entry both carry the new number.
  ++d.run.readingNumber;
  writeAt(16, 18, std::string(15, ' '));
  writeAt(16, 18, reading.signText + " " + reading.valueText + " " + reading.unitText);
  if (d.settings.printerOn) printReading(d, reading, readingTime);
  if (d.settings.comparisonOn) compareReading(d, reading);
  updateReadingTableRows(d, {d.run.readingNumber, readingTime, reading.recordText, reading.unitText});
  if (d.settings.fileOpen) recordToFile(d, reading, readingTime);
}

void updateReadingTableRows(Dmmbar& d, const ReadingEntry& entry) {
  TableUpdate update = updateReadingTable(d.run.table, entry);
  // Entries count from 1, hence k - 1 below. After a scroll the rows still show other entries, so
  // time and value are blanked before they are written.
  for (int k = update.firstEntry; k <= update.lastEntry; ++k)
    writeTableEntry(d.run.table.entries[k - 1], k, update.scrolled);
}

}  // namespace meter

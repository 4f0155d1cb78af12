/*
 * Draws the title and main screens, then lets single keys on the main menu lead into dialogs until
 * Q. A dialog clears the menu area, asks, stores the answer in the Dmmbar settings and repaints
 * its own panel field, since the panel is not redrawn from the settings. R hands the same Dmmbar
 * to the run, which reads those settings and calls back here to report faults or close the record
 * file.
 */
#include "meter/dmmbar_console.h"

#include <cctype>

#include "meter/dmmbar_run.h"
#include "meter/dmmbar_screen.h"
#include "meter/meter_frame.h"
#include "meter/poll_key.h"
#include "pc/keyboard.h"
#include "pc/text.h"

namespace meter {
namespace {

constexpr int fieldWidth = 15;
// Ends at column 34, so a new ON or OFF on rows 11 and 12 leaves the port label from column 36
// standing; 15 columns would run to 39 and erase part of it.
constexpr int shortFieldWidth = 10;
constexpr std::size_t faultWidth = 72;  // under the frame, columns 5 to 76

// The program's own words come first and the system's reason last; a path between them gives way.
std::string shortenedMiddle(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  const std::string cut = "...";
  // With width 72 the head keeps 34 characters and the tail 35, which with the three dots fill the
  // field exactly. The width must be at least 3, or the unsigned subtraction wraps.
  std::size_t head = (width - cut.size()) / 2;
  std::size_t tail = width - cut.size() - head;
  return text.substr(0, head) + cut + text.substr(text.size() - tail);
}

void showLines(const char* first, const char* second, const char* third) {
  writeAt(18, 8, first);
  writeAt(19, 8, second);
  writeAt(20, 8, third);
}

// Polls until key is one of the two choices "1" and "2"; others are ignored.
char waitForOneOrTwo() {
  for (;;) {
    std::uint8_t key = waitForKey();
    if (key == '1' || key == '2') return static_cast<char>(key);
  }
}

// The answer reaches up to the divider at column 44 on the right of the menu area.
constexpr int menuAreaEnd = 43;

// The room depends on where the prompt left the cursor: at column 40 it is 44 - 40 = 4 characters,
// at column 22 it is 22. The cursor must not stand beyond column 44.
std::string readAnswer() { return pc::readLn(static_cast<std::size_t>(menuAreaEnd + 1 - pc::whereX())); }

std::string readLineAt(int row, int column) {
  pc::gotoXY(column, row);
  return readAnswer();
}

void functionDialog(Dmmbar& d) {
  clearMenuArea();
  writeReverseAt(18, 7, " Function desired ( 1 - 9 ) ?       ");
  for (int row = 0; row < 3; ++row) {
    pc::gotoXY(8, 20 + row);
    for (int i = row * 3; i < row * 3 + 3; ++i)
      writeMenuEntry(std::string(1, static_cast<char>('1' + i)), measuringFunctions[i].menuText);
  }
  for (;;) {
    std::uint8_t key = waitForKey();
    if (key >= '1' && key <= '9') {
      const MeasuringFunction& f = measuringFunctions[key - '1'];
      d.settings.functionKey = static_cast<char>(key);
      d.settings.functionCaption = f.caption;
      writeField(6, 25, fieldWidth, f.panelText);
      return;
    }
    beep();
  }
}

void intervalDialog(Dmmbar& d) {
  clearMenuArea();
  for (;;) {
    showLines("Interval Time ( S or 1 - 60 ) ?", "   Single = S", "   Time   = 1 sec to 60 sec");
    std::string answer = readLineAt(18, 40);
    if (isSingleInterval(answer)) {
      d.settings.intervalText = answer;
      writeField(7, 25, fieldWidth, "Single");
      return;
    }
    if (leadingNumber(answer) >= 0) {
      d.settings.intervalText = answer;
      writeField(7, 25, fieldWidth, answer + " sec ");
      // runTimed tests the count for equality, so a count left from a longer interval, say 30 when
      // 5 is chosen, would already be past its mark and not match.
      d.run.secondsCount = 0;
      return;
    }
    beep();
  }
}

void printerDialog(Dmmbar& d) {
  clearMenuArea();
  for (;;) {
    showLines("Printer setting ( 1 - 2 ) ? ", "  Printer On = 1     ", "  Printer Off= 2  ");
    std::uint8_t key = waitForKey();
    if (key == '1' || key == '2') {
      d.settings.printerOn = key == '1';
      writeField(8, 25, fieldWidth, d.settings.printerOn ? "ON" : "OFF");
      return;
    }
  }
}

void timesRecordingDialog(Dmmbar& d) {
  clearMenuArea();
  showLines("Times Recording ( 1 - 2 ) ? ", "  Time On  = 1     ", "  Time Off = 2  ");
  d.settings.timeRecording = waitForOneOrTwo() == '1';
  writeField(11, 25, shortFieldWidth, d.settings.timeRecording ? "ON" : "OFF");
}

void fileNameDialog(Dmmbar& d) {
  clearMenuArea();
  showLines("File Name ? ", "  Driver:file name.prn", "  ex) B:TEST.PRN  ");
  // Leaves the cursor at column 21, where readAnswer starts and allows 23 characters.
  writeAt(18, 20, " ");
  d.settings.fileName = readAnswer();
  writeField(10, 25, fieldWidth, d.settings.fileName);
  if (FileError error = createRecordFile(d.recordFile, d.settings.fileName)) {
    // fileDialog has already painted OPEN, so a failed create must turn the field back to CLOSE
    // and the flag to false.
    closeRecordFileField(d);
    showFault("FILE NOT OPENED: " + *error);
    return;
  }
  d.settings.fileOpen = true;
  showFault("");
  timesRecordingDialog(d);
}

void fileDialog(Dmmbar& d) {
  clearMenuArea();
  showLines("File Handling ( 1 - 2 ) ? ", "  File Open  = 1     ", "  File Close = 2  ");
  if (waitForOneOrTwo() == '1') {
    writeField(9, 25, fieldWidth, "OPEN");
    fileNameDialog(d);
  } else {
    closeRecordFileField(d);
  }
}

void beepDialog(Dmmbar& d) {
  clearMenuArea();
  showLines("Beep setting ( 1 - 2 ) ? ", "  Beep On = 1     ", "  Beep Off= 2  ");
  d.settings.beepOn = waitForOneOrTwo() == '1';
  writeField(12, 25, shortFieldWidth, d.settings.beepOn ? "ON" : "OFF");
}

void writeComparisonState(const char* text) {
  // Both words start with O at column 60, so only the rest needs blanking, from 61 to 66, just
  // short of the divider at 67.
  writeAt(6, 61, "      ");
  writeAt(6, 60, text);
}

void limitDialog(Dmmbar& d) {
  clearMenuArea();
  writeAt(18, 10, "Low Limit =");
  d.settings.lowLimitText = readLineAt(18, 22);
  // The field shows seven characters, while the settings keep the whole answer for the comparison.
  writeField(10, 50, 7, d.settings.lowLimitText);
  writeAt(19, 10, "High Limit=");
  d.settings.highLimitText = readLineAt(19, 22);
  writeField(10, 66, 7, d.settings.highLimitText);
}

void comparisonDialog(Dmmbar& d) {
  clearMenuArea();
  showLines("Comparison setting ( 1 - 2 ) ? ", "  Comp. On = 1     ", "  Comp. Off= 2  ");
  if (waitForOneOrTwo() == '1') {
    d.settings.comparisonOn = true;
    writeComparisonState("ON");
    limitDialog(d);
  } else {
    d.settings.comparisonOn = false;
    writeComparisonState("OFF");
    // Removes the last verdict, which compareReading writes at this place.
    writeAt(6, 69, "      ");
  }
}

void portDialog(Dmmbar& d) {
  clearMenuArea();
  showLines("Com Port Selection ? ", "  Com 1 = 1  ", "  Com 2 = 2  ");
  bool second = waitForOneOrTwo() == '2';
  writeReverseAt(12, 36, second ? " Com 2 " : " Com 1 ");
  // Only the string is stored here; takeReading passes it to readMeter, so the choice counts from
  // the next reading.
  d.settings.portString = second ? com2PortString : com1PortString;
}

void quit(Dmmbar& d) {
  pc::writeLn();
  closeRecordFile(d.recordFile);
}

}  // namespace

void closeRecordFileField(Dmmbar& d) {
  writeField(9, 25, fieldWidth, "CLOSE");
  // With the flag down recordReading skips the file, so a run can go on after a write error.
  d.settings.fileOpen = false;
  closeRecordFile(d.recordFile);
}

void showFault(const std::string& text) {
  writeField(24, 5, static_cast<int>(faultWidth), shortenedMiddle(text, faultWidth));
}

void showCommunicationFailure() {
  clearMenuArea();
  writeAt(18, 8, "COMMUNICATION FAILURE.");
  for (;;) {
    writeAt(19, 8, "ESC TO CONTINUE.");
    if (waitForKey() == pc::ascii::Esc) return;
  }
}

void runMainMenu(Dmmbar& d) {
  for (;;) {
    // Dialogs and runs write over the menu area, so the menu is drawn again before each key.
    showMainMenu();
    switch (std::toupper(waitForKey())) {
      case 'F': functionDialog(d); break;
      case 'I': intervalDialog(d); break;
      case 'P': printerDialog(d); break;
      case 'L': fileDialog(d); break;
      case 'B': beepDialog(d); break;
      case 'C': comparisonDialog(d); break;
      case 'R':
        writeAt(14, 23, "RUN");
        runReadings(d);
        break;
      case 'O': portDialog(d); break;
      case 'Q': quit(d); return;
      default: break;
    }
  }
}

void runConsole(Dmmbar& d) {
  drawTitleScreen();
  waitForKey();
  drawMainScreen();
  runMainMenu(d);
}

}  // namespace meter

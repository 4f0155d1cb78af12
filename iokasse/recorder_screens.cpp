/*
 * Asks for a file name and a rate, starts the recorder or player, and follows it on the screen
 * until a key or the end of the task. The loops poll the tasks' counters (total, framesPlayed) and
 * redraw only when these have moved. Sampling starts after the file has been accepted, and each
 * screen stops its task before it stops sampling.
 */
#include "iokasse/recorder_screens.h"

#include <algorithm>
#include <string>

#include "iokasse/box_driver.h"
#include "iokasse/file_player.h"
#include "iokasse/file_recorder.h"
#include "iokasse/graph_screen.h"
#include "iokasse/readout_text.h"
#include "iokasse/screen_page.h"
#include "iokasse/sweep.h"
#include "iokasse/upper_key.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/numtext.h"

namespace iokasse {
namespace {

constexpr int rateStep = 100;
constexpr int pageWindow = 2, curveWindow = 1;
constexpr int sweepPoints = 500;
// The integer division gives 2, and adding 1 makes 3: the largest 8-bit sample then reaches 255 /
// 3 = 85, inside the curve window's height of 100, where 255 / 2 = 127 would not fit.
constexpr std::uint16_t sweepYDivisor = 256 / 100 + 1;

std::uint16_t askedRate(int y) {
  return programmableRate(pc::roundHalfAway(inputReal(graphScreen().centreX, y, "Indtast SampRate : ", textColour)));
}

std::string askedName(int y) { return inputText(graphScreen().centreX, y, "Indtast Filnavn : ", textColour); }

// Below the questions of both screens, on the 350 lines there are.
constexpr int refusalY = 160;

// The key is only waited for, not read, so it is still pending when the screen returns.
void refuseFile() {
  centredText(refusalY, "File Not Found !", textColour);
  while (!pc::keyPressed()) {
  }
}

// A recording the disk did not take whole: said where the byte count stood, until a key.
void reportWriteError(const std::string& name) {
  selectWindow(pageWindow);
  centredText(280, "Write Error ! " + name + " is not complete", textColour);
  // An extended key is two bytes; taking both keeps its scan code from being read later as a key
  // of its own.
  if (pc::readKey() == 0) pc::readKey();
}

std::string infoLine(const std::string& name, std::uint16_t rate) {
  return "Filnavn: " + name + ", Samprate: " + std::to_string(rate) + " Hz";
}

void drawRecorderPage(const std::string& name, std::uint16_t rate) {
  const GraphScreen& g = graphScreen();
  defineWindow(pageWindow, 0, 0, g.maxX, g.maxY, pageColour);
  defineWindow(curveWindow, 50, 150, sweepPoints, 100, white);
  startSweep(4, sweepPoints, sweepYDivisor);
  setTextSize(2);
  titleAt(20, "PC-IOKASSE");
  titleAt(70, "RECORDER");
  centredText(300, infoLine(name, rate), textColour);
  setTextSize(1);
  footer("Esc: Afslut, A: Sampfrekvens op, Z: sampfrekvens ned");
  recorderTask().recorded[0] = true;
  setTextSize(2);
}

// False on a key, or when the recorder has gone off by itself, so neither loop below can hang on a
// count that no longer grows.
bool recordingGoesOn() { return !pc::keyPressed() && boxDriver().tasks.recorderOn; }

// The curve and the byte count while the recorder runs; the count is drawn and taken off again
// around each redraw, and stays on the screen while the loop rests until the next sample.
void showRecording() {
  SweepTask& s = sweepTask();
  while (recordingGoesOn()) {
    std::uint32_t total = recorderTask().total.load();
    // Kept as a string because the count is erased by drawing the same text in the page colour; a
    // newer total would leave old digits behind.
    std::string count = "Bytes recorded: " + std::to_string(total);
    selectWindow(pageWindow);
    centredText(280, count, textColour);
    selectWindow(curveWindow);
    redrawSweep(s.points.data(), s.shown.data(), s.index, sweepPoints, 1, red, white);
    while (recorderTask().total.load() == total && recordingGoesOn()) pc::restAfterQuietPoll();
    selectWindow(pageWindow);
    centredText(280, count, pageColour);
  }
}

// Keys other than A and Z return the rate unchanged, so callers may pass whatever was pressed.
std::uint16_t steppedRate(std::uint16_t rate, char key) {
  if (key == 'A') return programmableRate(std::int64_t{rate} + rateStep);
  if (key == 'Z') return programmableRate(std::int64_t{rate} - rateStep);
  return rate;
}

}  // namespace

// The limit is applied in 64 bits before narrowing: a typed 70000 becomes 65535, where a bare cast
// would wrap to 4464.
std::uint16_t programmableRate(std::int64_t rate) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(rate, lowestRate, 65535));
}

void runFileRecorder() {
  clearScreen(pageColour);
  setTextSize(1);
  centredText(50, "File-Recorder", textColour);
  std::string name = askedName(70);
  std::uint16_t rate = askedRate(90);
  // Started before the recorder page is drawn, so a refusal appears under the questions still on
  // the screen.
  if (!startRecorder(name, 0, 8)) return refuseFile();
  drawRecorderPage(name, rate);
  std::uint16_t divider = 4;
  bool ended = false;
  do {
    // Each pass sets rate and divider again, as the key handled at the end of the last pass may
    // have changed either.
    startSampling(rate);
    setSweepDivider(divider);
    showRecording();
    // No key means the recorder stopped by itself; reading one here would wait for a key nobody
    // has pressed.
    if (!pc::keyPressed()) break;
    selectWindow(pageWindow);
    // The old line must be erased before the rate changes, as the erasing text has to match the
    // drawn one.
    centredText(300, infoLine(name, rate), pageColour);
    char key = upperKey(pc::readKey());
    rate = steppedRate(rate, key);
    if (key == 'S') ++divider;
    // The sweep takes every divider-th sample, so it cannot go below every one.
    if (key == 'X' && divider > 1) --divider;
    ended = key != 'A' && key != 'Z' && key != 'S' && key != 'X';
    centredText(300, infoLine(name, rate), textColour);
  } while (!ended && boxDriver().tasks.recorderOn);
  stopSweep();
  // The result is held until sampling has stopped too, because reportWriteError waits for a key.
  bool complete = stopRecorder();
  stopSampling();
  if (!complete) reportWriteError(name);
}

void runFilePlayer() {
  clearScreen(pageColour);
  setTextSize(2);
  titleAt(30, "PC-IOKASSE");
  titleAt(70, "File-Player");
  setTextSize(1);
  std::string name = askedName(100);
  std::uint16_t rate = askedRate(120);
  footer("SPACE: Afslut");
  playerTask().daSources[0] = 0;
  if (!startPlayer(name, 0, 8)) return refuseFile();
  defineWindow(curveWindow, 150, 150, 300, 100, white);
  // The x scale equals the window's width of 300, so one unit across is one pixel.
  setScale(0, 300, 0, 4096);
  startSampling(rate);
  char key = 0;
  std::uint32_t charted = 0;
  do {
    if (pc::keyPressed()) {
      key = upperKey(pc::readKey());
      std::uint16_t stepped = steppedRate(rate, key);
      if (key == 'A' || key == 'Z') startSampling(rate = stepped);
    }
    // A frame played since the last pass goes on the chart; until then the loop rests.
    std::uint32_t played = playerTask().framesPlayed.load();
    // The continue goes to the loop's condition, so Space or the end of playback is still noticed
    // while no new frame comes.
    if (played == charted) {
      pc::restAfterQuietPoll();
      continue;
    }
    // Several frames played within one pass, say from 7 to 10, give a single chart step with the
    // latest sample.
    charted = played;
    stripChart(10, playerTask().samples[0]);
  } while (boxDriver().tasks.playerOn && key != ' ');
  stopPlayer();
  stopSampling();
}

}  // namespace iokasse

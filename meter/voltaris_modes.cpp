/*
 * Runs the simulated meter in passes that each wait, make a frame from the chosen range template
 * and show it, until a key is waiting. Request mode stores each frame in memory and sends only
 * when asked; continuous mode sends every frame and neither stores nor listens.
 */
#include "meter/voltaris_modes.h"

#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/text.h"

namespace meter {
namespace {

constexpr int requestPassMs = 800;
constexpr int continuousPassMs = 600;
constexpr int requestDigitLimit = 9;  // each digit 0 to 8

void showFrame(const MeterFrame& frame) {
  pc::gotoXY(41, 10);
  pc::write(frame);
}

MeterFrame newRequestReading(Voltaris& v) {
  pc::randomize(v.random);
  RequestDigits digits;
  for (int& digit : digits) digit = pc::random(v.random, requestDigitLimit);
  return fillRequestValue(v.rangeTemplate, digits);
}

void sendDump(Voltaris& v) {
  // A key stops the dump between two frames and stays unread, so runRequestMode ends on it as
  // well.
  while (dumpPending(v.memory) && !pc::keyPressed()) {
    waitForTransmitter(v.port);
    sendFrame(v.port, takeDumpFrame(v.memory));
  }
}

}  // namespace

void answerRequest(Voltaris& v, std::uint8_t request) {
  switch (request) {
    case requestReading: sendFrame(v.port, newestReading(v.memory)); break;
    case requestClear: clearMemory(v.memory); break;
    case requestMemory: requestDump(v.memory); break;
    default: break;
  }
}

void runRequestMode(Voltaris& v) {
  clearMemory(v.memory);
  while (!pc::keyPressed()) {
    pc::delay(requestPassMs);
    MeterFrame frame = newRequestReading(v);
    showFrame(frame);
    // Stored before the port is polled, so a reading request is answered from a memory that
    // already holds this frame.
    storeReading(v.memory, frame);
    // A dump asked for in one pass starts in the next, after one more reading is stored.
    if (dumpPending(v.memory)) {
      sendDump(v);
      continue;
    }
    pollPort(v.port);
    if (v.port.charWaiting) answerRequest(v, receiveByte(v.port));
  }
}

void runContinuousMode(Voltaris& v) {
  while (!pc::keyPressed()) {
    pc::delay(continuousPassMs);
    double y = nextSineValue(v.sine, v.rangeTemplate);
    MeterFrame frame = fillContinuousValue(v.rangeTemplate, y);
    showFrame(frame);
    sendFrame(v.port, frame);
  }
}

}  // namespace meter

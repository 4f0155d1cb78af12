/*
 * Passes samples through one ring between a recording and a playing task, each with its own index.
 * The start functions set length and index before raising the task's flag, and the steps then run
 * in the sampling interrupt. Both tasks use the same length, so the latest start decides it for
 * both.
 */
#include "iokasse/echo_line.h"

#include "iokasse/box_driver.h"

namespace iokasse {

EchoLine& echoLine() {
  static EchoLine line;
  return line;
}

void startEchoRecord(std::uint16_t length, std::uint16_t start) {
  EchoLine& e = echoLine();
  e.length = length;
  // length must be 1 to 8000, since it divides here and bounds the ring index.
  e.recordIndex = static_cast<std::uint16_t>(start % length);
  boxDriver().tasks.echoRecordOn = true;
}

void echoRecordStep() {
  EchoLine& e = echoLine();
  // The index moves before use: after start 0 the first slot filled is 1, and with length 8000,
  // 7999 is followed by 0.
  std::uint16_t i = static_cast<std::uint16_t>((e.recordIndex + 1) % e.length);
  e.recordIndex = i;
  std::uint16_t sample = readAdc(0);
  e.ring[i] = sample;
  boxDriver().displayValue = static_cast<std::uint16_t>(4096 - sample);
}

void stopEchoRecord() { boxDriver().tasks.echoRecordOn = false; }

void startEchoPlay(std::uint16_t length, std::uint16_t start) {
  EchoLine& e = echoLine();
  e.length = length;
  e.playIndex = static_cast<std::uint16_t>(start % length);
  boxDriver().tasks.echoPlayOn = true;
}

void echoPlayStep() {
  EchoLine& e = echoLine();
  std::uint16_t i = static_cast<std::uint16_t>((e.playIndex + 1) % e.length);
  e.playIndex = i;
  writeDac0(e.ring[i]);
  writeDac1(e.ring[i]);
}

void stopEchoPlay() { boxDriver().tasks.echoPlayOn = false; }

}  // namespace iokasse

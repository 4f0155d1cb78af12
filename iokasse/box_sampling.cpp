// The sampling interrupt: timer A paces the box's ACK pulses, the port turns them into the
// interrupt, and boxInterrupt runs the background tasks at each one.
#include <cmath>

#include "iokasse/box_driver.h"
#include "iokasse/capture.h"
#include "iokasse/echo_line.h"
#include "iokasse/file_player.h"
#include "iokasse/file_recorder.h"
#include "iokasse/sweep.h"
#include "ports/interrupt_controller.h"

namespace iokasse {
namespace {

constexpr std::uint8_t portIrqEnable = 0x10;

// Counter 1 of timer A in mode 2, dividing by 2 before counter 0 sets the rate.
constexpr std::uint8_t counter1RateMode = 0x74, counter0RateMode = 0x34;
constexpr std::uint8_t timerBCounter1OneShot = 0x72;

std::uint8_t irqBit() { return static_cast<std::uint8_t>(1u << boxDriver().irq); }

void setMask(std::uint16_t maskPort, std::uint8_t set, std::uint8_t clear) {
  ports::writePort(maskPort, static_cast<std::uint8_t>((ports::readPort(maskPort) | set) & ~clear));
}

}  // namespace

void takeVector(ports::InterruptHandler handler) {
  BoxDriver& d = boxDriver();
  int vector = ports::vectorOfIrq(d.irq);
  if (d.savedIrq != d.irq) {
    d.savedIrq = d.irq;
    d.savedVector = ports::getInterruptVector(vector);
  }
  ports::setInterruptVector(vector, handler);
}

std::uint16_t samplingCount(std::uint16_t rate) {
  if (rate < lowestRate) rate = lowestRate;
  return static_cast<std::uint16_t>(std::lround(timerClockHz / static_cast<double>(rate) / 2));
}

void startSampling(std::uint16_t rate) {
  std::uint16_t count = samplingCount(rate);
  ports::disableInterrupts();
  writeBoxControl(boxControl::timerSetUp);
  writeTimer(timerReg::control, counter1RateMode);
  writeTimer(timerReg::counter1, 2);
  writeTimer(timerReg::counter1, 0);
  writeTimer(timerReg::control, counter0RateMode);
  writeTimer(timerReg::counter0, static_cast<std::uint8_t>(count));
  writeTimer(timerReg::counter0, static_cast<std::uint8_t>(count >> 8));
  writeBoxControl(boxControl::sampling);
  BoxDriver& d = boxDriver();
  d.irqEnable = portIrqEnable;
  ports::writePort(d.base + 2, portIrqEnable);
  setMask(ports::pic::masterMask, 0, irqBit());
  ports::writePort(ports::pic::masterCommand, ports::pic::nonSpecificEoi);
  ports::enableInterrupts();
}

void stopSampling() {
  ports::disableInterrupts();
  setMask(ports::pic::masterMask, irqBit(), 0);
  BoxDriver& d = boxDriver();
  d.irqEnable = 0;
  ports::writePort(d.base + 2, 0);
  writeTimer(timerReg::controlB, timerBCounter1OneShot);
  writeBoxControl(boxControl::stopped);
  takeVector(boxInterrupt);
  ports::enableInterrupts();
  // The system timer must be running whatever was masked before.
  setMask(ports::pic::slaveMask, 0, 0x01);
  setMask(ports::pic::masterMask, 0, 0x01);
}

void runBackgroundTasks(const TaskSteps& steps) {
  const BackgroundTasks& t = boxDriver().tasks;
  auto run = [](bool on, TaskStep step) {
    if (on) step();
  };
  run(t.playerOn, steps.player);
  run(t.recorderOn, steps.recorder);
  run(t.echoRecordOn, steps.echoRecord);
  run(t.echoPlayOn, steps.echoPlay);
  run(!t.captureIdle, steps.capture);
  run(t.sweepOn, steps.sweep);
}

void boxInterrupt() {
  // Lets the system timer and the keyboard in while the tasks run.
  ports::enableInterrupts();
  runBackgroundTasks({playerStep, recorderStep, echoRecordStep, echoPlayStep, captureStep, sweepStep});
  ports::writePort(ports::pic::masterCommand, ports::pic::nonSpecificEoi);
}

void releaseBox() {
  stopSampling();
  BoxDriver& d = boxDriver();
  if (d.savedIrq) ports::setInterruptVector(ports::vectorOfIrq(*d.savedIrq), d.savedVector);
}

}  // namespace iokasse

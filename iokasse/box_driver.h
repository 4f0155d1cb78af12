#pragma once
// The I/O box on a parallel port: its registers reached through the port's data, status and
// control registers, the detection of the box and its interrupt line, the sampling interrupt and
// the background tasks that run in it. One driver for the whole run.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ports/ports.h"

namespace iokasse {

namespace boxError {
constexpr std::uint8_t irqNotFound = 0x08, ppiNotFound = 0x10, boxNotFound = 0x20;
}  // namespace boxError

// Timer registers: counters 0..2 and the control word of timer A, then those of timer B.
namespace timerReg {
constexpr std::uint8_t counter0 = 0x00, counter1 = 0x01, counter2 = 0x02, control = 0x03;
constexpr std::uint8_t counterB0 = 0x10, counterB1 = 0x11, counterB2 = 0x12, controlB = 0x13;
}  // namespace timerReg

namespace ppiReg {
constexpr std::uint8_t portA = 0, portB = 1, portC = 2, control = 3;
}  // namespace ppiReg

// What the box control byte is set to around timer set-ups and sampling.
namespace boxControl {
constexpr std::uint8_t timerSetUp = 0xC1, sampling = 0xE8, stopped = 0xC9;
}  // namespace boxControl

// The switches of the tasks that boxInterrupt runs, in the order it runs them.
struct BackgroundTasks {
  std::atomic<bool> playerOn{false};
  std::atomic<bool> recorderOn{false};
  std::atomic<bool> echoRecordOn{false};
  std::atomic<bool> echoPlayOn{false};
  std::atomic<bool> captureIdle{true};
  std::atomic<bool> sweepOn{false};
};

using TaskStep = void (*)();
struct TaskSteps {
  TaskStep player;
  TaskStep recorder;
  TaskStep echoRecord;
  TaskStep echoPlay;
  TaskStep capture;
  TaskStep sweep;
};

struct BoxDriver {
  std::uint8_t portNumber = 0;
  std::uint16_t base = 0;
  std::uint8_t irq = 0;
  bool installed = false;
  std::uint8_t errors = 0;
  // The shadows are written by the interrupt's register sequences as well as the main program's.
  std::atomic<std::uint8_t> irqEnable{0};
  std::atomic<std::uint8_t> channel{0};
  bool overflow = false;
  std::optional<int> savedIrq;  // the irq whose vector savedVector holds
  ports::InterruptHandler savedVector = nullptr;
  ports::InterruptHandler testVector = nullptr;
  std::atomic<std::uint32_t> interruptCount{0};
  BackgroundTasks tasks;
  std::atomic<std::uint16_t> displayValue{0};
};

BoxDriver& boxDriver();

// Register operations.
void selectChannel(std::uint8_t channel);
std::uint16_t readAdc(std::uint8_t channel);
void writeDac0(std::uint16_t value);
void writeDac1(std::uint16_t value);
void writeDac0High(std::uint16_t value);
void writeDac1High(std::uint16_t value);
std::uint8_t readPpi(std::uint8_t reg);
void writePpi(std::uint8_t reg, std::uint8_t value);
std::uint8_t readTimer(std::uint8_t reg);
void writeTimer(std::uint8_t reg, std::uint8_t value);
void writeBoxControl(std::uint8_t value);
std::uint8_t readPrescaler();
std::uint8_t readBoxStatus();

// Detection and set-up.
bool detectPpi();
bool testIrq();
bool findIrq();
bool initBox(int portNumber, int irq);

// A port number and irq given on the command line, or why they were refused.
struct BoxChoice {
  int portNumber = 0;
  int irq = 0;
};
struct [[nodiscard]] ArgumentsRead {
  std::optional<BoxChoice> choice;
  std::string refusal;  // empty unless the arguments were there but unusable
};
ArgumentsRead readBoxArguments(const std::vector<std::string>& arguments);
bool autodetectBox(std::optional<BoxChoice> choice);

// Sampling and the interrupt.
constexpr std::uint32_t timerClockHz = 4'000'000;
constexpr std::uint16_t lowestRate = 31;  // the slowest rate whose count fits timer A's 16 bits
std::uint16_t samplingCount(std::uint16_t rate);
void startSampling(std::uint16_t rate);
void stopSampling();
void boxInterrupt();
// Puts a service routine on the box's vector; the first change for an irq keeps the vector found.
void takeVector(ports::InterruptHandler handler);
void runBackgroundTasks(const TaskSteps& steps);
// stopSampling, and the vector as the driver found it put back.
void releaseBox();

}  // namespace iokasse

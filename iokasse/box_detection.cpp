// Finding the box: its 8255 on one of the four port addresses, and the interrupt line that its
// sampling pulses reach.
#include "iokasse/box_driver.h"
#include "iokasse/file_player.h"
#include "iokasse/file_recorder.h"
#include "pc/clock.h"
#include "pc/numtext.h"
#include "ports/interrupt_controller.h"
#include "ports/port_addresses.h"
#include "ports/port_space.h"

namespace iokasse {

namespace {

// Port C has to be an output here, so that detectPpi can read back what it wrote there.
constexpr std::uint8_t ppiModeAbInCOut = 0x92;
// Ones and zeros mixed, so that lines stuck at one level cannot pass for an answer.
constexpr std::uint8_t ppiProbe = 0x37;
constexpr std::uint16_t testRate = 8000;
constexpr int testMs = 10;
constexpr std::uint32_t workingCount = 20;  // 80 are expected in the test time
// A busy host may run the box's first interrupts late; a line that works gets this long to show it.
constexpr int lateInterruptsMs = 200;
constexpr int lateInterruptsStepMs = 5;

// Stands in for boxInterrupt during testIrq. Without the end-of-interrupt the controller would
// hold back further interrupts of this line.
void countInterrupt() {
  boxDriver().interruptCount.fetch_add(1);
  ports::writePort(ports::pic::masterCommand, ports::pic::nonSpecificEoi);
}

// The register functions work on base, so this comes before any access to the box.
void setPort(int portNumber) {
  BoxDriver& d = boxDriver();
  d.portNumber = static_cast<std::uint8_t>(portNumber);
  d.base = ports::parallelBase(portNumber);
}

// Text that is no number and a number out of range both give nothing.
std::optional<int> argumentInRange(const std::string& text, int low, int high) {
  pc::ValResult<std::int32_t> n = pc::readInteger(text);
  if (!n.ok() || n.value < low || n.value > high) return std::nullopt;
  return n.value;
}

}  // namespace

// Also turns the port's interrupt enable off, through writePpi.
bool detectPpi() {
  BoxDriver& d = boxDriver();
  d.errors &= ~boxError::ppiNotFound;
  writePpi(ppiReg::control, ppiModeAbInCOut);
  writePpi(ppiReg::portC, ppiProbe);
  if (readPpi(ppiReg::portC) == ppiProbe) return true;
  d.errors |= boxError::ppiNotFound;
  return false;
}

// Samples briefly with a counting handler and puts the previous vector back, so a caller that
// wants boxInterrupt on the line must install it afterwards. Takes about 10 ms on a prompt line
// and some 210 ms on a dead one.
bool testIrq() {
  BoxDriver& d = boxDriver();
  d.errors &= ~boxError::irqNotFound;
  d.interruptCount = 0;
  d.testVector = ports::getInterruptVector(ports::vectorOfIrq(d.irq));
  stopSampling();
  takeVector(countInterrupt);
  startSampling(testRate);
  pc::delay(testMs);
  // Ends at the 21st interrupt; exactly 20 are not enough.
  for (int waited = 0; d.interruptCount.load() <= workingCount && waited < lateInterruptsMs;
       waited += lateInterruptsStepMs)
    pc::delay(lateInterruptsStepMs);
  bool working = d.interruptCount.load() > workingCount;
  if (!working) d.errors |= boxError::irqNotFound;
  stopSampling();
  ports::setInterruptVector(ports::vectorOfIrq(d.irq), d.testVector);
  return working;
}

bool findIrq() {
  BoxDriver& d = boxDriver();
  d.errors &= ~boxError::irqNotFound;
  d.irq = 5;
  if (testIrq()) return true;
  d.irq = 7;
  if (testIrq()) return true;
  d.errors |= boxError::irqNotFound;
  return false;
}

// Succeeds as soon as the 8255 answers. The tasks are switched off first, so that boxInterrupt
// finds none of them running when it goes in.
bool initBox(int portNumber, int irq) {
  BoxDriver& d = boxDriver();
  d.installed = false;
  setPort(portNumber);
  d.irq = static_cast<std::uint8_t>(irq);
  d.tasks.playerOn = false;
  d.tasks.recorderOn = false;
  d.tasks.echoRecordOn = false;
  d.tasks.echoPlayOn = false;
  d.tasks.sweepOn = false;
  d.tasks.captureIdle = true;
  playerTask().daSources = {noDaSource, noDaSource};
  recorderTask().recorded = {};
  if (!detectPpi()) return false;
  // A silent interrupt line does not fail the set-up: the box counts as installed without
  // boxInterrupt, and irqNotFound stays in errors.
  if (testIrq()) takeVector(boxInterrupt);
  d.installed = true;
  return true;
}

ArgumentsRead readBoxArguments(const std::vector<std::string>& arguments) {
  // Any other number of arguments gives neither a choice nor a refusal, which tells the caller
  // that nothing was asked for.
  if (arguments.size() != 2) return {};
  std::optional<int> port = argumentInRange(arguments[0], 1, ports::parallelPortCount);
  std::optional<int> irq = argumentInRange(arguments[1], 0, 7);
  if (!port) return {std::nullopt, "Printerport \"" + arguments[0] + "\" ukendt: skal være 1, 2, 3 eller 4"};
  if (!irq) return {std::nullopt, "IRQ \"" + arguments[1] + "\" ukendt: skal være 0 til 7"};
  return {BoxChoice{*port, *irq}, {}};
}

// A given choice skips the search and is tested as it stands. Otherwise the first port that
// answers wins, and the ones tried before it are released.
bool autodetectBox(std::optional<BoxChoice> choice) {
  BoxDriver& d = boxDriver();
  d.irq = 5;
  if (choice) return initBox(choice->portNumber, choice->irq);
  int found = 0;
  for (int n = 1; n <= ports::parallelPortCount && !found; ++n) {
    setPort(n);
    if (detectPpi()) found = n;
    else ports::releaseParallelCable(n);
  }
  if (!found) {
    d.errors |= boxError::boxNotFound;
    return false;
  }
  // The result can be ignored: initBox tests the line left in d.irq once more.
  findIrq();
  return initBox(found, d.irq);
}

}  // namespace iokasse

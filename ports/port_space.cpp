#include "ports/port_space.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "pc/keyboard.h"
#include "pc/outside_changes.h"
#include "pc/program.h"
#include "ports/interrupt_controller.h"
#include "ports/parallel_port.h"
#include "ports/port_setting.h"
#include "ports/port_wiring.h"
#include "ports/ports.h"
#include "ports/setting_report.h"
#include "ports/uart.h"

namespace ports {
namespace {

constexpr std::uint16_t keyboardStatusPort = 0x64;
constexpr std::uint8_t nothingThere = 0xFF;

template <typename Device>
struct PortSlot {
  std::string name;  // "COM1"
  std::string text;  // the setting's text, empty when unset
  PortSetting setting;
  bool present = false;  // false for none, and once a setting or an open has failed
  std::unique_ptr<Device> device;
  bool tellsChanges = false;  // its line rings at every change, so a poll that finds none may sleep
  std::string untold;  // why a cable's port is left out, told when the program first uses the port
};

std::string portName(const char* family, int n) { return family + std::to_string(n); }

std::string leftOut(const std::string& setting, const std::string& portName, const std::string& why) {
  return setting + ": " + why + "; " + portName + " is left out.";
}

PortWiring& wiring() {
  static PortWiring w;
  return w;
}

template <typename Device>
std::string describe(const PortSlot<Device>& slot) {
  return describeSetting(slot.name, slot.text.empty() ? nullptr : slot.text.c_str());
}

class PortSpace {
 public:
  explicit PortSpace(const PortWiring& wiring) : openers_(wiring.openers) {
    PortSettings settings = wiring.readSettings ? wiring.readSettings() : PortSettings{};
    for (int n = 1; n <= serialPortCount; ++n) configure(serial_[n - 1], portName("COM", n), settings.serial[n - 1]);
    for (int n = 1; n <= parallelPortCount; ++n)
      configure(parallel_[n - 1], portName("LPT", n), settings.parallel[n - 1]);
    // LPT4 has no place in the BIOS list; it is there only when set.
    if (parallel_[3].text.empty()) parallel_[3].present = false;
    // Devices and pseudo-terminals open now, so that a bad one is found at the start and the
    // other side of a pseudo-terminal can connect before the program first touches the port. A
    // cable is looked at only when the program first uses its port (its BIOS entry or a
    // register), so that a program hears of a full cable only for a port it uses, and has only
    // the ends it uses.
    for (int n = 1; n <= serialPortCount; ++n)
      if (!openerOf(serial_[n - 1]).refusal) openSerial(n);
    for (int n = 1; n <= parallelPortCount; ++n)
      if (!openerOf(parallel_[n - 1]).refusal) openParallel(n);
  }

  ~PortSpace() {
    std::array<std::unique_ptr<Uart>, serialPortCount> uarts;
    std::array<std::unique_ptr<ParallelPort>, parallelPortCount> ports;
    {
      std::lock_guard lock(bus_);
      for (int i = 0; i < serialPortCount; ++i) uarts[i] = std::move(serial_[i].device);
      for (int i = 0; i < parallelPortCount; ++i) ports[i] = std::move(parallel_[i].device);
    }
  }

  InterruptController& interrupts() { return interrupts_; }

  // A read that finds what the last read of its address found, on a device that rings when it
  // changes, is a poll that finds nothing new; any other read is the program busy with hardware.
  std::uint8_t read(std::uint16_t address) {
    std::lock_guard lock(bus_);
    bool tells = true;
    std::uint8_t value = readDevice(address, tells);
    if (!tells || value != lastRead_[address]) pc::markActive();
    lastRead_[address] = value;
    return value;
  }

  void write(std::uint16_t address, std::uint8_t value) {
    std::lock_guard lock(bus_);
    // Setting a serial port all off, as a program does with the ports it keeps quiet, is no use
    // of it; a character is, even a zero.
    if (Uart* uart = uartAt(address, value != 0 || (address & 7) == uartReg::data)) return uart->write(address & 7, value);
    if (auto [port, offset] = parallelAt(address); port) return port->write(offset, value);
    switch (address) {
      case pic::masterMask: return interrupts_.writeMask(0, value);
      case pic::slaveMask: return interrupts_.writeMask(1, value);
      case pic::masterCommand: return interrupts_.writeCommand(0, value);
      case pic::slaveCommand: return interrupts_.writeCommand(1, value);
      default: return;
    }
  }

  void discardReceived(std::uint16_t base) {
    std::lock_guard lock(bus_);
    if (Uart* uart = uartAt(base, false)) uart->discardReceived();
  }

  std::uint16_t comBase(int n) {
    std::lock_guard lock(bus_);
    if (n < 1 || n > serialPortCount) return 0;
    lookForRefusal(serial_[n - 1]);
    return serial_[n - 1].present ? serialBase(n) : 0;
  }

  std::uint16_t lptBase(int n) {
    std::lock_guard lock(bus_);
    if (n < 1 || n > 3) return 0;
    lookForRefusal(parallel_[n - 1]);
    return parallel_[n - 1].present ? parallelBase(n) : 0;
  }

  void attachSerial(int n, std::unique_ptr<SerialLine> line) {
    std::unique_ptr<Uart> old;
    std::lock_guard lock(bus_);
    PortSlot<Uart>& slot = serial_[n - 1];
    old = std::move(slot.device);
    setIrqDriver(n - 1, serialIrq(n), false);
    slot.present = true;
    slot.untold.clear();
    startSerial(n, std::move(line));
  }

  void releaseParallelCable(int n) {
    std::unique_ptr<ParallelPort> old;
    std::lock_guard lock(bus_);
    PortSlot<ParallelPort>& slot = parallel_[n - 1];
    if (openerOf(slot).refusal) old = std::move(slot.device);
  }

  void attachParallel(int n, std::unique_ptr<ParallelLine> line) {
    std::unique_ptr<ParallelPort> old;
    std::lock_guard lock(bus_);
    PortSlot<ParallelPort>& slot = parallel_[n - 1];
    old = std::move(slot.device);
    slot.present = true;
    slot.untold.clear();
    startParallel(n, std::move(line));
  }

 private:
  // tells: whether the device rings when what this read finds changes.
  std::uint8_t readDevice(std::uint16_t address, bool& tells) {
    if (Uart* uart = uartAt(address, true)) return uart->read(address & 7);
    if (auto [port, offset] = parallelAt(address); port) {
      tells = tellsChanges(port);
      return port->read(offset);
    }
    switch (address) {
      case pic::masterMask: return interrupts_.readMask(0);
      case pic::slaveMask: return interrupts_.readMask(1);
      case pic::masterCommand: return interrupts_.readCommand(0);
      case pic::slaveCommand: return interrupts_.readCommand(1);
      case keyboardStatusPort: return pc::keyboardControllerStatus();
      default: return nothingThere;
    }
  }

  bool tellsChanges(const ParallelPort* port) const {
    for (const PortSlot<ParallelPort>& slot : parallel_)
      if (slot.device.get() == port) return slot.tellsChanges;
    return false;
  }

  template <typename Device>
  void configure(PortSlot<Device>& slot, std::string name, const PortEntry& entry) {
    slot.name = std::move(name);
    slot.text = entry.text;
    slot.setting = entry.parsed.setting;
    slot.present = entry.parsed.error.empty() && entry.parsed.setting.kind != PortKind::None;
    if (!entry.parsed.error.empty()) report(slot, entry.parsed.error);
  }

  const Opener<SerialLine>& openerOf(const PortSlot<Uart>& slot) const {
    return openers_[static_cast<std::size_t>(slot.setting.kind)].serial;
  }
  const Opener<ParallelLine>& openerOf(const PortSlot<ParallelPort>& slot) const {
    return openers_[static_cast<std::size_t>(slot.setting.kind)].parallel;
  }

  template <typename Device>
  void report(PortSlot<Device>& slot, const std::string& why) {
    slot.present = false;
    reportSettingProblem(leftOut(describe(slot), slot.name, why));
  }

  // A port whose line is joined at its first use, and is not yet: its BIOS entry is 0 when the
  // line cannot be had at all. A look at the BIOS list is no use of the port.
  template <typename Device>
  void lookForRefusal(PortSlot<Device>& slot) {
    if (!slot.present || slot.device || !openerOf(slot).refusal) return;
    std::string why = openerOf(slot).refusal(slot.setting);
    if (!why.empty()) leaveOutUntold(slot, why);
  }

  template <typename Device>
  void leaveOutUntold(PortSlot<Device>& slot, const std::string& why) {
    slot.present = false;
    slot.untold = leftOut(describe(slot), slot.name, why);
  }

  template <typename Device>
  static void tellWhenUsed(PortSlot<Device>& slot, bool use) {
    if (use && !slot.untold.empty()) reportSettingProblem(std::exchange(slot.untold, {}));
  }

  // The line's news of its connection goes out as setting messages do, under the setting's name,
  // and a cable end that another program had before this one used it is told of when it is found.
  template <typename Device>
  static LineNotices noticesOf(const PortSlot<Device>& slot) {
    std::string setting = describe(slot);
    return {[setting](const std::string& news) { reportSettingProblem(setting + ": " + news + "."); },
            [setting, name = slot.name](const std::string& why) { reportSettingProblem(leftOut(setting, name, why)); }};
  }

  // Called with the bus held, or from the constructor.
  void openSerial(int n) {
    PortSlot<Uart>& slot = serial_[n - 1];
    if (!slot.present || slot.device) return;
    const LineOpener<SerialLine>& open = openerOf(slot).open;
    if (!open) {
      slot.present = false;
      return;
    }
    OpenResult<SerialLine> opened = open(slot.setting, noticesOf(slot));
    if (!opened) return openerOf(slot).refusal ? leaveOutUntold(slot, opened.error) : report(slot, opened.error);
    startSerial(n, std::move(opened.line));
  }

  void openParallel(int n) {
    PortSlot<ParallelPort>& slot = parallel_[n - 1];
    if (!slot.present || slot.device) return;
    const LineOpener<ParallelLine>& open = openerOf(slot).open;
    if (!open) {
      slot.present = false;
      return;
    }
    OpenResult<ParallelLine> opened = open(slot.setting, noticesOf(slot));
    if (!opened) return openerOf(slot).refusal ? leaveOutUntold(slot, opened.error) : report(slot, opened.error);
    startParallel(n, std::move(opened.line));
  }

  void startSerial(int n, std::unique_ptr<SerialLine> line) {
    int index = n - 1;
    SerialLine* raw = line.get();
    serial_[index].device = std::make_unique<Uart>(
        std::move(line), [this, index, n](bool level) { setIrqDriver(index, serialIrq(n), level); });
    serial_[index].tellsChanges = true;
    raw->startWatching([this, index] {
      interrupts_.deliverHere([this, index] {
        std::lock_guard lock(bus_);
        if (Uart* uart = serial_[index].device.get()) uart->service();
      });
      pc::noteOutsideChange();
    });
  }

  void startParallel(int n, std::unique_ptr<ParallelLine> line) {
    int index = n - 1;
    ParallelLine* raw = line.get();
    parallel_[index].device =
        std::make_unique<ParallelPort>(std::move(line), [this, n] { interrupts_.pulse(parallelIrq(n)); });
    parallel_[index].tellsChanges = raw->watchStatus(pc::noteOutsideChange);
    raw->startWatching({[this, n] { return ackEdge(n); },
                        [this, n] { return interrupts_.unfinished(parallelIrq(n)); }});
  }

  AckOutcome ackEdge(int n) {
    bool taken = false;
    interrupts_.deliverHere([this, n, &taken] {
      std::lock_guard lock(bus_);
      if (ParallelPort* port = parallel_[n - 1].device.get()) taken = port->ackEdge();
    });
    if (!taken) return AckOutcome::Ignored;
    return interrupts_.unfinished(parallelIrq(n)) ? AckOutcome::Held : AckOutcome::Served;
  }

  // COM1 and COM3 share IRQ4 (COM2 and COM4 IRQ3): the line is high while either drives it.
  void setIrqDriver(int serialIndex, int irq, bool level) {
    std::uint8_t bit = static_cast<std::uint8_t>(1u << serialIndex);
    drivers_[irq] = level ? drivers_[irq] | bit : drivers_[irq] & ~bit;
    interrupts_.setLine(irq, drivers_[irq] != 0);
  }

  // use: whether the access is a use of the port. A bench cable is joined at the first; until
  // then its port is as a fresh one is, which setting it all off does not change.
  Uart* uartAt(std::uint16_t address, bool use) {
    for (int n = 1; n <= serialPortCount; ++n) {
      if ((address & ~7) != serialBase(n)) continue;
      if (use || !openerOf(serial_[n - 1]).refusal) openSerial(n);
      tellWhenUsed(serial_[n - 1], use);
      return serial_[n - 1].device.get();
    }
    return nullptr;
  }

  // The card at 0x378 decodes eight addresses, the registers past control reading as nothing; the
  // others decode four, and LPT2 only its three registers, since port 4 lies at 0x27C right after it.
  static int parallelSpan(int n) { return n == 1 ? 8 : n == 2 ? 3 : 4; }

  std::pair<ParallelPort*, int> parallelAt(std::uint16_t address) {
    for (int n = 1; n <= parallelPortCount; ++n) {
      std::uint16_t base = parallelBase(n);
      if (address < base || address >= base + parallelSpan(n)) continue;
      openParallel(n);
      tellWhenUsed(parallel_[n - 1], true);
      return {parallel_[n - 1].device.get(), address - base};
    }
    return {nullptr, 0};
  }

  // Declared first so that it is destroyed last: line threads take it until they are joined.
  std::mutex bus_;
  OpenerTable openers_;
  InterruptController interrupts_;
  std::array<std::uint8_t, pic::lineCount> drivers_{};
  std::array<PortSlot<Uart>, serialPortCount> serial_;
  std::array<PortSlot<ParallelPort>, parallelPortCount> parallel_;
  std::array<std::uint8_t, 0x10000> lastRead_{};
};

std::mutex spaceMutex;
std::atomic<PortSpace*> currentSpace{nullptr};

PortSpace& space() {
  if (PortSpace* s = currentSpace.load(std::memory_order_acquire)) return *s;
  std::lock_guard lock(spaceMutex);
  if (PortSpace* s = currentSpace.load()) return *s;
  auto* s = new PortSpace(wiring());
  currentSpace.store(s, std::memory_order_release);
  pc::atProgramExit(shutdownPorts);
  return *s;
}

}  // namespace

std::uint8_t readPort(std::uint16_t address) { return space().read(address); }

void writePort(std::uint16_t address, std::uint8_t value) {
  pc::markActive();
  space().write(address, value);
}

void discardReceived(std::uint16_t base) { space().discardReceived(base); }

std::uint16_t biosComBase(int n) { return space().comBase(n); }
std::uint16_t biosLptBase(int n) { return space().lptBase(n); }

InterruptHandler getInterruptVector(int vector) { return space().interrupts().vector(vector); }
void setInterruptVector(int vector, InterruptHandler handler) { space().interrupts().setVector(vector, handler); }
void disableInterrupts() { space().interrupts().disable(); }
void enableInterrupts() { space().interrupts().enable(); }

void wirePorts(PortWiring w) { wiring() = std::move(w); }

void setUpPorts() { space(); }

void attachSerialLine(int n, std::unique_ptr<SerialLine> line) { space().attachSerial(n, std::move(line)); }
void attachParallelLine(int n, std::unique_ptr<ParallelLine> line) { space().attachParallel(n, std::move(line)); }
void releaseParallelCable(int n) { space().releaseParallelCable(n); }

void shutdownPorts() {
  std::lock_guard lock(spaceMutex);
  PortSpace* s = currentSpace.load();
  if (!s) return;
  s->interrupts().restoreVectors();
  s->interrupts().stop();
  currentSpace.store(nullptr);
  delete s;
}

}  // namespace ports

// The page's thread holds the Web Serial port (web/page/serial.js): it opens it in the UART's
// format, sets the modem outputs and writes what the UART sends, all in the order asked, and hands
// back what arrives and the input lines as they change. A thread of the line's own tells the UART,
// as a device's reader thread does on Linux.
#include "web/standins/web_serial_line.h"

#include <emscripten.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "ports/received_queue.h"

namespace ports {
namespace {

// What the page has handed over and the line has not told the UART of yet.
struct PageSide {
  std::mutex lock;
  std::condition_variable changed;
  bool news = false;
  ModemInputs inputs;
  ReceivedQueue received;
};

PageSide& pageSide() {
  static PageSide side;
  return side;
}

constexpr int parityCode(Parity parity) { return static_cast<int>(parity); }

class WebSerialLine final : public SerialLine {
 public:
  WebSerialLine() { setFormat(format_); }

  ~WebSerialLine() override {
    {
      std::lock_guard held(pageSide().lock);
      stopped_ = true;
    }
    pageSide().changed.notify_all();
    if (watcher_.joinable()) watcher_.join();
    MAIN_THREAD_ASYNC_EM_ASM({ labkitSerial.close(); });
  }

  void startWatching(std::function<void()> notify) override {
    watcher_ = std::thread([this, notify = std::move(notify)] { watch(notify); });
  }

  void setFormat(const SerialFormat& format) override {
    format_ = format;
    MAIN_THREAD_ASYNC_EM_ASM({ labkitSerial.setFormat($0, $1, $2, $3); }, format.baud, format.dataBits, format.stopBits,
                             parityCode(format.parity));
  }

  // The API has no break of its own.
  void setBreak(bool) override {}

  void discardReceived() override { pageSide().received.clear(); }

  Clock::time_point send(std::uint8_t byte) override {
    MAIN_THREAD_ASYNC_EM_ASM({ labkitSerial.send($0); }, byte);
    return Clock::now();
  }

  std::optional<ReceivedByte> receive(bool receiverFull) override { return pageSide().received.take(receiverFull); }

  void setOutputs(ModemOutputs outputs) override {
    MAIN_THREAD_ASYNC_EM_ASM({ labkitSerial.setOutputs($0, $1); }, outputs.dtr ? 1 : 0, outputs.rts ? 1 : 0);
  }

  ModemInputs inputs() override {
    PageSide& side = pageSide();
    std::lock_guard held(side.lock);
    ModemInputs now = side.inputs;
    side.inputs.ctsChanged = side.inputs.dsrChanged = side.inputs.dcdChanged = side.inputs.riTrailingEdge = false;
    return now;
  }

 private:
  void watch(const std::function<void()>& notify) {
    PageSide& side = pageSide();
    std::unique_lock held(side.lock);
    for (;;) {
      side.changed.wait(held, [&] { return side.news || stopped_; });
      if (stopped_) return;
      side.news = false;
      held.unlock();
      notify();
      held.lock();
    }
  }

  SerialFormat format_;
  std::thread watcher_;
  bool stopped_ = false;  // under the page side's lock
};

void tellLine() {
  PageSide& side = pageSide();
  {
    std::lock_guard held(side.lock);
    side.news = true;
  }
  side.changed.notify_all();
}

}  // namespace

OpenResult<SerialLine> openWebSerialLine() {
  if (!MAIN_THREAD_EM_ASM_INT({ return typeof labkitSerial !== 'undefined' && labkitSerial.available(); }))
    return OpenResult<SerialLine>::failure("this browser lends the page no serial port");
  return {std::make_unique<WebSerialLine>(), {}};
}

}  // namespace ports

// The page's thread hands over the characters that have arrived...
extern "C" EMSCRIPTEN_KEEPALIVE void labkitSerialArrived(const std::uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) ports::pageSide().received.push(ports::ReceivedByte{bytes[i], {}});
  ports::tellLine();
}

// ... and the input lines whenever one of them has changed.
extern "C" EMSCRIPTEN_KEEPALIVE void labkitSerialInputs(int cts, int dsr, int dcd, int ri) {
  ports::PageSide& side = ports::pageSide();
  {
    std::lock_guard held(side.lock);
    ports::ModemInputs& in = side.inputs;
    in.ctsChanged |= in.cts != (cts != 0);
    in.dsrChanged |= in.dsr != (dsr != 0);
    in.dcdChanged |= in.dcd != (dcd != 0);
    in.riTrailingEdge |= in.ri && ri == 0;
    in.cts = cts != 0;
    in.dsr = dsr != 0;
    in.dcd = dcd != 0;
    in.ri = ri != 0;
  }
  ports::tellLine();
}

/*
 * Puts the simulated box behind the parallel port interface: pin writes and status reads go
 * straight to a shared IoBox, which does its own locking. Opening loads the inputs first, then the
 * optional record file, and either failure comes back as text naming the setting. D/A outputs
 * reach the record through the box's sink.
 */
#include "bench/io_box_line.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/box_inputs.h"
#include "pc/file_gate.h"

namespace bench {
namespace {

class IoBoxLine final : public ports::ParallelLine {
 public:
  explicit IoBoxLine(std::shared_ptr<IoBox> box) : box_(std::move(box)) {}
  // The box is shared and may outlive the line, so its interrupt thread is joined here; no edge is
  // raised for a line that is gone.
  ~IoBoxLine() override { box_->stopInterrupts(); }

  void startWatching(ports::AckWatch ack) override { box_->startInterrupts(std::move(ack)); }
  void writeData(std::uint8_t pins) override { box_->writeData(pins); }
  void writeControl(std::uint8_t pins) override { box_->writeControl(pins); }
  std::uint8_t readStatus() override { return box_->readStatus(); }

 private:
  std::shared_ptr<IoBox> box_;
};

// One line a D/A output: the virtual time in seconds, the converter and the value. A file that
// cannot take them (a full disk) is told of once, at the first failure or when it is closed.
class DaRecordFile {
 public:
  DaRecordFile(std::FILE* file, std::string path, DaRecordNotice notice)
      : file_(file), path_(std::move(path)), notice_(std::move(notice)) {}
  ~DaRecordFile() {
    // The error flag must be read before fclose ends the stream; fclose can itself fail while
    // flushing the last buffered lines.
    bool failed = std::ferror(file_) != 0;
    if (std::fclose(file_) != 0 || failed) tell();
  }
  DaRecordFile(const DaRecordFile&) = delete;
  DaRecordFile& operator=(const DaRecordFile&) = delete;

  // Runs with the box's mutex held, as does a notice sent from here, so neither may call back into
  // the box.
  void write(const DaSample& s) {
    // A tick is 250 ns, so the remainder times 25 counts units of 10 ns, eight digits: 6000001
    // ticks print as 1.50000025.
    std::fprintf(file_, "%" PRId64 ".%08" PRId64 " DA%d %u\n", s.time / 4'000'000, s.time % 4'000'000 * 25,
                 s.converter, static_cast<unsigned>(s.value));
    if (std::ferror(file_)) tell();
  }

 private:
  void tell() {
    if (told_ || !notice_) return;
    told_ = true;
    notice_("LABKIT_IOBOX_DA: " + path_ + ": " + std::strerror(errno) + "; the D/A outputs are not all recorded");
  }

  std::FILE* file_;
  std::string path_;
  DaRecordNotice notice_;
  bool told_ = false;
};

}  // namespace

ports::OpenResult<ports::ParallelLine> openIoBoxLine(const IoBoxFiles& files, DaRecordNotice notice) {
  using Result = ports::OpenResult<ports::ParallelLine>;
  InputsResult inputs = files.inputs.empty() ? InputsResult{defaultBoxInputs(), {}} : loadBoxInputs(files.inputs);
  if (!inputs.error.empty()) return Result::failure("LABKIT_IOBOX: " + inputs.error);
  auto box = std::make_shared<IoBox>(inputs.inputs);
  if (!files.daRecord.empty()) {
    std::string why;
    std::FILE* file = pc::openGatedStream(files.daRecord, pc::FileUse::Create, &why);
    if (!file) return Result::failure("LABKIT_IOBOX_DA: " + files.daRecord + ": " + why);
    auto record = std::make_shared<DaRecordFile>(file, files.daRecord, std::move(notice));
    // The sink shares ownership of the record, so the file closes when the last copy of the sink
    // goes.
    box->setDaSink([record](const DaSample& s) { record->write(s); });
  }
  return {makeIoBoxLine(std::move(box)), {}};
}

std::unique_ptr<ports::ParallelLine> makeIoBoxLine(std::shared_ptr<IoBox> box) {
  return std::make_unique<IoBoxLine>(std::move(box));
}

}  // namespace bench

#pragma once
// The I/O box on the bench, as a parallel port sees it (LABKIT_LPTn=iobox).
#include <functional>
#include <memory>
#include <string>

#include "bench/io_box.h"
#include "ports/open_result.h"
#include "ports/parallel_line.h"

namespace bench {

// Tells the user of a D/A record that the file did not take; once, from any thread.
using DaRecordNotice = std::function<void(const std::string& message)>;

// The files of LABKIT_IOBOX and LABKIT_IOBOX_DA; empty when unset.
struct IoBoxFiles {
  std::string inputs;
  std::string daRecord;
};

// A box on the bench with the inputs that files.inputs holds (the default bench without it), its
// D/A outputs written to files.daRecord, if any.
ports::OpenResult<ports::ParallelLine> openIoBoxLine(const IoBoxFiles& files, DaRecordNotice notice = {});

// The pins of a box that the caller keeps a hold of, to set its inputs or read its D/A record.
std::unique_ptr<ports::ParallelLine> makeIoBoxLine(std::shared_ptr<IoBox> box);

}  // namespace bench

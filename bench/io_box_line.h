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

// A box on the bench that LABKIT_IOBOX names (the default bench when unset), its D/A outputs
// written to the file that LABKIT_IOBOX_DA names, if any.
ports::OpenResult<ports::ParallelLine> openIoBoxLine(DaRecordNotice notice = {});

// The pins of a box that the caller keeps a hold of, to set its inputs or read its D/A record.
std::unique_ptr<ports::ParallelLine> makeIoBoxLine(std::shared_ptr<IoBox> box);

}  // namespace bench

#pragma once
// The I/O box on the bench, as a parallel port sees it (LABKIT_LPTn=iobox).
#include <memory>

#include "bench/io_box.h"
#include "ports/open_result.h"
#include "ports/parallel_line.h"

namespace bench {

// A box on the bench that LABKIT_IOBOX names (the default bench when unset), its D/A outputs
// written to the file that LABKIT_IOBOX_DA names, if any.
ports::OpenResult<ports::ParallelLine> openIoBoxLine();

// The pins of a box that the caller keeps a hold of, to set its inputs or read its D/A record.
std::unique_ptr<ports::ParallelLine> makeIoBoxLine(std::shared_ptr<IoBox> box);

}  // namespace bench

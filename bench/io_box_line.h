#pragma once
// The I/O box on the bench, as a parallel port sees it (LABKIT_LPTn=iobox).
#include "ports/open_result.h"
#include "ports/parallel_line.h"

namespace bench {

ports::OpenResult<ports::ParallelLine> openIoBoxLine();

}  // namespace bench

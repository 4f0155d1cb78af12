#include "bench/io_box_line.h"

namespace bench {

// The box model joins the bench separately; until then the setting reports it as missing.
ports::OpenResult<ports::ParallelLine> openIoBoxLine() {
  return ports::OpenResult<ports::ParallelLine>::failure("the bench I/O box is not part of this build");
}

}  // namespace bench

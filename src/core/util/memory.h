#pragma once

namespace bunkhold::util {

// Keeps freed large blocks in the process instead of handing them back to the system. The program's big
// reads (a report's rows, the analytics page's tables, the student list: megabytes, made again every time)
// would otherwise come from fresh mappings and fault every page in again on each use, which costs more than
// the work and grows faster than the data. Called once at start-up; repeated calls do nothing.
void keep_large_blocks();

}  // namespace bunkhold::util

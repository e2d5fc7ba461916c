// A counting allocator for benchmarks: every operator new in the process adds one.
#pragma once

#include <cstdint>

namespace sk::bench {
uint64_t AllocationCount();
}

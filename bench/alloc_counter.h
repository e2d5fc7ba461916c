// A counting allocator for benchmarks: every operator new in the process adds one.
//
// With SK_ALLOC_TRACE=1 in the environment it also finds where they come from: between
// AllocTraceArm() and AllocTraceDisarm() each operator new records a short backtrace into a
// table made before arming (the tracer itself allocates nothing while armed), and the disarm
// prints the call sites that allocated most, symbolised, to stderr. Without the variable the two
// calls do nothing. For example:
//   SK_ALLOC_TRACE=1 build/bench/stage_bench --benchmark_filter='GateStorm/1000'
#pragma once

#include <cstdint>

namespace sk::bench {
uint64_t AllocationCount();

// Starts recording allocation call sites if SK_ALLOC_TRACE=1 (no-op otherwise).
void AllocTraceArm();
// Stops recording and prints the top call sites under `label`, each with its count over
// `frames` (allocations a frame), then forgets them.
void AllocTraceDisarm(const char* label, uint64_t frames);
}  // namespace sk::bench

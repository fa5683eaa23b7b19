// Heap allocations of the benchmark process so far, counted at malloc (which every operator new
// reaches), calloc, realloc and the aligned forms; for benchmarks that must show that a steady
// state allocates nothing.
#pragma once

#include <cstdint>

uint64_t MallocCount();

// Counts, on the calling thread, the blocks allocated from now on that are freed again before
// StopCountingTemporaries: the temporary allocations. What is allocated and still alive at the
// stop is kept memory, such as a world that grows. -1 when more blocks were alive at once than the
// count can follow (half a million).
void StartCountingTemporaries();
int64_t StopCountingTemporaries();

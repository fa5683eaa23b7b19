// Heap allocations of the benchmark process so far, counted at malloc (which every operator new
// reaches), calloc, realloc and the aligned forms; for benchmarks that must show that a steady
// state allocates nothing.
#pragma once

#include <cstdint>

uint64_t MallocCount();

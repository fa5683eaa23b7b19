// Heap allocations made by the benchmark process so far (every operator new is counted), for
// benchmarks that must show a steady state allocates nothing.
#pragma once

long AllocationCount();

// Callgrind's client requests around the frames a benchmark measures, so that an instruction count
// (which does not move with the machine or its load) covers those frames alone. Under
//   valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no
// instrumentation starts at the measured loop, only the steps between Resume and Pause are
// collected, and each case's count goes to a dump of its own, named by the case with its frame
// count (bench/instructions_per_frame runs it and divides). Outside valgrind a request is a few
// instructions that do nothing; without valgrind's headers the requests compile to nothing.
#pragma once

#include <cstddef>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define FORGELINE_CALLGRIND 1
#endif

namespace bench {

// Instruments from here on: the warm-up before runs at valgrind's uninstrumented speed.
inline void StartInstructionCounting() {
#ifdef FORGELINE_CALLGRIND
  CALLGRIND_START_INSTRUMENTATION;
#endif
}

// Collects what runs between the two (one toggle each: they come in pairs).
inline void ResumeInstructionCount() {
#ifdef FORGELINE_CALLGRIND
  CALLGRIND_TOGGLE_COLLECT;
#endif
}
inline void PauseInstructionCount() {
#ifdef FORGELINE_CALLGRIND
  CALLGRIND_TOGGLE_COLLECT;
#endif
}

// Writes what was collected since the last dump as case `name` over `frames` frames.
inline void DumpInstructionCount([[maybe_unused]] const std::string& name,
                                 [[maybe_unused]] size_t frames) {
#ifdef FORGELINE_CALLGRIND
  const std::string label = name + " frames=" + std::to_string(frames);
  CALLGRIND_DUMP_STATS_AT(label.c_str());
#endif
}

}  // namespace bench

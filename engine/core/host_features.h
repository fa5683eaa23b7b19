// What the host offers beyond plain file access. A browser build runs as one process without
// signals, other processes or a user's file modes, so the store's lock, the crash handler and the
// file modes are left out there; everything else is the same code.
#pragma once

#ifdef __EMSCRIPTEN__
#define FORGELINE_HOST_PROCESSES 0
#else
#define FORGELINE_HOST_PROCESSES 1
#endif

// The fault layer: a SQLite VFS whose files wrap the default VFS's files and refuse writes while
// a fault is injected.
#include "engine/prefs/fault_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <mutex>

namespace engine {
namespace {

// Wraps SQLite's default VFS so that chosen file operations can be made to fail. Register builds
// the VFS once, and Open places the real file behind a small header and installs kMethods, which
// forwards later calls to it. Write, Truncate and Sync consult the process-wide fault state before
// forwarding, and Write also checks the folder's space limit. Inject and LimitSpace change that
// state for files already open too.
std::atomic<MediumFault> gFault{MediumFault::None};
// Writes and truncations still let through before the fault applies; at zero it is in force.
std::atomic<int> gWritesLeft{0};
std::atomic<int64_t> gRefused{0};

// Tests for one kind of fault without using up the countdown, for operations that are not counted
// as writes.
bool Faulting(MediumFault kind) {
  return gFault.load() == kind && gWritesLeft.load() == 0;
}

// Counts down the writes allowed before the fault; true once it applies.
bool FaultActive() {
  if (gFault.load() == MediumFault::None) return false;
  int left = gWritesLeft.load();
  while (left > 0) {
    // A failed exchange reloads `left`, so concurrent writers each take their own slot. Starting
    // from 2, two calls return false and the third returns true.
    if (gWritesLeft.compare_exchange_weak(left, left - 1)) return false;
  }
  return true;
}

// The space limit of LimitSpace(); a folder and a size, guarded as tests set it between frames.
std::mutex gSpaceMutex;
std::string gSpaceFolder;
int64_t gSpaceBytes = 0;

// Counts only the files directly in the folder, not those in subfolders; a folder that cannot be
// opened counts as 0.
int64_t FolderBytes(const std::string& folder) {
  int64_t total = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.is_regular_file(ec)) total += static_cast<int64_t>(e.file_size(ec));
  return total;
}

// True when growing a file by `growth` bytes would overfill the limited medium.
bool OutOfSpace(int64_t growth) {
  // Overwriting existing bytes passes even on a full medium, and skips the directory scan.
  if (growth <= 0) return false;
  std::lock_guard lock(gSpaceMutex);
  return !gSpaceFolder.empty() && FolderBytes(gSpaceFolder) + growth > gSpaceBytes;
}

// The caller passes the I/O error code of its own operation, used when the fault is neither Full
// nor ReadOnly.
int Refuse(int ioerrCode) {
  ++gRefused;
  switch (gFault.load()) {
    case MediumFault::Full:
      return SQLITE_FULL;
    case MediumFault::ReadOnly:
      return SQLITE_READONLY;
    default:
      return ioerrCode;
  }
}

// The wrapped file sits right behind this header in the block SQLite allocates (szOsFile).
struct FaultFile {
  sqlite3_file base;
  sqlite3_file* real;
  const char* name;  // SQLite keeps it valid while the file is open; null for temporary files
};
// Rounded up to a multiple of 8 to keep the wrapped file aligned: 16 stays 16, 12 would become 16.
constexpr int kHeaderSize = (sizeof(FaultFile) + 7) & ~7;

sqlite3_file* Real(sqlite3_file* f) {
  return reinterpret_cast<FaultFile*>(f)->real;
}
const sqlite3_io_methods* M(sqlite3_file* f) {
  return Real(f)->pMethods;
}

int Close(sqlite3_file* f) {
  return M(f)->xClose(Real(f));
}
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  return M(f)->xRead(Real(f), buf, n, off);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  if (FaultActive()) return Refuse(SQLITE_IOERR_WRITE);
  sqlite3_int64 size = 0;
  if (M(f)->xFileSize(Real(f), &size) == SQLITE_OK && OutOfSpace(off + n - size)) {
    ++gRefused;
    return SQLITE_FULL;
  }
  return M(f)->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (FaultActive()) return Refuse(SQLITE_IOERR_TRUNCATE);
  return M(f)->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  if (Faulting(MediumFault::IoError)) return Refuse(SQLITE_IOERR_FSYNC);
  return M(f)->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return M(f)->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
  return M(f)->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
  return M(f)->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
  return M(f)->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return M(f)->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
  return M(f)->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
  return M(f)->xDeviceCharacteristics(Real(f));
}
// Growing the -shm takes room (a write at its new end), as much as any write: on a full or
// failing medium a new -shm cannot be made, while one already that large maps as before.
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  const char* name = reinterpret_cast<FaultFile*>(f)->name;
  if (extend && name && (Faulting(MediumFault::Full) || Faulting(MediumFault::IoError))) {
    std::error_code ec;
    auto have = std::filesystem::file_size(std::string(name) + "-shm", ec);
    if (ec || have < uintmax_t(page + 1) * uintmax_t(size)) {
      ++gRefused;
      return SQLITE_IOERR_SHMSIZE;
    }
  }
  return M(f)->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return M(f)->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
  M(f)->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
  return M(f)->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
  return M(f)->xFetch(Real(f), off, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
  return M(f)->xUnfetch(Real(f), off, p);
}

// Version 3 like the unix VFS; the wrapped file's methods must be at least that new (checked in
// Open) so that the shm and fetch calls have somewhere to go.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

// The default VFS, stored by Register(). Forwarded calls must pass it instead of the wrapper,
// since its functions expect their own object.
sqlite3_vfs* Base(sqlite3_vfs* vfs) {
  return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<FaultFile*>(f);
  file->base.pMethods = nullptr;
  file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kHeaderSize);
  file->name = name;
  if (Faulting(MediumFault::ReadOnly) && (flags & SQLITE_OPEN_READWRITE)) {
    ++gRefused;
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  int rc = Base(vfs)->xOpen(Base(vfs), name, file->real, flags, outFlags);
  if (rc != SQLITE_OK) return rc;
  if (!file->real->pMethods || file->real->pMethods->iVersion < 3) {
    if (file->real->pMethods) file->real->pMethods->xClose(file->real);
    return SQLITE_CANTOPEN;
  }
  file->base.pMethods = &kMethods;
  return SQLITE_OK;
}

// Not counted as a write and not refused under any fault.
int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  return Base(vfs)->xDelete(Base(vfs), name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return Base(vfs)->xAccess(Base(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
  return Base(vfs)->xFullPathname(Base(vfs), name, n, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) {
  return Base(vfs)->xDlOpen(Base(vfs), name);
}
void DlError(sqlite3_vfs* vfs, int n, char* out) {
  Base(vfs)->xDlError(Base(vfs), n, out);
}
void (*DlSym(sqlite3_vfs* vfs, void* lib, const char* sym))(void) {
  return Base(vfs)->xDlSym(Base(vfs), lib, sym);
}
void DlClose(sqlite3_vfs* vfs, void* lib) {
  Base(vfs)->xDlClose(Base(vfs), lib);
}
int Randomness(sqlite3_vfs* vfs, int n, char* out) {
  return Base(vfs)->xRandomness(Base(vfs), n, out);
}
int Sleep(sqlite3_vfs* vfs, int us) {
  return Base(vfs)->xSleep(Base(vfs), us);
}
int CurrentTime(sqlite3_vfs* vfs, double* out) {
  return Base(vfs)->xCurrentTime(Base(vfs), out);
}
int GetLastError(sqlite3_vfs* vfs, int n, char* out) {
  return Base(vfs)->xGetLastError(Base(vfs), n, out);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  return Base(vfs)->xCurrentTimeInt64(Base(vfs), out);
}

// SQLite keeps the pointer it is given, so the VFS is a static that outlives every connection;
// static initialization also makes building and registering happen once, even with several
// threads.
sqlite3_vfs* Register() {
  static sqlite3_vfs vfs = [] {
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    sqlite3_vfs v{};
    // Version 2 is what makes SQLite look at xCurrentTimeInt64; the system call hooks of version 3
    // stay null.
    v.iVersion = 2;
    // SQLite allocates this much per file: the header plus whatever the default VFS needs for its
    // own.
    v.szOsFile = kHeaderSize + base->szOsFile;
    v.mxPathname = base->mxPathname;
    v.zName = "forgeline-fault";
    v.pAppData = base;
    v.xOpen = Open;
    v.xDelete = Delete;
    v.xAccess = Access;
    v.xFullPathname = FullPathname;
    v.xDlOpen = DlOpen;
    v.xDlError = DlError;
    v.xDlSym = DlSym;
    v.xDlClose = DlClose;
    v.xRandomness = Randomness;
    v.xSleep = Sleep;
    v.xCurrentTime = CurrentTime;
    v.xGetLastError = GetLastError;
    v.xCurrentTimeInt64 = CurrentTimeInt64;
    return v;
  }();
  // The 0 keeps the current default VFS in place, so connections that name no VFS are unaffected.
  static const int registered = sqlite3_vfs_register(&vfs, 0);
  (void)registered;
  return &vfs;
}

}  // namespace

// Call this before opening a connection with the name, since the call is what registers the VFS.
const char* FaultVfs::Name() {
  return Register()->zName;
}

void FaultVfs::Inject(MediumFault fault, int afterWrites) {
  gWritesLeft = afterWrites;
  gRefused = 0;
  // Stored last, so when no fault was set before, a writer that sees the new one also sees its
  // countdown.
  gFault = fault;
}

// The limit covers the folder's total, not each file. It shares the refusal counter with Inject(),
// so setting either restarts the count, and Clear() leaves the limit in place.
void FaultVfs::LimitSpace(const std::string& folder, int64_t bytes) {
  std::lock_guard lock(gSpaceMutex);
  gSpaceFolder = folder;
  gSpaceBytes = bytes;
  gRefused = 0;
}

int64_t FaultVfs::refused() {
  return gRefused.load();
}

}  // namespace engine

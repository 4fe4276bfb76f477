// A disk whose syncs of one file hang while a gate file exists, on one thread only: loaded with
// LD_PRELOAD, it lets a test hold a commit of the program's own in its last step for as long as
// the test wants. Inert unless ZORVIK_SLOW_DISK_GATE is set.
//   ZORVIK_SLOW_DISK_FILE    the file whose syncs hang; its journal ("-journal") too
//   ZORVIK_SLOW_DISK_THREAD  the name of the thread whose syncs hang
//   ZORVIK_SLOW_DISK_GATE    while this file exists, such a sync waits; "<gate>.stalled" is
//                            made when one starts to wait. A gate whose first byte is 'w' holds
//                            the writes of that thread to those files as well.
// A held call goes on by itself after a minute, as a disk answers in the end: a test whose
// program waits for the disk then fails instead of hanging.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

namespace {

// The gate's first byte, or 0 when there is no gate.
char gateKind(const char* gate) {
    const int fd = open(gate, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char kind = '1';
    if (read(fd, &kind, 1) != 1) kind = '1';
    close(fd);
    return kind;
}

bool held(int fd, bool writing) {
    const char* gate = getenv("ZORVIK_SLOW_DISK_GATE");
    const char* file = getenv("ZORVIK_SLOW_DISK_FILE");
    const char* thread = getenv("ZORVIK_SLOW_DISK_THREAD");
    if (!gate || !file || !thread) return false;
    char name[64] = "";
    pthread_getname_np(pthread_self(), name, sizeof name);
    if (strcmp(name, thread) != 0) return false;
    const char kind = gateKind(gate);
    if (kind == 0 || (writing && kind != 'w')) return false;
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0) return false;
    path[length] = '\0';
    const size_t fileLength = strlen(file);
    if (strncmp(path, file, fileLength) != 0) return false;
    return path[fileLength] == '\0' || strcmp(path + fileLength, "-journal") == 0;
}

void waitAtTheGate() {
    const char* gate = getenv("ZORVIK_SLOW_DISK_GATE");
    char stalled[4096];
    snprintf(stalled, sizeof stalled, "%s.stalled", gate);
    const int marker = open(stalled, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (marker >= 0) close(marker);
    // The disk answers once the test takes the gate away, or after a minute.
    const timespec step = {0, 2000000};
    for (int waited = 0; access(gate, F_OK) == 0; ++waited) {
        if (waited == 30000) {
            unlink(gate);
            unlink(stalled);
            break;
        }
        nanosleep(&step, NULL);
    }
}

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

// Tells a test that the library is in the process.
int zorvik_slow_disk_loaded = 1;

int fsync(int fd) {
    static const auto next = real<int (*)(int)>("fsync");
    if (held(fd, false)) waitAtTheGate();
    return next(fd);
}

int fdatasync(int fd) {
    static const auto next = real<int (*)(int)>("fdatasync");
    if (held(fd, false)) waitAtTheGate();
    return next(fd);
}

ssize_t write(int fd, const void* bytes, size_t count) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    if (held(fd, true)) waitAtTheGate();
    return next(fd, bytes, count);
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (held(fd, true)) waitAtTheGate();
    return next(fd, bytes, count, offset);
}

ssize_t pwrite64(int fd, const void* bytes, size_t count, off64_t offset) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    if (held(fd, true)) waitAtTheGate();
    return next(fd, bytes, count, offset);
}

}  // extern "C"

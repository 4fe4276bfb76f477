// A disk whose syncs of one file hang while a gate file exists, on one thread only: loaded with
// LD_PRELOAD, it lets a test hold a commit of the program's own in its last step for as long as
// the test wants. Inert unless ZORVIK_SLOW_DISK_GATE is set.
//   ZORVIK_SLOW_DISK_FILE    the file whose syncs hang; its journal ("-journal") too
//   ZORVIK_SLOW_DISK_THREAD  the name of the thread whose syncs hang
//   ZORVIK_SLOW_DISK_GATE    while this file exists, such a sync waits; "<gate>.stalled" is
//                            made when one starts to wait
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

extern "C" {

// Tells a test that the library is in the process.
int zorvik_slow_disk_loaded = 1;

static bool held(int fd) {
    const char* gate = getenv("ZORVIK_SLOW_DISK_GATE");
    const char* file = getenv("ZORVIK_SLOW_DISK_FILE");
    const char* thread = getenv("ZORVIK_SLOW_DISK_THREAD");
    if (!gate || !file || !thread || access(gate, F_OK) != 0) return false;
    char name[64] = "";
    pthread_getname_np(pthread_self(), name, sizeof name);
    if (strcmp(name, thread) != 0) return false;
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

static void waitAtTheGate(void) {
    const char* gate = getenv("ZORVIK_SLOW_DISK_GATE");
    char stalled[4096];
    snprintf(stalled, sizeof stalled, "%s.stalled", gate);
    const int marker = open(stalled, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (marker >= 0) close(marker);
    // The disk answers once the test takes the gate away.
    const timespec step = {0, 2000000};
    while (access(gate, F_OK) == 0) nanosleep(&step, NULL);
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (held(fd)) waitAtTheGate();
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int);
    if (!real) real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    if (held(fd)) waitAtTheGate();
    return real(fd);
}

}  // extern "C"

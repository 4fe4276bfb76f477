// A process that ends with a library connection still open, as a test binary or a quit whose
// close event failed does. Exit status: 0 when it ended cleanly, 2 when it could not open.
#include <malloc.h>

#include <cstdio>

#include "store/sqlite_database.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: library_open_at_exit file\n", stderr);
        return 2;
    }
    // Freed memory is overwritten, so that a use after free at exit shows.
    mallopt(M_PERTURB, 0xa5);
    // Made before the first connection opens, so it is destroyed after whatever that open made.
    static SQLiteDatabase library;
    library.SetDatabaseFile(argv[1]);
    library.SetEncryptionKey("exit test");
    if (!library.CreateDatabaseFile()) return 2;
    library.SQLExecute("CREATE TABLE t (x)");
    return library.Error() ? 2 : 0;
}

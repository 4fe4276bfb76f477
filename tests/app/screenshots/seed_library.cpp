// Fills a new library in the folder given with a few categories and snippets, so the main
// window's screenshot shows a tree and a list.
#include <iostream>

#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"

namespace {

// Reads the rowid of the row that the last insert on this connection made. The select returns a
// single column, so IdxField(1) shows that field indexes start at 1.
std::int64_t lastId(SQLiteDatabase& db) {
    return db.SQLSelect("SELECT last_insert_rowid()")->IdxField(1).Int64Value();
}

// Adds a category and returns its new id, so that snippets and child categories can point at it. A
// parent of 0 leaves sID out, which makes a top-level category.
std::int64_t category(SQLiteDatabase& db, const std::string& name, const std::string& syntax,
                      std::int64_t parent = 0) {
    if (parent)
        db.SQLExecute("INSERT INTO tblCategories (Name, DefSyntax, sID) VALUES (?, ?, ?)",
                      {name, syntax, parent});
    else
        db.SQLExecute("INSERT INTO tblCategories (Name, DefSyntax) VALUES (?, ?)", {name, syntax});
    // Must run straight after the insert, since any later insert on the connection would change
    // the id this returns.
    return lastId(db);
}

// Adds one snippet under catID. Name and content go through the store's sanitizer, while syntax
// and tags are stored as given. Both timestamps are fixed, so every seeded row carries the same
// dates.
void snippet(SQLiteDatabase& db, std::int64_t catID, const std::string& name,
             const std::string& syntax, const std::string& content, const std::string& tags) {
    DatabaseRecord record;
    record.Int64Column("CatID", catID);
    record.Column("Name", modBazaDeDate::mSanitizeSql(name));
    record.Column("Content", modBazaDeDate::mSanitizeSql(content));
    record.Column("Syntax", syntax);
    record.Column("Tags", tags);
    record.Column("DateCreated", "2026-11-02 09:15:00");
    record.Column("DateLastAccess", "2026-12-01 10:00:00");
    db.InsertRecord("tblSnippets", record);
}

}  // namespace

// Exits with 2 on a wrong argument count, 1 when the library cannot be opened or a statement has
// failed, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: seed_library <library folder>\n";
        return 2;
    }
    // Set before DBInit, which takes no arguments and so finds the folder through the settings.
    modSetari::Setari.LocatieDB = argv[1];
    modBazaDeDate::DBInit();
    if (!modBazaDeDate::ZorvikDB || !modBazaDeDate::ZorvikDB->IsConnected()) return 1;
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    const std::int64_t c = category(db, "C", "C");
    // A child of C, so the tree shows a nested node. Its id is not kept because no snippet goes
    // into it.
    category(db, "Sockets", "C", c);
    const std::int64_t python = category(db, "Python", "Python");
    const std::int64_t shell = category(db, "Shell", "Bash");
    snippet(db, c, "Read a whole file", "C",
            "#include <stdio.h>\n#include <stdlib.h>\n\n/* Reads the file into one buffer. */\n"
            "char *read_all(const char *path, long *size)\n{\n    FILE *f = fopen(path, \"rb\");\n"
            "    if (!f) return NULL;\n    fseek(f, 0, SEEK_END);\n    *size = ftell(f);\n"
            "    rewind(f);\n    char *data = malloc(*size + 1);\n"
            "    if (data && fread(data, 1, *size, f) == (size_t)*size) data[*size] = '\\0';\n"
            "    fclose(f);\n    return data;\n}\n",
            "file io");
    snippet(db, c, "Swap two values", "C",
            "#define SWAP(a, b) do { typeof(a) t = (a); (a) = (b); (b) = t; } while (0)\n", "macro");
    snippet(db, python, "Group by key", "Python",
            "from itertools import groupby\n\nfor key, rows in groupby(sorted(data), key=len):\n"
            "    print(key, list(rows))\n",
            "itertools");
    snippet(db, shell, "Largest folders", "Bash", "du -xh . | sort -rh | head -20\n", "disk");
    // The error state is checked once, after every row has been written, and is turned into the
    // exit status.
    return db.Error() ? 1 : 0;
}

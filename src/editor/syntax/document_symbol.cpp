#include "editor/syntax/document_symbol.h"

#include "editor/model/cell_pool.h"

CellPool& SymbolDictionaryPool() {
    // Room for the shared pointer's count and allocator beside the dictionary. Made once and
    // never destroyed: a line's symbols may still go while the program ends.
    static CellPool* const pool = new CellPool(sizeof(SymbolDictionary) + 32);
    return *pool;
}

std::shared_ptr<SymbolDictionary> SymbolDictionary::Make() {
    return std::allocate_shared<SymbolDictionary>(
        PoolAllocator<SymbolDictionary>(SymbolDictionaryPool()));
}

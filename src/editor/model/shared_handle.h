#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

// A shared pointer in the room of a plain one, for objects that very many holders share (the
// context open at the end of a line: a few distinct ones for a whole text). Every holder of
// one object points to the same entry of a process-wide table, which holds the object's
// shared pointer and counts its holders; the entry goes, and the object's pointer with it,
// when its last holder does. Reads cost no lock; making a handle from a shared pointer takes
// the table's lock once. Any thread may hold handles.
template <class T>
class SharedHandle {
public:
    SharedHandle() = default;
    SharedHandle(const std::shared_ptr<T>& object) : mEntry(Entry::Acquire(object)) {}
    SharedHandle(const SharedHandle& other) : mEntry(other.mEntry) {
        if (mEntry) mEntry->holders.fetch_add(1, std::memory_order_relaxed);
    }
    SharedHandle(SharedHandle&& other) noexcept : mEntry(other.mEntry) { other.mEntry = nullptr; }
    SharedHandle& operator=(const SharedHandle& other) {
        if (mEntry != other.mEntry) {
            if (other.mEntry) other.mEntry->holders.fetch_add(1, std::memory_order_relaxed);
            Entry::Release(mEntry);
            mEntry = other.mEntry;
        }
        return *this;
    }
    SharedHandle& operator=(SharedHandle&& other) noexcept {
        if (this != &other) {
            Entry::Release(mEntry);
            mEntry = other.mEntry;
            other.mEntry = nullptr;
        }
        return *this;
    }
    SharedHandle& operator=(const std::shared_ptr<T>& object) {
        // Handing a holder the object it holds already (the usual case) takes no lock.
        if (get() == object.get()) return *this;
        Entry* entry = Entry::Acquire(object);
        Entry::Release(mEntry);
        mEntry = entry;
        return *this;
    }
    ~SharedHandle() { Entry::Release(mEntry); }

    // The object's shared pointer, valid as long as this handle holds it.
    const std::shared_ptr<T>& shared() const { return mEntry ? mEntry->object : none(); }
    operator const std::shared_ptr<T>&() const { return shared(); }
    T* get() const { return mEntry ? mEntry->object.get() : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return mEntry != nullptr; }
    void reset() { *this = SharedHandle(); }

    friend bool operator==(const SharedHandle& a, const SharedHandle& b) {
        return a.mEntry == b.mEntry;
    }
    friend bool operator==(const SharedHandle& a, const std::shared_ptr<T>& b) {
        return a.get() == b.get();
    }
    friend bool operator==(const SharedHandle& a, std::nullptr_t) { return !a.mEntry; }

private:
    struct Entry {
        std::shared_ptr<T> object;
        std::atomic<std::uint32_t> holders{1};

        struct Table {
            std::mutex lock;
            std::unordered_map<const T*, Entry*> entries;
        };
        static Table& table() {
            // Never destroyed: a handle may still go while the program ends.
            static Table* const instance = new Table;
            return *instance;
        }
        static Entry* Acquire(const std::shared_ptr<T>& object) {
            if (!object) return nullptr;
            Table& shared = table();
            std::lock_guard guard(shared.lock);
            Entry*& entry = shared.entries[object.get()];
            if (entry) {
                entry->holders.fetch_add(1, std::memory_order_relaxed);
            } else {
                entry = new Entry;
                entry->object = object;
            }
            return entry;
        }
        static void Release(Entry* entry) {
            if (!entry) return;
            // Another holder keeps the entry: no lock. The last one counts down under the lock,
            // where a new holder could otherwise find the entry as it goes.
            std::uint32_t holders = entry->holders.load(std::memory_order_relaxed);
            while (holders > 1)
                if (entry->holders.compare_exchange_weak(holders, holders - 1,
                                                         std::memory_order_acq_rel))
                    return;
            std::shared_ptr<T> object;
            {
                Table& shared = table();
                std::lock_guard guard(shared.lock);
                if (entry->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
                shared.entries.erase(entry->object.get());
                object = std::move(entry->object);
                delete entry;
            }
            // The object itself goes outside the lock: its destructor may release handles.
        }
    };

    static const std::shared_ptr<T>& none() {
        static const std::shared_ptr<T> empty;
        return empty;
    }

    Entry* mEntry = nullptr;
};

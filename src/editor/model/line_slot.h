#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "editor/model/text_line.h"

// One entry of the line list in the room of a pointer: a line of the loaded block by its
// address alone (the block's owner keeps it alive), any other line through a shared pointer of
// its own, held apart and marked in the lowest bit, which a line's alignment leaves free.
// Most lines of a text are loaded ones, so the list costs 8 bytes a line instead of 16.
class LineSlot {
public:
    static LineSlot InBlock(TextLine* line) {
        return LineSlot(reinterpret_cast<std::uintptr_t>(line));
    }
    static LineSlot Owned(std::shared_ptr<TextLine> line) {
        auto* held = new std::shared_ptr<TextLine>(std::move(line));
        return LineSlot(reinterpret_cast<std::uintptr_t>(held) | OwnedBit);
    }

    LineSlot(LineSlot&& other) noexcept : mBits(std::exchange(other.mBits, 0)) {}
    LineSlot& operator=(LineSlot&& other) noexcept {
        if (this != &other) {
            release();
            mBits = std::exchange(other.mBits, 0);
        }
        return *this;
    }
    LineSlot(const LineSlot&) = delete;
    LineSlot& operator=(const LineSlot&) = delete;
    ~LineSlot() { release(); }

    // The line is held through a shared pointer of its own, not by a block.
    bool IsOwned() const { return owned(); }
    TextLine* get() const { return owned() ? held()->get() : reinterpret_cast<TextLine*>(mBits); }
    TextLine* operator->() const { return get(); }
    TextLine& operator*() const { return *get(); }

    // The line as a shared pointer; a line of a block shares the count of the block given.
    template <typename Block>
    std::shared_ptr<TextLine> Share(const std::shared_ptr<Block>& block) const {
        if (owned()) return *held();
        return std::shared_ptr<TextLine>(block, reinterpret_cast<TextLine*>(mBits));
    }

private:
    static constexpr std::uintptr_t OwnedBit = 1;
    static_assert(alignof(TextLine) > 1 && alignof(std::shared_ptr<TextLine>) > 1);

    explicit LineSlot(std::uintptr_t bits) : mBits(bits) {}
    bool owned() const { return (mBits & OwnedBit) != 0; }
    std::shared_ptr<TextLine>* held() const {
        return reinterpret_cast<std::shared_ptr<TextLine>*>(mBits & ~OwnedBit);
    }
    void release() {
        if (owned()) delete held();
        mBits = 0;
    }

    std::uintptr_t mBits = 0;
};

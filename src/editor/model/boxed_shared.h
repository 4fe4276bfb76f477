#pragma once

#include <cstddef>
#include <memory>
#include <utility>

// A shared pointer that few of very many holders carry, in the room of a plain pointer: the
// shared pointer lives in a box of its own, made only while it holds an object. A text's lines
// hold their symbols this way, and most lines have none.
template <class T>
class BoxedShared {
public:
    BoxedShared() = default;
    BoxedShared(BoxedShared&& other) noexcept : mBox(std::exchange(other.mBox, nullptr)) {}
    BoxedShared& operator=(BoxedShared&& other) noexcept {
        if (this != &other) {
            reset();
            mBox = std::exchange(other.mBox, nullptr);
        }
        return *this;
    }
    BoxedShared(const BoxedShared&) = delete;
    BoxedShared& operator=(const BoxedShared&) = delete;
    BoxedShared& operator=(std::shared_ptr<T> object) {
        if (!object)
            reset();
        else if (mBox)
            *mBox = std::move(object);
        else
            mBox = new std::shared_ptr<T>(std::move(object));
        return *this;
    }
    ~BoxedShared() { delete mBox; }

    void reset() {
        delete mBox;
        mBox = nullptr;
    }
    T* get() const { return mBox ? mBox->get() : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return mBox != nullptr; }
    friend bool operator==(const BoxedShared& a, std::nullptr_t) { return a.mBox == nullptr; }

private:
    std::shared_ptr<T>* mBox = nullptr;
};

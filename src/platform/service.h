#pragma once

#include <atomic>
#include <stdexcept>
#include <string>

namespace platform {

// The one process-wide instance of a platform service, set by the application or a test.
template <class T>
class Service {
public:
    static T& Get() {
        T* instance = slot_.load();
        if (!instance) throw std::logic_error("A platform service was used before it was set.");
        return *instance;
    }
    static void Set(T* instance) { slot_.store(instance); }
    static bool Has() { return slot_.load() != nullptr; }

private:
    static inline std::atomic<T*> slot_{nullptr};
};

}  // namespace platform

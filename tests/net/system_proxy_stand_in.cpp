// A stand-in for the system's proxy library (libproxy), which Qt asks where no proxy variable is
// set: while ZORVIK_TEST_DESKTOP_PROXY holds a proxy address, as the desktop's settings name one
// ("http://user:password@127.0.0.1:3128"), every lookup answers it; otherwise the library itself
// answers. The test program exports these functions, so the loader binds Qt's calls to them.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

template <typename Function>
Function library(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

struct pxProxyFactory_;

pxProxyFactory_* px_proxy_factory_new() {
    static const auto create = library<pxProxyFactory_* (*)()>("px_proxy_factory_new");
    return create();
}

// Qt frees the list and each address with free().
char** px_proxy_factory_get_proxies(pxProxyFactory_* factory, const char* url) {
    if (const char* named = std::getenv("ZORVIK_TEST_DESKTOP_PROXY")) {
        auto** proxies = static_cast<char**>(std::calloc(2, sizeof(char*)));
        proxies[0] = strdup(named);
        return proxies;
    }
    static const auto ask =
        library<char** (*)(pxProxyFactory_*, const char*)>("px_proxy_factory_get_proxies");
    return ask(factory, url);
}

void px_proxy_factory_free(pxProxyFactory_* factory) {
    static const auto destroy = library<void (*)(pxProxyFactory_*)>("px_proxy_factory_free");
    destroy(factory);
}

}  // extern "C"

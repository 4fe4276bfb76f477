/*
 * Maps a request kind to an XML-RPC method and its single parameter and sends it through the given
 * client; ConnectSnipplrRequests installs this as the store's request hook, bound to one client
 * held by reference.
 */
#include "net/m_snipplr.h"

#include <memory>

#include "net/service_addresses.h"
#include "store/m_snippet.h"
#include "store/mod_setari.h"

namespace mSnippet {

void mSnipplr(std::int64_t kind, const std::string& id, XMLRPC::Client& client) {
    const char* method = nullptr;
    std::string parameter;
    switch (kind) {
        case 1:
            method = "snippet.list";
            // The list and key check both send the API key from the settings; only the snippet
            // fetch sends the id.
            parameter = modSetari::Setari.SnipplrApi;
            break;
        case 2:
            method = "snippet.get";
            parameter = id;
            break;
        case 3:
            method = "user.checkkey";
            parameter = modSetari::Setari.SnipplrApi;
            break;
        default:
            // Returns before any message is built, so the client's server address stays as it was.
            return;
    }
    auto message = std::make_shared<XMLRPC::Message>();
    message->MethodName = method;
    message->AddParam(parameter);
    // Set on every call, so the environment override of the service address applies each time.
    client.RPCServer = net::SnippetServiceUrl() + "/xml-rpc.php";
    client.SendMessage(message);
}

void ConnectSnipplrRequests(XMLRPC::Client& client) {
    // The client is captured by reference, not copied.
    SnipplrRequests = [&client](std::int64_t kind, const std::string& id) {
        mSnipplr(kind, id, client);
    };
}

}  // namespace mSnippet

#pragma once

#include <cstdint>
#include <string>

#include "net/xmlrpc_client.h"

namespace mSnippet {

// Sends one request to the online snippet service through the client: kind 1 lists the
// favourites, 2 fetches the snippet of the id, 3 checks the key; other kinds send nothing.
// The answer arrives later as the client's event.
void mSnipplr(std::int64_t kind, const std::string& id, XMLRPC::Client& client);
// Routes the store's SnipplrRequests to mSnipplr with this client, which must outlive the
// route (clear SnipplrRequests before the client goes).
void ConnectSnipplrRequests(XMLRPC::Client& client);

}  // namespace mSnippet

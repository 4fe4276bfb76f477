#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/xmlrpc_message.h"

namespace mainwindow {

// The requests sent to the online snippet service, so that each answer is known by the
// request it answers: a late answer must not replace what the user has moved on to.
class SnipplrRequestLog {
public:
    enum Kind : std::int64_t { kList = 1, kGet = 2, kCheckKey = 3 };

    struct Request {
        std::int64_t kind = 0;
        std::string id;
        // No later request of the same kind was sent.
        bool latest = false;
    };

    // Notes a request the client sent as that message.
    void Sent(std::int64_t kind, const std::string& id,
              const std::shared_ptr<XMLRPC::Message>& message);
    // The request the message carried, forgotten from now on; nullopt for a message this log
    // never saw or already answered.
    std::optional<Request> Answered(const XMLRPC::Message* message);

private:
    struct Entry {
        std::weak_ptr<XMLRPC::Message> message;
        std::int64_t kind;
        std::string id;
        std::uint64_t serial;
    };
    std::vector<Entry> entries_;
    std::uint64_t nextSerial_ = 0;
    // Serial of the newest request of each kind (1 to 3).
    std::uint64_t newest_[4] = {};
};

// What the main window shows when an answer arrives.
struct BrowsingState {
    // pIDCategorieSelectata: -2 while "Snipplr Favorites" is the tree's selection.
    std::int64_t categoryTag = 0;
    // The selected list row is an online favourite, and its id cell as text.
    bool onlineRowSelected = false;
    std::string selectedId;
};

// True when the answer still belongs to what is shown: a list only for the newest list
// request while the favourites are selected, a snippet only while its row is selected.
bool AnswerApplies(const SnipplrRequestLog::Request& request, const BrowsingState& state);

}  // namespace mainwindow

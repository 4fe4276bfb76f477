/*
 * Matches each service answer to the request that produced it and decides whether the answer still
 * fits what is shown. Sent records the message weakly with a rising serial. Answered finds and
 * removes the entry by the message's address. AnswerApplies checks the result against the current
 * browsing state.
 */
#include "ui/mainwindow/snipplr_request_log.h"

#include <algorithm>

#include "store/m_snippet.h"

namespace mainwindow {

void SnipplrRequestLog::Sent(std::int64_t kind, const std::string& id,
                             const std::shared_ptr<XMLRPC::Message>& message) {
    // A null message or a kind outside 1 to 3 is not logged, so its answer is later unknown.
    if (!message || kind < kList || kind > kCheckKey) return;
    // Requests whose call has ended without an answer (a failure) are gone with their message.
    std::erase_if(entries_, [](const Entry& entry) { return entry.message.expired(); });
    const std::uint64_t serial = ++nextSerial_;
    newest_[kind] = serial;
    entries_.push_back({message, kind, id, serial});
}

std::optional<SnipplrRequestLog::Request> SnipplrRequestLog::Answered(
    const XMLRPC::Message* message) {
    if (!message) return std::nullopt;
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        const auto held = entry.message.lock();
        return held && held.get() == message;
    });
    if (found == entries_.end()) return std::nullopt;
    // If list requests were sent as serials 5 and then 7, the answer to 5 comes back with latest
    // false.
    Request request{found->kind, found->id, newest_[found->kind] == found->serial};
    entries_.erase(found);
    return request;
}

bool AnswerApplies(const SnipplrRequestLog::Request& request, const BrowsingState& state) {
    switch (request.kind) {
        case SnipplrRequestLog::kList:
            return request.latest && state.categoryTag == mSnippet::kSnipplrFavoritesTag;
        case SnipplrRequestLog::kGet:
            return state.onlineRowSelected && !request.id.empty() && state.selectedId == request.id;
        case SnipplrRequestLog::kCheckKey:
            return true;
        default:
            return false;
    }
}

}  // namespace mainwindow

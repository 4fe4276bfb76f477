#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/http.h"

namespace testing_support {

// Records every request and lets the test answer it with a page or a socket error, at once
// and on the calling thread. Installs itself as the process's HTTP client while it lives.
class FakeHttp : public platform::Http {
public:
    struct Pending {
        platform::HttpRequest request;
        platform::HttpEvents events;
        bool ended = false;

        // As the real client does, a request lets go of its events at its end: they often
        // hold their caller, which may hold the request.
        platform::HttpEvents End() {
            ended = true;
            return std::exchange(events, {});
        }
    };

    FakeHttp() { platform::setHttp(this); }
    ~FakeHttp() override { platform::setHttp(nullptr); }

    std::shared_ptr<platform::HttpCall> Start(const platform::HttpRequest& request,
                                              platform::HttpEvents events) override {
        auto pending = std::make_shared<Pending>(Pending{request, std::move(events)});
        requests.push_back(pending);
        return std::make_shared<Call>(pending);
    }

    // Ends request index with a page.
    void Answer(std::size_t index, int status, const std::string& body,
                std::vector<std::pair<std::string, std::string>> headers = {}) {
        auto& pending = *requests.at(index);
        if (pending.ended) return;
        const platform::HttpEvents events = pending.End();
        platform::HttpResponse page{pending.request.url, status, std::move(headers), body};
        if (events.pageReceived) events.pageReceived(page);
    }
    // Ends request index with a socket error.
    void Fail(std::size_t index, int socketCode, const std::string& message = "failed") {
        auto& pending = *requests.at(index);
        if (pending.ended) return;
        const platform::HttpEvents events = pending.End();
        if (events.error) events.error(socketCode, message);
    }

    std::vector<std::shared_ptr<Pending>> requests;

private:
    class Call : public platform::HttpCall {
    public:
        explicit Call(std::shared_ptr<Pending> pending) : pending_(std::move(pending)) {}
        void Abort() override { pending_->End(); }
        bool Finished() const override { return pending_->ended; }
        bool Wait(int) override { return pending_->ended; }

    private:
        std::shared_ptr<Pending> pending_;
    };
};

}  // namespace testing_support

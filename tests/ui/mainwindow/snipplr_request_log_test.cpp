/*
 * Tests SnipplrRequestLog, which records each request sent to the online service under its message
 * object and matches an answer back to it, and AnswerApplies, which decides whether an answered
 * request still fits what the window shows. A request is recognised once, by its message pointer.
 * It counts as latest only when no later request of the same kind was sent, and it is forgotten
 * once its message has been released.
 */
#include "ui/mainwindow/snipplr_request_log.h"

#include <gtest/gtest.h>

#include "store/m_snippet.h"

namespace {

using mainwindow::AnswerApplies;
using mainwindow::BrowsingState;
using mainwindow::SnipplrRequestLog;

auto message() {
    return std::make_shared<XMLRPC::Message>();
}

TEST(SnipplrRequestLog, KnowsEachAnswerByItsMessageOnce) {
    SnipplrRequestLog log;
    auto list1 = message(), get = message(), list2 = message(), stranger = message();
    log.Sent(1, "", list1);
    log.Sent(2, "42", get);
    log.Sent(1, "", list2);

    const auto first = log.Answered(list1.get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, 1);
    // list2, of the same kind, was sent later, so list1 is not the latest.
    EXPECT_FALSE(first->latest);
    const auto got = log.Answered(get.get());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->id, "42");
    // get is the latest of its own kind even though list2 was sent after it.
    EXPECT_TRUE(got->latest);
    EXPECT_TRUE(log.Answered(list2.get())->latest);

    EXPECT_FALSE(log.Answered(list2.get()));  // answered already
    EXPECT_FALSE(log.Answered(stranger.get()));
    EXPECT_FALSE(log.Answered(nullptr));
}

TEST(SnipplrRequestLog, ForgetsRequestsWhoseCallsEnded) {
    SnipplrRequestLog log;
    auto ended = message();
    // The raw address is kept so the log can be asked about it after the message is gone.
    const XMLRPC::Message* address = ended.get();
    log.Sent(2, "1", ended);
    ended.reset();
    log.Sent(2, "2", message());
    EXPECT_FALSE(log.Answered(address));
}

TEST(SnipplrRequestLog, AnswersApplyOnlyToWhatIsStillShown) {
    const std::int64_t favourites = mSnippet::kSnipplrFavoritesTag;
    const std::int64_t all = mSnippet::kAllCategoriesTag;
    struct Case {
        SnipplrRequestLog::Request request;
        BrowsingState state;
        bool applies;
    };
    // A list (kind 1) applies only when it is the latest and the favourites are shown. A kind 2
    // answer applies only to the online row with that same id under the favourites, latest or not.
    // Kind 3 applies under all categories, and kind 4 does not apply in the state tried here.
    const Case cases[] = {
        {{1, "", true}, {favourites, false, "0"}, true},
        {{1, "", false}, {favourites, false, "0"}, false},  // a newer list is on its way
        {{1, "", true}, {all, false, "0"}, false},
        {{1, "", true}, {5, false, "0"}, false},
        {{2, "42", true}, {favourites, true, "42"}, true},
        {{2, "42", false}, {favourites, true, "42"}, true},
        {{2, "42", true}, {favourites, true, "43"}, false},
        {{2, "42", true}, {favourites, false, "42"}, false},  // a local row with that id
        {{2, "42", true}, {favourites, false, "0"}, false},
        {{3, "", true}, {all, false, "0"}, true},
        {{4, "", true}, {favourites, true, "42"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnswerApplies(c.request, c.state), c.applies)
            << c.request.kind << " " << c.request.id << " " << c.state.selectedId;
}

}  // namespace

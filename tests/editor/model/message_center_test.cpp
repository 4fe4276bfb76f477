/*
 * Tests Message, MessageValue and MessageCenter, a process-wide registry that routes messages by
 * type value to registered receivers. Delivery happens either at once through sendMessage or later
 * through a queue that the event loop drains one message per firing. The fixture resets the center
 * and installs a ManualEventLoop, so the tests can run queued deliveries step by step. Sender
 * builds messages whose type and sender are its own address, and RecordingReceiver keeps each
 * message and the thread it arrived on, then runs an optional hook during delivery.
 */
#include "editor/model/message_center.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "editor/model/message_kinds.h"
#include "platform/run_baton.h"
#include "platform/thread.h"
#include "support/manual_event_loop.h"

namespace {

// A stand-in for an object that sends messages naming itself as type and sender.
struct Sender {
    // Type and sender are both this object's identity, so two Sender objects give two distinct
    // types; the argument is added only when not nil, so an absent argument reads as nil.
    std::shared_ptr<Message> make(std::int64_t kind, MessageValue argument = {}) const {
        auto message =
            std::make_shared<Message>(MessageValue::Identity(this), MessageValue::Identity(this));
        message->AddInfo(Message::KindKey, kind);
        if (!argument.IsNil()) message->AddInfo(Message::FirstArgumentKey, argument);
        return message;
    }
    MessageValue type() const { return MessageValue::Identity(this); }
};

class RecordingReceiver : public MessageReceiver {
public:
    // The message and thread are recorded before the hook runs, so a hook that throws still leaves
    // its message counted.
    void receiveMessage(const std::shared_ptr<Message>& message) override {
        received.push_back(message);
        threads.push_back(std::this_thread::get_id());
        if (onReceive) onReceive(message);
    }
    // Reads each first argument as an integer; an absent key reads as 0, as the Message test
    // shows.
    std::vector<std::int64_t> arguments() const {
        std::vector<std::int64_t> values;
        for (const auto& message : received)
            values.push_back(message->Info(Message::FirstArgumentKey).ToInteger());
        return values;
    }

    std::vector<std::shared_ptr<Message>> received;
    std::vector<std::thread::id> threads;
    std::function<void(const std::shared_ptr<Message>&)> onReceive;
};

class MessageCenterTest : public ::testing::Test {
protected:
    // A reset center and a fresh manual loop keep registrations and queued timers from leaking
    // between tests; TearDown removes the loop again.
    void SetUp() override {
        MessageCenter::reset();
        platform::setEventLoop(&loop);
    }
    void TearDown() override {
        MessageCenter::reset();
        platform::setEventLoop(nullptr);
    }

    testing_support::ManualEventLoop loop;
    Sender sender;
};

TEST(MessageTest, InfoValuesAndDump) {
    Message message(MessageValue("x"), MessageValue("x"));
    EXPECT_TRUE(message.Info(3).IsNil());
    EXPECT_EQ(message.Info(3).ToInteger(), 0);  // an absent key counts as 0
    message.AddInfo(1, 2);
    message.AddInfo(2, 7);
    // AddInfo on an existing key replaces its value, so the count stays at 2 and key 2 reads 5.
    message.AddInfo(2, 5);  // replaces
    EXPECT_EQ(message.InfoCount(), 2u);
    EXPECT_EQ(message.Info(2).ToInteger(), 5);
    // The dump names the type, then each key with its value, one per line.
    EXPECT_EQ(message.ToString(), "Type: x\n1: 2\n2: 5\n");
}

TEST(MessageValueTest, EqualityFollowsVariantRules) {
    auto object = std::make_shared<int>(4);
    auto other = std::make_shared<int>(4);
    struct Case {
        MessageValue a, b;
        bool equal;
    };
    // Numbers compare by value across int, int64 and double. Nil equals only nil. Shared objects
    // compare by address, not by what they hold, so an identity of the same raw pointer equals the
    // shared pointer.
    const Case cases[] = {
        {0, std::int64_t{0}, true},
        {2, 2.0, true},
        {2, 3, false},
        {MessageValue(), MessageValue(), true},
        {MessageValue(), 0, false},
        {"a", "a", true},
        {"a", "A", false},
        {true, true, true},
        {object, object, true},
        {object, other, false},
        {object, 4, false},
        {object, MessageValue::Identity(object.get()), true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].a == cases[i].b, cases[i].equal) << "case " << i;
    MessageValue holder(object);
    // ToObject gives the shared pointer only for the type it holds, and null for any other.
    EXPECT_EQ(holder.ToObject<int>(), object);
    EXPECT_EQ(holder.ToObject<double>(), nullptr);
    EXPECT_FALSE(MessageValue().ToBoolean());
    EXPECT_EQ(MessageValue().ToText(), "");
}

TEST_F(MessageCenterTest, NothingHappensBeforeAnyRegistration) {
    // Without any receiver, sending and queueing do nothing, and no queue is created.
    MessageCenter::sendMessage(sender.make(1));
    MessageCenter::queueMessage(sender.make(1));
    EXPECT_EQ(MessageCenter::queue(), nullptr);
    EXPECT_FALSE(MessageCenter::isMessageInQueue(sender.type(), 1, 1));

    // Registering later does not bring the dropped message back.
    RecordingReceiver receiver;
    MessageCenter::registerForMessage(receiver, sender.type());
    loop.RunUntilIdle();
    EXPECT_TRUE(receiver.received.empty());
}

TEST_F(MessageCenterTest, RegistrationIsPerTypeAndCountsOnce) {
    RecordingReceiver receiver;
    Sender otherSender;
    MessageCenter::registerForMessage(receiver, sender.type());
    // A second registration of the same pair is not counted twice: one send gives one delivery.
    MessageCenter::registerForMessage(receiver, sender.type());
    MessageCenter::sendMessage(sender.make(2, 10));
    // The second sender's type has no receiver, so its message, with argument 20, is dropped.
    MessageCenter::sendMessage(otherSender.make(2, 20));
    EXPECT_EQ(receiver.arguments(), std::vector<std::int64_t>{10});

    MessageCenter::unregisterForMessage(receiver, sender.type());
    // Removing the last receiver of a type removes the type itself.
    EXPECT_FALSE(MessageCenter::isTypeRegistered(sender.type()));
    MessageCenter::sendMessage(sender.make(2, 30));
    EXPECT_EQ(receiver.received.size(), 1u);
    // Unknown types and receivers are ignored.
    MessageCenter::unregisterForMessage(receiver, sender.type());
    MessageCenter::unregisterForMessage(receiver, MessageValue());
}

TEST_F(MessageCenterTest, UnregisterReceiverRemovesEveryTypeItHeldAlone) {
    RecordingReceiver editor, other;
    Sender second;
    MessageCenter::registerForMessage(editor, sender.type());
    MessageCenter::registerForMessage(editor, second.type());
    MessageCenter::registerForMessage(other, second.type());
    // Drops the editor from both types. sender's type had only the editor and disappears, while
    // second's type keeps other.
    MessageCenter::unregisterReceiver(editor);
    EXPECT_FALSE(MessageCenter::isTypeRegistered(sender.type()));
    EXPECT_TRUE(MessageCenter::isTypeRegistered(second.type()));
    MessageCenter::sendMessage(second.make(1));
    EXPECT_TRUE(editor.received.empty());
    EXPECT_EQ(other.received.size(), 1u);
}

TEST_F(MessageCenterTest, DeliveryUsesASnapshotOfTheReceivers) {
    RecordingReceiver editor, latecomer;
    // The editor forgets the pop-up while the pop-up's cancel is delivered.
    editor.onReceive = [&](const std::shared_ptr<Message>&) {
        MessageCenter::unregisterForMessage(editor, sender.type());
        MessageCenter::registerForMessage(latecomer, sender.type());
    };
    MessageCenter::registerForMessage(editor, sender.type());
    MessageCenter::sendMessage(sender.make(SuggestionWindowMessage::Cancelled, true));
    EXPECT_EQ(editor.received.size(), 1u);
    EXPECT_TRUE(latecomer.received.empty());
    MessageCenter::unregisterForMessage(latecomer, sender.type());
    // After the latecomer leaves, nothing registered for the type remains.
    EXPECT_FALSE(MessageCenter::isTypeRegistered(sender.type()));
}

TEST_F(MessageCenterTest, AReceiverMayReplyUnderKeyThree) {
    RecordingReceiver editor;
    auto options = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"a"});
    // The hook writes its reply into the message it was given, and the sender reads it after
    // sendMessage returns, because delivery is synchronous on the same shared message.
    editor.onReceive = [&](const std::shared_ptr<Message>& message) {
        message->AddInfo(Message::SecondArgumentKey, options);
    };
    MessageCenter::registerForMessage(editor, sender.type());
    auto request = sender.make(SuggestionWindowMessage::OptionsRequested);
    MessageCenter::sendMessage(request);
    EXPECT_EQ(request->Info(Message::SecondArgumentKey).ToObject<std::vector<std::string>>(),
              options);
}

TEST_F(MessageCenterTest, DestroyedReceiverIsNeverCalled) {
    auto doomed = std::make_unique<RecordingReceiver>();
    RecordingReceiver killer;
    // The killer destroys the other receiver in the middle of delivery; the test expects it not to
    // be called. Because the type is gone once the killer leaves, the destroyed receiver's
    // registration went with it.
    killer.onReceive = [&](const std::shared_ptr<Message>&) { doomed.reset(); };
    MessageCenter::registerForMessage(killer, sender.type());
    MessageCenter::registerForMessage(*doomed, sender.type());
    MessageCenter::sendMessage(sender.make(1));  // the snapshot still names the dead one
    EXPECT_EQ(killer.received.size(), 1u);
    MessageCenter::unregisterReceiver(killer);
    EXPECT_FALSE(MessageCenter::isTypeRegistered(sender.type()));
}

TEST_F(MessageCenterTest, QueuedMessagesArriveOnePerFiringOldestFirst) {
    RecordingReceiver receiver;
    MessageCenter::registerForMessage(receiver, sender.type());
    // Queueing delivers nothing until the loop fires.
    for (int argument : {1, 2, 3}) MessageCenter::queueMessage(sender.make(2, argument));
    EXPECT_TRUE(receiver.received.empty());  // nothing at once

    // The first delivery queues another message, which goes behind those already waiting.
    receiver.onReceive = [&](const std::shared_ptr<Message>& message) {
        if (message->Info(Message::FirstArgumentKey).ToInteger() == 1)
            MessageCenter::queueMessage(sender.make(2, 4));
    };
    std::vector<std::vector<std::int64_t>> afterEachFiring;
    for (int firing = 0; firing < 5; ++firing) {
        // Each RunPending delivers exactly one queued message.
        loop.RunPending();
        afterEachFiring.push_back(receiver.arguments());
    }
    const std::vector<std::vector<std::int64_t>> expected = {
        {1}, {1, 2}, {1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3, 4}};
    EXPECT_EQ(afterEachFiring, expected);
    EXPECT_EQ(loop.ActiveTimerCount(), 0);
}

TEST_F(MessageCenterTest, IsMessageInQueueSeesOnlyWaitingMessages) {
    RecordingReceiver receiver;
    MessageCenter::registerForMessage(receiver, sender.type());
    EXPECT_FALSE(MessageCenter::isMessageInQueue(sender.type(), 1, 0));

    // The highlighter queues its kind 0 only when none is waiting.
    auto highlightingDone = [&] {
        // isMessageInQueue(type, key, value) looks for a waiting message of that type whose info
        // under key equals value; the literal checks below use the same key and kind.
        if (!MessageCenter::isMessageInQueue(sender.type(), Message::KindKey,
                                             LineHighlighterMessage::HighlightingDone))
            MessageCenter::queueMessage(sender.make(LineHighlighterMessage::HighlightingDone));
    };
    highlightingDone();
    highlightingDone();
    // The second call sees the first message waiting and queues nothing.
    EXPECT_EQ(MessageCenter::queue()->Count(), 1u);
    EXPECT_TRUE(MessageCenter::isMessageInQueue(sender.type(), 1, 0));
    EXPECT_FALSE(MessageCenter::isMessageInQueue(sender.type(), 1, 2));

    bool seenWhileDelivered = true;
    receiver.onReceive = [&](const std::shared_ptr<Message>&) {
        seenWhileDelivered = MessageCenter::isMessageInQueue(sender.type(), 1, 0);
    };
    // The message is off the queue by the time it is delivered, so the check made inside delivery
    // is false.
    loop.RunPending();
    EXPECT_EQ(receiver.received.size(), 1u);
    EXPECT_FALSE(seenWhileDelivered);
}

TEST_F(MessageCenterTest, AThrowingReceiverDoesNotStallTheQueue) {
    RecordingReceiver receiver;
    receiver.onReceive = [](const std::shared_ptr<Message>& message) {
        if (message->Info(Message::FirstArgumentKey).ToInteger() == 1)
            throw std::runtime_error("receiver failed");
    };
    MessageCenter::registerForMessage(receiver, sender.type());
    for (int argument : {1, 2, 3}) MessageCenter::queueMessage(sender.make(2, argument));

    // The receiver's exception leaves RunPending, but the two waiting messages still arrive on the
    // next two firings without anything new being queued.
    EXPECT_THROW(loop.RunPending(), std::runtime_error);
    // No new message is needed for the rest to arrive.
    loop.RunPending();
    loop.RunPending();
    EXPECT_EQ(receiver.arguments(), (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_F(MessageCenterTest, MessageQueuedFromAWorkerArrivesOnTheMainThread) {
    platform::BatonHold hold;
    RecordingReceiver receiver;
    MessageCenter::registerForMessage(receiver, sender.type());
    std::thread::id workerId;
    platform::Thread worker([&] {
        workerId = std::this_thread::get_id();
        // Queued from a worker thread while the main thread holds the baton.
        MessageCenter::queueMessage(sender.make(LineHighlighterMessage::HighlightingDone));
    });
    worker.Run();
    while (worker.IsRunning()) platform::Thread::Yield();

    // Nothing arrives until the main loop runs; the message is then delivered on the main thread,
    // not the worker's.
    EXPECT_TRUE(receiver.received.empty());
    loop.RunUntilIdle();
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(receiver.threads[0], std::this_thread::get_id());
    EXPECT_NE(receiver.threads[0], workerId);
}

}  // namespace

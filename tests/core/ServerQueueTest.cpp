/*
 * Checks that queued server calls are stored when made, sent in batches and removed only once
 * answered, through failures, time-outs and killed processes. The queue reaches storage and the
 * offline flag through callbacks, so tests can compare three views: the queue in memory, the queue
 * in the storage file and the calls the server booked. Nothing moves by itself: replies need the
 * client to be pumped, and retry delays need the juggler to be advanced. The last test works
 * without a server and kills real child processes while they write.
 */
#include "core/events/ServiceErrorEvent.h"
#include "core/managers/MobileStorageManager.h"
#include "core/service/LogUtil.h"
#include "core/service/RemoteService.h"
#include "core/service/ServerQueue.h"
#include "core/service/ServiceSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/storage/MemoryProtectedStore.h"

#include "support/DevServerProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using core::MobileStorageManager;
using core::RemoteService;
using core::ServerQueue;
using platform::Value;
using testsupport::pumpUntil;

namespace {

// The server account, the settings and the active storage user must all use this one name, as the
// stored queue sits under the user's own entry.
constexpr const char* kUser = "p1";

// The queue is declared last among the objects it uses, and restart() and the destructor also drop
// it before them.
struct ServerQueueTest : ::testing::Test {
    testsupport::DevServerProcess server;
    platform::HttpClient client;
    platform::Juggler juggler;
    platform::EventDispatcher dispatcher;
    core::ServiceSettings::Installed service;
    std::filesystem::path dir = testsupport::makeTempDir("queue-");
    // Kept across restarts along with the directory, so a new storage manager finds what the
    // earlier one left.
    std::shared_ptr<platform::MemoryProtectedStore> secrets = std::make_shared<platform::MemoryProtectedStore>();
    std::unique_ptr<MobileStorageManager> storage;
    std::unique_ptr<ServerQueue> queue;
    // Asked through a callback, so a test goes offline or online by assignment. Changing it sends
    // nothing; that takes an enqueue or executeCalls().
    bool offline = false;
    // The queue's length at each flush, to see what every store wrote.
    std::vector<size_t> stored;
    // Types of the service error events in order of arrival, so tests can tell a failed call from
    // retries given up.
    std::vector<std::string> events;

    ServerQueueTest()
    {
        platform::HttpClient::setShared(&client);
        core::LogUtil::setDebugSink([](const std::string&) {});
        server.createUser(kUser, "pw1");
        service.value().gateway = server.gateway();
        service.value().username = kUser;
        service.value().password = "pw1";
        service.value().errorDispatcher = &dispatcher;
        // With 0 a failed batch ends after one attempt, so settle() can return. The retry tests
        // set their own limit before they enqueue.
        service.value().maxRetries = 0; // the game's own value
        for (const char* type : {core::ServiceErrorEvent::SERVICE_CALL_ERROR, core::ServiceErrorEvent::SERVICE_CALL_RETRY_FAILURE})
            dispatcher.addEventListener(type, [this](platform::Event& e) { events.push_back(e.type()); }, this);
        restart();
    }
    ~ServerQueueTest() override
    {
        // The queue goes while the client and storage it works with still exist.
        queue.reset();
        platform::HttpClient::setShared(nullptr);
        core::LogUtil::setDebugSink({});
        std::filesystem::remove_all(dir);
    }

    // A new run of the app: storage read back from its file, a new queue.
    void restart()
    {
        // The queue's callbacks use storage, so the old queue must go before the old storage, and
        // the new storage must be ready before the new queue.
        queue.reset();
        storage.reset();
        storage = std::make_unique<MobileStorageManager>("com.ferrow.TallowSO", dir, secrets);
        // Needed before the queue is used, since its first callback hands out the active user's
        // data.
        storage->setActiveUser(kUser);
        queue = std::make_unique<ServerQueue>(
            [this] { return storage->getUserData(); },
            [this] {
                storage->flushData();
                // The pointer is still null while the queue is being constructed, so a flush at
                // that time would be recorded as 0.
                stored.push_back(queue ? queue->calls().length() : 0);
            },
            [this] { return offline; }, juggler);
    }

    Value params(std::initializer_list<Value> v) { return Value::array(std::vector<Value>(v)); }
    // The flag drops on failure as well as success, so callers must check which it was. It stays
    // up while a retry is waiting.
    void settle() { EXPECT_TRUE(pumpUntil(client, [&] { return !queue->isBatchInFlight(); })); }
    // The method names the server has booked, in order.
    std::vector<std::string> booked()
    {
        // Each entry is the method name followed by its first parameter as JSON; further ones are
        // left out. Parameters [1, 900, 2] of saveUserData give "saveUserData1", and text keeps
        // its quotes.
        std::vector<std::string> out;
        for (auto& c : server.calls(kUser))
            out.push_back(c["method"].get<std::string>() + (c["params"].empty() ? "" : c["params"][0].dump()));
        return out;
    }
    // The queue as the storage file holds it.
    size_t onDisk()
    {
        // A separate manager reads the file afresh, so the count shows what was really written and
        // not what the fixture's storage holds in memory.
        MobileStorageManager reread("com.ferrow.TallowSO", dir, std::make_shared<platform::MemoryProtectedStore>());
        return reread.data().get("users").get(kUser).get("callsQueue").length();
    }
};

} // namespace

TEST_F(ServerQueueTest, CallsMadeOfflineAreStoredAndGoOutInOneBatchWhenBack)
{
    offline = true;
    queue->enqueueCall("UserService", "removeCoins", params({Value(10)}));
    queue->enqueueCall("LivesService", "removeLife");
    queue->enqueueCall("UserService", "saveUserData", params({Value(1), Value(900), Value(2)}));
    queue->enqueueCall("HelpersService", "addHelper", Value("bomb")); // a bare argument
    // One flush for each enqueue, made before the call returns: the lengths 1, 2, 3, 4 would have
    // gaps or repeats otherwise.
    EXPECT_EQ(stored, (std::vector<size_t>{1, 2, 3, 4}));
    EXPECT_EQ(onDisk(), 4u);
    EXPECT_EQ(client.activeCount(), 0u);
    EXPECT_FALSE(queue->isBatchInFlight());
    EXPECT_TRUE(queue->hasCallsInQueue());
    // A call without arguments is stored with an empty list.
    EXPECT_EQ(queue->calls().get(1).get("params"), Value::array());

    offline = false;
    // Being online again is not noticed by the queue; this call is what sends the stored batch.
    queue->executeCalls();
    EXPECT_TRUE(queue->isBatchInFlight());
    settle();
    EXPECT_EQ(booked(), (std::vector<std::string>{"removeCoins10", "removeLife", "saveUserData1", "addHelper\"bomb\""}));
    EXPECT_FALSE(queue->hasCallsInQueue());
    EXPECT_EQ(onDisk(), 0u);
    auto state = nlohmann::json::parse(server.request("GET", "/admin/state", {{"userId", kUser}}).body);
    // 500 - 10, and the two new stars of level 1 pay 10 + 15.
    EXPECT_EQ(state["userData"]["coins"], 515);
    EXPECT_EQ(state["userData"]["levelStars"][0], 2);
}

TEST_F(ServerQueueTest, ACallMadeWhileABatchIsInFlightGoesOutAloneAfterIt)
{
    // While online, enqueueing sends at once, so the batch is already in flight when the call
    // returns.
    queue->enqueueCall("HelpersService", "addHelper", params({Value("bomb")}));
    ASSERT_TRUE(queue->isBatchInFlight());
    queue->enqueueCall("HelpersService", "removeHelper", params({Value("bomb")}));
    // Stored at once, but its answer must wait for the first batch's.
    EXPECT_EQ(onDisk(), 2u);
    // Waits for an empty queue because the first answer still leaves one call to be sent.
    EXPECT_TRUE(pumpUntil(client, [&] { return !queue->hasCallsInQueue(); }));
    // Enqueue, enqueue, answer of the first batch (one left), answer of the second.
    EXPECT_EQ(stored, (std::vector<size_t>{1, 2, 1, 0}));
    EXPECT_EQ(booked(), (std::vector<std::string>{"addHelper\"bomb\"", "removeHelper\"bomb\""}));
}

TEST_F(ServerQueueTest, AFailedBatchKeepsItsCallsAndTheNextEnqueueSendsThemAll)
{
    // The count limits the failure to one request, so the batch sent by the second enqueue gets
    // through.
    server.faults({{"mode", "fail"}, {"count", "1"}});
    queue->enqueueCall("UserService", "openChest", params({Value(4)}));
    settle();
    EXPECT_EQ(events, (std::vector<std::string>{"serviceCallError"}));
    EXPECT_TRUE(booked().empty());
    EXPECT_EQ(onDisk(), 1u);

    queue->enqueueCall("UserService", "unlockArea", params({Value(2)}));
    settle();
    // The older call comes first: a failed batch keeps its place ahead of newer calls.
    EXPECT_EQ(booked(), (std::vector<std::string>{"openChest4", "unlockArea2"}));
    EXPECT_EQ(onDisk(), 0u);
}

TEST_F(ServerQueueTest, AReplyLostAfterTheServerAppliedTheBatchLosesNothing)
{
    // Here the request is applied but its reply is lost, which looks to the queue just like a
    // request that never arrived.
    server.faults({{"mode", "drop"}, {"count", "1"}});
    queue->enqueueCall("ProfileService", "awardTrophy", params({Value(3)}));
    settle();
    // The server booked it, the game did not hear back: the call stays and is sent again.
    EXPECT_EQ(booked().size(), 1u);
    EXPECT_EQ(onDisk(), 1u);
    queue->executeCalls();
    settle();
    // Delivery is at least once, so a lost reply can make the server book the same call twice.
    EXPECT_EQ(booked(), (std::vector<std::string>{"awardTrophy3", "awardTrophy3"}));
    EXPECT_EQ(onDisk(), 0u);
}

TEST_F(ServerQueueTest, AKillDuringAFlushThenARestartLosesNothing)
{
    server.faults({{"delayMs", "200"}});
    offline = true;
    queue->enqueueCall("UserService", "removeCoins", params({Value(5)}));
    queue->enqueueCall("UserService", "buyValue", params({Value(7)}));
    offline = false;
    queue->executeCalls();
    client.poll();
    // The app dies with the batch on the wire.
    restart();
    server.faults({{"mode", "none"}});
    // A new queue starts empty in memory even though the file holds two calls; they come back only
    // through loadCallsFromDisk().
    EXPECT_TRUE(queue->calls().length() == 0);
    bool done = false;
    queue->loadCallsFromDisk([&] { done = true; });
    EXPECT_EQ(queue->calls().length(), 2u);
    EXPECT_TRUE(pumpUntil(client, [&] { return done && !queue->isBatchInFlight(); }));
    EXPECT_FALSE(queue->hasCallsInQueue());
    EXPECT_EQ(onDisk(), 0u);
    auto b = booked();
    // At least one, not exactly one: the batch cut off by the restart may have been booked as well
    // as the one sent after it.
    EXPECT_GE(std::count(b.begin(), b.end(), "removeCoins5"), 1);
    EXPECT_GE(std::count(b.begin(), b.end(), "buyValue7"), 1);
}

TEST_F(ServerQueueTest, AnAnswerRemovesOnlyTheCallsOfTheBatchItAnswers)
{
    // Every reply takes 150 ms. The first batch goes out; a load while it is in flight sends a
    // second batch (with a newer call) that gives up after 50 ms.
    server.faults({{"delayMs", "150"}});
    queue->enqueueCall("UserService", "removeCoins", params({Value(1)}));
    ASSERT_TRUE(queue->isBatchInFlight());
    queue->enqueueCall("UserService", "removeCoins", params({Value(2)}));
    // The time-out is taken when a batch is sent, so 50 ms applies to the second batch alone; the
    // first keeps the longer one.
    service.value().timeoutMs = 50;
    // Unlike an enqueue, loading sends even while another batch is in flight. This batch holds
    // both calls.
    queue->loadCallsFromDisk({});
    service.value().timeoutMs = 30000;
    ASSERT_TRUE(queue->isBatchInFlight());
    EXPECT_EQ(client.activeCount(), 2u);

    // The second batch fails first; then the first batch's answer removes its own call only.
    EXPECT_TRUE(pumpUntil(client, [&] { return client.activeCount() == 0; }));
    // The failed second batch removes nothing, and the first batch's answer removes only call 1.
    // Clearing the whole queue on that answer would lose call 2.
    ASSERT_EQ(queue->calls().length(), 1u);
    EXPECT_EQ(queue->calls().get(0).get("params"), params({Value(2)}));
    EXPECT_EQ(onDisk(), 1u);
    EXPECT_FALSE(queue->isBatchInFlight());

    queue->executeCalls();
    settle();
    EXPECT_FALSE(queue->hasCallsInQueue());
    EXPECT_EQ(onDisk(), 0u);
}

TEST_F(ServerQueueTest, LoadingWithNothingToSendAnswersAtOnce)
{
    bool done = false;
    // With an empty queue the callback runs inside the call, so no pumping is needed before the
    // check.
    queue->loadCallsFromDisk([&] { done = true; });
    EXPECT_TRUE(done);

    offline = true;
    queue->enqueueCall("LivesService", "addLife");
    done = false;
    // Offline there is a stored call but no way to send it; the callback must still run, or a
    // caller waiting for it would hang.
    queue->loadCallsFromDisk([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(ServerQueueTest, TheBatchIsOneListArgumentInQueueOrder)
{
    // The single parameter is itself a list, so the nesting must survive: [["f1","f2"]] and not
    // ["f1","f2"].
    queue->enqueueCall("FriendsService", "sendLives", params({Value::array({Value("f1"), Value("f2")})}));
    bool done = false;
    queue->executeCalls([&] { done = true; }); // in flight already: done at once
    EXPECT_TRUE(done);
    settle();
    auto calls = server.calls(kUser);
    // Exactly one booking shows that executeCalls() did not send the batch a second time.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["service"], "FriendsService");
    EXPECT_EQ(calls[0]["params"], nlohmann::json::array({nlohmann::json::array({"f1", "f2"})}));
}

TEST_F(ServerQueueTest, RetriesWaitOnTheClockAndThenGiveUp)
{
    service.value().maxRetries = 3;
    service.value().showCallFailedError = true;
    // No count is given, so requests go on failing until the mode is changed further down.
    server.faults({{"mode", "fail"}});
    queue->enqueueCall("UserService", "rateGame", params({Value("OtherOS")}));
    auto failures = [&] { return std::count(events.begin(), events.end(), "serviceCallError"); };
    EXPECT_TRUE(pumpUntil(client, [&] { return failures() == 1; }));
    EXPECT_TRUE(queue->isBatchInFlight()); // waiting for the retry

    // Seconds to wait before the first, second and third retry.
    const double waits[] = {1, 1, 2};
    for (int i = 0; i < 3; ++i) {
        // Stops 0.01 s short of the mark to prove that nothing is sent early; the second step then
        // crosses it.
        juggler.advanceTime(waits[i] - 0.01);
        client.waitAndPoll(1);
        EXPECT_EQ(client.activeCount(), 0u) << "retry " << i << " came early";
        juggler.advanceTime(0.01);
        // The first send was failure 1, so retry i brings the count to i + 2; the last, with i =
        // 2, makes 4.
        EXPECT_TRUE(pumpUntil(client, [&] { return failures() == i + 2; })) << "retry " << i;
    }
    EXPECT_EQ(events.back(), "serviceCallRetryFailure");
    EXPECT_FALSE(queue->isBatchInFlight());
    // Far longer than the waits above, so a retry still scheduled would show up as a fifth
    // failure.
    juggler.advanceTime(60);
    client.waitAndPoll(1);
    EXPECT_EQ(failures(), 4);
    // Giving up ends the attempts but does not discard the call, which stays stored for a later
    // send.
    EXPECT_EQ(onDisk(), 1u);

    // Back to normal: the next send goes through.
    server.faults({{"mode", "none"}});
    queue->executeCalls();
    settle();
    EXPECT_FALSE(queue->hasCallsInQueue());
}

TEST_F(ServerQueueTest, WithoutALimitRetriesSettleAtTenSeconds)
{
    service.value().maxRetries = -1;
    server.faults({{"mode", "fail"}});
    queue->enqueueCall("UserService", "removeCash", params({Value(1)}));
    auto failures = [&] { return std::count(events.begin(), events.end(), "serviceCallError"); };
    EXPECT_TRUE(pumpUntil(client, [&] { return failures() == 1; }));
    // The waits grow up to 10 s and then stay there; the repeated tens check that they neither
    // grow further nor stop.
    const double waits[] = {1, 1, 2, 3, 5, 10, 10, 10};
    for (size_t i = 0; i < std::size(waits); ++i) {
        juggler.advanceTime(waits[i] - 0.01);
        client.waitAndPoll(1);
        // Before retry i there have been i + 1 failures: the first send and the i retries already
        // made.
        ASSERT_EQ(failures(), static_cast<long>(i + 1)) << "retry " << i << " came early";
        juggler.advanceTime(0.01);
        ASSERT_TRUE(pumpUntil(client, [&] { return failures() == static_cast<long>(i + 2); })) << "retry " << i;
    }
    EXPECT_TRUE(queue->isBatchInFlight());
    // A call made while the retry waits is stored and rides along with the next retry.
    queue->enqueueCall("UserService", "removeCash", params({Value(2)}));
    server.faults({{"mode", "none"}});
    // The next wait is again 10 s, so this fires one more retry, now against a working server.
    juggler.advanceTime(10);
    settle();
    // Both arrive in order, so the retry took the queue as it stood then, not a copy of the failed
    // batch.
    EXPECT_EQ(booked(), (std::vector<std::string>{"removeCash1", "removeCash2"}));
    EXPECT_EQ(onDisk(), 0u);
}

// An app killed at any point keeps, at the next start, every call whose enqueue had returned.
TEST(ServerQueueKill, EveryEnqueuedCallSurvivesAKill)
{
    auto dir = testsupport::makeTempDir("queue-kill-");
    auto secrets = std::make_shared<platform::MemoryProtectedStore>();
    core::LogUtil::setDebugSink([](const std::string&) {});
    // Only needed to construct the queues: they are offline throughout, so there are no retries to
    // time.
    platform::Juggler juggler;
    for (int round = 0; round < 6; ++round) {
        // Each round starts without a file, so calls from the round before can't make up for lost
        // ones.
        std::filesystem::remove(dir / "com.ferrow.TallowSO");
        int pipeFd[2];
        ASSERT_EQ(::pipe(pipeFd), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFd[0]);
            // The child opens its own storage after the fork, so parent and child share only the
            // file and the pipe.
            MobileStorageManager storage("com.ferrow.TallowSO", dir, secrets);
            storage.setActiveUser(kUser);
            // Some bulk in the tree, so each write takes a while.
            storage.setSoGameData(Value::array(std::vector<Value>(20000, Value("row"))));
            ServerQueue queue([&] { return storage.getUserData(); }, [&] { storage.flushData(); }, [] { return true; }, juggler);
            // Has no end of its own: the child runs until it is killed or can no longer write to
            // the pipe.
            for (int32_t i = 0;; ++i) {
                queue.enqueueCall("UserService", "saveUserData", Value::array({Value(i)}));
                // Written only after enqueueCall() has returned, so a number read by the parent
                // stands for a call that must be on disk.
                if (::write(pipeFd[1], &i, sizeof i) != sizeof i)
                    ::_exit(0);
            }
        }
        ::close(pipeFd[1]);
        int32_t last = -1;
        // Reads round * 3 + 1 numbers before the kill, from 1 in round 0 to 16 in round 5, so the
        // kill lands at different queue lengths.
        for (int i = 0; i <= round * 3; ++i)
            ASSERT_EQ(::read(pipeFd[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
        ::kill(pid, SIGKILL);
        // Waiting for the child to be gone ensures it can't still be writing when the file is read
        // below.
        int st = 0;
        ::waitpid(pid, &st, 0);
        ::close(pipeFd[0]);

        MobileStorageManager storage("com.ferrow.TallowSO", dir, secrets);
        // A kill in the middle of a write must still leave a file that loads, not a half-written
        // one.
        EXPECT_FALSE(storage.loadFailed()) << storage.loadError();
        storage.setActiveUser(kUser);
        ServerQueue queue([&] { return storage.getUserData(); }, [&] { storage.flushData(); }, [] { return true; }, juggler);
        queue.loadCallsFromDisk({});
        Value calls = queue.calls();
        // If the last number read was 3, calls 0 to 3 had returned and at least 4 must be there.
        // More is fine, as the child may have gone on before the kill.
        ASSERT_GE(calls.length(), static_cast<size_t>(last + 1)) << "round " << round;
        // Call i carries the number i, so this finds gaps, repeats and changes of order that the
        // length alone would miss.
        for (size_t i = 0; i < calls.length(); ++i)
            EXPECT_EQ(calls.get(i).get("params").get(size_t(0)).toInt32(), static_cast<int32_t>(i));
    }
    core::LogUtil::setDebugSink({});
    std::filesystem::remove_all(dir);
}

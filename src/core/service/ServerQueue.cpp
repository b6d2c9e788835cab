/*
 * Keeps server calls in a list stored in the account's record and sends the whole list as one
 * batch. enqueueCall stores first and then sends; an answer removes that batch's calls and sends
 * what was queued meanwhile, while a failure leaves the list alone and sends it again after a
 * delay. inFlight_ stays set while a batch waits for its answer or its retry, so calls queued then
 * are only stored. Batch numbers tie each outcome to its own send.
 */
#include "core/service/ServerQueue.h"

#include "core/service/AsyncToken.h"
#include "core/service/LogUtil.h"
#include "core/service/ServiceSettings.h"
#include "core/service/RemoteService.h"
#include "platform/anim/Juggler.h"

#include <algorithm>

namespace core {

using platform::Value;

int ServerQueue::MAX_RETRY_NO() { return ServiceSettings::current().maxRetries; }
bool ServerQueue::SHOW_CALL_FAILED_ERROR() { return ServiceSettings::current().showCallFailedError; }

ServerQueue::ServerQueue(UserDataGetter userData, FlushFunction flush, DisabledTest disabled,
                         platform::Juggler& juggler)
    : userData_(std::move(userData)), flush_(std::move(flush)), disabled_(std::move(disabled)),
      juggler_(&juggler), list_(Value::array())
{
}

ServerQueue::~ServerQueue()
{
    dispose();
}

RemoteService& ServerQueue::service()
{
    // Made at first use, so the service binds the gateway set by then, not the one set when the
    // queue was built. After dispose the next send makes a new one.
    if (!service_)
        service_ = std::make_unique<RemoteService>("CallsService");
    return *service_;
}

void ServerQueue::store()
{
    if (userData_) {
        Value record = userData_();
        record.set("callsQueue", list_);
    }
    if (flush_)
        flush_();
}

void ServerQueue::enqueueCall(const std::string& service, const std::string& method, const Value& params)
{
    Value call = Value::object();
    call.set("service", service);
    call.set("method", method);
    // No arguments are an empty list; a lone argument given bare still travels, as a list of one.
    call.set("params", params.isArray() ? params : params.isUndefined() ? Value::array() : Value::array({params}));
    call.set("pendingAnswer", false);
    list_.push(call);
    store();
    executeCalls();
}

void ServerQueue::executeCalls(Done done)
{
    // done also runs when nothing is sent, so it does not prove delivery. A call queued during a
    // batch goes out from onAnswer.
    if (list_.length() == 0 || inFlight_ || (disabled_ && disabled_())) {
        if (done)
            done();
        return;
    }
    inFlight_ = true;
    retryCount_ = 0;
    sendBatch(std::move(done));
}

// Every queued call, marked pending, goes out as one batch.
void ServerQueue::sendBatch(Done done)
{
    // Numbers start at 1, so a currentBatch_ of 0 matches no batch.
    uint64_t batch = ++nextBatch_;
    currentBatch_ = batch;
    std::vector<Value> members;
    Value payload = Value::array();
    for (size_t i = 0; i < list_.length(); ++i) {
        Value call = list_.get(i);
        call.set("pendingAnswer", true);
        members.push_back(call);
        payload.push(call);
    }
    batches_[batch] = std::move(members);

    auto token = service().call("processCalls", {payload});
    // The token can outlive the queue; once alive_ is destroyed with it, the callbacks below
    // return before touching this.
    std::weak_ptr<bool> alive = alive_;
    token->addResponder(Responder(
        [this, alive, batch](const Value&) {
            if (!alive.expired())
                onAnswer(batch);
        },
        [this, alive, batch](const Value&) {
            if (!alive.expired())
                onFailure(batch);
        }));
    // done belongs to the first send alone: it runs on that send's result or fault, even when a
    // fault is followed by retries, which pass an empty one.
    if (done) {
        auto once = std::make_shared<Done>(std::move(done));
        auto fire = [once, alive](const Value&) {
            if (alive.expired() || !*once)
                return;
            Done d = std::move(*once);
            *once = nullptr;
            d();
        };
        token->addResponder(Responder(fire, fire));
    }
}

void ServerQueue::onAnswer(uint64_t batch)
{
    // switchAccount and dispose clear the map, so a late answer finds nothing here and leaves the
    // present list alone.
    auto it = batches_.find(batch);
    if (it == batches_.end())
        return;
    std::vector<Value> answered = std::move(it->second);
    batches_.erase(it);
    auto& dense = list_.arrayData().dense;
    // With A and B sent and C queued since, the answer removes A and B, and C goes out as the next
    // batch.
    dense.erase(std::remove_if(dense.begin(), dense.end(),
                               [&](const Value& call) {
                                   return std::any_of(answered.begin(), answered.end(),
                                                      [&](const Value& a) { return a.identical(call); });
                               }),
                dense.end());
    store();
    // An answer to a batch that a later one has replaced leaves the later one in flight.
    if (batch != currentBatch_)
        return;
    inFlight_ = false;
    if (list_.length() > 0)
        executeCalls();
}

void ServerQueue::onFailure(uint64_t batch)
{
    // Only the batch's record goes; the calls stay in list_ and travel under a new number with
    // those queued since.
    batches_.erase(batch);
    if (batch != currentBatch_)
        return;
    ++retryCount_;
    const int maxRetries = MAX_RETRY_NO();
    if (maxRetries == -1 || retryCount_ <= maxRetries) {
        cancelRetry();
        // The first failure counts as 1, so the waits are 1, 1, 2, 3, 5, then 10 each time. With a
        // limit of 3, failures one to three wait 1, 1 and 2, and the fourth gives up.
        size_t index = static_cast<size_t>(std::clamp(retryCount_, 0, 6));
        double delay = index < RETRY_DELAYS.size() ? RETRY_DELAYS[index] : RETRY_DELAYS.back();
        std::weak_ptr<bool> alive = alive_;
        retryTimer_ = juggler_->delayCall(this, delay, [this, alive] {
            if (alive.expired())
                return;
            retryTimer_.reset();
            retry();
        });
        return;
    }
    if (SHOW_CALL_FAILED_ERROR())
        RemoteService::raiseServiceError("serviceCallRetryFailure", Value());
    // The calls stay listed; the next executeCalls starts over with a retry count of 0.
    inFlight_ = false;
}

void ServerQueue::retry()
{
    LogUtil::debugLine("retryCalls");
    if (list_.length() == 0) {
        inFlight_ = false;
        return;
    }
    // Sends directly because executeCalls would refuse while inFlight_ is set, and would otherwise
    // reset the retry count.
    inFlight_ = true;
    sendBatch({});
}

void ServerQueue::cancelRetry()
{
    if (retryTimer_)
        retryTimer_->cancel();
    retryTimer_.reset();
}

void ServerQueue::loadCallsFromDisk(Done done)
{
    if (userData_) {
        Value stored = userData_().get("callsQueue");
        if (stored.isArray())
            list_ = stored;
    }
    inFlight_ = false;
    if (list_.length() > 0)
        executeCalls(std::move(done));
    else if (done)
        done();
}

void ServerQueue::switchAccount()
{
    cancelRetry();
    batches_.clear();
    currentBatch_ = 0;
    inFlight_ = false;
    // A new array replaces the old one, which is not emptied in place, so the former account's
    // record keeps its calls.
    list_ = Value::array();
    if (userData_) {
        Value stored = userData_().get("callsQueue");
        if (stored.isArray())
            list_ = stored;
    }
}

void ServerQueue::dispose()
{
    // Nothing is stored here, so the record still has the calls for a later load.
    cancelRetry();
    if (service_)
        service_->dispose();
    service_.reset();
    batches_.clear();
    list_ = Value::array();
    inFlight_ = false;
}

} // namespace core

/*
 * Sends method calls to a gateway as binary remoting packets over HTTP POST and turns the replies
 * into token outcomes. call() returns a token at once and files it under its request id; deliver()
 * later decodes the reply, finds the message addressed to that call and applies a result or a
 * fault. Faults pass through the local applyFault, which tells the global dispatcher before the
 * token's own responders. The bookkeeping sits in a shared State that callbacks hold weakly, so a
 * call can finish after its service object is gone.
 */
#include "core/service/RemoteService.h"

#include "core/events/ServiceErrorEvent.h"
#include "core/service/LogUtil.h"
#include "core/service/ServiceSettings.h"
#include "platform/net/HttpClient.h"
#include "platform/value/Amf3.h"
#include "platform/value/Remoting.h"

#include <algorithm>
#include <map>

namespace core {

using platform::Value;

const std::optional<std::string>& RemoteService::SERVICES_GATEWAY() { return ServiceSettings::current().gateway; }
const std::optional<std::string>& RemoteService::USERNAME() { return ServiceSettings::current().username; }
const std::optional<std::string>& RemoteService::PASSWORD() { return ServiceSettings::current().password; }
platform::EventDispatcher* RemoteService::GLOBAL_ERROR_DISPATCHER() { return ServiceSettings::current().errorDispatcher; }
const std::function<bool()>& RemoteService::GUEST_GETTER() { return ServiceSettings::current().isGuest; }
long RemoteService::TIMEOUT_MS() { return ServiceSettings::current().timeoutMs; }

// Tokens in pending and failing still wait for their outcome, and pendingCount() adds up both.
// lastToken belongs to the newest call and is cleared once that call ends.
struct RemoteService::State {
    AsyncTokenPtr lastToken;
    std::map<platform::HttpClient::RequestId, AsyncTokenPtr> pending;
    std::vector<AsyncTokenPtr> failing; // calls that could not start, faulted on the next poll
    uint32_t nextResponse = 0;
};

namespace {

// A failed exchange as the connection reports it, for the debug line (no header, no body).
Value statusReport(const std::string& code, const std::string& description)
{
    Value r = Value::object();
    r.set("code", code);
    r.set("level", "error");
    r.set("description", description);
    return r;
}

} // namespace

// The gateway is fixed here, while credentials and timeout are read from the settings at call
// time. A negative encoding selects OBJECT_ENCODING.
RemoteService::RemoteService(std::string service, std::optional<std::string> gateway, int encoding)
    : service_(std::move(service)), gateway_(gateway ? std::move(gateway) : SERVICES_GATEWAY()),
      encoding_(encoding < 0 ? OBJECT_ENCODING : static_cast<unsigned>(encoding)),
      client_(&platform::HttpClient::shared()), state_(std::make_shared<State>())
{
}

RemoteService::~RemoteService() = default;

Value RemoteService::buildHeader()
{
    Value h = Value::object();
    const std::optional<std::string>& user = USERNAME();
    const std::optional<std::string>& password = PASSWORD();
    if (user && !user->empty())
        h.set("userId", *user);
    if (password && !password->empty())
        h.set("password", *password);
    const std::function<bool()>& guest = GUEST_GETTER();
    // Without a getter the header says the player is no guest.
    h.set("isGuest", guest ? guest() == true : false);
    return h;
}

bool RemoteService::isErrorReply(const Value& reply)
{
    // A server can report failure inside a normal onResult reply: an object whose status is the
    // string "error". Other bodies count as results.
    if (!reply.isObject())
        return false;
    const Value* s = reply.objectData().fields.find("status");
    return s && s->isString() && s->asString() == "error";
}

void RemoteService::raiseServiceError(const std::string& type, const Value& error)
{
    platform::EventDispatcher* dispatcher = GLOBAL_ERROR_DISPATCHER();
    if (!dispatcher)
        return;
    ServiceErrorEvent e(type);
    e.error = error;
    dispatcher->dispatchEvent(e);
}

const AsyncTokenPtr& RemoteService::lastToken() const
{
    return state_->lastToken;
}

size_t RemoteService::pendingCount() const
{
    return state_->pending.size() + state_->failing.size();
}

namespace {

void applyFault(const AsyncTokenPtr& token, const Value& info)
{
    RemoteService::raiseServiceError("serviceCallError", info);
    token->applyFault(info);
}

// Turns one HTTP exchange into the token's outcome.
void deliver(const AsyncTokenPtr& token, uint32_t responseId, const platform::HttpResponse& res)
{
    if (!res.ok()) {
        // A status of 500 gives "HTTP status 500", and a failed transport gives the client's own
        // error text. This detail reaches only the debug line; responders get the bare code.
        std::string why = res.transportOk() ? "HTTP status " + std::to_string(res.status) : res.errorText;
        LogUtil::debugLine("netStatus: " + LogUtil::dump(statusReport(RemoteService::CALL_FAILED, why)));
        applyFault(token, Value(RemoteService::CALL_FAILED));
        return;
    }
    platform::RemotingPacket packet;
    try {
        packet = platform::decodeRemoting(reinterpret_cast<const uint8_t*>(res.body.data()), res.body.size(),
                                         RemoteService::MAX_REPLY_VALUES);
    } catch (const std::exception& e) {
        LogUtil::debugLine("netStatus: " + LogUtil::dump(statusReport(RemoteService::CALL_BAD_VERSION, e.what())));
        applyFault(token, Value(RemoteService::CALL_BAD_VERSION));
        return;
    }
    // Call 3 is answered at "/3/onResult" or "/3/onStatus". The first match settles the token and
    // returns, so further messages cannot give it a second outcome.
    std::string prefix = "/" + std::to_string(responseId) + "/";
    for (const auto& m : packet.messages) {
        if (m.target == prefix + "onResult") {
            if (RemoteService::isErrorReply(m.body))
                applyFault(token, m.body);
            else
                token->applyResult(m.body);
            return;
        }
        if (m.target == prefix + "onStatus") {
            applyFault(token, m.body);
            return;
        }
    }
    // A readable packet that holds no message for this call still ends in a fault, so the token is
    // not left waiting.
    LogUtil::debugLine("netStatus: " + LogUtil::dump(statusReport(RemoteService::CALL_BAD_VERSION, "no answer to the call")));
    applyFault(token, Value(RemoteService::CALL_BAD_VERSION));
}

} // namespace

AsyncTokenPtr RemoteService::call(const std::string& method, std::vector<Value> args)
{
    Value argList = Value::array(args);
    LogUtil::debugLine("call: " + method + " | " + LogUtil::dump(argList));
    // An empty list is sent as a single null. The debug line above has already shown the list as
    // the caller gave it.
    if (args.empty())
        args.push_back(Value::null());

    auto token = AsyncToken::create();
    uint32_t responseId = ++state_->nextResponse;
    std::weak_ptr<State> weak = state_;

    platform::RemotingPacket packet;
    packet.version = 3;
    packet.headers.push_back({HEADER_NAME, false, buildHeader()});
    // For service "game" and method "load", the first call goes to "game.load" with the response
    // address "/1".
    packet.messages.push_back({service_ + "." + method, "/" + std::to_string(responseId), Value::array(std::move(args))});

    std::string startError;
    platform::HttpClient::RequestId id = 0;
    try {
        platform::Bytes body = platform::encodeRemoting(packet);
        platform::HttpRequest req;
        req.url = gateway_.value_or("");
        req.method = "POST";
        req.contentType = "application/x-amf";
        req.body.assign(body.begin(), body.end());
        req.connectTimeoutMs = CONNECT_TIMEOUT_MS;
        req.totalTimeoutMs = TIMEOUT_MS();
        req.maxReplyBytes = MAX_REPLY_BYTES;
        // The request id is known only once started; the handler finds it through the shared slot.
        auto idSlot = std::make_shared<platform::HttpClient::RequestId>(0);
        id = client_->start(
            std::move(req),
            [weak, token, responseId, idSlot](const platform::HttpResponse& res) {
                if (auto s = weak.lock()) {
                    s->pending.erase(*idSlot);
                    // A later call may have replaced lastToken, and that one must stay.
                    if (s->lastToken == token)
                        s->lastToken.reset();
                }
                // Runs after the bookkeeping, so a responder that starts a new call neither sees
                // this one as pending nor has its new lastToken wiped.
                deliver(token, responseId, res);
            },
            &startError);
        *idSlot = id;
    } catch (const std::exception& e) {
        // An exception while encoding or starting leaves id at 0 and so takes the same path as a
        // refused start.
        startError = e.what();
    }

    if (id == 0) {
        // The caller attaches its responders after call returns, so the fault comes next poll.
        state_->failing.push_back(token);
        client_->defer([weak, token, startError] {
            // When the State is gone without dispose(), the lock fails and the fault is still
            // delivered.
            if (auto s = weak.lock()) {
                auto it = std::find(s->failing.begin(), s->failing.end(), token);
                if (it == s->failing.end())
                    return; // disposed meanwhile
                s->failing.erase(it);
                if (s->lastToken == token)
                    s->lastToken.reset();
            }
            LogUtil::debugLine("netStatus: " + LogUtil::dump(statusReport(CALL_FAILED, startError)));
            applyFault(token, Value(CALL_FAILED));
        });
    } else {
        state_->pending[id] = token;
    }
    state_->lastToken = token;
    return token;
}

// Cancels the requests under way and drops their tokens. Deferred failures stay queued at the
// client, but as long as the State lives their callbacks find failing empty and stop.
void RemoteService::dispose()
{
    for (auto& [id, token] : state_->pending)
        client_->cancel(id);
    state_->pending.clear();
    state_->failing.clear();
    state_->lastToken.reset();
}

} // namespace core

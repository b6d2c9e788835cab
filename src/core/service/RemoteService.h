#pragma once

#include "core/service/AsyncToken.h"
#include "platform/event/EventDispatcher.h"
#include "platform/value/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class HttpClient;
}

namespace core {

// One service of the game server. Each call goes to the gateway as one AMF remoting request
// (the "userData" identity header and the arguments in AMF3) and ends on its token as exactly one
// result or fault, whatever happens to the connection.
class RemoteService : public platform::EventDispatcher {
public:
    static constexpr unsigned AMF3 = 3;
    static constexpr const char* HEADER_NAME = "userData";
    static constexpr unsigned OBJECT_ENCODING = AMF3;
    // The installed service settings' gateway, identity, error dispatcher and guest test
    // (ServiceSettings).
    static const std::optional<std::string>& SERVICES_GATEWAY();
    static const std::optional<std::string>& USERNAME();
    static const std::optional<std::string>& PASSWORD();
    static platform::EventDispatcher* GLOBAL_ERROR_DISPATCHER();
    static const std::function<bool()>& GUEST_GETTER();
    // Transport limits of every call; the whole call's from the installed settings, read at each
    // call (ServiceSettings::timeoutMs).
    static constexpr long CONNECT_TIMEOUT_MS = 10000;
    static long TIMEOUT_MS();
    static constexpr size_t MAX_REPLY_BYTES = 16u << 20;
    // Values one reply may decode into (a container counts four); a real reply makes a few thousand.
    static constexpr size_t MAX_REPLY_VALUES = 1'000'000;

    // Fault infos of a failed exchange (the connection's status codes).
    static constexpr const char* CALL_FAILED = "NetConnection.Call.Failed";
    static constexpr const char* CALL_BAD_VERSION = "NetConnection.Call.BadVersion";

    // The gateway is bound now: a later gateway reaches only services made later.
    explicit RemoteService(std::string service = "", std::optional<std::string> gateway = std::nullopt,
                           int encoding = -1);
    ~RemoteService() override;

    AsyncTokenPtr call(const std::string& method, std::vector<platform::Value> args = {});
    // Drops the calls still waiting (their tokens get no outcome) and forgets the last token.
    void dispose();

    const std::optional<std::string>& gateway() const { return gateway_; }
    const AsyncTokenPtr& lastToken() const;
    size_t pendingCount() const;

    // The identity header's value as the next call would send it.
    static platform::Value buildHeader();
    // A reply object with its own `status` "error" counts as a failed call.
    static bool isErrorReply(const platform::Value& reply);
    // Raises a service error event on GLOBAL_ERROR_DISPATCHER(), when there is one.
    static void raiseServiceError(const std::string& type, const platform::Value& error);

private:
    struct State;
    std::string service_;
    std::optional<std::string> gateway_;
    unsigned encoding_;
    platform::HttpClient* client_;
    std::shared_ptr<State> state_;
};

} // namespace core

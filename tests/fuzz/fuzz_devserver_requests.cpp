// The dev server's request handling: the bytes of one connection (the front's framing, the HTTP
// parser, form posts, the gateway's AMF bodies, every route) answered in memory on a database
// kept across runs, made anew now and then so that what the runs record stays small. A guest
// exists from the start; its password is random, so an input names it by a stand-in of the same
// length, put in its place before the server sees the input.
#include "FuzzInput.h"
#include "devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>

namespace {

constexpr std::string_view kPasswordStandIn = "################################";

struct Fixture {
    std::unique_ptr<devserver::DevServer> server;
    std::string password;

    Fixture()
    {
        devserver::ServerConfig config;
        config.load("");
        config.dbPath = ":memory:";
        // The test controls can switch on a sleeping fault: not request handling.
        config.testControls = false;
        server = std::make_unique<devserver::DevServer>(config);
        if (!server->prepare())
            std::abort();
        const std::string form = "userId=&password=&hash=" + devserver::DevServer::md5Hex(config.secretKey);
        const std::string reply = server->answer("POST /initMobiGuest HTTP/1.1\r\nContent-Type: "
                                                 "application/x-www-form-urlencoded\r\nContent-Length: " +
                                                 std::to_string(form.size()) + "\r\n\r\n" + form);
        const auto body = nlohmann::json::parse(reply.substr(reply.find("\r\n\r\n") + 4), nullptr, false);
        if (!body.is_object() || body.value("userId", "") != "100001")
            std::abort();
        password = body.value("servicesHash", "");
        if (password.size() != kPasswordStandIn.size())
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kRunsPerDatabase = 10000;
    static std::unique_ptr<Fixture> fixture;
    static int runs = 0;
    if (runs++ % kRunsPerDatabase == 0)
        fixture = std::make_unique<Fixture>();
    std::string bytes(fuzz::text(data, size));
    for (size_t at = bytes.find(kPasswordStandIn); at != std::string::npos; at = bytes.find(kPasswordStandIn, at))
        bytes.replace(at, kPasswordStandIn.size(), fixture->password);
    fixture->server->answer(bytes);
    return 0;
}

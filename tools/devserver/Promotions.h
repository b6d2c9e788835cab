#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace httplib {
class Server;
}

namespace devserver {

// The cross-promotion list, the no-lives promotion record and the banner pictures they point at,
// all served from this server's own address.
class Promotions {
public:
    // base: the address replies name (it is known only once the server is bound).
    Promotions(std::function<std::string()> base, std::string bannerDir);

    void routes(httplib::Server& server);

    nlohmann::json list() const;
    nlohmann::json noLivesRecord(const std::string& platform) const;
    // A banner's file, or empty for a name that is not one of ours.
    std::string bannerFile(const std::string& name) const;

private:
    std::function<std::string()> base_;
    std::string dir_;
};

} // namespace devserver

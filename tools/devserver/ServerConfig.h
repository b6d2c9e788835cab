#pragma once

#include <string>

namespace devserver {

// Settings of one server run. Keys come from a JSON file and the environment; the built-in values
// are for local development only and are reported at start.
struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 0;                // 0 picks a free port
    std::string dbPath = "devserver.sqlite";
    std::string secretKey;       // signing key of the login endpoints
    std::string fbDataSecretKey; // signing key of the social-data endpoint
    int dataRev = 45;            // revision of the game data the server offers
    std::string gameDataFile;    // served under /assets/mobileData.bin when set
    std::string publicBase;      // base address put into replies; derived from host and port when empty
    std::string promoDir;        // the promotion banners' folder; the build's when empty
    std::string tlsCert;         // with tlsKey: serve https instead of http
    std::string tlsKey;
    // The fake social network's friends of a social player: "playing,invitable,gifts[,seed]".
    std::string socialFriends = "6,24,4";
    // How long a request may take to arrive whole, from its first byte.
    int requestDeadlineMs = 2000;
    bool usingDevKeys = false;
    // The test controls under /admin/ (the fuzz target leaves them out: a fault switch sleeps).
    bool testControls = true;

    static constexpr const char* DEV_SECRET_KEY = "5f2b8c0e9a1d4e7b3c6f8a0d2e4b6c8a";
    static constexpr const char* DEV_FB_DATA_KEY = "devsocialdatakey0123456789abcde";

    // Reads the file (when given) and then DEVSERVER_SECRET_KEY, DEVSERVER_FB_DATA_KEY,
    // DEVSERVER_DATA_REV and DEVSERVER_GAME_DATA; returns an error text, empty when fine.
    std::string load(const std::string& configFile);
};

} // namespace devserver

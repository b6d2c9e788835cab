// Runs the dev server on 127.0.0.1 until it is stopped.
#include "devserver/DevServer.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

void usage()
{
    std::cerr << "usage: devserver [--port N (0 = free port)] [--db PATH] [--config FILE] [--tls-cert PEM --tls-key PEM]\n"
                 "                 [--fail | --drop | --garbage] [--fault-count N] [--delay-ms N] [--faults-everywhere]\n"
                 "                 [--data-rev N] [--game-data FILE] [--promo-dir DIR] [--social-friends P,I,G]\n"
                 "                 [--request-deadline-ms N] [--exit-with-stdin]\n";
}

} // namespace

// Flags are read first, then the file and environment, and the server is started before its port
// is announced. The exit status is 2 for a wrong command line and 1 when loading the settings or
// starting fails.
int main(int argc, char** argv)
{
    devserver::ServerConfig config;
    devserver::FaultSwitch faults;
    std::string configFile;
    bool exitWithStdin = false;
    // load() writes these two settings itself, so the flags' values are held back until it has
    // run. Settings it does not touch, such as the port, go straight into config.
    std::optional<int> dataRevFlag;
    std::optional<std::string> gameDataFlag;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i onto the value, so the loop does not read it again as a flag. A flag that needs
        // a value but stands last ends the program with the usage text.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        // --fail, --drop and --garbage set the same field, so the last one given wins.
        if (a == "--port")
            config.port = std::atoi(next().c_str());
        else if (a == "--db")
            config.dbPath = next();
        else if (a == "--config")
            configFile = next();
        else if (a == "--tls-cert")
            config.tlsCert = next();
        else if (a == "--tls-key")
            config.tlsKey = next();
        else if (a == "--fail")
            faults.mode = devserver::FaultSwitch::Mode::Fail;
        else if (a == "--drop")
            faults.mode = devserver::FaultSwitch::Mode::Drop;
        else if (a == "--garbage")
            faults.mode = devserver::FaultSwitch::Mode::Garbage;
        else if (a == "--fault-count")
            faults.count = std::atoi(next().c_str());
        else if (a == "--delay-ms")
            faults.delayMs = std::atoi(next().c_str());
        else if (a == "--faults-everywhere")
            faults.gatewayOnly = false;
        else if (a == "--data-rev")
            dataRevFlag = std::atoi(next().c_str());
        else if (a == "--promo-dir")
            config.promoDir = next();
        else if (a == "--social-friends")
            config.socialFriends = next();
        else if (a == "--game-data")
            gameDataFlag = next();
        else if (a == "--request-deadline-ms")
            config.requestDeadlineMs = std::atoi(next().c_str());
        else if (a == "--exit-with-stdin")
            exitWithStdin = true;
        else {
            usage();
            return 2;
        }
    }
    // This is called even without --config, because the environment and the fallback keys still
    // have to be applied.
    if (std::string err = config.load(configFile); !err.empty()) {
        std::cerr << "devserver: " << err << "\n";
        return 1;
    }
    // Flags win over the file and the environment.
    if (dataRevFlag)
        config.dataRev = *dataRevFlag;
    if (gameDataFlag)
        config.gameDataFile = *gameDataFlag;
    devserver::DevServer server(config);
    // With port 0 the number returned here is the one to announce, not config.port.
    int port = server.start();
    if (port < 0) {
        std::cerr << "devserver: " << server.error() << "\n";
        return 1;
    }
    // The faults are in place before the port is printed, so a client that waits for that line
    // already meets them.
    server.setFaults(faults);
    if (config.usingDevKeys)
        std::cerr << "devserver: using the built-in development keys\n";
    if (exitWithStdin) {
        // A test runner that dies (even by a crash) closes our stdin; no server outlives it.
        std::thread([] {
            // The bytes read are thrown away; the loop waits only for end of input or a read
            // error.
            char buf[64];
            while (::read(0, buf, sizeof buf) > 0) {
            }
            // The main thread is still inside run(), so the process ends at once, without
            // destructors or exit handlers.
            std::_Exit(0);
        }).detach();
    }
    // std::endl flushes, so a runner reading through a pipe gets the port before run() blocks.
    // Messages go to stderr and leave this line alone on stdout.
    std::cout << "port " << port << std::endl;
    server.run();
    return 0;
}

// Runs the dev server on 127.0.0.1 until it is stopped.
#include "devserver/DevServer.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

void usage()
{
    std::cerr << "usage: devserver [--port N (0 = free port)] [--db PATH] [--config FILE]\n"
                 "                 [--fail | --drop | --garbage] [--fault-count N] [--delay-ms N] [--faults-everywhere]\n";
}

} // namespace

int main(int argc, char** argv)
{
    devserver::ServerConfig config;
    devserver::FaultSwitch faults;
    std::string configFile;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--port")
            config.port = std::atoi(next().c_str());
        else if (a == "--db")
            config.dbPath = next();
        else if (a == "--config")
            configFile = next();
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
        else {
            usage();
            return 2;
        }
    }
    if (std::string err = config.load(configFile); !err.empty()) {
        std::cerr << "devserver: " << err << "\n";
        return 1;
    }
    devserver::DevServer server(config);
    int port = server.start();
    if (port < 0) {
        std::cerr << "devserver: " << server.error() << "\n";
        return 1;
    }
    server.setFaults(faults);
    if (config.usingDevKeys)
        std::cerr << "devserver: using the built-in development keys\n";
    std::cout << "port " << port << std::endl;
    server.run();
    return 0;
}

/*
 * Turns the command line into a LaunchOptions in one pass from left to right and stops with
 * std::invalid_argument at the first argument it cannot use. Numbers pass through one strict
 * converter, and key=value words go into a map that is read again at the end, so forceSoftware can
 * come from either form.
 */
#include "platform/app/LaunchOptions.h"

#include <stdexcept>

namespace platform {

namespace {
int toInt(const std::string& s, const std::string& what)
{
    size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(s, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stoi stops at the first character that is no digit: 12px leaves used at 2 against a length
    // of 4 and is refused. A failed conversion leaves v at 0, which the range refuses, as it does
    // an explicit 0.
    if (used != s.size() || v <= 0 || v > 100000)
        throw std::invalid_argument("bad " + what + ": " + s);
    return v;
}
} // namespace

LaunchOptions LaunchOptions::parse(int argc, const char* const* argv)
{
    LaunchOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc)
                throw std::invalid_argument(std::string("missing value after ") + what);
            // Moves the loop's own index, so the value is not read again as an argument.
            return argv[++i];
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--forceSoftware")
            o.forceSoftware = true;
        else if (a == "--script")
            o.scriptPath = value("--script");
        else if (a == "--frames")
            o.frames = toInt(value("--frames"), "frame count");
        else if (a == "--seed")
            o.seed = toInt(value("--seed"), "seed");
        else if (a == "--size") {
            std::string s = value("--size");
            auto x = s.find('x');
            if (x == std::string::npos)
                throw std::invalid_argument("bad size: " + s);
            o.windowWidth = toInt(s.substr(0, x), "size");
            o.windowHeight = toInt(s.substr(x + 1), "size");
        } else if (auto eq = a.find('='); eq != std::string::npos && eq > 0 && a[0] != '-') {
            // Cut at the first equals sign: a=b=c stores b=c under a.
            o.parameters[a.substr(0, eq)] = a.substr(eq + 1);
        } else {
            throw std::invalid_argument("unknown argument: " + a);
        }
    }
    if (o.parameter("forceSoftware") == "true")
        o.forceSoftware = true;
    return o;
}

std::string LaunchOptions::parameter(const std::string& name, const std::string& fallback) const
{
    auto it = parameters.find(name);
    return it == parameters.end() ? fallback : it->second;
}

} // namespace platform

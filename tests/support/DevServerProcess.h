/*
 * Runs the dev server as a child process for as long as a DevServerProcess lives, and gives tests
 * blocking calls to its admin pages. The constructor spawns the binary and reads the chosen port
 * from its standard output; the destructor kills it and deletes its directory. A failed start
 * throws nothing from the spawn itself, so tests check running() before using the addresses. The
 * admin helpers all go through request(), which drives its own HttpClient with pumpUntil().
 */
#pragma once

// Starts the dev server binary on a free loopback port for one test and stops it afterwards.

#include "support/TestDir.h"

#include "platform/net/FormEncoder.h"
#include "platform/net/HttpClient.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// POSIX leaves it to the program to declare this. It is handed to posix_spawn so that the server
// gets the test's environment.
extern char** environ;

namespace testsupport {

// Drives the client until done() or the iteration bound; each step waits on sockets only.
template <typename Pred>
bool pumpUntil(platform::HttpClient& client, Pred done, int maxIterations = 2000)
{
    for (int i = 0; i < maxIterations; ++i) {
        if (done())
            return true;
        client.waitAndPoll(5);
    }
    // The last waitAndPoll may have finished the work, so the condition is tested once more before
    // giving up.
    return done();
}

class DevServerProcess {
public:
    explicit DevServerProcess(std::vector<std::string> extra = {})
    {
        dir_ = makeTempDir("devserver-test-");
        std::string bin = std::string(WORDGAME_BINARY_DIR) + "/tools/devserver/devserver";
        std::vector<std::string> args = {bin, "--port", "0", "--db", (dir_ / "db.sqlite").string(), "--exit-with-stdin"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not change from here until the spawn.
        // The closing null marks the end of the list.
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        int out[2];
        if (::pipe(out) != 0)
            return;
        int in[2];
        // O_CLOEXEC keeps the write end out of the server. If it held that end itself, its
        // standard input would never reach end of file when the test process goes away.
        if (::pipe2(in, O_CLOEXEC) != 0)
            return;
        stdinWrite_ = in[1];
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0)
            posix_spawn_file_actions_adddup2(&fa, devnull, 2);
        if (posix_spawn(&pid_, bin.c_str(), &fa, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        ::close(in[0]);
        if (devnull >= 0)
            ::close(devnull);
        // The server prints "port N" once it listens.
        std::string line;
        // Up to 200 waits of 50 ms give a silent server about ten seconds. A read may bring only
        // part of the line, so pieces are collected until the newline.
        for (int i = 0; i < 200 && pid_ > 0 && line.find('\n') == std::string::npos; ++i) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buf[64];
            ssize_t n = ::read(out[0], buf, sizeof buf);
            // A server that dies early shows up here as end of file, since this process has
            // already closed its own copy of the write end.
            if (n <= 0)
                break;
            line.append(buf, static_cast<size_t>(n));
        }
        ::close(out[0]);
        // "port 41873\n" gives 41873, as atoi stops at the newline. Any other text leaves port_ at
        // -1, and running() is then false.
        if (line.rfind("port ", 0) == 0)
            port_ = std::atoi(line.c_str() + 5);
    }

    ~DevServerProcess()
    {
        // The test matters: kill with a pid of -1 would signal every process the user may signal.
        // Waiting afterwards reaps the child and makes sure it is gone before its directory is
        // removed.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int st = 0;
            ::waitpid(pid_, &st, 0);
        }
        if (stdinWrite_ >= 0)
            ::close(stdinWrite_);
        std::error_code ec;
        // The overload with an error code reports failure without throwing a filesystem error out
        // of the destructor.
        std::filesystem::remove_all(dir_, ec);
    }

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string gateway() const { return base() + "/gateway"; }
    std::filesystem::path dbPath() const { return dir_ / "db.sqlite"; }

    // A synchronous request on a client of its own, for setting up and checking the server.
    platform::HttpResponse request(const std::string& method, const std::string& path,
                                   const std::vector<std::pair<std::string, std::string>>& form = {})
    {
        platform::HttpRequest r;
        r.method = method;
        r.url = base() + path;
        // The form travels in the body of a POST and as the query string of any other method.
        std::string body = platform::FormEncoder::encode(form);
        if (method == "POST") {
            r.body = body;
            r.contentType = "application/x-www-form-urlencoded";
        } else if (!body.empty()) {
            r.url += "?" + body;
        }
        platform::HttpResponse result;
        bool done = false;
        admin_.start(r, [&](const platform::HttpResponse& res) {
            result = res;
            done = true;
        });
        pumpUntil(admin_, [&] { return done; });
        return result;
    }

    void faults(const std::vector<std::pair<std::string, std::string>>& form)
    {
        EXPECT_TRUE(request("POST", "/admin/faults", form).ok());
    }
    void createUser(const std::string& id, const std::string& password)
    {
        EXPECT_TRUE(request("POST", "/admin/users", {{"id", id}, {"password", password}}).ok());
    }
    nlohmann::json calls(const std::string& userId)
    {
        // With exceptions turned off, a body that is not JSON gives a discarded value, which the
        // caller can test with is_discarded().
        return nlohmann::json::parse(request("GET", "/admin/calls", {{"userId", userId}}).body, nullptr, false);
    }
    nlohmann::json posts(const std::string& path)
    {
        return nlohmann::json::parse(request("GET", "/admin/posts", {{"path", path}}).body, nullptr, false);
    }

private:
    pid_t pid_ = -1;
    int stdinWrite_ = -1;
    int port_ = -1;
    std::filesystem::path dir_;
    platform::HttpClient admin_;
};

// A loopback port with nothing listening on it.
inline int closedPort()
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port makes bind pick a free one, and getsockname reads it back. The socket never
    // listens and is closed, so connections to that port are refused.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

} // namespace testsupport

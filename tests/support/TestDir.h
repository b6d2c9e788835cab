#pragma once
// A folder for one test's files that belongs to its process alone, so two runs in one build (CI
// beside a developer's run, a program run whole beside the same run shuffled) never meet in it.
// It sits in the system's temp folder, named after the test and the process id, and goes with
// its owner, unless the test failed or WORDGAME_KEEP_TEST_FILES=1 is set: then it stays, and the
// run says where.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace testsupport {

// A new empty folder in the temp folder whose name starts with prefix; empty when none can be made.
inline std::filesystem::path makeTempDir(const std::string& prefix)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    char* d = ::mkdtemp(tmpl.data());
    return d ? std::filesystem::path(d) : std::filesystem::path();
}

// The running test's name as a file name: "Suite.Name", with a parameter's slashes as dashes.
inline std::string currentTestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    for (char& c : name)
        if (c == '/')
            c = '-';
    return name.substr(0, 120);
}

inline bool keepingTestFiles()
{
    const char* keep = std::getenv("WORDGAME_KEEP_TEST_FILES");
    return keep && std::string(keep) == "1";
}

class TestDir {
public:
    explicit TestDir(const std::string& name = currentTestName())
        : path_(makeTempDir("wordgame-" + name + "-" + std::to_string(::getpid()) + "-"))
    {
        EXPECT_FALSE(path_.empty()) << "no folder for " << name;
    }
    ~TestDir()
    {
        if (path_.empty())
            return;
        if (keepingTestFiles() || ::testing::Test::HasFailure()) {
            std::printf("[ files    ] kept in %s\n", path_.string().c_str());
            return;
        }
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // A file in the folder, as a string for the APIs that take one.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace testsupport

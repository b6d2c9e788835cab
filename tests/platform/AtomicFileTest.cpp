/*
 * Exercises AtomicFile on a real temporary directory: replacing content, file permissions, a write
 * that fails, the read limit, moving a file aside, and a writer killed midway. The fixture gives
 * each test its own directory and deletes it afterwards. write reports success as an empty string,
 * so the tests compare its result with "". Content is read back through readText, which also
 * checks the read status.
 */
#include "platform/storage/AtomicFile.h"

#include "support/DevServerProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::AtomicFile;

namespace {

// dir has to stay declared before file, whose initialiser uses it.
struct AtomicFileTest : ::testing::Test {
    std::filesystem::path dir = testsupport::makeTempDir("atomic-");
    std::filesystem::path file = dir / "store";
    ~AtomicFileTest() override { std::filesystem::remove_all(dir); }

    // A wrong status is a non-fatal failure, so the caller still gets whatever bytes were read.
    // The limit of 1 << 24 (16 MiB) is far above the largest content used here, 300000 bytes.
    std::string readText(AtomicFile::ReadStatus expected = AtomicFile::ReadStatus::Ok)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_EQ(AtomicFile::read(file, 1 << 24, bytes, error), expected) << error;
        return std::string(bytes.begin(), bytes.end());
    }
};

} // namespace

TEST_F(AtomicFileTest, WritesReplaceTheWholeFileOwnerOnly)
{
    readText(AtomicFile::ReadStatus::Missing);
    // The longer text goes first: overwriting in place without truncating would read back as
    // "second longer content".
    ASSERT_EQ(AtomicFile::write(file, std::string("first, longer content")), "");
    ASSERT_EQ(AtomicFile::write(file, std::string("second")), "");
    EXPECT_EQ(readText(), "second");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldContent)
{
    ASSERT_EQ(AtomicFile::write(file, std::string("old")), "");
    ::chmod(dir.c_str(), 0500); // the temporary file cannot be made
    // Root ignores the directory's permission bits, so its write succeeds and the new content is
    // expected. The mode is restored before the checks, or the fixture could not remove the
    // directory.
    bool root = ::geteuid() == 0;
    std::string error = AtomicFile::write(file, std::string("new"));
    ::chmod(dir.c_str(), 0700);
    if (!root) {
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(readText(), root ? "new" : "old");
}

TEST_F(AtomicFileTest, AFileOverTheLimitIsNotRead)
{
    ASSERT_EQ(AtomicFile::write(file, std::string(100, 'x')), "");
    std::vector<uint8_t> bytes;
    std::string error;
    // 100 bytes against a limit of 99 is one too many; the read fails as a whole instead of
    // returning the first 99.
    EXPECT_EQ(AtomicFile::read(file, 99, bytes, error), AtomicFile::ReadStatus::Failed);
    EXPECT_TRUE(bytes.empty());
}

TEST_F(AtomicFileTest, KeepAsideNeverOverwritesAnEarlierCopy)
{
    ASSERT_EQ(AtomicFile::write(file, std::string("one")), "");
    auto first = AtomicFile::keepAside(file, ".corrupt");
    // The first keepAside took the file away, so this write creates it again and the second call
    // finds its first choice of name already in use.
    ASSERT_EQ(AtomicFile::write(file, std::string("two")), "");
    auto second = AtomicFile::keepAside(file, ".corrupt");
    EXPECT_NE(first, second);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
}

// A process killed at an arbitrary point of its writes leaves one whole version or the other.
TEST_F(AtomicFileTest, AKillDuringWritesNeverLeavesATornFile)
{
    // The versions differ in both letter and length, so a mixture or a cut-off copy equals
    // neither.
    const std::string a(300000, 'a');
    const std::string b(200000, 'b');
    ASSERT_EQ(AtomicFile::write(file, a), "");
    for (int round = 0; round < 12; ++round) {
        int pipeFd[2];
        ASSERT_EQ(::pipe(pipeFd), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFd[0]);
            // The child sends one byte after each finished write, which lets the parent count
            // them. It leaves only by SIGKILL or _exit, so it never runs the fixture's destructor,
            // which would delete the directory under the parent.
            for (int i = 0;; ++i) {
                AtomicFile::write(file, i % 2 ? a : b);
                char c = 'w';
                if (::write(pipeFd[1], &c, 1) != 1)
                    ::_exit(0);
            }
        }
        ::close(pipeFd[1]);
        // Let it finish a few writes (one more each round), then kill it in the middle of the next.
        for (int i = 0; i <= round; ++i) {
            // Round 0 waits for one byte, round 11 for twelve. As the parent has closed its own
            // write end, a child that died early gives a read of 0 here instead of blocking
            // forever.
            char c;
            ASSERT_EQ(::read(pipeFd[0], &c, 1), 1);
        }
        ::kill(pid, SIGKILL);
        // Waiting for the child to be gone ensures that no write is still running when the file is
        // read.
        int st = 0;
        ::waitpid(pid, &st, 0);
        ::close(pipeFd[0]);
        std::string now = readText();
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
}

/*
 * Checks how account ids become file names and how secrets are kept in one file per account. The
 * id "../evil" would climb out of the folder if used as a path unchanged, so the tests verify that
 * its file stays directly inside.
 */
#include "platform/storage/AppDirectory.h"
#include "platform/storage/FileProtectedStore.h"

#include "support/DevServerProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::AppDirectory;
using platform::FileProtectedStore;

TEST(AppDirectory, EscapedNamesStayOneFileName)
{
    struct Case {
        const char* id;
        const char* name;
    };
    // Letters, digits, _ and - stay as they are; the other characters here become % and two hex
    // digits, so "/" (0x2F) gives %2F. An empty id becomes a lone "%", which no escaped character
    // can produce.
    const Case cases[] = {
        {"12345", "12345"},
        {"guest_7-a", "guest_7-a"},
        {"../../etc/passwd", "%2E%2E%2F%2E%2E%2Fetc%2Fpasswd"},
        {".hidden", "%2Ehidden"},
        {"", "%"},
        {"a b", "a%20b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppDirectory::escapeFileName(c.id), c.name) << c.id;
}

TEST(FileProtectedStore, SecretsLiveInOwnerOnlyFilesPerAccount)
{
    auto dir = testsupport::makeTempDir("protected-");
    {
        FileProtectedStore store(dir, "com.ferrow.TallowSO");
        ASSERT_TRUE(store.set("../evil", "password", "s3cret"));
        ASSERT_TRUE(store.set("../evil", "token", "tok"));
        ASSERT_TRUE(store.set("42", "password", "other"));

        auto file = store.fileOf("../evil");
        EXPECT_EQ(file.parent_path(), store.folder());
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat(store.folder().c_str(), &st), 0);
        // Only the group and other bits must be clear for the folder, while the file has to be
        // exactly 0600.
        EXPECT_EQ(st.st_mode & 0077, 0u);
    }
    // The first store is already destroyed, so these values can only come from disk.
    FileProtectedStore again(dir, "com.ferrow.TallowSO");
    EXPECT_EQ(again.get("../evil", "password"), "s3cret");
    EXPECT_EQ(again.get("42", "password"), "other");
    EXPECT_EQ(again.get("42", "token"), std::nullopt);

    // Removing the last secret of an account removes its file.
    ASSERT_TRUE(again.remove("../evil", "token"));
    ASSERT_TRUE(again.remove("../evil", "password"));
    EXPECT_FALSE(std::filesystem::exists(again.fileOf("../evil")));
    EXPECT_EQ(again.get("../evil", "password"), std::nullopt);
    std::filesystem::remove_all(dir);
}

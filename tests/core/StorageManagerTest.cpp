/*
 * Exercises the storage manager against a real file in a private temporary directory and an
 * in-memory protected store. A fixture test opens a manager, changes its tree through setters or
 * through the Value handles it returns, and then looks at the bytes on disk, the protected store
 * or a second manager opened on the same two places. The directory and the store outlive the
 * managers, so opening again stands for a restart of the app. Debug lines land in the fixture
 * through a sink that it installs and takes away again. The last test runs the base class alone,
 * without file or store.
 */
#include "core/managers/MobileStorageManager.h"
#include "core/service/LogUtil.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/MemoryProtectedStore.h"
#include "platform/value/Amf3.h"

#include "support/DevServerProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using core::LogUtil;
using core::MobileStorageManager;
using platform::Value;

namespace {

constexpr const char* kName = "com.ferrow.TallowSO";

struct StorageTest : ::testing::Test {
    std::filesystem::path dir = testsupport::makeTempDir("storage-");
    // Shared by the managers a test opens one after another, so what one puts in the store is
    // there for the next.
    std::shared_ptr<platform::MemoryProtectedStore> secrets = std::make_shared<platform::MemoryProtectedStore>();
    std::vector<std::string> lines;

    StorageTest()
    {
        LogUtil::setDebugSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~StorageTest() override
    {
        // The sink captures this, so it is replaced before the vector it pushes to is destroyed.
        LogUtil::setDebugSink({});
        std::filesystem::remove_all(dir);
    }

    // Builds a new manager on each call and keeps nothing between calls. What a second manager
    // knows therefore came through the file or the protected store, not from the tree of the
    // first.
    std::unique_ptr<MobileStorageManager> open()
    {
        return std::make_unique<MobileStorageManager>(kName, dir, secrets);
    }
    std::filesystem::path file() const { return dir / kName; }
    bool fileExists() const { return std::filesystem::exists(file()); }
    std::filesystem::file_time_type stamp() const { return std::filesystem::last_write_time(file()); }
    // What the file holds, decoded.
    Value onDisk() const
    {
        std::vector<uint8_t> bytes;
        std::string error;
        platform::AtomicFile::read(file(), 1 << 24, bytes, error);
        return platform::decodeAmf3(bytes.data(), bytes.size());
    }
    // Returns the undecoded bytes, so that a search finds a secret anywhere in the file and not
    // just under the key where it would be expected.
    std::string rawDisk() const
    {
        std::vector<uint8_t> bytes;
        std::string error;
        platform::AtomicFile::read(file(), 1 << 24, bytes, error);
        return std::string(bytes.begin(), bytes.end());
    }
    // ASSERT_EQ leaves only this helper when it fails; the calling test runs on.
    void writeRaw(const std::string& bytes) { ASSERT_EQ(platform::AtomicFile::write(file(), bytes), ""); }
    // Counts writes by removing the file and checking whether a flush made it again.
    bool writesOn(const std::function<void()>& step)
    {
        std::filesystem::remove(file());
        step();
        return fileExists();
    }
};

} // namespace

TEST_F(StorageTest, AFreshDeviceIsUnidentifiedAndWritesNothingAtLoad)
{
    auto s = open();
    EXPECT_FALSE(fileExists());
    EXPECT_FALSE(s->loadFailed());
    // Opening wrote nothing; this first question for the active user is what stores the name and
    // creates the file.
    EXPECT_EQ(s->activeUser(), "unidentified");
    ASSERT_TRUE(fileExists());
    Value disk = onDisk();
    EXPECT_EQ(disk.keys(), std::vector<std::string>{"activeUser"});
    EXPECT_EQ(disk.get("activeUser").toString(), "unidentified");

    // Asking for the record of an account that has none creates an empty one and saves it. Before
    // this line the file held activeUser alone.
    Value record = s->userData();
    EXPECT_TRUE(record.isObject());
    EXPECT_EQ(record.length(), 0u);
    disk = onDisk();
    EXPECT_TRUE(disk.get("users").get("unidentified").isObject());
    // Absent root values have fixed readings: 0 for the revision, undefined for the game data and
    // the gateways.
    EXPECT_EQ(s->soDataRev(), 0);
    EXPECT_TRUE(s->soGameData().isUndefined());
    EXPECT_TRUE(s->soGateways().isUndefined());
}

TEST_F(StorageTest, SwitchingAccountsKeepsTheFormerRecord)
{
    auto s = open();
    s->setActiveUser("guest1");
    // The returned record is a handle into the manager's tree, so a set on it needs no setter of
    // the manager, only a flush to reach the file.
    s->userData().set("locale", "de");
    s->flushData();

    // Naming the current account again is no change and writes nothing, while a different name is
    // saved at once.
    EXPECT_FALSE(writesOn([&] { s->setActiveUser("guest1"); }));
    EXPECT_TRUE(writesOn([&] { s->setActiveUser("fb42"); }));
    EXPECT_EQ(s->userData().length(), 0u);
    s->setActiveUser("guest1");
    EXPECT_EQ(s->userData().get("locale").toString(), "de");

    auto again = open();
    EXPECT_EQ(again->activeUser(), "guest1");
    EXPECT_EQ(again->userData().get("locale").toString(), "de");
    // An account that was only switched to, and never given a value, still has its empty record
    // after a reload.
    EXPECT_TRUE(again->data().get("users").get("fb42").isObject());
}

TEST_F(StorageTest, RootSettersWriteOnlyOnChangeExceptTheGateways)
{
    auto s = open();
    Value gateways = Value::array({Value("http://a/gateway"), Value("http://b/gateway")});
    Value gameData = Value::object();
    gameData.set("LEVELS", Value::array());

    EXPECT_TRUE(writesOn([&] { s->setSoDataRev(45); }));
    EXPECT_FALSE(writesOn([&] { s->setSoDataRev(45); }));
    // Change is judged by identity here: the same object is not written twice, but a clone with
    // equal contents is.
    EXPECT_TRUE(writesOn([&] { s->setSoGameData(gameData); }));
    EXPECT_FALSE(writesOn([&] { s->setSoGameData(gameData); }));
    EXPECT_TRUE(writesOn([&] { s->setSoGameData(gameData.clone()); })); // another object
    EXPECT_TRUE(writesOn([&] { s->setSoGateways(gateways); }));
    EXPECT_TRUE(writesOn([&] { s->setSoGateways(gateways); }));

    auto again = open();
    // The reloaded values are other objects than the ones that were set, so these comparisons go
    // by contents, unlike the setter's own test for a change.
    EXPECT_EQ(again->soDataRev(), 45);
    EXPECT_EQ(again->soGateways(), gateways);
    EXPECT_EQ(again->soGameData(), gameData);
}

TEST_F(StorageTest, SuspendedFlushesWriteOnceWhenResumed)
{
    auto s = open();
    // Gets the first write of a fresh device done before the suspension begins.
    s->activeUser();
    s->setFlushingSuspended(true);
    // Three ways to cause a write are tried under suspension: a setter, a changed record and an
    // explicit flush. None of them may touch the disk.
    EXPECT_FALSE(writesOn([&] {
        s->setSoDataRev(50);
        s->userData().set("lives", 3);
        s->flushData();
    }));
    // Resuming writes even when nothing changed meanwhile.
    EXPECT_TRUE(writesOn([&] { s->setFlushingSuspended(false); }));
    EXPECT_TRUE(writesOn([&] {
        s->setFlushingSuspended(true);
        s->setFlushingSuspended(false);
    }));
    EXPECT_EQ(onDisk().get("dataRev").toInt32(), 50);

    // A run that stops while suspended loses only what was written since.
    s->setFlushingSuspended(true);
    s->setSoDataRev(60);
    // Destroying the manager does not write what the suspension held back. The file still has the
    // 50 from the last resume, and the 60 is lost.
    s.reset();
    EXPECT_EQ(open()->soDataRev(), 50);
}

TEST_F(StorageTest, SecretsNeverReachTheFileYetComeBackAfterARestart)
{
    {
        // The inner block ends this manager before the next one opens, so the secrets read later
        // must have come from the store and not from a tree still in memory.
        auto s = open();
        s->setActiveUser("fb42");
        Value record = s->userData();
        record.set("password", "pa55word");
        record.set("token", "social-token");
        record.set("locale", "fr");
        s->flushData();
        EXPECT_EQ(rawDisk().find("pa55word"), std::string::npos);
        EXPECT_EQ(rawDisk().find("social-token"), std::string::npos);
        EXPECT_FALSE(onDisk().get("users").get("fb42").has("password"));
        // The tree in memory still holds them.
        EXPECT_EQ(record.get("password").toString(), "pa55word");
    }
    // The protected store is keyed by account first and by the name of the secret second, so two
    // accounts can each have a password.
    EXPECT_EQ(secrets->get("fb42", "password"), "pa55word");
    {
        auto s = open();
        EXPECT_EQ(s->userData().get("password").toString(), "pa55word");
        EXPECT_EQ(s->userData().get("token").toString(), "social-token");
        // A secret that becomes absent is deleted from the protected store.
        s->userData().remove("token");
        // Removing the key changes only the tree; the flush carries the removal over to the
        // protected store.
        s->flushData();
    }
    EXPECT_EQ(secrets->get("fb42", "token"), std::nullopt);
    EXPECT_FALSE(open()->userData().has("token"));
    // Debug output is held to the same rule as the file: no line logged by any of the managers may
    // contain a secret.
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("pa55word"), std::string::npos) << l;
        EXPECT_EQ(l.find("social-token"), std::string::npos) << l;
    }
}

TEST_F(StorageTest, DamagedFilesAreKeptAsideAndReported)
{
    Value good = Value::object();
    good.set("activeUser", "guest9");
    platform::Bytes goodBytes = platform::encodeAmf3(good);
    // Half of a valid encoding, as a write that was cut short would leave it.
    const std::string truncated(goodBytes.begin(), goodBytes.begin() + static_cast<long>(goodBytes.size() / 2));
    platform::Bytes null = platform::encodeAmf3(Value::null());
    // Four kinds of unusable content: an encoding cut in half, garbage, a valid encoding of null,
    // which decodes but is no object to use as the tree, and an empty file.
    const std::string cases[] = {truncated, "\x0a\xff\xff\xff\xff garbage", std::string(null.begin(), null.end()),
                                 std::string()};
    for (const auto& bytes : cases) {
        writeRaw(bytes);
        // Cleared before the load so that the count of exactly one line speaks for this case
        // alone.
        lines.clear();
        auto s = open();
        EXPECT_TRUE(s->loadFailed());
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 can match only at the very start, so this tests for a prefix
        // without scanning the rest of the line.
        EXPECT_EQ(lines[0].rfind("Cannot read from file: ", 0), 0u) << lines[0];
        // The app goes on with an empty tree; the damaged bytes are still there to look at.
        EXPECT_EQ(s->activeUser(), "unidentified");
        ASSERT_FALSE(s->keptAsidePath().empty());
        std::vector<uint8_t> kept;
        std::string error;
        platform::AtomicFile::read(s->keptAsidePath(), 1 << 20, kept, error);
        // The kept copy must equal the input byte for byte. For the empty case this means a kept
        // file with nothing in it.
        EXPECT_EQ(std::string(kept.begin(), kept.end()), bytes);
        std::filesystem::remove(s->keptAsidePath());
    }
}

// The protected store keeps who plays: a file that is there but cannot be used gives back that
// account with its secrets and its guest mark, while a missing file is a new device.
TEST_F(StorageTest, AFileThatCannotBeUsedGivesBackTheAccountOfTheProtectedStore)
{
    {
        auto s = open();
        EXPECT_EQ(s->activeUser(), "unidentified");
        EXPECT_EQ(secrets->get(MobileStorageManager::DEVICE_ENTRY, MobileStorageManager::ACTIVE_ACCOUNT_KEY),
                  std::nullopt)
            << "an unidentified device has nobody to keep";
        s->setActiveUser("1007");
        Value record = s->userData();
        record.set("password", "pw7");
        record.set("guest", "true");
        record.set("locale", "de");
        s->flushData();
        // The guest mark takes the same way as a password: it is held back from the file and lives
        // in the protected store, while the locale goes to the file.
        EXPECT_FALSE(onDisk().get("users").get("1007").has("guest")) << "kept with the secrets";
        EXPECT_EQ(onDisk().get("users").get("1007").get("locale").toString(), "de");
    }
    // One way to lose the file and what must follow. A null problem means that nothing may be
    // reported.
    struct Case {
        const char* name;
        std::function<void()> damage;
        bool restored;
        const char* problem;
    };
    const Case cases[] = {
        {"damaged", [&] { writeRaw("\x0a\xff\xff\xff\xff garbage"); }, true, MobileStorageManager::PROBLEM_RESTORED},
        {"unreadable", [&] { std::filesystem::create_directory(file()); }, true, MobileStorageManager::PROBLEM_UNREADABLE},
        {"missing", [] {}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears whatever the case before left, including a copy kept aside, so that the damage
        // step starts from an empty directory.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            std::filesystem::remove_all(entry.path());
        c.damage();
        auto s = open();
        std::vector<std::string> problems;
        s->setProblemHandler([&](const std::string& p, const std::string&) { problems.push_back(p); });
        EXPECT_EQ(s->identityRestored(), c.restored);
        EXPECT_EQ(problems, c.problem ? std::vector<std::string>{c.problem} : std::vector<std::string>{});
        if (!c.restored) {
            EXPECT_EQ(s->activeUser(), "unidentified");
            continue;
        }
        // Account, password and guest mark come back although the file gave nothing. The locale
        // was only in the file and is gone with it.
        EXPECT_EQ(s->activeUser(), "1007");
        EXPECT_EQ(s->userData().get("password").toString(), "pw7");
        EXPECT_EQ(s->userData().get("guest").toString(), "true");
        EXPECT_FALSE(s->userData().has("locale")) << "only what the protected store keeps";
    }
}

TEST_F(StorageTest, AFailedWriteKeepsTheStateInMemoryAndTheNextFlushWritesItWhole)
{
    auto s = open();
    s->setActiveUser("guest1");
    std::filesystem::remove(file());
    std::filesystem::create_directory(file()); // the rename cannot replace a directory
    lines.clear();
    // The setter flushes, the flush fails, and the new value must stay readable in memory with the
    // error recorded.
    s->setSoDataRev(7);
    EXPECT_FALSE(s->lastWriteError().empty());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Cannot write to file: ", 0), 0u);
    EXPECT_EQ(s->soDataRev(), 7);
    std::filesystem::remove(file());
    // The directory was removed and no file is there, so whatever is read next was written by this
    // flush. Finding guest1 as well as the 7 shows that the whole tree is written, not just the
    // latest change.
    s->flushData();
    EXPECT_TRUE(s->lastWriteError().empty());
    EXPECT_EQ(onDisk().get("dataRev").toInt32(), 7);
    EXPECT_EQ(onDisk().get("activeUser").toString(), "guest1");
}

TEST_F(StorageTest, AFileThatCannotBeReadStaysInPlaceAndIsNeverWrittenOver)
{
    // Nothing is read from these, so nothing is damage: a directory and a pipe in the file's place.
    for (const char* kind : {"directory", "pipe"}) {
        SCOPED_TRACE(kind);
        // remove_all clears the directory or the pipe that the round before left in the file's
        // place.
        std::filesystem::remove_all(file());
        // Opening a pipe for reading normally waits until someone opens it for writing. Nobody
        // does here, so a load that waited would hang the test.
        if (std::string(kind) == "pipe")
            ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
        else
            std::filesystem::create_directory(file());
        std::vector<std::string> problems;
        auto s = open();
        s->setProblemHandler([&](const std::string& p, const std::string&) { problems.push_back(p); });
        EXPECT_TRUE(s->memoryOnly());
        EXPECT_TRUE(s->keptAsidePath().empty());
        s->setActiveUser("guest3"); // flushes
        EXPECT_EQ(s->activeUser(), "guest3") << "the game runs on memory";
        // The refused write is recorded as an error even though the game goes on in memory.
        EXPECT_FALSE(s->lastWriteError().empty());
        EXPECT_FALSE(std::filesystem::is_regular_file(file())) << "written over";
        EXPECT_EQ(problems, std::vector<std::string>{MobileStorageManager::PROBLEM_UNREADABLE});
        // Content that was never read cannot be judged damaged, so no copy under a .corrupt name
        // may appear.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos);
    }
}

TEST_F(StorageTest, AKeptAsideFileAndASaveThatKeepsFailingAreReportedOnce)
{
    writeRaw("\x0a\xff\xff\xff\xff garbage");
    auto s = open();
    std::vector<std::string> problems;
    // The handler is installed after the load has already met the damage. The manager must hold
    // the problem until then and hand it over at once, as the next line checks.
    s->setProblemHandler([&](const std::string& p, const std::string&) { problems.push_back(p); });
    EXPECT_EQ(problems, std::vector<std::string>{MobileStorageManager::PROBLEM_KEPT_ASIDE});
    std::filesystem::create_directory(file()); // no save can replace it from now on
    // Each round sets another revision, 1, 2, 3 and so on, because an unchanged one would not be
    // written and so could not fail. There are three times as many failures as the reporting
    // limit, yet only one report may come.
    for (int i = 0; i < 3 * MobileStorageManager::SAVE_FAILURES_REPORTED; ++i)
        s->setSoDataRev(i + 1);
    EXPECT_EQ(problems, (std::vector<std::string>{MobileStorageManager::PROBLEM_KEPT_ASIDE,
                                                  MobileStorageManager::PROBLEM_SAVE_FAILING}));
    std::filesystem::remove(file());
    s->flushData();
    // The failed saves lost nothing: the file now has the last revision set in the loop.
    EXPECT_EQ(onDisk().get("dataRev").toInt32(), 3 * MobileStorageManager::SAVE_FAILURES_REPORTED);
}

TEST_F(StorageTest, TemporariesOfKilledSavesAreRemovedAtLoad)
{
    // The child ends at once and is waited for, which gives a process id that no longer belongs to
    // a running process. It leaves by _exit so that it does not run the exit handlers inherited
    // from the test program.
    pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    // The number at the end of a temporary's name is the process id of its writer. The parent
    // process serves as a writer that is still running, and the third name does not start with
    // this storage's name.
    const auto stale = dir / (std::string(kName) + ".tmp" + std::to_string(gone));
    const auto live = dir / (std::string(kName) + ".tmp" + std::to_string(::getppid()));
    const auto other = dir / "other.tmp1";
    for (const auto& p : {stale, live, other})
        std::ofstream(p) << "partial";
    // The returned manager is dropped at once, since the cleanup belongs to the load.
    open();
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live)) << "a running writer's file";
    EXPECT_TRUE(std::filesystem::exists(other)) << "not ours";
}

TEST_F(StorageTest, ARecordReachedFromTwoKeysNeverCarriesASecretToTheFile)
{
    // A crafted file: one record object under the account, another account and a root key.
    Value record = Value::object();
    // AMF3 can write a repeated object as a reference to its first occurrence, so the sharing can
    // survive encoding and decoding. Secrets put into one shared record would then show up under
    // the other account and under the root key.
    record.set("locale", "en");
    Value users = Value::object();
    users.set("fb1", record);
    users.set("fb2", record);
    Value tree = Value::object();
    tree.set("activeUser", "fb1");
    tree.set("users", users);
    tree.set("copy", record);
    platform::Bytes bytes = platform::encodeAmf3(tree);
    writeRaw(std::string(bytes.begin(), bytes.end()));
    secrets->set("fb1", "password", "first-secret");
    secrets->set("fb2", "password", "second-secret");
    {
        auto s = open();
        EXPECT_EQ(s->data().get("users").get("fb1").get("password").toString(), "first-secret");
        // Each account shows its own password, so the load cannot have left both keys on one
        // record.
        EXPECT_EQ(s->data().get("users").get("fb2").get("password").toString(), "second-secret");
        s->flushData();
    }
    // Both passwords contain this word, so one search covers them both.
    EXPECT_EQ(rawDisk().find("secret"), std::string::npos);
    EXPECT_EQ(secrets->get("fb1", "password"), "first-secret");
    EXPECT_EQ(secrets->get("fb2", "password"), "second-secret");
}

TEST_F(StorageTest, ASecretIsDeletedOnlyOnceTheFileNoLongerNamesItsAccount)
{
    {
        auto s = open();
        s->setActiveUser("fb7");
        s->userData().set("password", "kept");
        s->flushData();
    }
    auto s = open();
    s->data().get("users").remove("fb7");
    std::filesystem::remove(file());
    // The order is file first, protected store second. Were the secret deleted first, a crash
    // between the two steps would leave a file that names an account whose password is gone.
    std::filesystem::create_directory(file()); // the save fails, as a crash before the rename would
    s->flushData();
    EXPECT_EQ(secrets->get("fb7", "password"), "kept") << "the file on disk still names the account";
    std::filesystem::remove(file());
    s->flushData();
    EXPECT_EQ(secrets->get("fb7", "password"), std::nullopt);
}

TEST(StorageManagerBase, KeepsTheTreeInMemoryOnly)
{
    // Without a file or a protected store the base class still gives the default account and
    // creates its record on first use.
    core::StorageManager s;
    EXPECT_EQ(s.activeUser(), "unidentified");
    s.userData().set("x", 1);
    EXPECT_EQ(s.data().get("users").get("unidentified").get("x").toInt32(), 1);
}

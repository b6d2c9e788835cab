// The protected store's files as the desktop keeps them (one owner-only JSON file per account, and
// the device's entry naming the active account), whatever they hold: read by the store, and by the
// storage manager giving back the player after a damaged storage file. Whoever comes back is kept
// for the next start, and no account's name leads a file out of the store's folder.
#include "FuzzInput.h"
#include "core/managers/MobileStorageManager.h"
#include "core/service/LogUtil.h"
#include "platform/storage/AppDirectory.h"
#include "platform/storage/FileProtectedStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

const char* const kName = "com.test.FuzzSO";

std::filesystem::path scratch()
{
    static const std::filesystem::path dir = [] {
        core::LogUtil::setDebugSink([](const std::string&) {});
        return fuzz::scratchDir("fuzz-protected");
    }();
    return dir;
}

void write(const std::filesystem::path& file, std::string_view bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<long>(bytes.size()));
}

std::unique_ptr<core::MobileStorageManager> openDamaged(const std::filesystem::path& dir)
{
    write(dir / kName, "\x0a\xff damaged");
    return std::make_unique<core::MobileStorageManager>(
        kName, dir, std::make_shared<platform::FileProtectedStore>(dir, kName));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::filesystem::path dir = scratch();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
    // The first byte splits the rest between the device's entry and an account's file.
    const std::string_view rest = fuzz::text(data + 1, size - 1);
    const size_t cut = rest.size() * data[0] / 255;
    platform::FileProtectedStore store(dir, kName);
    write(store.fileOf(core::MobileStorageManager::DEVICE_ENTRY), rest.substr(0, cut));
    write(store.fileOf("1007"), rest.substr(cut));
    for (const char* key : core::MobileStorageManager::PROTECTED_KEYS)
        store.get("1007", key);
    store.set("1007", "password", "p2");
    store.remove("1007", "token");

    std::string restored;
    {
        auto storage = openDamaged(dir);
        if (!storage->identityRestored())
            return 0;
        restored = storage->activeUser();
        if (store.fileOf(restored).parent_path() != store.folder())
            std::abort();
        storage->getUserData().set("password", "p3");
        storage->flushData();
    }
    // The player who came back is who the next start gives back, with what was saved since.
    auto again = openDamaged(dir);
    if (!again->identityRestored() || again->activeUser() != restored ||
        again->getUserData().get("password").toString() != "p3")
        std::abort();
    return 0;
}

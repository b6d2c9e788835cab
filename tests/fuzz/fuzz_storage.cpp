// The storage file as the device keeps it: loaded by the real manager, then saved again.
#include "FuzzInput.h"
#include "core/managers/MobileStorageManager.h"
#include "core/service/LogUtil.h"
#include "platform/storage/MemoryProtectedStore.h"

#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path dir = [] {
        core::LogUtil::setDebugSink([](const std::string&) {});
        return fuzz::scratchDir("fuzz-storage");
    }();
    // Emptying the folder first keeps files saved by the previous input from influencing this one.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the manager opens it.
    std::ofstream(dir / "store", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<long>(size));
    auto secrets = std::make_shared<platform::MemoryProtectedStore>();
    secrets->set("a", "password", "p");
    // Nothing is caught from here on: damaged bytes must load and save without an exception, or
    // the run counts as a crash.
    core::MobileStorageManager storage("store", dir, secrets);
    storage.activeUser();
    storage.soGameData();
    storage.getUserData().set("seen", true);
    storage.flushData();
    return 0;
}

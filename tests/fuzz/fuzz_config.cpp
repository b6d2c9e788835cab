// The packaged configuration file ("config.json", read by the loading chain) and the settings file
// of the keys (read at launch), each as the game reads it; the first byte picks which. Whatever
// they hold ends in values of the forms the game checks, or in a refusal.
#include "FuzzInput.h"
#include "core/managers/StorageManager.h"
#include "core/service/LogUtil.h"
#include "game/controller/BuildKeys.h"
#include "game/controller/LoadServices.h"
#include "game/controller/MobileLoadController.h"
#include "game/controller/RunSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

std::filesystem::path scratch()
{
    static const std::filesystem::path dir = fuzz::scratchDir("fuzz-config");
    return dir;
}

void readConfig(const std::string& text)
{
    core::StorageManager storage;
    game::RunSettings run;
    game::LoadServices services;
    services.storage = &storage;
    services.run = &run;
    game::MobileLoadController loader(services);
    loader.onConfig(text);
    // Every endpoint path is appended to it with its own slash.
    if (!run.API_PATH.empty() && run.API_PATH.back() == '/')
        std::abort();
}

void readSettings(const std::string& text)
{
    const auto file = scratch() / "settings.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    const game::BuildKeys keys = game::BuildKeys::load(file.string(), [](const char*) -> const char* { return nullptr; });
    // A refused value keeps the development one; an error line never carries a value.
    for (const std::string& line : keys.errors)
        if (!keys.secretKey.empty() && line.find(keys.secretKey) != std::string::npos)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        core::LogUtil::setDebugSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;
    const std::string text(fuzz::text(data + 1, size - 1));
    if (data[0] & 1)
        readSettings(text);
    else
        readConfig(text);
    return 0;
}

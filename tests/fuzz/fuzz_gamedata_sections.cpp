// The game data's readers after decoding, fed sections of a changed shape: the mutator decodes the
// file, changes one place of its tree (another kind of value, an extreme number, a key or row
// dropped or doubled, a branch moved elsewhere) and writes the file again, so every run reaches
// the readers instead of stopping in zlib or AMF3. Each run hands the sections to their owners in
// a running app, as the loading chain does, then reads levels, texts and layout back.
#include "FuzzInput.h"
#include "core/managers/LangManager.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/StorageManager.h"
#include "core/service/LogUtil.h"
#include "game/controller/Context.h"
#include "game/controller/GameData.h"
#include "game/controller/LoadController.h"
#include "game/model/LevelsModel.h"
#include "game/view/GameApp.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/display/Stage.h"
#include "platform/value/Amf3.h"
#include "platform/value/Zlib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

using platform::Value;

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// Every value of the tree below the root, as a place that can be written.
void places(Value& v, std::vector<Value*>& out, int depth)
{
    if (depth > 12)
        return;
    if (v.isArray()) {
        for (Value& item : v.arrayData().dense) {
            out.push_back(&item);
            places(item, out, depth + 1);
        }
        for (auto& entry : v.arrayData().assoc) {
            out.push_back(&entry.second);
            places(entry.second, out, depth + 1);
        }
    } else if (v.isObject()) {
        for (auto& entry : v.objectData().fields) {
            out.push_back(&entry.second);
            places(entry.second, out, depth + 1);
        }
    }
}

// The containers of the tree, the root among them.
void containers(Value& v, std::vector<Value*>& out, int depth)
{
    if (depth > 12 || !(v.isArray() || v.isObject()))
        return;
    out.push_back(&v);
    if (v.isArray())
        for (Value& item : v.arrayData().dense)
            containers(item, out, depth + 1);
    for (auto& entry : v.isArray() ? v.arrayData().assoc : v.objectData().fields)
        containers(entry.second, out, depth + 1);
}

Value changedText(const Value& v, std::mt19937& rng)
{
    std::string s = v.isString() && !v.asString().empty() ? v.asString() : "a";
    s.resize(s.size() + 16);
    const size_t n = LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(s.data()), s.size() - 16, s.size());
    s.resize(n);
    if (rng() % 4 == 0)
        s = std::to_string(static_cast<int32_t>(rng())); // a number written as text
    return Value(s);
}

Value otherValue(const Value& v, std::mt19937& rng)
{
    static const double numbers[] = {0, -1, 1, 3, 4, 9, 10, 81, 255, 1e6, -1e9, 2147483647.0, 2147483648.0, 1e308, -0.0,
                                     0.5, std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity()};
    switch (rng() % 9) {
    case 0:
        return Value::undefined();
    case 1:
        return Value::null();
    case 2:
        return Value(rng() % 2 == 0);
    case 3:
        return Value(static_cast<int32_t>(numbers[rng() % 11]));
    case 4:
        return Value(numbers[rng() % std::size(numbers)]);
    case 5:
        return changedText(v, rng);
    case 6:
        return Value::array();
    case 7:
        return Value::object();
    default:
        // A number off by a little: the edges of the ranges the readers check.
        // Worked in double and kept inside int32: an infinite or huge number has no int to step from.
        if (!v.isNumber() || !std::isfinite(v.toNumber()))
            return Value(static_cast<int32_t>(rng() % 100));
        return Value(static_cast<int32_t>(std::clamp(std::trunc(v.toNumber()) + static_cast<double>(rng() % 5) - 2,
                                                     double(std::numeric_limits<int32_t>::min()),
                                                     double(std::numeric_limits<int32_t>::max()))));
    }
}

// One change of the tree; false when it found nothing to change.
bool mutate(Value& root, std::mt19937& rng)
{
    std::vector<Value*> all;
    places(root, all, 0);
    std::vector<Value*> boxes;
    containers(root, boxes, 0);
    if (all.empty() || boxes.empty())
        return false;
    Value& at = *all[rng() % all.size()];
    Value& box = *boxes[rng() % boxes.size()];
    switch (rng() % 6) {
    case 0:
    case 1:
        at = otherValue(at, rng);
        return true;
    case 2: { // drop a key or a row
        if (box.isObject() && !box.objectData().fields.empty()) {
            auto& fields = box.objectData().fields;
            const std::string key = fields.entries()[rng() % fields.size()].first;
            fields.erase(key);
        } else if (box.isArray() && !box.arrayData().dense.empty()) {
            auto& dense = box.arrayData().dense;
            dense.erase(dense.begin() + static_cast<long>(rng() % dense.size()));
        }
        return true;
    }
    case 3: { // a row doubled, or a key added holding a copy of another place
        const Value copy = at.clone();
        if (box.isArray())
            box.arrayData().dense.push_back(copy);
        else
            box.objectData().fields.set("k" + std::to_string(rng() % 8), copy);
        return true;
    }
    case 4: // a branch put in another place
        if (&at != &box)
            at = box.clone();
        return true;
    default: // a list made longer or shorter than its readers expect
        if (box.isArray()) {
            auto& dense = box.arrayData().dense;
            dense.resize(rng() % 2 ? dense.size() / 2 : dense.size() + 1 + rng() % 20);
        } else {
            at = Value::array(std::vector<Value>(rng() % 12, Value(static_cast<int32_t>(rng() % 10))));
        }
        return true;
    }
}

std::optional<Value> tree(const uint8_t* data, size_t size)
{
    try {
        const platform::Bytes raw = platform::zlibInflate(data, size, game::GameData::kMaxInflatedBytes);
        return platform::decodeAmf3(raw.data(), raw.size(), game::GameData::kMaxValues);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A running app with the null drawing and no loading chain, as the tests' shell has it.
struct App {
    platform::Juggler juggler;
    platform::ManualClock audioClock;
    platform::FakeAudioBackend audio{audioClock};
    platform::spStage stage = std::make_shared<platform::Stage>(768, 1024);
    game::spGameApp app;

    App()
    {
        core::LogUtil::setDebugSink([](const std::string&) {});
        game::Context::Machine m;
        m.assets.debugLog = [](const std::string&) {};
        m.stage = stage.get();
        m.juggler = &juggler;
        m.audio = &audio;
        m.makeStorage = [] { return std::make_unique<core::StorageManager>(); };
        m.startLoading = false;
        app = std::make_shared<game::GameApp>(m);
        stage->addChild(app);
    }
};

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed)
{
    std::mt19937 rng(seed);
    std::optional<Value> root = tree(data, size);
    if (!root || !(root->isObject() || root->isArray()) || rng() % 16 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    for (int changes = 1 + static_cast<int>(rng() % 3); changes > 0; --changes)
        if (!mutate(*root, rng))
            break;
    platform::Bytes raw;
    try {
        raw = platform::encodeAmf3(*root);
    } catch (const std::exception&) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    const platform::Bytes file = platform::zlibCompress(raw.data(), raw.size(), 1);
    if (file.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, file.data(), file.size());
    return file.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static App app;
    auto decoded = game::GameData::decode(platform::Bytes(data, data + size));
    if (!decoded)
        return 0;
    game::Context::loadController()->applyGameData(decoded->sections);
    // A few levels read back: each reads its row the same way.
    if (game::LevelsModel* levels = game::Context::levelsModel())
        for (int n : {1, 2, 3, static_cast<int>(levels->levels().size())}) {
            levels->getGoalDescription(n);
            levels->getDefaultItemsNo(n, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
            for (int star = 1; star <= 3; ++star)
                levels->getLevelThreshold(star, n);
        }
    if (core::LangManager* lang = game::Context::langManager())
        for (const char* key : {"button_play", "alert_serverError_title", "panel_levelStart_level"})
            lang->getLang(key, "1", "2");
    for (const char* entry : {"ToolTip.txtBody", "LevelStartPanel.title", "MapScreen.moreGamesButton"}) {
        core::LayoutManager::askStyle(entry);
        core::LayoutManager::askRectangle(entry);
    }
    app.juggler.advanceTime(1.0 / 30);
    return 0;
}

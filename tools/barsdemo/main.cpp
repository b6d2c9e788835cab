// Draws the in-game bars and the level goal alert headless with the game's art, texts and layout,
// as they stand during play, and writes one PNG per scene into the given folder. Pictures are
// loaded after the stage, which makes the renderer they are uploaded to.
//   barsdemo OUT_DIR
#include "core/ui/LayoutSettings.h"
#include "core/managers/LangManager.h"
#include "core/managers/LayersManager.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/PopUpManager.h"
#include "core/ui/LinearProgress.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"
#include "core/utils/AlignUtil.h"
#include "game/events/GameEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/GameModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/ProfileModel.h"
#include "game/model/UserModel.h"
#include "game/view/alerts/LevelGoalAlert.h"
#include "game/view/bars/CollectablesBar.h"
#include "game/view/bars/LevelProgressBar.h"
#include "game/view/bars/MovesLeftBar.h"
#include "game/view/bars/ScoreBar.h"
#include "game/view/bars/StarsBar.h"
#include "game/view/bars/TasksBar.h"
#include "game/view/bars/TimeLeftBar.h"
#include "game/view/bars/WordStatusBar.h"
#include "game/view/components/GoalHolder.h"
#include "platform/app/NativeStage.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TiledImage.h"
#include "platform/value/Json.h"

#include <fstream>
#include <iostream>
#include <sstream>

using core::LayoutManager;
using platform::Value;

namespace {

// Both roots are fixed at build time: JSON game data is read from the source tree, graphics and
// fonts from the assets folder of the build tree.
const std::string sourceDir = WORDGAME_SOURCE_DIR;
const std::string assetsDir = std::string(WORDGAME_BINARY_DIR) + "/assets/";

// A file that cannot be opened yields empty text, so the outcome is then up to parseJson.
Value readJson(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return platform::parseJson(s.str());
}

// Lets an event payload be written in place: a call with score 420 and word PLANET gives an object
// with those two fields.
Value obj(std::initializer_list<std::pair<const char*, Value>> fields)
{
    Value o = Value::object();
    for (const auto& [k, v] : fields)
        o.set(k, v);
    return o;
}

// A fresh set of models and services for one scene, so nothing played in one picture carries over
// to the next. Member order matters: levels refers to user, and model refers to the members before
// it. The lambdas capture this and services holds pointers to members, so a Game must stay where
// it was built and not be copied or moved.
struct Game {
    platform::EventDispatcher dispatcher;
    game::UserModel user;
    game::FriendsModel friends;
    game::ProfileModel profile;
    game::LevelsModel levels{user};
    game::GameModel model{dispatcher, levels, user, friends, profile};
    core::LangManager lang{std::string("en")};
    std::vector<platform::spTextureAtlas> atlases;
    game::BarServices services;

    Game()
    {
        lang.loadLangObjects(readJson(sourceDir + "/data/gamedata/LOCALES.json"));
        // The lookup is in place before loadLevels runs, so level texts can be resolved from the
        // language data loaded just above. It wraps each plain string as an argument of the type
        // getLang takes.
        levels.setTextLookup([this](const std::string& key, const std::vector<std::string>& args) {
            core::LangManager::Args a;
            for (const auto& s : args)
                a.emplace_back(s);
            return lang.getLang(key, a);
        });
        levels.loadLevels(readJson(sourceDir + "/data/gamedata/LEVELS.json"));
        for (const char* name : {"common", "game"})
            atlases.push_back(platform::TextureAtlas::fromFile(assetsDir + "graphics/mobile/" + name + ".xml"));
        services.dispatcher = &dispatcher;
        services.gameModel = &model;
        services.levelsModel = &levels;
        services.currentLevel = [this] { return user.currentLevel(); };
        // Atlases are searched in loading order, so a name found in "common" wins over the same
        // name in "game". An atlas that is null is skipped. A name found nowhere is reported on
        // stderr and gives a null texture.
        services.getTexture = [this](const std::string& name) -> platform::spTexture {
            for (const auto& a : atlases)
                if (auto t = a ? a->getTexture(name) : nullptr)
                    return t;
            std::cerr << "barsdemo: no texture " << name << "\n";
            return nullptr;
        };
        services.getLang = [this](const std::string& key, const std::vector<Value>& args) { return lang.getLang(key, args); };
        // The helper's name is ignored: each helper is described as giving 3 moves and 15 seconds.
        services.helperParams = [](const std::string&) { return game::HelperParams{.extraMoves = 3, .extraTime = 15}; };
    }

    // Plays the part of the board: events go through the same dispatcher that the model and the
    // bars were given, so a scene can be staged without a real board.
    void score(const char* type, Value data)
    {
        game::ScoreEvent e(type, data);
        dispatcher.dispatchEvent(e);
    }
};

// A headless stage of fixed size with a root sprite for the scene's content. The order of members
// counts: native comes first because layout is bound to its stage, and on destruction layout is
// taken down before that stage goes away.
struct Scene {
    platform::NativeStage native;
    // The views of the scene lay out on its stage.
    core::LayoutSettings::Installed layout{core::LayoutSettings::current().on(native.stage())};
    int w, h;
    std::shared_ptr<platform::Sprite> root = std::make_shared<platform::Sprite>();

    // Static because it runs while native is being constructed, before the rest of the Scene
    // exists.
    static platform::LaunchOptions options(int w, int h)
    {
        platform::LaunchOptions o;
        o.headless = true;
        o.windowWidth = w;
        o.windowHeight = h;
        return o;
    }

    // The constructor parameters, not w and h, go to options(): native is initialised first, when
    // those two members have no value yet.
    Scene(int width, int height) : native(options(width, height)), w(width), h(height)
    {
        native.stage().setStageSize(w, h);
        native.stage().setColor(0x2A4F7A);
        native.stage().addChild(root);
        // The tiled background is the root's first child, so what a scene adds later is drawn over
        // it.
        root->addChild(std::make_shared<platform::TiledImage>(
            platform::Texture::fromFile(assetsDir + "graphics/mobile/bgPattern.png"), static_cast<float>(w),
            static_cast<float>(h)));
    }

    // The object gets its parent first and its layout second, so the layout entry is applied to an
    // object already on the scene. Keys join screen and part, as in
    // "GameScreen_Portrait.scoreBar".
    void place(const platform::spDisplayObject& o, const std::string& key)
    {
        root->addChild(o);
        LayoutManager::apply(o.get(), key);
    }

    void frames(double seconds)
    {
        // Fixed steps of 1/30 second make the result independent of the real clock. Adding 0.5
        // rounds to the nearest frame, so 2.2 seconds gives 66 frames even if the product lands
        // just under it.
        for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5); ++i)
            native.runFrame(1.0 / 30);
    }

    bool save(const std::string& path)
    {
        const bool ok = native.saveScreenshot(path);
        std::cout << (ok ? "wrote " : "could not write ") << path << "\n";
        return ok;
    }
};

void sideBars(Game& g, Scene& s, const std::string& screen)
{
    for (const char* part : {"sideBar"}) {
        auto bar = std::make_shared<platform::Image>(g.services.getTexture("gameSideBar"));
        s.place(bar, screen + "." + part);
    }
}

// Portrait, a score level part-played: one star reached, a word being traced.
bool portraitScore(const std::string& out)
{
    Scene s(768, 1024);
    Game g;
    const std::string screen = "GameScreen_Portrait";
    // The side bar goes in before the other bars so that they are drawn on top of it.
    sideBars(g, s, screen);
    auto moves = std::make_shared<game::MovesLeftBar>(g.services);
    s.place(moves, screen + ".movesLeftBar");
    auto score = std::make_shared<game::ScoreBar>(g.services);
    s.place(score, screen + ".scoreBar");
    auto stars = std::make_shared<game::StarsBar>(g.services);
    s.place(stars, screen + ".starsBar");
    auto word = std::make_shared<game::WordStatusBar>(g.services);
    s.place(word, screen + ".wordStatusBar");
    // The level starts before the LevelProgressBar is built, so that bar is created with a running
    // level in the model.
    g.model.startGame(9, {});
    g.model.setPlaying(true);
    auto goal = std::make_shared<game::LevelProgressBar>(g.services);
    s.place(goal, screen + ".levelProgressBar");
    // Sent once the last bar exists, so that all of them are there when the start is announced.
    g.dispatcher.dispatchEvent(*std::make_shared<game::GameEvent>("gameStarted"));
    for (int i = 0; i < 12; ++i)
        g.score("destroyGem", Value::null());
    // The two finished words carry 420 and 180 points, 600 together. The wordStatus event after
    // them describes the word still being traced and comes last so that it is the state in the
    // picture.
    g.score("wordSpelled", obj({{"score", 420}, {"word", "PLANET"}}));
    g.score("wordSpelled", obj({{"score", 180}, {"word", "TIDE"}}));
    g.score("wordStatus", obj({{"word", "GARDEN"}, {"score", 9}, {"bonus", 1200}}));
    // This runs 39 frames, longer than the 0.7 second progress duration set in main, so progress
    // animations of that length have ended.
    s.frames(1.3);
    return s.save(out + "/bars_portrait.png");
}

// Landscape, a time level with its clock running low and a chain that is no word.
bool landscapeTime(const std::string& out)
{
    Scene s(1366, 768);
    Game g;
    const std::string screen = "GameScreen";
    sideBars(g, s, screen);
    auto time = std::make_shared<game::TimeLeftBar>(g.services);
    // Done before startGame, so the bar is already listening when the timed level begins.
    time->setupListeners(true);
    s.place(time, screen + ".timeLeftBar");
    auto score = std::make_shared<game::ScoreBar>(g.services);
    s.place(score, screen + ".scoreBar");
    auto stars = std::make_shared<game::StarsBar>(g.services);
    s.place(stars, screen + ".starsBar");
    auto word = std::make_shared<game::WordStatusBar>(g.services);
    s.place(word, screen + ".wordStatusBar");
    g.model.startGame(4, {});
    g.model.setPlaying(true);
    auto goal = std::make_shared<game::LevelProgressBar>(g.services);
    s.place(goal, screen + ".levelProgressBar");
    g.dispatcher.dispatchEvent(*std::make_shared<game::GameEvent>("gameStarted"));
    // These words bring 760 and 1310 points, 2070 in all.
    g.score("wordSpelled", obj({{"score", 760}, {"word", "WINTER"}}));
    g.score("wordSpelled", obj({{"score", 1310}, {"word", "JOURNEY"}}));
    // A score of 0 and no bonus stand for a chain that spells nothing.
    g.score("wordStatus", obj({{"word", "QXT"}, {"score", 0}}));
    s.frames(2.2);
    return s.save(out + "/bars_landscape.png");
}

// Portrait goals of the two other kinds: tasks with one done, and quills to collect.
bool goals(const std::string& out)
{
    // One Game plays two levels in turn here, and each bar is created while the level it shows is
    // running. Positions are set by hand, without layout entries.
    Scene s(768, 420);
    Game g;
    g.model.startGame(7, {});
    g.model.setPlaying(true);
    auto tasks = std::make_shared<game::TasksBar>(g.services);
    s.root->addChild(tasks);
    tasks->setX(40);
    tasks->setY(30);
    // The six letters must be sent before endGame, while the level with the tasks is still being
    // played.
    for (int i = 0; i < 6; ++i)
        g.score("useLetter", obj({{"char", "E"}}));
    g.model.endGame(game::GameModel::END_EXIT);
    g.model.startGame(6, {});
    g.model.setPlaying(true);
    auto quills = std::make_shared<game::CollectablesBar>(g.services);
    s.root->addChild(quills);
    quills->setX(440);
    quills->setY(30);
    g.score("collectableUpdate", obj({{"collectable", 22}}));
    // Built while level 6 is the running one, so it belongs to the collecting goal and not to the
    // tasks.
    auto holder = std::make_shared<game::GoalHolder>(g.services);
    s.root->addChild(holder);
    holder->setX(150);
    holder->setY(240);
    s.frames(2.2);
    return s.save(out + "/goals.png");
}

// The banner that opens a level, as it stands once slid in.
bool goalAlert(const std::string& out, int level, const std::string& name)
{
    Scene s(768, 1024);
    Game g;
    core::LayersManager layers(s.root.get());
    core::PopUpManager popUps(&layers);
    // Starting from a copy of the current settings keeps the juggler and duration set in main;
    // only the dimming differs, and only until this function returns.
    core::UiSettings dimmed = core::UiSettings::current();
    dimmed.panelDimAlpha = 0.55f;
    core::UiSettings::Installed dimming(std::move(dimmed));
    // The pop-up manager calls the lambda to make the panel. The level travels in the levelNo
    // field, as no game is started in this scene.
    popUps.createPanel(
        [&] {
            auto a = std::make_shared<game::LevelGoalAlert>(g.services);
            return platform::spDisplayObject(a);
        },
        core::PopUpManager::PANEL_SLIDE_BOTTOM, obj({{"levelNo", level}}), platform::Point{0, -20});
    s.frames(1.0);
    const bool ok = s.save(out + "/" + name);
    // Closed after the picture is saved, and while the managers and the stage are still alive.
    popUps.closeAllPanels();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : ".";
    platform::FontRegistry::registerTtf("Merge Pro", assetsDir + "fonts/MergePro.ttf");
    platform::FontRegistry::registerTtf("Merge Pro Bold", assetsDir + "fonts/MergePro-Bold.ttf");
    // Declared ahead of the settings that point to it, so it outlives them.
    platform::Juggler juggler;
    core::UiSettings::Installed ui(core::UiSettings{.juggler = &juggler, .progressDuration = 0.7});
    // Each Scene derives its own layout settings from the current ones, so these have to be
    // installed and filled before the first scene is built.
    core::LayoutSettings::Installed layout;
    layout.value().layoutData = readJson(sourceDir + "/data/gamedata/LAYOUT.json");
    layout.value().alignRounds = true;
    bool ok = portraitScore(out);
    // The call stands left of && so that it runs even when an earlier scene failed; one failure
    // still makes the exit code 1.
    ok = landscapeTime(out) && ok;
    ok = goals(out) && ok;
    ok = goalAlert(out, 4, "goal_alert_time.png") && ok;
    ok = goalAlert(out, 7, "goal_alert_tasks.png") && ok;
    return ok ? 0 : 1;
}

// The booster views from the built game data: the level start panel with boosters chosen and a
// held tooltip, the purchase confirmation, the no-coins and no-lives alerts, and the game screen
// with its boosters bar. Headless it writes one picture each:
//   boostersdemo --headless --size 768x1024 out=/tmp/boosters [assets=DIR] [level=N]
#include "common/HeadlessGame.h"
#include "core/managers/PopUpManager.h"
#include "game/controller/Context.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/GameModel.h"
#include "game/model/HelpersModel.h"
#include "game/model/LivesModel.h"
#include "game/model/UserModel.h"
#include "game/view/bars/HelpersBar.h"
#include "game/view/panels/LevelStartPanel.h"
#include "game/view/screens/GameScreen.h"

#include <cstdio>
#include <stdexcept>
#include <string>

using namespace platform;

int main(int argc, char** argv)
{
    try {
        LaunchOptions opts = LaunchOptions::parse(argc, argv);
        std::string assets = opts.parameter("assets", BOOSTERSDEMO_ASSETS);
        const std::string out = opts.parameter("out", "/tmp/boosters");
        const int level = std::stoi(opts.parameter("level", "19"));
        tools::HeadlessGame demo(opts, assets);
        NativeStage& native = demo.native;
        auto& root = demo.root;
        auto frames = [&](double seconds) { demo.frames(seconds); };
        auto shot = [&](const std::string& name) { demo.shot(out + "-" + name + ".png"); };
        demo.loadContent();

        // A player well into the game: stars up to the level before, some coins and boosters.
        Value stars = Value::array();
        Value scores = Value::array();
        for (int i = 1; i < level; ++i) {
            stars.push(1 + i % 3);
            scores.push(1000 * i);
        }
        Value record = Value::object();
        record.set("coins", 250);
        record.set("levelStars", stars);
        record.set("highScores", scores);
        game::Context::userModel()->loadUserData(record);
        Value lives = Value::object();
        lives.set("lives", 3);
        lives.set("lifeSlots", 5);
        game::Context::livesModel()->loadLives(lives);
        Value owned = Value::array();
        for (const char* name : {"smash", "shuffle"}) {
            Value h = Value::object();
            h.set("name", name);
            h.set("amount", 2);
            owned.push(h);
        }
        game::Context::helpersModel()->loadUserHelpers(owned);

        auto& touches = native.stage().touchProcessor();
        auto tapOn = [&](const DisplayObject& o, double hold = 0.05) {
            const Rectangle r = const_cast<DisplayObject&>(o).getBounds(root.get());
            touches.down(0, r.x + r.width / 2, r.y + r.height / 2);
            frames(hold);
            touches.up(0, r.x + r.width / 2, r.y + r.height / 2);
            frames(0.1);
        };

        // The level start panel: two boosters chosen, then a hold on the third.
        Value panel = Value::object();
        panel.set("initObj", level);
        game::OpenPanelEvent open(game::OpenPanelEvent::LEVEL_START_PANEL, panel);
        root->dispatchEvent(open);
        frames(1);
        auto* popUps = game::Context::popUpManager();
        auto start = popUps->getPanel<game::LevelStartPanel>();
        if (!start)
            throw std::runtime_error("no level start panel");
        shot("start");
        const auto& buttons = start->selector()->buttons();
        for (size_t i = 0; i < buttons.size() && i < 2; ++i)
            tapOn(*buttons[i]);
        shot("start-chosen");
        if (buttons.size() > 2) {
            const Rectangle r = buttons[2]->getBounds(root.get());
            touches.down(0, r.x + r.width / 2, r.y + r.height / 2);
            frames(0.6);
            shot("start-tooltip");
            touches.up(0, r.x + r.width / 2, r.y + r.height / 2);
            frames(0.1);
        }
        start->close();
        frames(1);

        auto alert = [&](const char* type, const Value& init, const std::string& name) {
            Value d = Value::object();
            d.set("initObj", init);
            game::OpenAlertEvent e(type, d);
            root->dispatchEvent(e);
            frames(1);
            shot(name);
            popUps->closeAllPanels();
            frames(0.5);
        };
        alert(game::OpenAlertEvent::NO_CURRENCY_ALERT, Value("coins"), "nocoins");
        alert(game::OpenAlertEvent::NO_LIVES_ALERT, Value(), "nolives");

        // The game screen with its boosters bar, once the start sequence is over.
        demo.openLevel(level);
        frames(5);
        shot("game");
        if (auto bar = root->gameScreen()->helpersBar())
            std::printf("playing %d, buttons %zu, first enabled %d\n", game::Context::gameModel()->playing(),
                        bar->buttons().size(), bar->buttons().empty() ? -1 : bar->buttons()[0]->isEnabled());
        auto& screen = *root->gameScreen();
        if (auto bar = screen.helpersBar(); bar && !bar->buttons().empty()) {
            // The hammer is owned: one from stock. The swap is not: the purchase asks first.
            if (auto swap = bar->button("switch")) {
                tapOn(*swap);
                frames(1);
                shot("confirm");
            }
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "boostersdemo: %s\n", e.what());
        return 1;
    }
}

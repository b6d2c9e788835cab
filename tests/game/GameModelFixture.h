/*
 * Drives the real game model without a board: tests send the events a board would send and check
 * what the model sends back. play() loads a one-level set, starts it and clears the log, so it
 * must come before run() or board(). run() turns short text steps into events or direct model
 * calls, in order. The model's replies gather in sent, and ends() reduces that log to the ways the
 * level finished.
 */
#pragma once

#include "game/events/GameEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/GameModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/ProfileModel.h"
#include "game/model/UserModel.h"
#include "game/LevelRows.h"
#include "platform/event/EventDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

// A level in play on a bare dispatcher, with the board's events sent by hand.
struct GameModelFixture : ::testing::Test {
    platform::EventDispatcher dispatcher;
    game::UserModel user;
    game::FriendsModel friends;
    game::ProfileModel profile;
    game::LevelsModel levels{user};
    // Declared after everything it is handed, so those objects are built before it and destroyed
    // after it.
    game::GameModel model{dispatcher, levels, user, friends, profile};
    // Every event the model sends that a test may look for, in order.
    std::vector<std::string> sent;

    GameModelFixture()
    {
        // Only the types listed here reach sent. A test that looks for another type has to add it,
        // or its check will find nothing.
        for (const char* type :
             {game::GameEvent::START_GAME, game::GameEvent::PAUSE_GAME, game::GameEvent::RESUME_GAME,
              game::GameEvent::GAME_COMPLETE, game::GameEvent::END_GAME, game::GameModel::OUT_OF_MOVES_ALERT,
              game::GameModel::OUT_OF_TIME_ALERT, "closeTutorial", "scoreUpdate", "tasksUpdate",
              "movesLeftChange", "locksLeftChange", "bombsLeftChange", "bossLeftChange"})
            dispatcher.addEventListener(type, [this](platform::Event& e) { sent.push_back(e.type()); }, this);
    }

    // Delivers a ScoreEvent by hand on the shared dispatcher, and its effects on the model can be
    // checked as soon as this returns.
    void board(const char* type, platform::Value data = platform::Value::null())
    {
        game::ScoreEvent e(type, data);
        dispatcher.dispatchEvent(e);
    }

    // Starts level 1 of the given mode (thresholds 400, 700 and 1000) and opens the board.
    void play(const char* mode, platform::Value params, platform::Value layout = platform::Value("."))
    {
        using namespace levelrows;
        // Replaces any score the caller passed. The 40 and 70 below are percentages of it, which
        // gives the thresholds 400 and 700 under the full 1000.
        params.set("score", 1000);
        levels.loadLevels(arr({level(1, mode, arr({40, 70}), params, layout)}));
        model.startGame(1, {});
        model.setPlaying(true);
        // Drops what starting the level sent, so a test sees only the events its own steps cause.
        sent.clear();
    }

    // Runs steps such as "gems 500", "word 20", "destroy 30", "ink 1", "quill 2", "letter E",
    // "bomb crossBomb", "boss 0", "moves 0", "time 0", "exploded 1", "stop", "settle".
    void run(const std::vector<std::string>& steps)
    {
        using levelrows::obj;
        for (const auto& step : steps) {
            std::istringstream in(step);
            std::string op, arg;
            in >> op >> arg;
            // Only an argument that starts with a digit or a minus sign is a number. The cast
            // matters because isdigit is undefined for negative char values.
            const bool number = !arg.empty() && (arg[0] == '-' || std::isdigit(static_cast<unsigned char>(arg[0])));
            // A missing or textual argument counts as 1, so "destroy" alone sends one event while
            // "destroy 30" sends thirty. In contrast, "ink 3" sends a single event that carries 3,
            // and "moves 0" sends none itself but sets the model directly.
            const int n = number ? std::stoi(arg) : 1;
            if (op == "gems")
                board("threeGems", obj({{"score", n}}));
            else if (op == "word")
                board("wordSpelled", obj({{"score", n}, {"word", "CAT"}}));
            else if (op == "destroy")
                for (int i = 0; i < n; ++i)
                    board("destroyGem");
            else if (op == "ink")
                board("removeJelly", obj({{"gemsNo", n}, {"collectable", 20}}));
            else if (op == "quill")
                for (int i = 0; i < n; ++i)
                    board("collectableUpdate", obj({{"collectable", 22}}));
            else if (op == "letter")
                board("useLetter", obj({{"char", arg}}));
            else if (op == "bomb")
                board("bombMade", obj({{"bombType", arg}}));
            else if (op == "boss")
                model.setBossLeft(n);
            else if (op == "moves")
                model.setMovesLeft(n);
            else if (op == "time")
                model.setTimeLeft(n);
            else if (op == "exploded")
                model.setMovesBombExploded(n != 0);
            else if (op == "stop")
                model.setPlaying(false);
            else if (op == "settle")
                model.checkGameEnding();
            else
                ADD_FAILURE() << "unknown step " << step;
        }
    }

    // The ends reached so far: "complete", "outOfMoves", "outOfTime".
    std::vector<std::string> ends() const
    {
        std::vector<std::string> out;
        // Ends keep their order and repeats, so a level that wrongly completes twice yields
        // "complete" twice. Other recorded events are skipped, and an empty result means no end
        // since play().
        for (const auto& t : sent) {
            if (t == game::GameEvent::GAME_COMPLETE)
                out.push_back("complete");
            else if (t == game::GameModel::OUT_OF_MOVES_ALERT)
                out.push_back("outOfMoves");
            else if (t == game::GameModel::OUT_OF_TIME_ALERT)
                out.push_back("outOfTime");
        }
        return out;
    }
};

#pragma once

#include "game/DictionaryFixture.h"
#include "game/GameModelFixture.h"
#include "core/utils/Random.h"
#include "game/events/ScoreEvent.h"
#include "game/model/AmuletTile.h"
#include "game/model/BossTile.h"
#include "game/model/MovesBombTile.h"
#include "game/view/game/Board.h"
#include "game/view/game/GameAssets.h"
#include "game/view/game/Letter.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "platform/display/Stage.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// A board of a level in play on a manual clock, driven by synthetic touches on a stage.
struct BoardFixture : GameModelFixture {
    game::testing::DeferredLoader files;
    game::DictionaryModel dictionary;
    platform::ManualClock clock;
    platform::Juggler juggler;
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(768, 1024);
    game::spBoard board;
    // The boards' pictures and sounds: no pictures, sounds recorded.
    game::spGameAssets assets = std::make_shared<game::GameAssets>();
    // Board events in order: "type" plus, where they matter, the word, char and score.
    std::vector<std::string> events;
    std::vector<platform::Value> positions;
    std::vector<std::string> sounds;

    BoardFixture()
    {
        core::Random::seed(3);
        dictionary.setLoader(files.loader());
        model.setDictionary(&dictionary);
        platform::Value a = platform::Value::object();
        using game::testing::row;
        a.set("en", platform::Value::array({row("A", 10, 1, 1), row("C", 10, 3, 0), row("D", 10, 2, 0),
                                            row("E", 10, 1, 1), row("O", 10, 2, 1), row("R", 10, 1, 0),
                                            row("S", 10, 1, 0), row("T", 10, 1, 0), row("Z", 0.2, 10, 0)}));
        dictionary.setAlphabets(a);
        files.files["/assets/en_dict.bin"] =
            game::testing::dictionaryBytes("AT\nCAT\nCATS\nCOT\nCOTS\nCOAT\nCOATS\nACT\nDOT\nTOE\nROSE\nSCARED\nCOASTED\nRESTOCKED",
                                           "TOE");
        dictionary.loadData("en");
        files.answer();
        juggler.sync(clock);
        for (const char* type :
             {game::ScoreEvent::SCORE_THREE_GEMS, game::ScoreEvent::USE_LETTER, game::ScoreEvent::DESTROY_GEM,
              game::ScoreEvent::WORD_STATUS, game::ScoreEvent::WORD_SPELLED, game::ScoreEvent::BOMB_MADE})
            dispatcher.on<game::ScoreEvent>(type, &events, [this](game::ScoreEvent& e) { record(e); });
        for (const char* type : {"stableBoard", "triggerTutorial", "movesBombAlert"})
            dispatcher.addEventListener(type, [this](platform::Event& e) { events.push_back(e.type()); }, &events);
        assets->setSoundPlayer([this](const std::string& id) { sounds.push_back(id); });
    }

    ~BoardFixture() override
    {
        if (board)
            board->dispose();
        juggler.purge();
        platform::DisplayObject::flushDisposals();
        assets->reset(); // a picture kept past the fixture records nothing into it
        core::Random::reset();
    }

    void record(game::ScoreEvent& e)
    {
        std::string s = e.type();
        if (e.type() == game::ScoreEvent::WORD_STATUS || e.type() == game::ScoreEvent::WORD_SPELLED)
            s += " " + e.word.value_or("") + " " + std::to_string(e.score);
        else if (e.type() == game::ScoreEvent::USE_LETTER)
            s += " " + e.char_.value_or("");
        else if (e.type() == game::ScoreEvent::SCORE_THREE_GEMS)
            s += " " + std::to_string(e.score);
        else if (e.type() == game::ScoreEvent::BOMB_MADE)
            s += " " + e.bombType.value_or("");
        events.push_back(s);
        positions.push_back(e.pos);
    }

    // Reloads the word list under another alphabet.
    void useAlphabet(const platform::Value& alphabets)
    {
        auto file = files.files["/assets/en_dict.bin"];
        dictionary.reset();
        dictionary.setLoader(files.loader());
        dictionary.setAlphabets(alphabets);
        dictionary.loadData("en");
        files.answer();
    }

    // Pictures for every name (so tiles have backings and positions) and three frames for every
    // clip prefix, except the removal effect when told to leave it out.
    void useFakeArt(bool removalClip = true)
    {
        auto tex = platform::Texture::fromPixels(70, 70, std::vector<uint32_t>(70 * 70, 0xFFFFFFFF));
        assets->setTextures([tex](const std::string&) { return tex; },
                            [tex, removalClip](const std::string& prefix) {
                                if (!removalClip && prefix == "effects/removeEffect")
                                    return std::vector<platform::spTexture>{};
                                return std::vector<platform::spTexture>{tex, tex, tex};
                            });
    }

    // What every board of the fixture is handed: its dispatcher, game model, juggler, pictures and
    // sounds, and words.
    game::BoardServices services()
    {
        game::BoardServices s;
        s.dispatcher = &dispatcher;
        s.gameModel = &model;
        s.juggler = &juggler;
        s.assets = assets;
        s.dictionary = &dictionary;
        return s;
    }

    // Starts level 1 with the layout text and builds its board, unlocked and playing.
    game::Board& start(const std::string& layout, platform::Value params = platform::Value::object(),
                       const char* mode = "score")
    {
        if (!params.has("moves"))
            params.set("moves", 10);
        play(mode, params, platform::Value(layout));
        game::BoardServices s = services();
        s.currentLevel = [] { return 1; };
        board = game::Board::create(levels.getLevel(1), s);
        stage->addChild(board);
        board->setLocked(false);
        board->setPlaying(true);
        events.clear();
        positions.clear();
        sounds.clear();
        return *board;
    }

    // Moves the clock in display frames of 1/30 s (the last one shorter).
    void run(double seconds)
    {
        while (seconds > 1e-9) {
            const double dt = std::min(seconds, 1.0 / 30);
            clock.advance(dt);
            juggler.sync(clock);
            seconds -= dt;
        }
    }

    platform::Point centre(int r, int c) const { return {c * 78.0f + 39, r * 78.0f + 39}; }

    // Traces the cells in order with one finger and lifts it on the last (unless told not to).
    void trace(const std::vector<std::pair<int, int>>& cells, bool lift = true)
    {
        auto& t = stage->touchProcessor();
        auto p = centre(cells[0].first, cells[0].second);
        t.down(0, p.x, p.y);
        for (const auto& [r, c] : cells) {
            p = centre(r, c);
            t.move(0, p.x, p.y);
        }
        if (lift)
            t.up(0, p.x, p.y);
    }

    game::LetterTile* letterAt(int r, int c) const { return game::letterIn(board->itemAt(r, c)); }

    // The grid as text: a letter's character ("_" blank), "." an empty cell, one row a line.
    std::string grid() const
    {
        std::ostringstream out;
        for (size_t r = 0; r < board->itemsMatrix().size(); ++r) {
            for (size_t c = 0; c < board->itemsMatrix()[r].size(); ++c) {
                auto* l = game::letterIn(board->itemsMatrix()[r][c].get());
                out << (!board->itemsMatrix()[r][c] ? "." : !l ? "#" : l->getChar().empty() ? "_" : l->getChar());
            }
            out << "\n";
        }
        return out.str();
    }

    std::vector<std::string> eventsOf(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind(prefix, 0) == 0)
                out.push_back(e);
        return out;
    }
};

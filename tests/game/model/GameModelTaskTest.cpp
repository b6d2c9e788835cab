/*
 * Checks how a level's counted goals move as board events arrive: letter and word tasks in tasks
 * mode, collectables in collect mode. The tests start a level, feed it text steps or a raw board
 * message, and read the counters back from the model. The counters are plain running totals, so a
 * task can pass its amount and a collectable can drop below zero.
 */
#include "game/GameModelFixture.h"

using namespace levelrows;
using game::GameModel;
using game::ScoreEvent;
using platform::Value;

namespace {
// The target is a Value because letter tasks name a letter and word tasks a length, which may come
// as 5 or as "5".
Value task(const char* type, Value target, int amount)
{
    return obj({{"taskType", type}, {"target", target}, {"amount", amount}});
}
} // namespace

TEST_F(GameModelFixture, LetterTasksCountEveryMatchingTileAndOneEventCanAdvanceSeveral)
{
    play("tasks", obj({{"moves", 9},
                       {"tasks", arr({task("useLetter", "E", 2), task("useLetter", "E", 5), task("useLetter", "A", 1),
                                      task("makeWord", 4, 1)})}}));
    std::vector<std::string> letters;
    // Kept for comparing addresses, to show which task an event carried.
    std::vector<const game::TaskVO*> advanced;
    dispatcher.on<ScoreEvent>("tasksUpdate", nullptr, [&](ScoreEvent& e) {
        letters.push_back(e.char_.value_or(""));
        advanced.push_back(e.task.get());
    });
    run({"letter E", "letter E", "letter E", "letter B"});
    const auto& tasks = model.tasks();
    EXPECT_EQ(tasks[0]->achieved, 3); // not capped at the amount
    EXPECT_EQ(tasks[1]->achieved, 3);
    EXPECT_EQ(tasks[2]->achieved, 0);
    EXPECT_EQ(tasks[3]->achieved, 0);
    // Three E tiles advance two matching tasks each: 3 x 2 = 6 events, one per task and in list
    // order. The B matches no task and sends none.
    EXPECT_EQ(letters, (std::vector<std::string>(6, "E")));
    EXPECT_EQ(advanced[0], tasks[0].get());
    EXPECT_EQ(advanced[1], tasks[1].get());
}

TEST_F(GameModelFixture, WordTasksCountTheBombOfTheirLength)
{
    play("tasks", obj({{"moves", 9}, {"tasks", arr({task("makeWord", 4, 2), task("makeWord", 5, 2), task("makeWord", "5", 1)})}}));
    // A crossBomb counts for length 4 and a wrappedBomb for length 5, whether the target is a
    // number or text. The rowBomb and the letter advance none of these tasks.
    run({"bomb crossBomb", "bomb wrappedBomb", "bomb rowBomb", "bomb crossBomb", "letter E"});
    EXPECT_EQ(model.tasks()[0]->achieved, 2);
    EXPECT_EQ(model.tasks()[1]->achieved, 1);
    EXPECT_EQ(model.tasks()[2]->achieved, 1);
}

TEST_F(GameModelFixture, TasksCountOnlyInTasksModeAndStartAtZeroEachPlay)
{
    levels.loadLevels(arr({level(1, "tasks", arr({40, 70}), obj({{"moves", 9}, {"tasks", arr({task("useLetter", "E", 2)})}})),
                           level(2, "score", arr({40, 70}), obj({{"moves", 9}}))}));
    model.startGame(1, {});
    run({"letter E", "letter E"});
    auto record = levels.getLevel(1);
    EXPECT_EQ(record->tasks[0]->achieved, 2); // the model works on the level's own tasks
    model.endGame(GameModel::END_EXIT);

    model.startGame(2, {});
    // Starting a level sends events of its own, so they are dropped before checking that score
    // mode sends no task updates.
    sent.clear();
    run({"letter E", "bomb crossBomb"});
    EXPECT_TRUE(sent.empty());
    model.endGame(GameModel::END_EXIT);

    // The level's own tasks still hold the 2 from the first play, so this start has to set them
    // back.
    model.startGame(1, {});
    EXPECT_EQ(model.tasks()[0]->achieved, 0);
}

TEST_F(GameModelFixture, CountingEventsAreTakenWheneverTheyCome)
{
    play("collect", obj({{"moves", 9}, {"collect", arr({obj({{"id", "q1"}, {"qnt", 3}}), obj({{"id", "j1"}, {"qnt", 2}}),
                                                        obj({{"id", "x9"}, {"qnt", 4}})})}}));
    // The unknown id "x9" is dropped. "q1" is kept under 22 and "j1" under 20, so 3 + 2 = 5 are
    // left.
    EXPECT_EQ(model.collectables().size(), 2u);
    EXPECT_EQ(model.collectables().at(22).total, 3);
    EXPECT_EQ(model.collectables().at(20).left, 2);
    EXPECT_EQ(model.collectablesLeft(), 5);
    model.setPlaying(false);
    run({"quill 1", "destroy 2", "ink 1"});
    // Kind 5 is not among the goals, so this changes nothing. Just the one quill has lowered the
    // total, from 5 to 4.
    board("collectableUpdate", obj({{"collectable", 5}}));
    EXPECT_EQ(model.collectablesLeft(), 4);
    EXPECT_EQ(model.destroyedGems(), 2);
    EXPECT_EQ(model.jellyLeft(), -1);
    // Quills beyond the goal do not make up for the ink still asked for.
    run({"quill 5"});
    // 2 left minus 5 gives -3, which adds nothing to the sum below; the 2 of kind 20 remain.
    EXPECT_EQ(model.collectables().at(22).left, -3);
    EXPECT_EQ(model.collectablesLeft(), 2);
}

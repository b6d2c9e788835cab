// Plays the levels of the packaged game data headless with a greedy player: each move traces the
// best traceable word (see WordFinder.h), boosters unused, until the level ends (a won level's
// finale included, so its score and stars are the ones the player would be given).
//   levelbot level=N seed=S [player=6] plays one level tracing words of up to `player` letters,
//                                      prints "level,seed,won,moves,score,stars,t1,t2,t3"
//                                      (t1..t3: the scores that one to three stars need)
//   levelbot [seeds=1,2,3] [players=6,4] [jobs=8] [out=DIR] [assets=DIR] [knownLost=L1,L2] [levels=L1,L2]
// plays every level (or only those of `levels`) with every seed and player (6 unless given: the longest word each traces; a
// player of short words shows what the stars ask), each in a process of its own, and writes DIR/levels.csv and
// DIR/levels.md (win rate, moves used, the star thresholds against the scores and the stars won
// per level) and the plot DIR/levels.png; exits 1 when a level is won with no seed,
// unless it is one of knownLost (levels already reported as too hard for this player); the
// first player of the list is the one every level must be won by.
#include "levelbot/Plot.h"

#include "common/HeadlessGame.h"
#include "game/model/LevelsModel.h"
#include "game/controller/Context.h"
#include "game/model/GameModel.h"
#include "game/model/TutorialsModel.h"
#include "game/view/game/Board.h"
#include "levelbot/WordFinder.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

using namespace platform;

namespace {

struct Outcome {
    int level = 0, seed = 0, won = 0, moves = 0, score = 0, stars = 0;
    int thresholds[3] = {0, 0, 0}; // the scores of one, two and three stars
};

Outcome playOne(LaunchOptions& opts, const std::string& assets, int level, int seed, int longestWord)
{
    // Time moves on without drawing: the player reads tiles, not pixels.
    tools::HeadlessGame headless(opts, assets, {static_cast<uint32_t>(seed), false});
    auto frames = [&](double seconds) { headless.frames(seconds); };
    headless.loadContent();
    headless.openLevel(level);

    Outcome out{level, seed};
    game::GameModel& model = *game::Context::gameModel();
    auto board = [&] { return headless.board(); };
    auto& touches = headless.native.stage().touchProcessor();
    // Waits for the board to open to touches; false when the level is over or stuck.
    auto settle = [&] {
        for (int i = 0; i < 600; ++i) {
            if (auto* t = game::Context::tutorialsModel(); t && t->isPlaying())
                t->breakTutorial();
            game::Board* b = board();
            if (model.complete() || (model.started() && b && !b->locked() && !b->moving()))
                return model.started() && !model.complete();
            frames(1.0 / 30);
        }
        return false;
    };
    for (int move = 0; move < 200 && settle(); ++move) {
        game::Board* b = board();
        const levelbot::Path word = levelbot::bestWord(*b, static_cast<size_t>(std::max(3, longestWord)));
        if (word.empty())
            break;
        auto at = [&](int r, int c) { return headless.cellCentre(r, c); };
        Point p = at(word[0].first, word[0].second);
        touches.down(0, p.x, p.y);
        for (const auto& [r, c] : word) {
            p = at(r, c);
            touches.move(0, p.x, p.y);
            frames(1.0 / 30);
        }
        touches.up(0, p.x, p.y);
        frames(0.5);
    }
    out.moves = static_cast<int>(model.spelledWords().size());
    out.won = model.complete() ? 1 : 0;
    // A won level's finale sets off the left-over moves as bombs, which score too; the level ends
    // (and the game model stops) once it is over.
    for (int i = 0; out.won && model.started() && i < 60 * 30; ++i)
        frames(1.0 / 30);
    out.score = model.score();
    if (out.won)
        out.stars = model.getStars(game::GameModel::END_SUCCESS);
    for (int star = 1; star <= 3; ++star)
        out.thresholds[star - 1] = game::Context::levelsModel()->getLevelThreshold(star, level);
    return out;
}

std::vector<int> parseList(const std::string& s)
{
    std::vector<int> v;
    std::stringstream in(s);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            v.push_back(std::stoi(item));
    return v;
}

int playAll(const std::string& self, LaunchOptions& opts, const std::string& assets)
{
    const std::vector<int> seeds = parseList(opts.parameter("seeds", "1,2,3"));
    const std::vector<int> knownLost = parseList(opts.parameter("knownLost", ""));
    const std::vector<int> only = parseList(opts.parameter("levels", ""));
    const std::vector<int> players = parseList(opts.parameter("players", "6"));
    const int jobs = std::max(1, std::stoi(opts.parameter("jobs", "8")));
    const std::filesystem::path out = opts.parameter("out", "levelbot");
    const Value levels = tools::readGameData(assets).get("LEVELS");
    if (players.empty() || players.front() < 3)
        throw std::invalid_argument("players lists the longest word of each player, 3 letters or more");
    struct Run {
        int level, seed, player;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < levels.length(); ++i) {
        const int level = levels.get(i).get(size_t(0)).toInt32();
        if (!only.empty() && std::find(only.begin(), only.end(), level) == only.end())
            continue;
        for (int player : players)
            for (int seed : seeds)
                runs.push_back({level, seed, player});
    }
    if (runs.empty())
        throw std::invalid_argument("no level of the game data is among the levels asked for");

    std::vector<Outcome> results(runs.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int j = 0; j < jobs; ++j)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < runs.size();) {
                const std::string cmd = "'" + self + "' --headless level=" + std::to_string(runs[i].level) +
                                        " seed=" + std::to_string(runs[i].seed) + " player=" +
                                        std::to_string(runs[i].player) + " assets='" + assets + "' 2>/dev/null";
                Outcome o{runs[i].level, runs[i].seed};
                if (FILE* p = popen(cmd.c_str(), "r")) {
                    char line[256];
                    while (std::fgets(line, sizeof line, p))
                        std::sscanf(line, "result %d,%d,%d,%d,%d,%d,%d,%d,%d", &o.level, &o.seed, &o.won, &o.moves,
                                    &o.score, &o.stars, &o.thresholds[0], &o.thresholds[1], &o.thresholds[2]);
                    pclose(p);
                }
                results[i] = o;
            }
        });
    for (auto& t : pool)
        t.join();

    std::filesystem::create_directories(out);
    std::ofstream csv(out / "levels.csv"), md(out / "levels.md");
    csv << "level,player,seeds,wins,winRate,meanMovesOfWins,star1,star2,star3,meanScoreOfWins,meanStarsOfWins,oneStar,"
           "twoStars,threeStars\n";
    md << "Player: the longest word it traces (each move its best word up to that length). Stars at: the scores of "
          "one, two and three stars.\n\n"
          "| level | player | seeds | wins | win rate | moves used (wins) | stars at | score (wins) | stars (wins) | "
          "won with 1/2/3 stars |\n|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";

    std::map<std::pair<int, int>, std::vector<Outcome>> byLevel;
    for (size_t i = 0; i < results.size(); ++i)
        byLevel[{results[i].level, runs[i].player}].push_back(results[i]);
    // The moves each level allows, for the plot.
    std::map<int, int> allowed;
    for (size_t i = 0; i < levels.length(); ++i) {
        const Value moves = levels.get(i).get(size_t(3)).get("moves");
        allowed[levels.get(i).get(size_t(0)).toInt32()] = moves.isNumber() ? moves.toInt32() : 0;
    }
    std::vector<levelbot::CurvePoint> curve;
    int failed = 0, levelsPlayed = 0;
    // Rows by level, the players in the order given.
    for (const auto& [level, first] : allowed) {
        (void)first;
        for (int player : players) {
            auto found = byLevel.find({level, player});
            if (found == byLevel.end())
                continue;
            const std::vector<Outcome>& list = found->second;
            int wins = 0, moves = 0, starsWon = 0, withStars[4] = {0, 0, 0, 0};
            long score = 0;
            for (const auto& o : list)
                if (o.won) {
                    ++wins;
                    moves += o.moves;
                    score += o.score;
                    starsWon += o.stars;
                    ++withStars[std::clamp(o.stars, 0, 3)];
                }
            const double rate = double(wins) / list.size();
            const double mean = wins ? double(moves) / wins : 0;
            const double meanScore = wins ? double(score) / wins : 0, meanStars = wins ? double(starsWon) / wins : 0;
            const int* t = list.front().thresholds;
            char row[320];
            std::snprintf(row, sizeof row, "%d,%d,%zu,%d,%.2f,%.1f,%d,%d,%d,%.0f,%.2f,%d,%d,%d\n", level, player,
                          list.size(), wins, rate, mean, t[0], t[1], t[2], meanScore, meanStars, withStars[1],
                          withStars[2], withStars[3]);
            csv << row;
            std::snprintf(row, sizeof row, "| %d | %d | %zu | %d | %.0f%% | %.1f | %d/%d/%d | %.0f | %.1f | %d/%d/%d |\n",
                          level, player, list.size(), wins, rate * 100, mean, t[0], t[1], t[2], meanScore, meanStars,
                          withStars[1], withStars[2], withStars[3]);
            md << row;
            if (player != players.front())
                continue;
            // The first player is the one every level must be won by, and the one the plot shows.
            ++levelsPlayed;
            curve.push_back({level, rate, mean, allowed[level]});
            if (!wins) {
                const bool known = std::find(knownLost.begin(), knownLost.end(), level) != knownLost.end();
                failed += known ? 0 : 1;
                std::fprintf(stderr, "levelbot: level %d is won with no seed%s\n", level,
                             known ? " (known, waiting for a retune)" : "");
            }
        }
    }
    if (!levelbot::writeCurvePlot((out / "levels.png").string(), curve))
        std::fprintf(stderr, "levelbot: cannot write %s\n", (out / "levels.png").string().c_str());
    std::printf("levelbot: %d levels, %d never won; table in %s, plot in %s\n", levelsPlayed, failed,
                (out / "levels.md").string().c_str(), (out / "levels.png").string().c_str());
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        LaunchOptions opts = LaunchOptions::parse(argc, argv);
        const std::string assets = opts.parameter("assets", LEVELBOT_ASSETS);
        const std::string level = opts.parameter("level", "");
        if (level.empty())
            return playAll(std::filesystem::absolute(argv[0]).string(), opts, assets);
        const Outcome o = playOne(opts, assets, std::stoi(level), std::stoi(opts.parameter("seed", "1")),
                                  std::stoi(opts.parameter("player", "6")));
        std::printf("result %d,%d,%d,%d,%d,%d,%d,%d,%d\n", o.level, o.seed, o.won, o.moves, o.score, o.stars,
                    o.thresholds[0], o.thresholds[1], o.thresholds[2]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelbot: %s\n", e.what());
        return 1;
    }
}

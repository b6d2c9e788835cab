/*
 * Brings bats and flying letters onto the board and moves them between letters, up to the level's
 * limits. Adding and moving both ask the host for random candidate tiles, while the grid is asked
 * who is riding now. The vectors here keep the passengers alive, and disposed ones are swept out
 * when new ones are added. Each bat placed raises the host's count of locks by one, and its death
 * lowers it again.
 */
#include "game/view/game/BoardPassengers.h"

#include "core/utils/Random.h"
#include "game/events/BoardEvent.h"
#include "game/view/game/BlockingBat.h"
#include "game/view/game/FlyingLetter.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>

namespace game {

using namespace platform;

namespace {

// The tile types a passenger may be sent to: normal letters and the listed bombs. The list is
// built once, on first use.
const std::vector<Value>& letterSelectors()
{
    static const std::vector<Value> s{Value(Item::NORMAL_TYPE),       Value(Item::CROSS_BOMB_TYPE),
                                      Value(Item::WRAPPED_BOMB_TYPE), Value(Item::COLUMN_BOMB_TYPE),
                                      Value(Item::ROW_BOMB_TYPE),     Value(Item::CROSS_LINE_BOMB_TYPE)};
    return s;
}

} // namespace

BoardPassengers::BoardPassengers(const BoardGrid& grid, const LevelVO& level, Host host)
    : grid_(grid), level_(level), host_(std::move(host))
{
}

BoardPassengers::~BoardPassengers() = default;

// Callers add one lock for the bat they get; the died hook takes it back, unless the board has
// gone by then.
std::shared_ptr<BlockingBat> BoardPassengers::makeBat()
{
    bats_.erase(std::remove_if(bats_.begin(), bats_.end(), [](const auto& b) { return b->isDisposed(); }),
                bats_.end());
    BlockingBat::Hooks hooks;
    hooks.died = [this] {
        if (host_.live())
            host_.addLocksLeft(-1);
    };
    hooks.landed = [this](LetterTile* tile) {
        if (!host_.live() || !host_.dispatcher)
            return;
        BoardEvent e(BoardEvent::BLOCKING_BAT_LANDED, tile);
        host_.dispatcher->dispatchEvent(e);
    };
    auto bat = BlockingBat::create(*host_.juggler, host_.assets, host_.layer, std::move(hooks));
    bats_.push_back(bat);
    return bat;
}

bool BoardPassengers::placeLayoutBat(LetterTile* letter)
{
    if (!letter)
        return false;
    makeBat()->updateItem(letter);
    host_.addLocksLeft(1);
    return true;
}

void BoardPassengers::addBats()
{
    if (!host_.live() || level_.blockingBatMax <= 0)
        return;
    // A destroyed bat holds back one round of arrivals. The flag is used up here, so the next call
    // adds bats again.
    if (batDestroyed_) {
        batDestroyed_ = false;
        return;
    }
    // Only the shortfall is filled: with a limit of 3 and 1 bat riding, 2 candidates are asked
    // for.
    const int n = level_.blockingBatMax - static_cast<int>(grid_.blockingBats().size());
    if (n <= 0)
        return;
    // The list may hold an empty entry when nothing matches, so a bat is made and counted only
    // once there is a letter for it.
    for (BoardTile* t : host_.candidates(n, letterSelectors()))
        if (auto* l = letterIn(t)) {
            makeBat()->flyToNewItem(l);
            host_.addLocksLeft(1);
        }
}

void BoardPassengers::moveBats()
{
    if (!host_.live() || !host_.playing() || level_.blockingBatMax <= 0)
        return;
    auto bats = grid_.blockingBats();
    auto tiles = host_.candidates(static_cast<int>(bats.size()), letterSelectors());
    // Bats and tiles are paired by index, and the shorter list sets the end. Each pair draws its
    // own chance, a percentage, so some bats stay put.
    for (size_t i = 0; i < std::min(bats.size(), tiles.size()); ++i)
        if (core::Random::next() * 100 < BoardRules::BAT_MOVE_CHANCE)
            bats[i]->flyToNewItem(letterIn(tiles[i]));
}

void BoardPassengers::addFlyingLetters()
{
    if (!host_.live() || !host_.playing() || level_.flyingMax <= 0)
        return;
    const int n = level_.flyingMax - static_cast<int>(grid_.flyingLetters().size());
    if (n <= 0)
        return;
    // One pool serves the whole call, so whatever a draw changes in it carries over to the next.
    auto pool = grid_.getLettersPool();
    for (BoardTile* t : host_.candidates(n, letterSelectors())) {
        auto* l = letterIn(t);
        if (!l)
            continue;
        auto fl = Item::make<FlyingLetter>(*host_.juggler, host_.assets, host_.layer, host_.drawLetter(pool));
        // Starts outside the board's corner, so that the letter is seen flying in.
        fl->setPosition(-200, -200);
        flyingLetters_.push_back(fl);
        fl->flyToNewItem(l);
        if (!fl->flying())
            fl->dispose(); // drawn a tile it cannot ride
    }
    // Sweeps after the loop, which also drops the letters disposed just above.
    flyingLetters_.erase(std::remove_if(flyingLetters_.begin(), flyingLetters_.end(),
                                        [](const auto& f) { return f->isDisposed(); }),
                         flyingLetters_.end());
}

void BoardPassengers::moveFlyingLetters()
{
    if (!host_.live() || !host_.playing() || level_.flyingMax <= 0)
        return;
    auto letters = grid_.flyingLetters();
    auto tiles = host_.candidates(static_cast<int>(letters.size()), letterSelectors());
    // A letter without a tile of its own, from a short list or an empty entry, stays where it is.
    for (size_t i = 0; i < letters.size(); ++i)
        if (i < tiles.size() && tiles[i] && core::Random::next() * 100 < BoardRules::FLYING_LETTER_MOVE_CHANCE)
            letters[i]->flyToNewItem(letterIn(tiles[i]));
}

} // namespace game

#pragma once

#include "game/model/BoardTile.h"

namespace game {

// A creature on a block of 2 x 2 cells that takes a number of hits before it dies.
class BossTile : public BoardTile {
public:
    static std::shared_ptr<BossTile> create(int row, int column, int hitsMax)
    {
        return make<BossTile>(row, column, hitsMax);
    }

    int hitsMax() const { return hitsMax_; }
    int hitsNo() const { return hitsNo_; }
    // Within 0 and the maximum; the picture follows each change as a hit.
    void setHitsNo(int n);
    Hits hits() const override { return {hitsNo_, hitsMax_}; }
    void takeHit() override { setHitsNo(hitsNo_ + 1); }
    bool isMovable() const override { return false; }
    bool resistsHammer() const override { return true; }
    bool coversSeveralCells() const override { return true; }
    void destroyOn(TileHost& board, bool exploded) override;
    void uncount(TileHost& board) override { board.addBossLeft(-1); }

protected:
    friend class BoardTile;
    BossTile(int row, int column, int hitsMax);

private:
    int hitsMax_;
    int hitsNo_ = 0;
};

// What the picture of a boss follows beyond what every tile's does.
class BossView {
public:
    virtual ~BossView() = default;
    virtual void tileHitsChanged() {}
};

} // namespace game

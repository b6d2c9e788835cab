#pragma once

#include "game/model/BoardTile.h"

namespace game {

// A web filling a cell; it goes when a tile next to it is destroyed or it is hit itself.
class VirusTile : public BoardTile {
public:
    static std::shared_ptr<VirusTile> create(int row, int column) { return make<VirusTile>(row, column); }

    bool isMovable() const override { return false; }
    bool clearedByNeighbourLetter() const override { return true; }
    bool spreadsWeb() const override { return true; }
    bool clearedByUnlocker() const override { return true; }
    bool cleansInk() const override { return false; }
    int locksHeld() const override { return 1; }
    void destroyOn(TileHost& board, bool exploded) override
    {
        board.takeTile(this, exploded);
        board.webCleared();
        board.addLocksLeft(-1);
        board.addLetterBudget(1);
    }

protected:
    friend class BoardTile;
    VirusTile(int row, int column) : BoardTile(VIRUS_TYPE, row, column) {}
};

// The source webs grow from; it is never destroyed.
class VirusGeneratorTile : public BoardTile {
public:
    static std::shared_ptr<VirusGeneratorTile> create(int row, int column)
    {
        return make<VirusGeneratorTile>(row, column);
    }

    bool isMovable() const override { return false; }
    bool spreadsWeb() const override { return true; }
    bool resistsHammer() const override { return true; }

protected:
    friend class BoardTile;
    VirusGeneratorTile(int row, int column) : BoardTile(VIRUS_GENERATOR_TYPE, row, column) {}
};

} // namespace game

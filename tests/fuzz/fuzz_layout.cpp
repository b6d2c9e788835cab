// A level's layout text (cell codes, jelly, letters).
#include "FuzzInput.h"
#include "game/model/Serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto layout = game::Serializer::deserializeLayout(fuzz::text(data, size));
    for (const auto& row : layout.layout)
        for (const auto& cell : row)
            cell.toObject();
    return 0;
}

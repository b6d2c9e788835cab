// An inflated word list file: read in place or through the full reader, then indexed.
#include "FuzzInput.h"
#include "game/model/DictionaryFile.h"
#include "game/model/WordSet.h"
#include "platform/value/Amf3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const platform::Bytes inflated(data, data + size);
    try {
        auto lists = game::DictionaryFile::read(inflated);
        game::WordSet words(lists.words);
        game::WordSet tutorial(lists.tutorial);
        size_t seen = 0;
        words.forEach([&](std::string_view w) {
            if (!words.contains(w))
                __builtin_trap();
            ++seen;
        });
        if (seen != words.size())
            __builtin_trap();
    } catch (const platform::DecodeError&) {
    }
    return 0;
}

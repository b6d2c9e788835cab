#include "game/model/DictionaryFile.h"

#include "platform/value/Amf3.h"

namespace game {

namespace {

constexpr uint8_t kObjectMarker = 0x0A;
constexpr uint8_t kStringMarker = 0x06;
// Inline traits of a dynamic object with no sealed members.
constexpr uint8_t kDynamicTraits = 0x0B;

struct Cursor {
    const uint8_t* p;
    const uint8_t* end;

    bool u29(uint32_t& v)
    {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            if (p >= end)
                return false;
            const uint8_t b = *p++;
            if (i == 3) {
                v = (v << 8) | b;
                return true;
            }
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return true;
    }
    // An inline string; a reference or a length past the end gives false.
    bool inlineString(std::string_view& out)
    {
        uint32_t h;
        if (!u29(h) || !(h & 1))
            return false;
        const size_t len = h >> 1;
        if (len > static_cast<size_t>(end - p))
            return false;
        out = std::string_view(reinterpret_cast<const char*>(p), len);
        p += len;
        return true;
    }
};

} // namespace

std::optional<DictionaryFile::Lists> DictionaryFile::readInPlace(const platform::Bytes& inflated)
{
    Cursor c{inflated.data(), inflated.data() + inflated.size()};
    if (c.end - c.p < 3 || c.p[0] != kObjectMarker || c.p[1] != kDynamicTraits || c.p[2] != 0x01)
        return std::nullopt;
    c.p += 3;
    Lists lists;
    for (;;) {
        std::string_view key;
        if (!c.inlineString(key))
            return std::nullopt;
        if (key.empty())
            break; // the end of the dynamic members
        if (c.p >= c.end || *c.p != kStringMarker)
            return std::nullopt; // another kind of value: the full reader decides
        ++c.p;
        std::string_view value;
        if (!c.inlineString(value))
            return std::nullopt;
        if (key == "WORDS")
            lists.words = value;
        else if (key == "TUTORIAL_WORDS")
            lists.tutorial = value;
    }
    if (c.p != c.end)
        return std::nullopt;
    return lists;
}

DictionaryFile::Lists DictionaryFile::read(const platform::Bytes& inflated)
{
    if (auto lists = readInPlace(inflated))
        return std::move(*lists);
    Lists lists;
    // Two texts and their object: anything much larger is not a word list.
    lists.decoded = platform::decodeAmf3(inflated, 1024);
    if (!lists.decoded.isObject())
        throw platform::DecodeError("word list is not an object", 0);
    const auto& fields = lists.decoded.objectData().fields;
    if (const platform::Value* w = fields.find("WORDS"); w && w->isString())
        lists.words = w->asString();
    if (const platform::Value* t = fields.find("TUTORIAL_WORDS"); t && t->isString())
        lists.tutorial = t->asString();
    return lists;
}

} // namespace game

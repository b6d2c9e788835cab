/*
 * Checks that the word-list reader takes an AMF3 object and returns its two texts, whichever way
 * the object was written. One layout is put together here byte by byte, the others come from the
 * platform's encoder. Anything that is not exactly one such object must end in a DecodeError.
 */
#include "game/model/DictionaryFile.h"
#include "platform/value/Amf3.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// The layout the word-list builder writes: an anonymous dynamic object with inline strings.
platform::Bytes builderLayout(const std::string& words, const std::string& tutorial)
{
    // In AMF3 this opens an object with no fixed properties and an empty class name; name and
    // value pairs follow.
    platform::Bytes out = {0x0A, 0x0B, 0x01};
    auto str = [&](const std::string& s) {
        platform::Amf3Writer u;
        // The low bit marks a text written in place and the rest is its length, so 3 characters
        // give 7.
        u.writeU29(static_cast<uint32_t>(s.size() << 1 | 1));
        out.insert(out.end(), u.bytes().begin(), u.bytes().end());
        out.insert(out.end(), s.begin(), s.end());
    };
    str("WORDS");
    // A value needs a type marker before its text, while a property name has none.
    out.push_back(0x06);
    str(words);
    str("TUTORIAL_WORDS");
    out.push_back(0x06);
    str(tutorial);
    // An empty name ends the list of properties.
    out.push_back(0x01);
    return out;
}

TEST(DictionaryFileTest, BothLayoutsGiveTheSameLists)
{
    // 208 characters give a length field of 417, which no longer fits the 7 bits of a single byte.
    const std::string words = std::string(200, 'A') + "\nCAT\nDOG"; // a length past one byte
    platform::Value same = platform::Value::object();
    same.set("WORDS", "CAT\nDOG");
    same.set("TUTORIAL_WORDS", "CAT\nDOG"); // written as a reference to the first text
    platform::Value named = platform::Value::object("WordList");
    named.set("WORDS", "CAT");
    // A property the reader has no use for comes first and must be skipped without losing its
    // place.
    platform::Value extra = platform::Value::object();
    extra.set("VERSION", 3);
    extra.set("WORDS", "CAT");
    struct Case {
        const char* name;
        platform::Bytes bytes;
        std::string words, tutorial;
    };
    const Case cases[] = {
        {"builder layout", builderLayout(words, "CAT"), words, "CAT"},
        {"empty lists", builderLayout("", ""), "", ""},
        {"string reference", platform::encodeAmf3(same), "CAT\nDOG", "CAT\nDOG"},
        {"class name", platform::encodeAmf3(named), "CAT", ""},
        {"other properties", platform::encodeAmf3(extra), "CAT", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lists = DictionaryFile::read(c.bytes);
        EXPECT_EQ(lists.words, c.words);
        EXPECT_EQ(lists.tutorial, c.tutorial);
    }
}

TEST(DictionaryFileTest, WhatIsNoWordListIsADecodeError)
{
    platform::Bytes truncated = builderLayout("CAT\nDOG", "CAT");
    // Takes off the end mark and all of "CAT", leaving a length with no text behind it.
    truncated.resize(truncated.size() - 4);
    platform::Bytes trailing = builderLayout("CAT", "");
    trailing.push_back(0x01);
    // The final four bytes are the largest length AMF3 can hold, with nothing after them.
    platform::Bytes longLength = {0x0A, 0x0B, 0x01, 0x0B, 'W', 'O', 'R', 'D', 'S', 0x06, 0xFF, 0xFF, 0xFF, 0xFF};
    const std::pair<const char*, platform::Bytes> cases[] = {
        {"empty", {}},
        {"truncated", truncated},
        {"trailing bytes", trailing},
        {"length past the end", longLength},
        {"a text, not an object", platform::encodeAmf3(platform::Value("CAT"))},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(DictionaryFile::read(bytes), platform::DecodeError);
    }
}

} // namespace
} // namespace game

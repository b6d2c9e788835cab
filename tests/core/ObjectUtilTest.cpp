/*
 * Checks how records and plain objects are filled from, turned into and cloned as dynamic Values.
 * A record class declares its fields in a FieldTable; fromObject uses that table to choose keys
 * and convert values, and toObject uses it to write them out in order. Plain objects take the same
 * calls but go by their own keys. The two switches of fromObject are tested separately: the first
 * limits writing to keys the target already declares or has, the second allows truthy values to be
 * overwritten.
 */
#include "core/utils/ObjectUtil.h"
#include "core/vos/GenericVO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using core::ObjectUtil;
using core::OptString;
using platform::Value;

namespace {

Value obj(std::initializer_list<std::pair<const char*, Value>> kv)
{
    Value o = Value::object();
    for (const auto& [k, v] : kv)
        o.set(k, v);
    return o;
}

// A record with one field of each supported kind. Its defaults are truthy wherever the type has a
// plain default, so a field that was wrongly cleared or wrongly kept shows up.
class ScoreVO : public core::GenericVO {
public:
    // Runs after the member initializers, so keys missing from the source leave the defaults
    // standing.
    explicit ScoreVO(const Value& source = {}) { fromObject(source); }

    int32_t score = 1000;
    double ratio = 0.5;
    bool won = true;
    OptString name = "anon";
    Value items;
    uint32_t mask = 7;

    // Read-only: not a field.
    int32_t doubled() const { return score * 2; }

    CORE_FIELDS(ScoreVO, core::GenericVO, score, ratio, won, name, items, mask)
};

// A record extending another keeps the base's fields first.
class BonusScoreVO : public ScoreVO {
public:
    // The base is built without data and the fill happens here. During the base constructor a
    // virtual fieldTable still resolves to the base's version, and bonus has not been initialised
    // yet.
    explicit BonusScoreVO(const Value& source = {}) : ScoreVO() { fromObject(source); }

    int32_t bonus = 0;

    CORE_FIELDS(BonusScoreVO, ScoreVO, bonus)
};

// A key that cannot be a member name is declared by hand.
class RenamedVO : public core::GenericVO {
public:
    explicit RenamedVO(const Value& source = {}) { fromObject(source); }

    OptString kind;

    const core::FieldTable& fieldTable() const override { return fields(); }
    static const core::FieldTable& fields()
    {
        // Starts from a copy of the base table, so adding a field does not alter the base. As a
        // function-local static it is built once, on first use.
        static const core::FieldTable table = core::FieldTable(GenericVO::fields()).add("class", &RenamedVO::kind);
        return table;
    }
};

class EmptyVO : public core::GenericVO {
public:
    CORE_FIELDS(EmptyVO, core::GenericVO)
};

} // namespace

TEST(FieldTable, DeclarationForms)
{
    // The table's key decides, not the member's name: "class" fills kind, and the "kind" key is
    // ignored.
    EXPECT_EQ(RenamedVO(obj({{"class", "gold"}, {"kind", "x"}})).kind, "gold");
    EXPECT_EQ(EmptyVO::fields().size(), 0u);
    EXPECT_EQ(ScoreVO::fields().size(), 6u);
    // Six inherited fields plus bonus.
    EXPECT_EQ(BonusScoreVO::fields().size(), 7u);
    ASSERT_NE(ScoreVO::fields().find("ratio"), nullptr);
    EXPECT_EQ(ScoreVO::fields().find("ratio")->type, core::FieldType::Number);
    EXPECT_EQ(ScoreVO::fields().find("doubled"), nullptr);
    // A name already taken by the base cannot be declared a second time.
    EXPECT_THROW(core::FieldTable(ScoreVO::fields()).add("score", &BonusScoreVO::bonus), std::logic_error);
}

TEST(ObjectUtilFromObject, PlainTargetMayBeItsOwnSource)
{
    Value o = obj({{"a", 1}});
    // Source and target are one object, so its keys are written while they are being read; the
    // contents must survive that.
    ObjectUtil::fromObject(o, o, false, true);
    EXPECT_EQ(o, obj({{"a", 1}}));
}

TEST(ObjectUtilFromObject, NoSourceKeepsDeclaredDefaults)
{
    // Falsy values of several types count as "no source" and are not treated as data to convert.
    for (const Value& none : {Value(), Value::null(), Value(false), Value(0), Value("")}) {
        ScoreVO vo(none);
        EXPECT_EQ(vo.score, 1000);
        EXPECT_EQ(vo.ratio, 0.5);
        EXPECT_TRUE(vo.won);
        EXPECT_EQ(vo.name, "anon");
        EXPECT_TRUE(vo.items.isUndefined());
    }
}

TEST(ObjectUtilFromObject, PresentUndefinedKeyGivesTheTypesEmptyValue)
{
    // A key that is present with undefined is not the same as a missing key: it is converted, and
    // each default gives way to the empty value of its type.
    ScoreVO vo(obj({{"score", Value()}, {"ratio", Value()}, {"won", Value()}, {"name", Value()},
                    {"items", Value()}, {"mask", Value()}}));
    EXPECT_EQ(vo.score, 0); // not the declared 1000
    EXPECT_TRUE(std::isnan(vo.ratio));
    EXPECT_FALSE(vo.won);
    EXPECT_EQ(vo.name, std::nullopt);
    EXPECT_TRUE(vo.items.isNull());
    EXPECT_EQ(vo.mask, 0u);
}

TEST(ObjectUtilFromObject, ConvertsToTheFieldType)
{
    struct Case {
        const char* what;
        Value in;
        int32_t score;
        double ratio;
        bool won;
        OptString name;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Integers drop the fraction and wrap modulo 2^32: 4294967297 is 2^32 + 1 and becomes 1, while
    // 2^31 lands on INT32_MIN. Numbers that cannot be parsed become NaN in the double field but 0
    // in the integer. Empty text is false yet stays a text, whereas null leaves the name without a
    // value.
    const Case cases[] = {
        {"fraction dropped", Value(7.9), 7, 7.9, true, "7.9"},
        {"negative fraction toward zero", Value(-7.9), -7, -7.9, true, "-7.9"},
        {"wraps at 32 bits", Value(4294967297.0), 1, 4294967297.0, true, "4294967297"},
        {"2^31 wraps negative", Value(2147483648.0), INT32_MIN, 2147483648.0, true, "2147483648"},
        {"numeric text", Value("42"), 42, 42, true, "42"},
        {"other text", Value("abc"), 0, nan, true, "abc"},
        {"empty text", Value(""), 0, 0, false, ""},
        {"null", Value::null(), 0, 0, false, std::nullopt},
        {"true", Value(true), 1, 1, true, "true"},
        {"zero", Value(0), 0, 0, false, "0"},
        {"NaN", Value(nan), 0, nan, false, "NaN"},
        {"object", Value::object(), 0, nan, true, "[object Object]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScoreVO vo(obj({{"score", c.in}, {"ratio", c.in}, {"won", c.in}, {"name", c.in}}));
        EXPECT_EQ(vo.score, c.score);
        // NaN compares unequal to itself, so the ordinary check would fail even when the result is
        // right.
        if (std::isnan(c.ratio))
            EXPECT_TRUE(std::isnan(vo.ratio));
        else
            EXPECT_EQ(vo.ratio, c.ratio);
        EXPECT_EQ(vo.won, c.won);
        EXPECT_EQ(vo.name, c.name);
    }
}

TEST(ObjectUtilFromObject, ObjectsAndListsAreSharedNotCopied)
{
    Value list = Value::array({1, 2});
    ScoreVO vo(obj({{"items", list}}));
    // Pushing after the record was filled shows that both refer to the same list.
    list.push(3);
    EXPECT_EQ(vo.items.length(), 3u);
    EXPECT_TRUE(vo.items.identical(list));
}

TEST(ObjectUtilFromObject, UnknownKeysAndAccessorNamesAreDropped)
{
    ScoreVO vo(obj({{"id", 5}, {"doubled", 99}, {"fromObject", 1}, {"score", 3}}));
    EXPECT_EQ(vo.score, 3);
    // The source's 99 has no effect: doubled is computed from the score, 3 * 2.
    EXPECT_EQ(vo.doubled(), 6);
    Value out = vo.toObject();
    EXPECT_FALSE(out.has("id"));
    EXPECT_FALSE(out.has("doubled"));
}

TEST(ObjectUtilFromObject, WithoutOverwriteOnlyFalsyFieldsAreFilled)
{
    const Value source = obj({{"score", 5}, {"ratio", 2.0}, {"won", true}, {"name", "x"}, {"mask", 9}});
    ScoreVO set; // 1000, 0.5, true, "anon", mask 7: all kept
    // The last argument turns overwriting off, so fields that hold something truthy keep it.
    ObjectUtil::fromObject(set, source, true, false);
    EXPECT_EQ(set.score, 1000);
    EXPECT_EQ(set.ratio, 0.5);
    EXPECT_EQ(set.name, "anon");
    EXPECT_EQ(set.mask, 7u);

    // A missing name and an empty one both count as unset. The other falsy states used below are
    // 0, NaN and false.
    const OptString emptyNames[] = {std::nullopt, std::string()};
    for (const OptString& emptyName : emptyNames) {
        ScoreVO empty;
        empty.score = 0;
        empty.ratio = std::numeric_limits<double>::quiet_NaN();
        empty.won = false;
        empty.name = emptyName;
        empty.mask = 0;
        ObjectUtil::fromObject(empty, source, true, false);
        EXPECT_EQ(empty.score, 5);
        EXPECT_EQ(empty.ratio, 2.0);
        EXPECT_TRUE(empty.won);
        EXPECT_EQ(empty.name, "x");
        EXPECT_EQ(empty.mask, 9u);
    }
}

TEST(ObjectUtilFromObject, RefillOverwritesOnlyTheKeysGiven)
{
    ScoreVO vo(obj({{"score", 10}, {"name", "a"}}));
    // A second fill touches just the keys it is given and does not go back to the defaults, so the
    // score of 10 remains.
    vo.fromObject(obj({{"name", "b"}}));
    EXPECT_EQ(vo.score, 10);
    EXPECT_EQ(vo.name, "b");
}

TEST(ObjectUtilFromObject, DerivedRecordFillsBaseAndOwnFields)
{
    BonusScoreVO vo(obj({{"score", 4}, {"bonus", 6}}));
    EXPECT_EQ(vo.score, 4);
    EXPECT_EQ(vo.bonus, 6);
    EXPECT_EQ(vo.ratio, 0.5);
}

TEST(ObjectUtilFromObject, PlainTargetFillsMissingKeysFromDefaults)
{
    // The tutorial form: both switches off, defaults fill what the target lacks or holds falsy.
    Value target = obj({{"x", 10}, {"text", ""}, {"keep", "k"}});
    const Value defaults = obj({{"x", 1}, {"text", "hello"}, {"keep", "d"}, {"added", true}});
    // "x" and "keep" are truthy and stay, the empty "text" is replaced, and "added" is appended
    // after the existing keys.
    ObjectUtil::fromObject(target, defaults, false, false);
    EXPECT_EQ(target.get("x"), Value(10));
    EXPECT_EQ(target.get("text"), Value("hello"));
    EXPECT_EQ(target.get("keep"), Value("k"));
    EXPECT_EQ(target.get("added"), Value(true));
    EXPECT_EQ(target.keys(), (std::vector<std::string>{"x", "text", "keep", "added"}));
}

TEST(ObjectUtilFromObject, PlainTargetOnlyDeclaredWritesExistingKeys)
{
    Value target = obj({{"x", 1}});
    // By default both switches are on: "x" is overwritten because the target has it, and "y" is
    // dropped because it does not.
    ObjectUtil::fromObject(target, obj({{"x", 2}, {"y", 3}}));
    EXPECT_EQ(target.get("x"), Value(2));
    EXPECT_FALSE(target.has("y"));

    Value scalar = 5; // not a container: nothing to write into
    ObjectUtil::fromObject(scalar, obj({{"x", 2}}), false, true);
    EXPECT_EQ(scalar, Value(5));
}

TEST(ObjectUtilToObject, OneKeyPerFieldInDeclarationOrder)
{
    BonusScoreVO vo(obj({{"items", Value::array({1})}, {"name", Value::null()}}));
    Value out = vo.toObject();
    // The base's fields come first and bonus last, whatever order the source used. Fields the
    // source did not mention appear too, with their defaults.
    EXPECT_EQ(out.keys(), (std::vector<std::string>{"score", "ratio", "won", "name", "items", "mask", "bonus"}));
    EXPECT_EQ(out.get("score"), Value(1000));
    EXPECT_EQ(out.get("ratio"), Value(0.5));
    EXPECT_TRUE(out.get("name").isNull());
    EXPECT_TRUE(out.get("items").identical(vo.items));
    EXPECT_EQ(out.get("mask"), Value(7));
}

TEST(ObjectUtilToObject, RoundTripThroughTheObjectForm)
{
    // The mask of 4000000000 is above the int32 maximum of 2147483647, so it would turn negative
    // if it passed through a signed integer on the way.
    ScoreVO a(obj({{"score", -3}, {"ratio", 1.25}, {"won", false}, {"name", "é"}, {"mask", 4000000000.0}}));
    ScoreVO b(a.toObject());
    EXPECT_EQ(b.toObject(), a.toObject());
    EXPECT_EQ(b.mask, 4000000000u);
}

TEST(ObjectUtilToObject, NullAndCloneForms)
{
    EXPECT_TRUE(ObjectUtil::toObject(nullptr).isNull());
    ScoreVO vo;
    // A record has no keys of its own, so its clone is empty and null.
    EXPECT_TRUE(ObjectUtil::toObject(vo, false).isNull());
}

TEST(ObjectUtilIsEmptyObject, Table)
{
    Value holes = Value::array();
    // Writing index 2 of an empty list leaves indexes 0 and 1 as holes, and the value written is
    // undefined as well.
    holes.set(size_t(2), Value()); // only undefined holes
    // Undefined entries do not make a list non-empty, but an object with a key is non-empty even
    // when that key holds undefined. A list holding 0 counts as filled: presence matters, not
    // truth.
    const std::pair<Value, bool> cases[] = {
        {Value(), true},
        {Value::null(), true},
        {Value(0), true},
        {Value(""), true},
        {Value(false), true},
        {Value("text"), true}, // a text has no enumerable keys
        {Value(5), true},
        {Value::array(), true},
        {Value::object(), true},
        {holes, true},
        {Value::array({0}), false},
        {obj({{"a", Value()}}), false},
    };
    for (const auto& [v, empty] : cases)
        EXPECT_EQ(ObjectUtil::isEmptyObject(v), empty) << v.typeName() << " " << v.toString();
}

TEST(ObjectUtilCloneObject, EmptyGivesNull)
{
    // Empty input comes back as null and not as a new empty container, so callers must be ready
    // for null.
    EXPECT_TRUE(ObjectUtil::cloneObject(Value::array()).isNull());
    EXPECT_TRUE(ObjectUtil::cloneObject(Value::object()).isNull());
    EXPECT_TRUE(ObjectUtil::cloneObject(Value()).isNull());
}

TEST(ObjectUtilCloneObject, DeepPlainCopy)
{
    Value inner = Value::object("game.LevelVO");
    inner.set("id", 3);
    // The same object sits in the list twice, to see whether the clone keeps one shared object or
    // makes two.
    Value src = obj({{"levels", Value::array({inner, inner})}, {"name", "x"}, {"ratio", 0.25}});
    Value copy = ObjectUtil::cloneObject(src);
    ASSERT_TRUE(copy.isObject());
    EXPECT_FALSE(copy.identical(src));
    Value first = copy.get("levels").get(size_t(0));
    EXPECT_EQ(first.get("id"), Value(3));
    EXPECT_EQ(first.objectData().className, ""); // no class registered: plain data
    EXPECT_FALSE(first.identical(inner));
    EXPECT_TRUE(first.identical(copy.get("levels").get(size_t(1)))); // sharing within kept
    // Changing the source after cloning proves that the nested object was copied too.
    inner.set("id", 4);
    EXPECT_EQ(first.get("id"), Value(3));
    EXPECT_EQ(copy.get("name"), Value("x"));
    EXPECT_EQ(copy.get("ratio"), Value(0.25));
    EXPECT_EQ(inner.objectData().className, "game.LevelVO"); // source untouched
}

TEST(ObjectUtilGetClass, Names)
{
    EXPECT_EQ(ObjectUtil::getClass(Value::object()), "Object");
    EXPECT_EQ(ObjectUtil::getClass(Value::object("game.UserVO")), "game.UserVO");
    EXPECT_EQ(ObjectUtil::getClass(Value::array()), "Array");
    // Whole numbers and fractions report different names although both are numbers.
    EXPECT_EQ(ObjectUtil::getClass(Value(1)), "int");
    EXPECT_EQ(ObjectUtil::getClass(Value(1.5)), "Number");
    EXPECT_EQ(ObjectUtil::getClass(Value::null()), "null");
}

/*
 * Turns a parsed JSON-like value into checked skeleton data and samples its animation channels.
 * Each armature is read bones first, because slots and tracks name bones and store their index.
 * Once all armatures are in, the child references between them are checked for unknown names,
 * loops and builds that grow too large. Any failure throws a SkeletonError naming the place, so a
 * caller gets either a whole skeleton or none.
 */
#include "platform/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace platform {

namespace {

constexpr size_t MAX_ITEMS = 10000; // bones, slots, animations, keys: far beyond any real armature
// Counts the levels below the top armature: a chain of nine armatures has depth 8 and passes, a
// tenth is refused.
constexpr int MAX_CHILD_DEPTH = 8;
// One build (an armature with all its child armatures) makes at most this many of each.
constexpr size_t MAX_BUILT_ARMATURES = 256;
constexpr size_t MAX_BUILT_BONES = 20000;

// The order must match BoneProperty and the cases of poseValue, since one index serves all three.
const char* PROPERTY_KEYS[BONE_PROPERTY_COUNT] = {"x", "y", "rotation", "scaleX", "scaleY", "alpha"};

float& poseValue(BonePose& p, int i)
{
    switch (i) {
    case 0: return p.x;
    case 1: return p.y;
    case 2: return p.rotation;
    case 3: return p.scaleX;
    case 4: return p.scaleY;
    default: return p.alpha;
    }
}

[[noreturn]] void fail(const std::string& where, const std::string& what) { throw SkeletonError(where + ": " + what); }

// An optional field may be left out and then reads as empty text, but one that is present must
// still be a non-empty string: null or "" is refused even when not required.
std::string text(const Value& v, const char* key, const std::string& where, bool required = true)
{
    Value f = v.get(key);
    if (f.isString() && !f.toString().empty())
        return f.toString();
    if (required || !f.isUndefined())
        fail(where, std::string("\"") + key + "\" must be a non-empty text");
    return {};
}

// Null counts as absent here, unlike in text(). The empty result lets each caller choose its own
// default, or keep the one already in the struct.
std::optional<double> number(const Value& v, const char* key, const std::string& where)
{
    Value f = v.get(key);
    if (f.isUndefined() || f.isNull())
        return std::nullopt;
    if (!f.isNumber() || !std::isfinite(f.toNumber()))
        fail(where, std::string("\"") + key + "\" must be a number");
    return f.toNumber();
}

const Value list(const Value& v, const char* key, const std::string& where, bool required)
{
    Value f = v.get(key);
    // A missing optional list becomes an empty one, so the callers' loops simply run zero times.
    if (f.isUndefined() && !required)
        return Value::array();
    if (!f.isArray() || f.length() > MAX_ITEMS)
        fail(where, std::string("\"") + key + "\" must be a list");
    return f;
}

ArmatureData parseArmature(const Value& a, const std::string& skeleton)
{
    if (!a.isObject())
        fail(skeleton, "an armature must be an object");
    ArmatureData out;
    out.name = text(a, "name", skeleton);
    std::string where = skeleton + "/" + out.name;

    Value bones = list(a, "bones", where, true);
    std::map<std::string, size_t> rawIndex;
    for (size_t i = 0; i < bones.length(); ++i) {
        Value b = bones.get(i);
        if (!b.isObject())
            fail(where, "bone " + std::to_string(i) + " must be an object");
        std::string name = text(b, "name", where + " bone " + std::to_string(i));
        // Names must be unique because parents, slots and tracks refer to bones by name alone. The
        // map holds positions in the written list, not in the final one.
        if (!rawIndex.emplace(name, i).second)
            fail(where, "bone \"" + name + "\" twice");
    }
    // Parents before children, whatever the order written; a loop or an unknown parent is refused.
    std::vector<int> state(bones.length(), 0);
    std::map<std::string, int> placed;
    // Depth-first placing: state is 0 for unseen, 1 while the bone's ancestors are being placed, 2
    // once it is in out.bones. If "hand" with parent "arm" is written before "arm", placing hand
    // first places arm at index 0, and hand then lands at 1 with parent 0.
    std::function<void(size_t)> place = [&](size_t i) {
        if (state[i] == 2)
            return;
        Value b = bones.get(i);
        std::string name = b.get("name").toString();
        // Coming back to a bone still in progress means its parent chain leads to itself.
        if (state[i] == 1)
            fail(where, "bone \"" + name + "\" is its own ancestor");
        state[i] = 1;
        BoneData bd;
        bd.name = name;
        std::string bw = where + " bone \"" + name + "\"";
        std::string parent = text(b, "parent", bw, false);
        if (!parent.empty()) {
            auto p = rawIndex.find(parent);
            if (p == rawIndex.end())
                fail(bw, "unknown parent \"" + parent + "\"");
            // The parent has to be placed before its index is read; otherwise placed[parent] would
            // insert a new entry and give 0, the index of some other bone.
            place(p->second);
            bd.parent = placed[parent];
        }
        // Properties that are left out keep the BonePose defaults: scale and alpha 1, the rest 0.
        for (int k = 0; k < BONE_PROPERTY_COUNT; ++k)
            if (auto v = number(b, PROPERTY_KEYS[k], bw))
                poseValue(bd.setup, k) = static_cast<float>(*v);
        bd.childArmature = text(b, "childArmature", bw, false);
        state[i] = 2;
        // Taken before the push, so the current size is exactly the index this bone is about to
        // get.
        placed[name] = static_cast<int>(out.bones.size());
        out.bones.push_back(std::move(bd));
    };
    for (size_t i = 0; i < bones.length(); ++i)
        place(i);

    Value slots = list(a, "slots", where, false);
    for (size_t i = 0; i < slots.length(); ++i) {
        Value s = slots.get(i);
        std::string sw = where + " slot " + std::to_string(i);
        if (!s.isObject())
            fail(sw, "must be an object");
        SlotData sd;
        sd.name = text(s, "name", sw);
        std::string bone = text(s, "bone", sw);
        // Looks in the reordered bones, so the index fits out.bones and not the written order.
        sd.bone = out.findBone(bone);
        if (sd.bone < 0)
            fail(sw, "unknown bone \"" + bone + "\"");
        sd.texture = text(s, "texture", sw);
        sd.x = static_cast<float>(number(s, "x", sw).value_or(0));
        sd.y = static_cast<float>(number(s, "y", sw).value_or(0));
        // An absent pivot stays unset instead of becoming 0, because 0 is a valid pivot and
        // absence means the texture's centre.
        if (auto v = number(s, "pivotX", sw))
            sd.pivotX = static_cast<float>(*v);
        if (auto v = number(s, "pivotY", sw))
            sd.pivotY = static_cast<float>(*v);
        out.slots.push_back(std::move(sd));
    }

    Value anims = list(a, "animations", where, false);
    for (size_t i = 0; i < anims.length(); ++i) {
        Value an = anims.get(i);
        if (!an.isObject())
            fail(where, "animation " + std::to_string(i) + " must be an object");
        AnimationData ad;
        ad.name = text(an, "name", where + " animation " + std::to_string(i));
        std::string aw = where + " animation \"" + ad.name + "\"";
        if (out.findAnimation(ad.name))
            fail(aw, "named twice");
        // The duration is taken as written, or 0 when absent; it is not derived from the key
        // times.
        ad.duration = number(an, "duration", aw).value_or(0);
        if (ad.duration < 0)
            fail(aw, "\"duration\" must not be negative");
        Value tracks = list(an, "tracks", aw, false);
        for (size_t t = 0; t < tracks.length(); ++t) {
            Value tr = tracks.get(t);
            std::string tw = aw + " track " + std::to_string(t);
            if (!tr.isObject())
                fail(tw, "must be an object");
            std::string bone = text(tr, "bone", tw);
            int bi = out.findBone(bone);
            if (bi < 0)
                fail(tw, "unknown bone \"" + bone + "\"");
            Value keys = list(tr, "keys", tw, true);
            // One channel per property, filled side by side from the same key list, so each ends
            // up with only the keys that mention it.
            Channel channels[BONE_PROPERTY_COUNT];
            // Lies below every accepted time, so a first key at 0 passes. Equal times are allowed
            // and make the value jump at that moment.
            double last = -1;
            for (size_t k = 0; k < keys.length(); ++k) {
                Value key = keys.get(k);
                std::string kw = tw + " key " + std::to_string(k);
                if (!key.isObject())
                    fail(kw, "must be an object");
                auto time = number(key, "time", kw);
                if (!time || *time < 0 || *time < last)
                    fail(kw, "\"time\" must be a number not below the key before");
                last = *time;
                Easing curve = ease::linear;
                std::string easeName = text(key, "ease", kw, false);
                if (!easeName.empty()) {
                    auto e = easingByName(easeName);
                    if (!e)
                        fail(kw, "unknown ease \"" + easeName + "\"");
                    curve = *e;
                }
                // A key may set just some properties, and the others interpolate straight across
                // it. With rotation 0 at time 0, only x at time 1 and rotation 90 at time 2, a
                // linear rotation channel holds two keys and gives 45 at time 1.
                for (int p = 0; p < BONE_PROPERTY_COUNT; ++p)
                    if (auto v = number(key, PROPERTY_KEYS[p], kw))
                        channels[p].keys.push_back({*time, static_cast<float>(*v), curve});
            }
            // Properties that no key mentions get no channel at all; an empty one would sample as
            // 0, which is wrong for scale and alpha.
            for (int p = 0; p < BONE_PROPERTY_COUNT; ++p)
                if (!channels[p].keys.empty()) {
                    channels[p].bone = bi;
                    channels[p].property = static_cast<BoneProperty>(p);
                    ad.channels.push_back(std::move(channels[p]));
                }
        }
        out.animations.push_back(std::move(ad));
    }
    return out;
}

// What one build of an armature makes, its child armatures included.
struct BuildSize {
    size_t armatures = 0, bones = 0;
    int depth = 0; // levels of children below
};

// Sizes every armature once (children are shared, so a fan of children naming the same child
// costs one check each), refusing loops, unknown children and builds past the limits.
class ChildCheck {
public:
    explicit ChildCheck(const SkeletonData& s) : s_(s), state_(s.armatures.size(), 0), size_(s.armatures.size()) {}

    // Adds up the armature itself and, for each bone with a child, that child's whole size,
    // counted again for every bone that names it. If A has three bones that all name B, and B has
    // five bones and no children, A comes to 1 + 3 = 4 armatures and 3 + 15 = 18 bones, while B is
    // sized once.
    BuildSize size(size_t index)
    {
        const ArmatureData& a = s_.armatures[index];
        const std::string where = s_.name + "/" + a.name;
        if (state_[index] == 2)
            return size_[index];
        // Still being sized means the recursion has come back to this armature through its own
        // children, so the nesting would never end.
        if (state_[index] == 1)
            fail(where, "child armatures nest too deep (a loop?)");
        state_[index] = 1;
        // An armature without children needs no limit check: its bone list was already capped at
        // MAX_ITEMS, which is below MAX_BUILT_BONES.
        BuildSize total{1, a.bones.size(), 0};
        for (const auto& b : a.bones) {
            if (b.childArmature.empty())
                continue;
            size_t child = find(b.childArmature, where);
            BuildSize c = size(child);
            total.armatures += c.armatures;
            total.bones += c.bones;
            total.depth = std::max(total.depth, c.depth + 1);
            if (total.depth > MAX_CHILD_DEPTH)
                fail(where, "child armatures nest too deep (a loop?)");
            // Both stay far below overflow: each part is already within its limit.
            if (total.armatures > MAX_BUILT_ARMATURES || total.bones > MAX_BUILT_BONES)
                fail(where, "child armatures make too large a build");
        }
        // Set only once all children are added, so a finished state always comes with a complete
        // total. A failure leaves state 1 behind, but the exception ends the whole check.
        state_[index] = 2;
        size_[index] = total;
        return total;
    }

private:
    // Gives an index instead of a pointer because state_ and size_ run parallel to the armatures.
    size_t find(const std::string& name, const std::string& where) const
    {
        for (size_t i = 0; i < s_.armatures.size(); ++i)
            if (s_.armatures[i].name == name)
                return i;
        fail(where, "unknown child armature \"" + name + "\"");
    }

    const SkeletonData& s_;
    std::vector<int> state_; // 0 unseen, 1 being sized, 2 sized
    std::vector<BuildSize> size_;
};

} // namespace

// Holds the first value before the first key and the last value after the last key, and blends in
// between. With linear keys 0 at time 0 and 10 at time 2, time 0.5 gives p = 0.25 and the value
// 2.5.
float Channel::sample(double time) const
{
    if (keys.empty())
        return 0;
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // Finds the first key later than time. The two early returns ensure it is neither the first
    // key nor the end, so both next and next - 1 are valid. Among keys of equal time the last one
    // becomes a, which is what makes the jump.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](double t, const KeyFrame& k) { return t < k.time; });
    const KeyFrame& b = *next;
    const KeyFrame& a = *(next - 1);
    // Sorted keys give a positive span here, since a.time <= time < b.time; the test keeps a
    // channel filled out of order from dividing by zero.
    double span = b.time - a.time;
    if (span <= 0)
        return b.value;
    // The curve belongs to the earlier key, and its result is not clamped, so a curve that leaves
    // 0..1 carries the value beyond the two keys.
    double p = a.ease((time - a.time) / span);
    return static_cast<float>(a.value + (b.value - a.value) * p);
}

int ArmatureData::findBone(const std::string& n) const
{
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n)
            return static_cast<int>(i);
    return -1;
}

const AnimationData* ArmatureData::findAnimation(const std::string& n) const
{
    for (const auto& a : animations)
        if (a.name == n)
            return &a;
    return nullptr;
}

// The pointer leads into the armatures vector, so it holds only while that vector is neither
// changed nor destroyed.
const ArmatureData* SkeletonData::findArmature(const std::string& n) const
{
    for (const auto& a : armatures)
        if (a.name == n)
            return &a;
    return nullptr;
}

std::shared_ptr<SkeletonData> SkeletonData::parse(const Value& raw)
{
    if (!raw.isObject())
        throw SkeletonError("a skeleton must be an object");
    auto s = std::make_shared<SkeletonData>();
    s->name = text(raw, "name", "skeleton");
    Value arms = list(raw, "armatures", s->name, true);
    for (size_t i = 0; i < arms.length(); ++i) {
        ArmatureData a = parseArmature(arms.get(i), s->name);
        if (s->findArmature(a.name))
            fail(s->name, "armature \"" + a.name + "\" twice");
        s->armatures.push_back(std::move(a));
    }
    // Runs only after every armature is read, because a bone may name a child armature that is
    // written later in the list.
    ChildCheck check(*s);
    // Starts from each armature in turn, since any of them can be built on its own; those already
    // reached as children return at once.
    for (size_t i = 0; i < s->armatures.size(); ++i)
        check.size(i);
    return s;
}

std::optional<Easing> easingByName(const std::string& name)
{
    // Built once, on the first call. Names must match exactly, including case.
    static const std::map<std::string, Easing> curves = {
        {"linear", ease::linear},       {"easeIn", ease::easeIn},         {"easeOut", ease::easeOut},
        {"easeInOut", ease::easeInOut}, {"quadIn", ease::quadIn},         {"quadOut", ease::quadOut},
        {"quadInOut", ease::quadInOut}, {"cubicIn", ease::cubicIn},       {"cubicOut", ease::cubicOut},
        {"cubicInOut", ease::cubicInOut}, {"quartIn", ease::quartIn},     {"quartOut", ease::quartOut},
        {"quartInOut", ease::quartInOut}, {"quintIn", ease::quintIn},     {"quintOut", ease::quintOut},
        {"quintInOut", ease::quintInOut}, {"sineIn", ease::sineIn},       {"sineOut", ease::sineOut},
        {"sineInOut", ease::sineInOut}, {"expoIn", ease::expoIn},         {"expoOut", ease::expoOut},
        {"expoInOut", ease::expoInOut}, {"circIn", ease::circIn},         {"circOut", ease::circOut},
        {"circInOut", ease::circInOut}, {"backIn", ease::backIn},         {"backOut", ease::backOut},
        {"backInOut", ease::backInOut}, {"elasticIn", ease::elasticIn},   {"elasticOut", ease::elasticOut},
        {"elasticInOut", ease::elasticInOut}, {"bounceIn", ease::bounceIn}, {"bounceOut", ease::bounceOut},
        {"bounceInOut", ease::bounceInOut},
    };
    auto it = curves.find(name);
    if (it == curves.end())
        return std::nullopt;
    return it->second;
}

} // namespace platform

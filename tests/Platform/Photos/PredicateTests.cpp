/*
 * Checks that predicates, whether parsed from text or built from typed keys, keep the right asset
 * records, that bad text is refused, and that a fetch query filters, sorts and limits assets.
 * Records are built in memory: predicate tests call evaluate on them directly, while the fetch
 * test wraps them as numbered assets and hands the list to run. Results are reduced to identifiers
 * and compared as ordered lists, so a right set in the wrong order also fails. No state is shared
 * between tests.
 */
#include <gtest/gtest.h>

#include "Platform/Photos/Asset.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Platform/Photos/Predicate.hpp"

namespace photos {
namespace {

namespace S = AssetMediaSubtype;

// Fields not passed in keep their AssetRecord defaults, so a test that depends on a date, a
// duration or the hidden flag sets it afterwards. Leaving out the burst gives a record whose
// burstIdentifier compares equal to nil.
AssetRecord record(std::string id, AssetMediaType type, int64_t subtypes, std::optional<std::string> burst = std::nullopt) {
    AssetRecord r;
    r.localIdentifier = std::move(id);
    r.mediaType = type;
    r.mediaSubtypes = subtypes;
    r.burstIdentifier = std::move(burst);
    return r;
}

// A small library covering every category the cleaning queries separate.
std::vector<AssetRecord> sampleLibrary() {
    // Near twins make loose predicates fail: liveHDR carries two subtype bits where live and hdr
    // carry one each, and burstShot differs from shot only by its burst. Adding a record here can
    // change the expected lists of every test that uses matching.
    return {
        record("plain", AssetMediaType::image, S::none),
        record("shot", AssetMediaType::image, S::photoScreenshot),
        record("live", AssetMediaType::image, S::photoLive),
        record("liveHDR", AssetMediaType::image, S::photoLive | S::photoHDR),
        record("hdr", AssetMediaType::image, S::photoHDR),
        record("burstShot", AssetMediaType::image, S::photoScreenshot, "B1"),
        record("video", AssetMediaType::video, S::none),
        record("slowmo", AssetMediaType::video, S::videoHighFrameRate),
    };
}

// Identifiers come back in sampleLibrary order, so expected lists must follow that order too.
std::vector<std::string> matching(const Predicate& p) {
    std::vector<std::string> ids;
    for (const auto& r : sampleLibrary())
        if (p.evaluate(r)) ids.push_back(r.localIdentifier);
    return ids;
}

using Ids = std::vector<std::string>;

TEST(PredicateTests, FormatsSelectExactlyTheirCategory) {
    struct Case {
        const char* format;
        std::vector<PredicateValue> arguments;
        Ids expected;
    };
    // Equality and masks differ on combined bits: mediaSubtype == 8 keeps live but not liveHDR,
    // whose value is 8 | 2 = 10, while mediaSubtypes & 8 != 0 keeps both. That last form also
    // shows the mask binding tighter than the comparison, unlike in C++. The key is accepted as
    // mediaSubtype and mediaSubtypes, and a constant may stand on the left.
    const Case cases[] = {
        {"burstIdentifier == nil && mediaType == %d && mediaSubtype == %d", {int64_t{1}, int64_t{4}}, {"shot"}},
        {"burstIdentifier == nil && mediaType == %d && mediaSubtype == %d", {int64_t{1}, int64_t{8}}, {"live"}},
        {"NOT (((mediaSubtype & %d) != 0) || ((mediaSubtype & %d) != 0) || (burstIdentifier != nil) || (mediaType == %d))",
         {int64_t{8}, int64_t{4}, int64_t{2}},
         {"plain", "hdr"}},
        {"(mediaSubtypes & 2) == 2 OR mediaType = 2", {}, {"liveHDR", "hdr", "video", "slowmo"}},
        {"mediaType != 1 AND NOT mediaSubtypes == 0", {}, {"slowmo"}},
        {"burstIdentifier == %@", {std::string("B1")}, {"burstShot"}},
        {"%K == %d", {std::string("mediaSubtype"), int64_t{2}}, {"hdr"}},
        {"4 == mediaSubtypes", {}, {"shot", "burstShot"}},
        {"mediaSubtypes > 131071", {}, {"slowmo"}},
        {"! (mediaType == 1)", {}, {"video", "slowmo"}},
        {"TRUEPREDICATE && mediaSubtypes & 8 != 0", {}, {"live", "liveHDR"}},
    };
    for (const auto& c : cases) {
        Predicate p = Predicate::format(c.format, c.arguments);
        EXPECT_EQ(matching(p), c.expected) << c.format;
        // The canonical text parses back to the same predicate.
        EXPECT_EQ(Predicate::format(p.description()), p) << p.description();
    }
}

TEST(PredicateTests, TypedBuildersMatchTheirFormat) {
    // The parentheses around each mask are required, because C++ would otherwise apply != before
    // &. Here nullptr plays the part of nil in the text form.
    Predicate typed = !(((key(AssetKey::mediaSubtypes) & 8) != int64_t{0}) ||
                        ((key(AssetKey::mediaSubtypes) & 4) != int64_t{0}) || (key(AssetKey::burstIdentifier) != nullptr) ||
                        (key(AssetKey::mediaType) == int64_t{2}));
    Predicate parsed = Predicate::format(
        "NOT (((mediaSubtype & %d) != 0) || ((mediaSubtype & %d) != 0) || (burstIdentifier != nil) || (mediaType == %d))",
        {int64_t{8}, int64_t{4}, int64_t{2}});
    EXPECT_EQ(typed, parsed);
    // Equal predicates could still both be wrong, so the selection is checked as well: mask 8
    // drops live and liveHDR, mask 4 drops shot and burstShot, and type 2 drops video and slowmo.
    EXPECT_EQ(matching(typed), (Ids{"plain", "hdr"}));
}

TEST(PredicateTests, NilAndDateComparisons) {
    AssetRecord dated = record("dated", AssetMediaType::image, 0);
    dated.creationDate = foundation::Date(1000);
    AssetRecord undated = record("undated", AssetMediaType::image, 0);
    struct Case {
        Predicate predicate;
        bool dated, undated;
    };
    // A missing date fails ordering comparisons but counts as different from any given date, so !=
    // 5 holds for both records. Date 1000 sits on the boundary: >= 1000 accepts the dated record
    // and > 1000 does not.
    const Case cases[] = {
        {key(AssetKey::creationDate) == nullptr, false, true},
        {key(AssetKey::creationDate) != nullptr, true, false},
        {key(AssetKey::creationDate) < foundation::Date(2000), true, false},
        {key(AssetKey::creationDate) >= foundation::Date(1000), true, false},
        {Predicate::format("creationDate > %@", {foundation::Date(1000)}), false, false},
        {Predicate::format("creationDate != %@", {foundation::Date(5)}), true, true},
        {key(AssetKey::favorite) == false, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.predicate.evaluate(dated), c.dated) << c.predicate.description();
        EXPECT_EQ(c.predicate.evaluate(undated), c.undated) << c.predicate.description();
    }
}

TEST(PredicateTests, RejectsMalformedOrIllTypedText) {
    struct Case {
        const char* format;
        std::vector<PredicateValue> arguments;
    };
    const Case cases[] = {
        {"mediaType == ", {}},
        {"mediaType == %d", {}},                                // missing argument
        {"mediaType == %d", {int64_t{1}, int64_t{2}}},          // extra argument
        {"mediaType == %d", {std::string("1")}},                // wrong kind
        {"favourite == 1", {}},                                 // unknown key
        {"mediaType == 1; DROP TABLE assets", {}},              // not part of the language
        {"burstIdentifier & 4 == 0", {}},                       // mask on text
        {"creationDate < nil", {}},                             // ordering nil
        {"mediaType == \"1\"", {}},                             // text against integer
        {"mediaType == mediaSubtypes", {}},                     // two keys
        {"(mediaType == 1", {}},                                // unbalanced
        {"mediaType", {}},                                      // no comparison
        {"%K == 1", {std::string("library_order")}},            // %K only names known keys
        {"mediaType == 1 AND", {}},
    };
    for (const auto& c : cases) EXPECT_THROW(Predicate::format(c.format, c.arguments), PredicateError) << c.format;
    // The 200 parentheses are balanced around a valid comparison, so nesting depth alone has to
    // cause the error.
    std::string deep(200, '(');
    EXPECT_THROW(Predicate::format(deep + "mediaType == 1" + std::string(200, ')')), PredicateError);
}

// Order numbers start at 1 and follow the input, which makes the position in the vector the
// library order that unsorted fetches and ties fall back on.
std::vector<AssetPtr> library(std::vector<AssetRecord> records) {
    std::vector<AssetPtr> assets;
    int64_t order = 1;
    for (auto& r : records) assets.push_back(std::make_shared<Asset>(std::move(r), order++));
    return assets;
}

Ids idsOf(const std::vector<AssetPtr>& assets) {
    Ids ids;
    for (const auto& a : assets) ids.push_back(a->localIdentifier());
    return ids;
}

TEST(FetchQueryTests, SortsFiltersAndLimits) {
    // Passing nullopt for created leaves the date unset, as for "c", which shows where undated
    // assets land in a sort.
    auto at = [](std::string id, std::optional<double> created, double duration, AssetMediaType type = AssetMediaType::image) {
        AssetRecord r = record(std::move(id), type, 0);
        if (created) r.creationDate = foundation::Date(*created);
        r.duration = duration;
        return r;
    };
    std::vector<AssetRecord> records{at("a", 20, 0), at("b", 10, 0), at("c", std::nullopt, 0), at("d", 20, 0),
                                     at("v1", 5, 30, AssetMediaType::video), at("v2", 6, 90, AssetMediaType::video),
                                     at("v3", 7, 30, AssetMediaType::video)};
    AssetRecord hidden = at("hidden", 1, 0);
    hidden.hidden = true;
    AssetRecord frame = at("frame", 2, 0);
    frame.burstIdentifier = "B";
    AssetRecord cover = at("cover", 3, 0);
    cover.burstIdentifier = "B";
    cover.representsBurst = true;
    // Appended last, these three get the highest order numbers, so cover follows v3 in an unsorted
    // fetch.
    records.insert(records.end(), {hidden, frame, cover});
    auto assets = library(records);

    auto options = [](std::vector<SortDescriptor> sorts, int64_t limit = 0, bool hiddenToo = false, bool allBursts = false) {
        FetchOptions o;
        o.sortDescriptors = std::move(sorts);
        o.fetchLimit = limit;
        o.includeHiddenAssets = hiddenToo;
        o.includeAllBurstAssets = allBursts;
        return o;
    };
    struct Case {
        FetchQuery query;
        Ids expected;
    };
    using Q = FetchQuery;
    // An undated asset sorts as smaller than any date: "c" is last descending and first ascending.
    // Ties keep library order in both directions, so "a" precedes "d" at 20 either way. The limit
    // applies after sorting, leaving v2 (90) and v1 (30). By default hidden assets and burst
    // frames other than the cover are left out, yet a lookup by identifier still returns the
    // hidden one, skips unknown identifiers and answers in library order, not request order.
    const Case cases[] = {
        {Q{Q::Source::allAssets}, {"a", "b", "c", "d", "v1", "v2", "v3", "cover"}},
        {Q{Q::Source::mediaType, AssetMediaType::image, {}, options({{"creationDate", false}})},
         {"a", "d", "b", "cover", "c"}},
        {Q{Q::Source::mediaType, AssetMediaType::image, {}, options({{"creationDate", true}})},
         {"c", "cover", "b", "a", "d"}},
        {Q{Q::Source::mediaType, AssetMediaType::video, {}, options({{"duration", false}})}, {"v2", "v1", "v3"}},
        {Q{Q::Source::mediaType, AssetMediaType::video, {}, options({{"duration", false}}, 2)}, {"v2", "v1"}},
        {Q{Q::Source::mediaType, AssetMediaType::image, {}, options({}, 0, true, true)},
         {"a", "b", "c", "d", "hidden", "frame", "cover"}},
        {Q{Q::Source::localIdentifiers, AssetMediaType::unknown, {"v3", "missing", "hidden", "a"}}, {"a", "v3", "hidden"}},
    };
    for (const auto& c : cases) EXPECT_EQ(idsOf(c.query.run(assets)), c.expected);
}

}  // namespace
}  // namespace photos

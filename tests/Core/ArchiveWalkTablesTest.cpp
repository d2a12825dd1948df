// The flat records of the archive walk: the map of walked values and the claimed words
// of an image, each checked against a plain ordered map doing the same job.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "Core/GArchiveClaimMap.h"
#include "Core/GArchiveWalkedTable.h"

namespace {

using Key = std::pair<u64, u32>;

// Records (address, type) keys in the given order with sizes, overwrites some, forgets
// a range, and answers every lookup as an ordered map would.
void CheckAgainstMap(const std::vector<Key>& keys, std::mt19937& rng) {
    NOX::GArchiveWalkedTable table;
    std::map<Key, u32> expected;
    for (const Key& k : keys) {
        const u32 size = static_cast<u32>(rng() % 1000);
        ASSERT_TRUE(table.Record(k.first, k.second, size));
        expected[k] = size;
    }
    for (size_t i = 0; i < keys.size(); i += 3) {
        const u32 size = static_cast<u32>(rng() % 1000) + 1000;
        ASSERT_TRUE(table.Record(keys[i].first, keys[i].second, size));
        expected[keys[i]] = size;
    }
    EXPECT_EQ(table.size(), expected.size());
    auto checkAll = [&] {
        for (const Key& k : keys) {
            u32 size = 0;
            auto it = expected.find(k);
            ASSERT_EQ(table.Find(k.first, k.second, size), it != expected.end()) << k.first << " " << k.second;
            if (it != expected.end()) {
                EXPECT_EQ(size, it->second);
            }
            // Neighbours that were never recorded are not found.
            for (const Key& n : {Key{k.first + 1, k.second}, Key{k.first, k.second + 1000}}) {
                EXPECT_EQ(table.Find(n.first, n.second, size), expected.count(n) != 0);
            }
        }
        EXPECT_EQ(table.size(), expected.size());
    };
    checkAll();
    // Forget the middle third of the addresses.
    std::vector<u64> addresses;
    for (const Key& k : keys) addresses.push_back(k.first);
    std::sort(addresses.begin(), addresses.end());
    const u64 from = addresses[addresses.size() / 3], to = addresses[2 * addresses.size() / 3];
    table.ForgetRange(from, to);
    for (auto it = expected.begin(); it != expected.end();) {
        it = it->first.first >= from && it->first.first < to ? expected.erase(it) : std::next(it);
    }
    checkAll();
    table.clear();
    expected.clear();
    checkAll();
}

TEST(ArchiveWalkTables, WalkedValuesAreFoundWhateverTheOrderTheyWereRecordedIn) {
    std::mt19937 rng(7);
    const int n = 3000;
    std::vector<Key> inOrder, nested, reversed, shuffled;
    for (int i = 0; i < n; ++i) {
        const u64 object = 0x10000 + 64 * static_cast<u64>(i);
        inOrder.push_back({object, 1});
        // A walk records what lies inside an object before the object itself, and the
        // same bytes may be walked as two types.
        nested.push_back({object + 16, 3});
        nested.push_back({object + 16, 2});
        nested.push_back({object, 1});
    }
    reversed.assign(inOrder.rbegin(), inOrder.rend());
    shuffled = nested;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    for (const auto* keys : {&inOrder, &nested, &reversed, &shuffled}) {
        SCOPED_TRACE(keys - &inOrder);
        CheckAgainstMap(*keys, rng);
    }
}

// The claims of the old interval map: start -> end, refusing any overlap but the same
// object again.
bool ClaimInMap(std::map<u32, u32>& objects, u32 start, u32 size) {
    const u32 end = start + size;
    auto next = objects.lower_bound(start);
    if (next != objects.end() && next->first == start) return next->second == end;
    if (next != objects.end() && next->first < end) return false;
    if (next != objects.begin() && std::prev(next)->second > start) return false;
    objects.emplace(start, end);
    return true;
}

TEST(ArchiveWalkTables, AnObjectIsClaimedOnceAndMayNotOverlapAnother) {
    const u32 word = sizeof(void*);
    const u32 imageSize = 4096;
    // Fixed cases first, then random ones against the map.
    NOX::GArchiveClaimMap claims;
    ASSERT_TRUE(claims.Reset(imageSize));
    EXPECT_TRUE(claims.Claim(64, 48));
    EXPECT_TRUE(claims.Claim(64, 48));           // the same object again
    EXPECT_FALSE(claims.Claim(64, 40));          // same start, shorter
    EXPECT_FALSE(claims.Claim(64, 56));          // same start, longer
    EXPECT_FALSE(claims.Claim(64 + word, 16));   // inside it
    EXPECT_FALSE(claims.Claim(32, 40));          // running into it
    EXPECT_TRUE(claims.Claim(112, 16));          // right behind it
    EXPECT_FALSE(claims.Claim(64, 64));          // now longer than before, over the neighbour
    EXPECT_TRUE(claims.Claim(32, 32));           // right in front of it
    EXPECT_FALSE(claims.Claim(imageSize - 16, 24));  // past the image
    EXPECT_TRUE(claims.Claim(imageSize - 16, 16));
    ASSERT_TRUE(claims.Reset(imageSize));
    EXPECT_TRUE(claims.Claim(64 + word, 16));    // forgotten by the reset

    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(claims.Reset(imageSize));
        std::map<u32, u32> objects;
        for (int i = 0; i < 400; ++i) {
            const u32 start = word * static_cast<u32>(rng() % (imageSize / word - 16));
            const u32 size = word * (1 + static_cast<u32>(rng() % 12));
            ASSERT_EQ(claims.Claim(start, size), ClaimInMap(objects, start, size)) << start << " " << size;
        }
    }
}

TEST(ArchiveWalkTables, ABlockIsClaimedAgainOnlyAsItselfAndNeverOverAnything) {
    const u32 word = sizeof(void*);
    NOX::GArchiveClaimMap claims;
    ASSERT_TRUE(claims.Reset(1024));
    ASSERT_TRUE(claims.Claim(64, 48));                   // an object
    EXPECT_TRUE(claims.ClaimBlock(128, 32, 3));          // a block of type 3
    EXPECT_TRUE(claims.ClaimBlock(128, 32, 3));          // the same block again
    EXPECT_TRUE(claims.ClaimBlock(128, 16, 3));          // a shorter view of it
    EXPECT_FALSE(claims.ClaimBlock(128, 40, 3));         // running past it
    EXPECT_FALSE(claims.ClaimBlock(128, 32, 4));         // the same bytes as another type
    EXPECT_FALSE(claims.ClaimBlock(130, 8, 3));          // starting on another byte of its word
    EXPECT_FALSE(claims.ClaimBlock(128 + word, 8, 3));   // inside it
    EXPECT_FALSE(claims.ClaimBlock(120, 16, 3));         // running into it
    EXPECT_FALSE(claims.Claim(128, 32));                 // an object on it
    EXPECT_FALSE(claims.ClaimBlock(64, 48, 3));          // a block on the object
    EXPECT_FALSE(claims.ClaimBlock(64 + word, 8, 3));    // inside the object
    EXPECT_TRUE(claims.ClaimBlock(112, 16, 4));          // between them
    EXPECT_TRUE(claims.ClaimBlock(162, 5, 5));           // a short one on an odd byte
    EXPECT_TRUE(claims.ClaimBlock(162, 5, 5));
    EXPECT_FALSE(claims.ClaimBlock(1020, 8, 3));         // past the image
}

}  // namespace

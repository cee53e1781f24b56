// Name hash tables through the exports: ids, chains, growth and limits.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "zkrt.h"

// Adds names to hash tables through the library's exports, checks the ids that come back, and
// reads the raw memory to pin the layout. A table is one block: a 28-byte header, an array of
// bucket offsets, then the entries. An id is an entry's offset plus 4, so it stays valid when the
// table grows. Adds take the address of the table pointer because they may create or replace the
// block, and each test releases its block with free().
static int add(NameHashTable** t, const char* s) { return ZK_hashAddA(t, s, (int)strlen(s)); }
static int find(NameHashTable* t, const char* s) { return ZK_hashFindA(t, s, (int)strlen(s)); }
static const char* name_at(NameHashTable* t, int id) { return (const char*)t + id + ZK_HASH_ID_NAME; }
// A second, independent form of the table's hash: h * 33 + byte, wrapping at 32 bits, so "ab"
// gives 97 * 33 + 98 = 3299. The cast keeps bytes above 0x7F from being added as negative numbers.
static uint32_t hash_of(const char* s)
{
    uint32_t h = 0;
    for (; *s; s++)
        h = h * 33 + (unsigned char)*s;
    return h;
}

TEST(NameHash, FirstAddCreatesTableAndIdIsEntryOffsetPlusFour)
{
    NameHashTable* t = NULL;
    int id = add(&t, "main");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->buckets, 37u);
    EXPECT_EQ(id, 180);  // header 28 + 37 buckets x 4, plus 4
    // An entry takes 20 fixed bytes plus the name and its zero, here 176 + 20 + 5 = 201.
    EXPECT_EQ(t->used, 176 + 20 + 5);
    EXPECT_EQ(t->capacity, 296);
    EXPECT_STREQ(name_at(t, id), "main");
    // The id points straight at the 16-bit name length; the link to the next entry lies 4 bytes
    // before it.
    EXPECT_EQ(*(int16_t*)((char*)t + id), 4);
    EXPECT_EQ(*(uint16_t*)((char*)t + id + ZK_HASH_ID_INNER_ROW), 0);
    for (int v : {ZK_HASH_ID_VALUE1, ZK_HASH_ID_VALUE2, ZK_HASH_ID_VALUE3})
        EXPECT_EQ(*(int32_t*)((char*)t + id + v), 0);
    free(t);
}

TEST(NameHash, SameNameSameIdAndCaseMatters)
{
    NameHashTable* t = ZK_hashInit(4999);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->used, 28 + 4 * 4999);
    int a = add(&t, "Count");
    // A repeated add must return the old id and append nothing, which an unchanged used count
    // proves.
    int used = t->used;
    EXPECT_EQ(add(&t, "Count"), a);
    EXPECT_EQ(t->used, used);
    int b = add(&t, "count");
    EXPECT_NE(a, b);
    EXPECT_EQ(find(t, "Count"), a);
    EXPECT_EQ(find(t, "count"), b);
    EXPECT_EQ(find(t, "COUNT"), 0);
    free(t);
}

TEST(NameHash, NamesSharingABucketChainInOrder)
{
    NameHashTable* t = ZK_hashInit(37);
    // Find two names that fall into one bucket.
    char first[16] = "n0", second[16] = "";
    // "n0" hashes to 3678, bucket 15 of 37. The search stops at "n32", whose hash 121523 also
    // falls into bucket 15.
    for (int i = 1; !second[0]; i++) {
        char s[16];
        snprintf(s, sizeof s, "n%d", i);
        if (hash_of(s) % 37 == hash_of(first) % 37)
            strcpy(second, s);
    }
    int a = add(&t, first), b = add(&t, second);
    // Links are offsets from the start of the table, new entries go to the end of the chain, and
    // -1 ends it.
    EXPECT_EQ(*(int32_t*)((char*)t + a - 4), b - 4);  // first's next field
    EXPECT_EQ(*(int32_t*)((char*)t + b - 4), -1);
    EXPECT_EQ(find(t, first), a);
    EXPECT_EQ(find(t, second), b);
    free(t);
}

// Saved tables are read back as they were written: every entry stands in the
// chain of bucket hash % buckets, whatever the bucket count, including the
// counts that the compiler's own tables use.
TEST(NameHash, EntriesStandInTheBucketOfTheirHash)
{
    // One bucket forces 3000 names into a single chain; the large counts leave most chains short
    // or empty.
    for (uint32_t buckets : {1u, 37u, 101u, 4999u, 39989u}) {
        NameHashTable* t = ZK_hashInit((int)buckets);
        ASSERT_NE(t, nullptr);
        std::vector<int> ids;
        char s[32];
        for (int i = 0; i < 3000; i++) {
            snprintf(s, sizeof s, i % 2 ? "v%d" : "name_%x", i);
            ids.push_back(add(&t, s));
        }
        for (int i = 0; i < 3000; i++) {
            snprintf(s, sizeof s, i % 2 ? "v%d" : "name_%x", i);
            int32_t off = ((int32_t*)((char*)t + ZK_HASH_HEADER_SIZE))[hash_of(s) % buckets];
            // A chain that ends without a match leaves off at -1, so the assertion below compares
            // 3 with the id and fails.
            while (off >= 0 && off + 4 != ids[i])
                off = *(int32_t*)((char*)t + off);
            ASSERT_EQ(off + 4, ids[i]) << s << " in a table of " << buckets << " buckets";
            ASSERT_EQ(find(t, s), ids[i]);
        }
        free(t);
    }
}

TEST(NameHash, WideNamesHashSixteenBitUnits)
{
    NameHashTable* t = NULL;
    const uint16_t name[] = {0x4E00, 'x', 0x1234};
    int id = ZK_hashAddW(&t, name, 3);
    ASSERT_GT(id, 0);
    EXPECT_EQ(ZK_hashFindW(t, name, 3), id);
    EXPECT_EQ(ZK_hashAddW(&t, name, 3), id);
    // The length counts units, not bytes: three units take 6 bytes and the zero 2, so 176 + 20 + 8
    // = 204.
    EXPECT_EQ(t->used, 176 + 20 + 2 * 3 + 2);
    EXPECT_EQ(memcmp((char*)t + id + ZK_HASH_ID_NAME, name, sizeof name), 0);
    EXPECT_EQ(((uint16_t*)((char*)t + id + ZK_HASH_ID_NAME))[3], 0);
    const uint16_t other[] = {0x4E00, 'x', 0x1235};
    EXPECT_EQ(ZK_hashFindW(t, other, 3), 0);
    free(t);
}

TEST(NameHash, FindEdgeCasesAndEmptyName)
{
    EXPECT_EQ(ZK_hashFindA(NULL, "a", 1), 0);
    EXPECT_EQ(ZK_hashFindW(NULL, (const uint16_t*)L"a", 1), 0);
    NameHashTable* t = NULL;
    int empty = ZK_hashAddA(&t, "", 0);
    EXPECT_GT(empty, 0);
    // An empty name can be added and gets an id, but a search for it still reports 0, the value
    // for not found.
    EXPECT_EQ(ZK_hashFindA(t, "", 0), 0);
    free(t);
}

TEST(NameHash, CaseFoldingHash)
{
    // Letters fold to lower case before hashing: (97 * 33 + 98) * 33 + 99 = 108966.
    EXPECT_EQ(ZK_hash_valueCap("ABC", 3), 108966u);
    EXPECT_EQ(ZK_hash_valueCap("abc", 3), 108966u);
    EXPECT_EQ(ZK_hash_valueCap("A\xC4", 2), 97u * 33 + 0xC4);  // high bytes unchanged
    EXPECT_EQ(ZK_hash_valueCap("", 0), 0u);
}

TEST(NameHash, GrowsPast64KWithEveryIdStillValid)
{
    NameHashTable* t = NULL;
    std::vector<int> ids;
    char s[32];
    // An entry here needs at least 20 + 12 + 1 = 33 bytes, so 6000 of them pass 64K several times
    // over. The ids are checked after the last add, when the block has long outgrown its first
    // size.
    for (int i = 0; i < 6000; i++) {
        snprintf(s, sizeof s, "identifier_%d", i);
        int id = add(&t, s);
        ASSERT_GT(id, 0);
        ids.push_back(id);
    }
    EXPECT_GT(t->capacity, 65536);
    EXPECT_GT(t->used, 65536);
    for (int i = 0; i < 6000; i++) {
        snprintf(s, sizeof s, "identifier_%d", i);
        ASSERT_EQ(find(t, s), ids[i]);
        ASSERT_STREQ(name_at(t, ids[i]), s);
    }
    free(t);
}

TEST(NameHash, FewBucketsStillHoldHeaderAndBuckets)
{
    for (int n : {1, 2, 3, 6}) {
        NameHashTable* t = ZK_hashInit(n);
        ASSERT_NE(t, nullptr);
        EXPECT_GE(t->capacity, 28 + 4 * n);
        EXPECT_EQ(t->used, 28 + 4 * n);
        int a = add(&t, "alpha"), b = add(&t, "beta");
        EXPECT_EQ(find(t, "alpha"), a);
        EXPECT_EQ(find(t, "beta"), b);
        free(t);
    }
    EXPECT_EQ(ZK_hashInit(0), nullptr);
    EXPECT_EQ(ZK_hashInit(-5), nullptr);
}

TEST(NameHash, NamesTooLongForTheLengthFieldAreRefused)
{
    NameHashTable* t = NULL;
    // The length field is a signed 16-bit number, so 32767 is the longest name it can hold.
    std::string longest(32767, 'q'), too_long(32768, 'q');
    int id = ZK_hashAddA(&t, longest.data(), (int)longest.size());
    EXPECT_GT(id, 0);
    EXPECT_EQ(ZK_hashFindA(t, longest.data(), (int)longest.size()), id);
    int used = t->used;
    EXPECT_EQ(ZK_hashAddA(&t, too_long.data(), (int)too_long.size()), 0);
    EXPECT_EQ(t->used, used);
    EXPECT_EQ(ZK_hashFindA(t, too_long.data(), (int)too_long.size()), 0);
    // A negative length is refused here; it does not mean "up to the zero" as it does in the text
    // conversions.
    EXPECT_EQ(ZK_hashAddA(&t, "x", -1), 0);
    free(t);
}

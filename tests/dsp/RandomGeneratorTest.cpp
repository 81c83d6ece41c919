/*
 * Checks the generator's integer sequence against fixed values and, under glibc, against the C
 * library's own rand, draw by draw. The tests build fresh generators and rely on their starting at
 * the same point without being seeded. They also show that drawing from one generator leaves
 * another's sequence alone.
 */
#include "processor/dsp/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

TEST (RandomGenerator, GivesTheKnownValuesOfItsSequence)
{
    struct KnownValue
    {
        int index;
        std::int32_t value;
    };
    // One generator walks through the whole table, so the indices must ascend: index counts the
    // draws made, and an entry at or before the previous one would skip the loop and leave value
    // at 0.
    const KnownValue known[] { { 0, 1804289383 }, { 1, 846930886 }, { 2, 1681692777 }, { 3, 1714636915 }, { 4, 1957747793 }, { 5, 424238335 }, { 9, 1189641421 }, { 30, 1101513929 }, { 31, 1801979802 }, { 33, 635723058 }, { 34, 1369133069 }, { 999999, 429357853 }, { 2999999, 1345329787 } };

    RandomGenerator generator;
    int index = 0;
    for (auto& k : known)
    {
        SCOPED_TRACE (k.index);
        std::int32_t value = 0;
        while (index <= k.index)
        {
            value = generator.next();
            ++index;
        }
        EXPECT_EQ (value, k.value);
    }
}

TEST (RandomGenerator, EachGeneratorRunsItsOwnSequence)
{
    RandomGenerator first, alongside;
    for (int i = 0; i < 1000; ++i)
    {
        first.next();
        alongside.next();
    }

    std::srand (77);
    std::rand();

    // A new generator starts at the start whatever the C library did, and moves no other.
    RandomGenerator second;
    EXPECT_EQ (second.next(), 1804289383);
    EXPECT_EQ (first.next(), alongside.next());
}

#if defined(__GLIBC__)
// glibc's rand runs the same generator; its RAND_MAX is maxValue.
TEST (RandomGenerator, MatchesTheCLibrarysRandSeededWithOne)
{
    static_assert (RAND_MAX == RandomGenerator::maxValue);
    std::srand (1);
    RandomGenerator values, draws;

    for (int i = 0; i < (1 << 21); ++i)
    {
        const int expected = std::rand();
        ASSERT_EQ (values.next(), expected) << i;
        ASSERT_EQ (draws.draw(), static_cast<float> (expected) / static_cast<float> (RAND_MAX)) << i;
    }
}
#endif

#pragma once

#include <cstdint>

// The random draws of the engine: the additive feedback generator x[i] = x[i - 3] + x[i - 31] (mod 2^32), each
// value x >> 1, started as if seeded with 1 and run 310 steps in. That is the sequence of glibc's rand from an
// unseeded start, on every platform, with no shared state, no lock and no allocation.
struct RandomGenerator
{
    RandomGenerator();

    static constexpr std::int32_t maxValue = 2147483647;

    // The next value, 0 to maxValue.
    std::int32_t next()
    {
        state[front] += state[rear];
        const auto result = static_cast<std::int32_t> (state[front] >> 1);
        front = front + 1 == stateLength ? 0 : front + 1;
        rear = rear + 1 == stateLength ? 0 : rear + 1;
        return result;
    }

    // The next value divided, as a float, by maxValue: 0 to 1.
    float draw() { return static_cast<float> (next()) / static_cast<float> (maxValue); }

private:
    static constexpr int stateLength = 31;

    std::uint32_t state[stateLength];
    int front = 3;
    int rear = 0;
};

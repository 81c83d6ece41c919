#include "processor/dsp/RandomGenerator.h"

RandomGenerator::RandomGenerator()
{
    // The seed 1 spread over the state by the multiplicative generator 16807 x mod (2^31 - 1).
    state[0] = 1;
    for (int i = 1; i < stateLength; ++i)
        state[i] = static_cast<std::uint32_t> ((16807 * static_cast<std::int64_t> (state[i - 1])) % maxValue);

    for (int i = 0; i < 10 * stateLength; ++i)
        next();
}

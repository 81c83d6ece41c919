#pragma once

// Entries in the processor's modulation history, which the editor copies and its modulation display draws.
namespace marrowick
{
constexpr int kHistoryLength = 256;
} // namespace marrowick

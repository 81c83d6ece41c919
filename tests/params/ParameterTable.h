#pragma once

// The eight parameters as a host sees them, in their order: the id (which is also the name), the range, the
// default, and the texts shown at the default and at the normalised positions 0, 0.5 and 1. Speed and Stereo map
// quadratically, so their middle texts are a quarter of the way.
struct ParameterRow
{
    const char* id;
    float start, end, defaultValue;
    const char* defaultText;
    const char* at0;
    const char* atHalf;
    const char* at1;
};

inline constexpr ParameterRow parameterTable[] {
    { "Speed", 10, 60, 20, "20.0 RPM", "10.0 RPM", "22.5 RPM", "60.0 RPM" },
    { "Wow", -100, 100, 50, "+ 50.0 %", "- 100.0 %", "0.0 %", "+ 100.0 %" },
    { "Flutter", 0, 100, 50, "50.0 %", "0.0 %", "50.0 %", "100.0 %" },
    { "Scrape", 0, 100, 50, "50.0 %", "0.0 %", "50.0 %", "100.0 %" },
    { "Stereo", 0, 100, 10, "10.0 %", "0.0 %", "25.0 %", "100.0 %" },
    { "Feedback", 0, 50, 20, "20.0 %", "0.0 %", "25.0 %", "50.0 %" },
    { "Crosstalk", 0, 100, 10, "10.0 %", "0.0 %", "50.0 %", "100.0 %" },
    { "Mix", 0, 100, 100, "100.0 %", "0.0 %", "50.0 %", "100.0 %" },
};

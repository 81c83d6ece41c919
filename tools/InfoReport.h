#pragma once

#include "tools/PluginLoader.h"

namespace dravikhost
{
// Prints what a host sees of the plug-in, one "key: value" line each. Leaves the plug-in unprepared.
void printInfo (LoadedPlugin& plugin);
} // namespace dravikhost

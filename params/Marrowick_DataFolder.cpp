/*
 * Gives the data folder set by the build, otherwise /usr/local/share.
 */
#include "params/Marrowick_PresetPaths.h"

namespace marrowick
{
const char* getLinuxDataFolder()
{
#ifdef DRAVIK_DATA_DIR
    return DRAVIK_DATA_DIR;
#else
    return "/usr/local/share";
#endif
}
} // namespace marrowick

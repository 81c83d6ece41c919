#include "editor/PresetController.h"
#include "params/Marrowick_PresetPaths.h"

#include <unistd.h>

namespace marrowick
{
// The tests' stand-in for the configured data folder: one of their own per process, which does not exist until a
// test makes it, so an installed factory preset is never seen.
const char* getLinuxDataFolder()
{
    static const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                   .getChildFile ("dravik-test-data-" + juce::String (getpid()))
                                   .getFullPathName();
    return folder.toRawUTF8();
}
} // namespace marrowick

namespace
{
// The preset bar's dialogs are JUCE's own, which the tests can drive, whatever file chooser the desktop has.
[[maybe_unused]] const bool jucesOwnDialogs = (marrowick::PresetController::useNativeDialogs = false, true);
} // namespace

/*
 * Reads the names of a plug-in's first program list straight from its VST3 interfaces, for the
 * report to print.
 */
#include "tools/ProgramListReader.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wzero-as-null-pointer-constant",
                                     "-Wunused-parameter", "-Wextra-semi")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace dravikhost
{
void ProgramListReader::visitVST3Client (const juce::ExtensionsVisitor::VST3Client& client)
{
    auto* component = client.getIComponentPtr();

    if (component == nullptr)
        return;

    Steinberg::Vst::IUnitInfo* unitInfo = nullptr;

    // A successful query hands over a reference, which the release at the end gives back; an early
    // return added in between would leak it.
    if (component->queryInterface (Steinberg::Vst::IUnitInfo::iid, reinterpret_cast<void**> (&unitInfo))
            != Steinberg::kResultOk
        || unitInfo == nullptr)
        return;

    if (unitInfo->getProgramListCount() > 0)
    {
        Steinberg::Vst::ProgramListInfo list {};

        if (unitInfo->getProgramListInfo (0, list) == Steinberg::kResultOk)
        {
            // Set only once the list's details were read, so a failed call counts as no list.
            hasProgramList = true;

            for (Steinberg::int32 i = 0; i < list.programCount; ++i)
            {
                // Zeroed for each program, so a name the plug-in does not fill in becomes an empty
                // entry and later names keep their index.
                Steinberg::Vst::String128 name {};
                unitInfo->getProgramName (list.id, i, name);
                programNames.add (juce::String (juce::CharPointer_UTF16 (
                    reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
            }
        }
    }

    unitInfo->release();
}
} // namespace dravikhost

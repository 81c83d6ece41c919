#include "params/PresetManager.h"

#include "params/Marrowick_ProductConstants.h"
#include "params/Marrowick_XmlText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace marrowick
{
namespace
{
void showNativeWarningBox (const juce::String& title, const juce::String& message)
{
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

// The whole file as XML, as juce::XmlDocument reads a file: UTF-16 with its byte order mark, or else UTF-8.
std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file)
{
    juce::MemoryBlock data;

    if (! file.existsAsFile() || ! file.loadFileAsData (data) || data.getSize() > (size_t) std::numeric_limits<int>::max())
        return {};

    const auto* bytes = static_cast<const char*> (data.getData());
    const auto size = (int) data.getSize();
    const bool utf16 = size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes));

    // Checked before the conversion, which would read text that is not UTF-8 as Windows-1252.
    if (! utf16 && ! juce::CharPointer_UTF8::isValidString (bytes, size))
        return {};

    const auto text = juce::String::createStringFromData (bytes, size);
    return parseXmlText (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
}

// Writes a preset document as juce::XmlElement::writeTo (const File&) does: into a temporary file beside the
// target, which then replaces it. Returns why that failed, in words for the user, or an empty text on success.
juce::String writePresetFile (const juce::XmlElement& document, const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    const juce::TemporaryFile temporary (file);
    bool written = false;

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
        {
            if (! folder.isDirectory())
                return "there is no folder " + folder.getFullPathName().quoted() + ".";

            return "you are not allowed to write to the folder " + folder.getFullPathName().quoted() + ".";
        }

        document.writeTo (out);
        out.flush(); // on POSIX this also waits until the file is on the disk

        // flush() takes a short write, as when the disk fills up during it, for a whole one.
        written = out.getStatus().wasOk() && temporary.getFile().getSize() == out.getPosition();
    }

    if (! written)
    {
        // Less than this left once a file of a few hundred bytes failed to fit means the disk is full.
        constexpr juce::int64 nearlyFull = 1024 * 1024;

        if (folder.getBytesFreeOnVolume() < nearlyFull)
            return "the disk is full.";

        return "the file could not be written to the disk.";
    }

    if (temporary.overwriteTargetFileWithTemporary())
        return {};

    if (file.isDirectory())
        return "a folder named " + file.getFileName().quoted() + " is already there.";

    // In a shared folder such as the installed User folder, a file that belongs to another user.
    return "a file named " + file.getFileName().quoted() + " is already there and may not be replaced.";
}

// The first child element named like the parameter tree's type, ignoring case.
juce::XmlElement* findParameterElement (const juce::XmlElement& root, const juce::Identifier& type)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (type.toString()))
            return child;

    return nullptr;
}
} // namespace

PresetManager::WarningBox PresetManager::warningBox = showNativeWarningBox;

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state)
    : valueTreeState (state),
      presetPath (kDefaultPresetPath)
{
}

juce::String PresetManager::getPresetPath()
{
    const juce::ScopedLock lock (presetPathLock);
    return presetPath;
}

void PresetManager::setPresetPath (juce::String path)
{
    {
        const juce::ScopedLock lock (presetPathLock);
        presetPath = path;
    }

    sendChangeMessage();
}

juce::String PresetManager::getPresetName()
{
    return juce::File (getPresetPath()).getFileNameWithoutExtension();
}

juce::Array<juce::File> PresetManager::getPresetList()
{
    return juce::File (getPresetPath()).getParentDirectory().findChildFiles (juce::File::findFiles, false, kPresetExtension);
}

void PresetManager::loadNextPreset()
{
    loadNeighbour (1);
}

void PresetManager::loadPreviousPreset()
{
    loadNeighbour (-1);
}

// direction is 1 for the next preset, -1 for the previous one; both wrap around.
void PresetManager::loadNeighbour (int direction)
{
    auto presets = getPresetList();

    if (presets.size() > 1)
        std::sort (presets.begin(), presets.end(), [] (const juce::File& a, const juce::File& b) {
            return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
        });

    const auto current = juce::File (getPresetPath()).getFullPathName();
    const auto n = presets.size();

    for (int i = 0; i < n; ++i)
    {
        if (presets.getReference (i).getFullPathName().equalsIgnoreCase (current))
        {
            loadPreset (presets[(i + direction + n) % n]);
            return;
        }
    }

    loadPreset (juce::File (kDefaultPresetPath));
}

void PresetManager::loadPreset (juce::File file)
{
    auto xml = parsePresetFile (file);

    if (xml == nullptr)
        return;

    if (xml->getTagName() != kManufacturer || xml->getStringAttribute ("product") != kProductName)
    {
        showAlertForPreset (file.getFileNameWithoutExtension());
        return;
    }

    auto* parameters = findParameterElement (*xml, valueTreeState.copyState().getType());

    if (parameters == nullptr)
        return;

    valueTreeState.replaceState (juce::ValueTree::fromXml (*parameters));
    setPresetPath (file.getFullPathName());
}

void PresetManager::showAlertForPreset (juce::String presetName)
{
    warningBox (kManufacturer + " " + kProductName,
                "Unable to read data from preset \"" + presetName
                    + "\": incompatible format. Please remove this file from the preset folder.");
}

void PresetManager::savePreset (juce::File file)
{
    // copyState first copies values that the tree has not yet written into its state, so a change made just
    // before the save is not lost.
    juce::XmlElement root (kManufacturer);
    if (auto parameters = valueTreeState.copyState().createXml())
        root.addChildElement (parameters.release());
    root.setAttribute ("product", kProductName);
    root.setAttribute ("version", kProductVersion);

    const auto failure = writePresetFile (root, file);

    if (failure.isEmpty())
        setPresetPath (file.getFullPathName());
    else
        warningBox (kManufacturer + " " + kProductName,
                    "Unable to save preset " + file.getFileNameWithoutExtension().quoted() + ": " + failure);
}

juce::XmlElement PresetManager::getStateXml()
{
    juce::XmlElement root (kManufacturer);
    if (auto parameters = valueTreeState.copyState().createXml())
        root.addChildElement (parameters.release());
    root.setAttribute ("presetPath", getPresetPath());
    return root;
}

void PresetManager::restoreStateFromXml (juce::XmlElement* xml)
{
    if (xml == nullptr || xml->getTagName() != kManufacturer)
        return;

    if (auto* parameters = findParameterElement (*xml, valueTreeState.copyState().getType()))
        valueTreeState.replaceState (juce::ValueTree::fromXml (*parameters));

    const auto path = xml->getStringAttribute ("presetPath");

    if (path.isNotEmpty())
        setPresetPath (path);
}
} // namespace marrowick

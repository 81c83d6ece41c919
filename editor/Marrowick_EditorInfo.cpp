/*
 * Limits the requested zoom, stores it and resizes the window to match; scale has to be set before
 * setBounds, because the window's resized() reads it.
 */
#include "editor/Marrowick_EditorInfo.h"

#include <cmath>

namespace marrowick
{
void Marrowick_EditorInfo::setScale (float newScale)
{
    if (newScale < minScale || std::isnan (newScale))
        scale = minScale;
    else if (newScale > maxScale)
        scale = maxScale;
    else
        scale = newScale;

    editor->setVisible (false);
    // The size is cut to whole pixels: a zoom of 1.2 gives 470 by 471.
    editor->setBounds (editor->getX(),
                       editor->getY(),
                       (int) ((float) width * scale),
                       (int) ((float) height * scale));
    editor->setVisible (true);
}
} // namespace marrowick

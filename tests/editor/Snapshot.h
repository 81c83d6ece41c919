#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Pixel reading of a component's own drawing. The controls draw no background, so an untouched pixel is fully
// transparent and a pixel's alpha is how much of it the drawing covers.
namespace snapshot
{
inline juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

inline float coverage (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getFloatAlpha();
}

// Sum of the coverage in a box, in pixels.
inline float coveredArea (const juce::Image& image, juce::Rectangle<int> box)
{
    float sum = 0.0f;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            sum += coverage (image, x, y);
    return sum;
}

// Centre of the drawing in a box, weighted by coverage.
inline juce::Point<float> centreOfCoverage (const juce::Image& image, juce::Rectangle<int> box)
{
    double sum = 0.0, sx = 0.0, sy = 0.0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            const double a = coverage (image, x, y);
            sum += a;
            sx += a * (x + 0.5);
            sy += a * (y + 0.5);
        }
    return sum > 0.0 ? juce::Point<float> ((float) (sx / sum), (float) (sy / sum)) : juce::Point<float>();
}

inline bool isEmpty (const juce::Image& image)
{
    return coveredArea (image, image.getBounds()) == 0.0f;
}

// Writes the control at four times its size over the editor's background, for a person to look at.
inline juce::File save (juce::Component& component, const juce::String& name, juce::Colour background)
{
    const auto drawing = component.createComponentSnapshot (component.getLocalBounds(), true, 4.0f);
    juce::Image image (juce::Image::ARGB, drawing.getWidth(), drawing.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (background);
        g.drawImageAt (drawing, 0, 0);
    }

    const auto file = juce::File (DRAVIK_SNAPSHOT_DIR).getChildFile (name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return file;
}
} // namespace snapshot

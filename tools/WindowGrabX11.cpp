#include "tools/WindowGrab.h"

// After JUCE: Xlib defines macros (KeyPress, Bool, None) that would clash with JUCE's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace dravikhost
{
namespace
{
int lowestSetBit (unsigned long mask)
{
    int shift = 0;

    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }

    return shift;
}

// Without a window manager, as under xvfb-run, some of the window-manager atoms that JUCE names do not exist, and
// Xlib's default handler would end the process at the first request naming one. Desktop hosts install their own.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

void prepareWindowGrab()
{
    XSetErrorHandler (ignoreXError);
}

// Reads the window's pixels from the X server, with those of the plug-in's own window embedded inside it.
juce::Image grabWindow (void* nativeWindow, juce::String& error)
{
    const auto window = (::Window) (juce::pointer_sized_uint) nativeWindow;
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        error = "no X display";
        return {};
    }

    XWindowAttributes attributes {};
    XGetWindowAttributes (display, window, &attributes);

    auto* pixels = XGetImage (display, window, 0, 0, (unsigned int) attributes.width,
                              (unsigned int) attributes.height, AllPlanes, ZPixmap);

    if (pixels == nullptr)
    {
        XCloseDisplay (display);
        error = "could not read the window's pixels";
        return {};
    }

    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);
    const int redShift = lowestSetBit (pixels->red_mask);
    const int greenShift = lowestSetBit (pixels->green_mask);
    const int blueShift = lowestSetBit (pixels->blue_mask);

    for (int y = 0; y < attributes.height; ++y)
    {
        for (int x = 0; x < attributes.width; ++x)
        {
            const auto pixel = XGetPixel (pixels, x, y);
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & pixels->red_mask) >> redShift), (juce::uint8) ((pixel & pixels->green_mask) >> greenShift), (juce::uint8) ((pixel & pixels->blue_mask) >> blueShift)));
        }
    }

    XDestroyImage (pixels);
    XCloseDisplay (display);
    return image;
}
} // namespace dravikhost

/*
 * Captures a window by copying its screen rectangle into a memory bitmap, then converting that to
 * a JUCE image. Whatever covers the window on screen is captured too.
 */
#include "tools/WindowGrab.h"

#include <windows.h>

namespace dravikhost
{
void prepareWindowGrab() {}

// Copies the window's rectangle of the screen through GDI, so the plug-in's child window is read with it.
juce::Image grabWindow (void* nativeWindow, juce::String& error)
{
    RECT rect {};

    if (! GetWindowRect (static_cast<HWND> (nativeWindow), &rect))
    {
        error = "could not read the window's position";
        return {};
    }

    // The right and bottom edges are exclusive, so 100 to 740 is 640 pixels wide.
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    auto* screen = GetDC (nullptr);
    auto* memory = CreateCompatibleDC (screen);
    void* bits = nullptr;
    auto* bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    juce::Image image;

    if (bitmap != nullptr)
    {
        auto* previous = SelectObject (memory, bitmap);

        if (BitBlt (memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY | CAPTUREBLT))
        {
            // GDI may batch drawing calls, so the copy must be finished before the bits are read
            // directly.
            GdiFlush();
            image = juce::Image (juce::Image::RGB, width, height, false);
            const auto* pixels = static_cast<const juce::uint32*> (bits); // 0x00RRGGBB each

            // Rows of 32-bit pixels have no padding, so width is also the stride. The top byte
            // carries no usable alpha and is forced opaque.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    image.setPixelAt (x, y, juce::Colour (0xff000000 | pixels[y * width + x]));
        }

        // A bitmap cannot be deleted while selected into a device context. Deleting it also frees
        // bits.
        SelectObject (memory, previous);
        DeleteObject (bitmap);
    }

    DeleteDC (memory);
    ReleaseDC (nullptr, screen);

    if (! image.isValid())
        error = "could not read the window's pixels";

    return image;
}
} // namespace dravikhost

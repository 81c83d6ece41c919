#pragma once

#include "tests/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

// Puts a component on the desktop and feeds its window's peer mouse events, as the windowing system would, so
// JUCE's own mouse source tracks the buttons and counts the clicks. Positions are in the component's coordinates.
// It can also make the window paint its pending repaints, to see whether a control asked for one.
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& componentToDrive)
        : component (componentToDrive)
    {
        tolerateXErrors();
        component.addToDesktop (0);
        component.setVisible (true);
        peer = component.getPeer();
        jassert (peer != nullptr);

        // JUCE reads X events only when the connection has new data, so an Expose that Xlib has already queued
        // waits for the next event to arrive (the completion of a paint, say), which could be in the middle of a
        // test. A few rounds of painting let every such event in now.
        for (int round = 0; round < 5; ++round)
            paintPendingRepaints();
    }

    ~MouseDriver()
    {
        if (buttonHeld)
            release (lastPosition);

        juce::ModifierKeys::currentModifiers = {};
        component.removeFromDesktop();
    }

    // Shift, Alt and the others as they stand for the following events.
    void holdKeys (juce::ModifierKeys keys) { heldKeys = keys; }

    void press (juce::Point<float> position)
    {
        buttonHeld = true;
        send (position);
    }

    void dragTo (juce::Point<float> position) { send (position); }

    // Moves in steps of at most one unit, as a hand would.
    void dragBy (float dy)
    {
        const auto steps = (int) std::ceil (std::abs (dy));
        const auto start = lastPosition;

        for (int i = 1; i <= steps; ++i)
            send (start + juce::Point<float> (0.0f, dy * (float) i / (float) steps));
    }

    void release (juce::Point<float> position)
    {
        buttonHeld = false;
        send (position);
    }

    void click (juce::Point<float> position)
    {
        press (position);
        release (position);
    }

    // Lets more than JUCE's double-click time pass, so the next press starts a new click count.
    void pause() { time += 2000; }

    juce::Point<float> position() const { return lastPosition; }

    // Paints at once whatever the window has been asked to repaint.
    void paintPendingRepaints()
    {
        runMessageLoop (10);
        peer->performAnyPendingRepaintsNow();
    }

private:
    // JUCE installs its tolerant X error handler only in stand-alone apps and leaves it to the host otherwise.
    // Without a window manager (as under xvfb-run) some atoms JUCE reads do not exist, and Xlib's own handler
    // would end the process on the first such error, so the driver plays the host's part.
    static void tolerateXErrors()
    {
        static const bool installed = [] {
            using Handler = int (*) (void*, void*);
            juce::Desktop::getInstance(); // JUCE opens the display and loads Xlib here

            if (auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD))
                if (auto* setHandler = reinterpret_cast<Handler (*) (Handler)> (dlsym (xlib, "XSetErrorHandler")))
                {
                    setHandler ([] (void*, void*) { return 0; });
                    return true;
                }

            return false;
        }();
        jassert (installed);
    }

    void send (juce::Point<float> position)
    {
        lastPosition = position;
        time += 10; // well inside JUCE's double-click time between events

        auto mods = heldKeys.withoutMouseButtons();
        if (buttonHeld)
            mods = mods.withFlags (juce::ModifierKeys::leftButtonModifier);

        // JUCE reads the keys of a mouse event from here, not from the event
        juce::ModifierKeys::currentModifiers = mods;

        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                position,
                                mods,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation,
                                time);
    }

    juce::Component& component;
    juce::ComponentPeer* peer = nullptr;
    juce::ModifierKeys heldKeys;
    juce::Point<float> lastPosition;
    bool buttonHeld = false;
    juce::int64 time = juce::Time::currentTimeMillis();
};

/*
 * Hides the pointer by one of two means: on Windows the system cursor itself is taken away,
 * elsewhere the component gets an empty cursor.
 */
#include "controls/framework/CursorHider.h"

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace
{
    void updateSystemCursor()
    {
        juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
    }
}

#if JUCE_WINDOWS

void CursorHider::hide()
{
    // GetCursor gives null while no cursor is shown, so a second hide() keeps the handle saved by
    // the first.
    if (auto cursor = GetCursor())
    {
        savedCursor = cursor;
        SetCursor (nullptr);
        hidden = true;
    }
}

void CursorHider::restore()
{
    component.setMouseCursor (juce::MouseCursor::NormalCursor);
    updateSystemCursor();

    // Set last, because the forced update above applies the component's cursor and would replace
    // it.
    if (savedCursor != nullptr)
        SetCursor ((HCURSOR) savedCursor);

    hidden = false;
}

#else

void CursorHider::hide()
{
    // JUCE shows the cursor of the component under the pointer; a drag keeps it on this one.
    if (hidden)
        return;

    savedCursor = component.getMouseCursor();
    component.setMouseCursor (juce::MouseCursor::NoCursor);
    updateSystemCursor();
    hidden = true;
}

void CursorHider::restore()
{
    // Without a hide() before it, savedCursor is only a default cursor and must not replace the
    // component's own.
    if (! hidden)
        return;

    component.setMouseCursor (savedCursor);
    updateSystemCursor();
    hidden = false;
}

#endif

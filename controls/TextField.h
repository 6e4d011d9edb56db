#pragma once

// What the contextual edit menu can do to an edit field.
class TextField
{
public:
    virtual ~TextField() = default;

    // Copies the selection to the clipboard, then deletes it.
    virtual void Cut() = 0;
    // Copies the selection to the clipboard.
    virtual void Copy() = 0;
    // Replaces the selection by the clipboard's text.
    virtual void Paste() = 0;
    // Selects the whole text.
    virtual void SelectAll() = 0;
};

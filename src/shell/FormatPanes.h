#pragma once
// The side panels of the tools pane, as the main window drives them. The
// panels library supplies the implementation; without one the tools pane
// stays empty.
#include <QString>

class QObject;
class QWidget;
class TfrmMAIN;

enum class TFormatPaneKind { None, Slide, Object, Picture, Animation };

class FormatPanes {
public:
    virtual ~FormatPanes() = default;
    // Creates the panels inside the tools pane (once, at the first show);
    // they reach the settings, the colour picker, the services and the
    // actions through the main window.
    virtual void Create(QWidget* toolsPane, TfrmMAIN* mainWindow) = 0;
    // Shows the panel of one kind for a document view (nullptr: none).
    virtual void Show(TFormatPaneKind kind, QObject* view) = 0;
    // Reloads the shown panel from its view.
    virtual void Refresh() = 0;
    // What the close question stores: the heights of the quick-format list
    // and of the animation details, and the chosen colour theme.
    virtual int QuickFormatHeight() const = 0;
    virtual int AniDetailsHeight() const = 0;
    virtual QString ColorTheme() const = 0;
    // After the light or dark look changed (the insert gallery's pictures
    // were reloaded first).
    virtual void AppearanceChanged(bool /*dark*/) {}
    // --- commands ------------------------------------------------------------
    // The text-format shortcuts (tag 1 bold, 2 italic, 3 underline): only
    // while the object panel shows with its text formats enabled, the
    // panel's button toggles and applies; answers whether it did.
    virtual bool ToggleTextFormat(int /*tag*/) { return false; }
    // --- end of commands ----------------------------------------------------
};

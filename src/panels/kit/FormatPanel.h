#pragma once
// A side panel of the tools pane as the panel host (FormatPanesHost) drives
// it, and the table of panel kinds through which each panel plugs in.
//
// A panel is made once, when the main window first shows, by the factory its
// kind names in PanelKinds.cpp. The host puts its widget into the tools
// pane, shows one panel at a time and calls Init with the view each time the
// main window refreshes its controls (null: no view).
#include "shell/FormatPanes.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class TFMXColorSelection;
class TMainActions;
class TUserdata;
class TfrmMAIN;
class TfrmVIEW;
struct TShellServices;

// What a panel may use of the main window.
struct TPanelContext {
    TfrmMAIN* mainWindow = nullptr; // null in tests that make a panel alone
    TUserdata* settings = nullptr;
    TFMXColorSelection* colorSelection = nullptr;
    TShellServices* services = nullptr;
    const TMainActions* actions = nullptr;
};

class TFormatPanel {
public:
    virtual ~TFormatPanel() = default;
    // The panel's widget; the host reparents it into the tools pane and owns
    // it from then on (it is freed with the pane, after the panel object).
    virtual QWidget* Widget() = 0;
    // Loads the panel from the view's selection (null: no view).
    virtual void Init(TfrmVIEW* view) = 0;
    // Reloads the live part of the shown panel (the text formats of the
    // object panel, the picture editor's state of the picture panel).
    virtual void Refresh() {}
    // The text-format shortcuts (1 bold, 2 italic, 3 underline): answers
    // whether the panel pressed its button.
    virtual bool ToggleTextFormat(int /*tag*/) { return false; }
    // What the main window stores when it closes, for a panel that owns the
    // value; no value leaves the settings' own.
    virtual std::optional<int> QuickFormatHeight() const { return std::nullopt; }
    virtual std::optional<int> AniDetailsHeight() const { return std::nullopt; }
    virtual std::optional<QString> ColorTheme() const { return std::nullopt; }
    // After the light or dark look changed.
    virtual void AppearanceChanged(bool /*dark*/) {}
};

// One kind of panel and how it is made. The widget's parent is the tools
// pane's panel area.
struct TPanelKindEntry {
    TFormatPaneKind kind;
    std::unique_ptr<TFormatPanel> (*make)(const TPanelContext& context, QWidget* parent);
};

// Every panel kind that is built (PanelKinds.cpp).
const std::vector<TPanelKindEntry>& PanelKinds();

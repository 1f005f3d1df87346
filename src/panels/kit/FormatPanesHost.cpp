/*
 * Builds one panel per kind from a table of factories, keeps the panels in creation order and
 * routes the main window's calls to them. Show decides which panel is current; Refresh and
 * ToggleTextFormat reach just that one, while AppearanceChanged goes through the whole list. The
 * stored heights and the theme come from the first panel that answers with a value, else from the
 * settings pointer kept by CreatePanels. The host owns the panel objects and the tools pane their
 * widgets, so the end of the pane also empties the list.
 */
#include "panels/kit/FormatPanesHost.h"

#include "editing/View.h"
#include "shell/MainWindow.h"
#include "shell/Userdata.h"

#include <QLayout>
#include <QWidget>

TFormatPanesHost::TFormatPanesHost(std::vector<TPanelKindEntry> kinds) : kinds_(std::move(kinds)) {}

TFormatPanesHost::~TFormatPanesHost()
{
    // The connected lambda captures this without a context object, so it must be cut here, or a
    // pane that outlives the host would call into a destroyed one.
    QObject::disconnect(paneGone_);
    FreePanels();
}

void TFormatPanesHost::FreePanels()
{
    shown_ = TFormatPaneKind::None;
    panels_.clear();
}

void TFormatPanesHost::Create(QWidget* toolsPane, TfrmMAIN* mainWindow)
{
    TPanelContext context;
    context.mainWindow = mainWindow;
    if (mainWindow) {
        context.settings = &mainWindow->Settings();
        context.colorSelection = mainWindow->ColorSelection();
        context.services = &mainWindow->Services();
        context.actions = &mainWindow->Actions();
    }
    CreatePanels(toolsPane, context);
}

void TFormatPanesHost::CreatePanels(QWidget* toolsPane, const TPanelContext& context)
{
    // A second call does nothing while panels exist; once FreePanels has emptied the list, a new
    // pane can be filled.
    if (!panels_.empty() || !toolsPane)
        return;
    settings_ = context.settings;
    for (const TPanelKindEntry& entry : kinds_) {
        // The first entry of a kind wins: a later duplicate is skipped, because Panel already
        // finds one.
        if (!entry.make || Panel(entry.kind))
            continue;
        std::unique_ptr<TFormatPanel> panel = entry.make(context, toolsPane);
        if (!panel || !panel->Widget())
            continue;
        QWidget* widget = panel->Widget();
        widget->setParent(toolsPane);
        widget->hide();
        if (toolsPane->layout())
            toolsPane->layout()->addWidget(widget);
        panels_.emplace_back(entry.kind, std::move(panel));
    }
    // The pane frees the panels' widgets with itself; the panels go first.
    paneGone_ = QObject::connect(toolsPane, &QObject::destroyed, [this] { FreePanels(); });
}

TFormatPanel* TFormatPanesHost::Panel(TFormatPaneKind kind) const
{
    for (const auto& [k, panel] : panels_)
        if (k == kind)
            return panel.get();
    return nullptr;
}

void TFormatPanesHost::Show(TFormatPaneKind kind, QObject* view)
{
    auto* documentView = qobject_cast<TfrmVIEW*>(view);
    shown_ = kind;
    TFormatPanel* shown = ShownPanel();
    for (const auto& [k, panel] : panels_)
        if (panel.get() != shown && panel->Widget())
            panel->Widget()->hide();
    if (!shown)
        return;
    shown->Init(documentView);
    // Should Init lead to another Show call, shown_ may name a different kind by now, and this
    // widget must then stay hidden.
    if (shown_ == kind && shown->Widget())
        shown->Widget()->show();
}

void TFormatPanesHost::Refresh()
{
    if (TFormatPanel* panel = ShownPanel())
        panel->Refresh();
}

int TFormatPanesHost::QuickFormatHeight() const
{
    for (const auto& [k, panel] : panels_)
        if (const std::optional<int> v = panel->QuickFormatHeight())
            return *v;
    return settings_ ? settings_->QuickFormatHeight() : 0;
}

int TFormatPanesHost::AniDetailsHeight() const
{
    for (const auto& [k, panel] : panels_)
        if (const std::optional<int> v = panel->AniDetailsHeight())
            return *v;
    return settings_ ? settings_->AniDetailsHeight() : 0;
}

QString TFormatPanesHost::ColorTheme() const
{
    for (const auto& [k, panel] : panels_)
        if (const std::optional<QString> v = panel->ColorTheme())
            return *v;
    return settings_ ? settings_->ColorTheme() : QString();
}

void TFormatPanesHost::AppearanceChanged(bool dark)
{
    for (const auto& [k, panel] : panels_)
        panel->AppearanceChanged(dark);
}

bool TFormatPanesHost::ToggleTextFormat(int tag)
{
    TFormatPanel* panel = ShownPanel();
    // isVisible() is also false when a parent is hidden, so a panel in a closed pane takes no
    // shortcut.
    return panel && panel->Widget() && panel->Widget()->isVisible() && panel->ToggleTextFormat(tag);
}

#pragma once
// The side panels of the tools pane: the shell's FormatPanes, made of the
// panel kinds of PanelKinds(). Create makes one panel of each kind into the
// pane's panel area; Show shows the panel of a kind and loads it from the
// view (a kind without a panel shows nothing). What the main window stores
// at its close comes from the panels that own it, else from the settings as
// they were read.
#include "panels/kit/FormatPanel.h"

#include <QMetaObject>
#include <QPointer>
#include <memory>
#include <vector>

class TFormatPanesHost : public FormatPanes {
public:
    explicit TFormatPanesHost(std::vector<TPanelKindEntry> kinds = PanelKinds());
    ~TFormatPanesHost() override;

    void Create(QWidget* toolsPane, TfrmMAIN* mainWindow) override;
    // Creates the panels with a context of the caller's (tests; Create uses
    // the main window's).
    void CreatePanels(QWidget* toolsPane, const TPanelContext& context);
    void Show(TFormatPaneKind kind, QObject* view) override;
    void Refresh() override;
    int QuickFormatHeight() const override;
    int AniDetailsHeight() const override;
    QString ColorTheme() const override;
    void AppearanceChanged(bool dark) override;
    bool ToggleTextFormat(int tag) override;

    // The panel of a kind (null when none is built or created).
    TFormatPanel* Panel(TFormatPaneKind kind) const;
    TFormatPaneKind ShownKind() const { return shown_; }

private:
    TFormatPanel* ShownPanel() const { return Panel(shown_); }
    void FreePanels();

    std::vector<TPanelKindEntry> kinds_;
    std::vector<std::pair<TFormatPaneKind, std::unique_ptr<TFormatPanel>>> panels_;
    TFormatPaneKind shown_ = TFormatPaneKind::None;
    TUserdata* settings_ = nullptr;
    QMetaObject::Connection paneGone_;
};

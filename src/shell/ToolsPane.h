#pragma once
// The work area of the main window: the document tabs and, to their right
// behind a splitter, the tools pane (side panels above the zoom controls).
// Dragging the splitter past the pane's width of 205 folds the pane away;
// dragging it back out restores it at 205.
#include <QSplitter>

class QMenu;
class QSlider;
class QTabWidget;
class QToolButton;

class TToolsPane : public QSplitter {
    Q_OBJECT
public:
    static constexpr int kDesignedWidth = 205;

    TToolsPane(QMenu* zoomMenu, QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return tabWorkarea_; }
    // The pane the side panels live in (above the zoom controls).
    QWidget* PanelArea() const { return panelArea_; }
    QWidget* Pane() const { return pnlTools_; }
    QToolButton* ZoomButton() const { return btnZoom_; }
    QSlider* ZoomSlider() const { return trackZoom_; }

    // The pane's width, 0 when folded; while the pane is hidden (no document
    // open), the width it comes back with.
    int PaneWidth() const;
    // A width of 0 or less keeps the designed width; the pane is never
    // narrower than that, nor so wide that the document tabs lose their
    // least width in the window.
    void SetPaneWidth(int width);
    bool IsFolded() const { return PaneWidth() == 0; }
    // Hides the pane with its splitter, or shows it again at the width it had.
    void SetPaneShown(bool shown);

private:
    QTabWidget* tabWorkarea_;
    QWidget* pnlTools_;
    QWidget* panelArea_;
    QToolButton* btnZoom_;
    QSlider* trackZoom_;
    int hiddenWidth_ = 0;
};

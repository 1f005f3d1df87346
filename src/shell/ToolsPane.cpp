/*
 * Builds the splitter with the document tabs on the left and the tools pane on the right, and
 * manages the pane's width. The splitter's own sizes hold that width while the pane is shown;
 * hiddenWidth_ keeps it while the pane is hidden, so that SetPaneShown can bring it back. A width
 * of 0 in either place means folded, which is a different state from hidden.
 */
#include "shell/ToolsPane.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TToolsPane::TToolsPane(QMenu* zoomMenu, QWidget* parent) : QSplitter(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("splitTools"));
    setHandleWidth(8);
    setChildrenCollapsible(false);

    // A QSplitter takes in widgets created as its children, so the order of creation fixes the
    // indexes: tabs 0, pane 1. The calls below and the use of sizes() rely on that.
    tabWorkarea_ = new QTabWidget(this);
    tabWorkarea_->setObjectName(QStringLiteral("tabWorkarea"));
    tabWorkarea_->setTabPosition(QTabWidget::North);
    tabWorkarea_->setDocumentMode(true);
    tabWorkarea_->setMinimumWidth(200);

    pnlTools_ = new QWidget(this);
    pnlTools_->setObjectName(QStringLiteral("pnlTools"));
    pnlTools_->setMinimumWidth(kDesignedWidth);
    auto* column = new QVBoxLayout(pnlTools_);
    column->setContentsMargins(4, 4, 4, 4);
    panelArea_ = new QWidget(pnlTools_);
    panelArea_->setObjectName(QStringLiteral("pnlFormat"));
    auto* panels = new QVBoxLayout(panelArea_);
    panels->setContentsMargins(0, 0, 0, 0);
    column->addWidget(panelArea_, 1);

    auto* zoomRow = new QWidget(pnlTools_);
    zoomRow->setObjectName(QStringLiteral("pnlTrackZoom"));
    auto* row = new QHBoxLayout(zoomRow);
    row->setContentsMargins(0, 0, 0, 0);
    btnZoom_ = new QToolButton(zoomRow);
    btnZoom_->setObjectName(QStringLiteral("btnZoom"));
    btnZoom_->setText(QStringLiteral("100%"));
    btnZoom_->setToolTip(QCoreApplication::translate("TfrmMAIN", "Zoom"));
    btnZoom_->setMenu(zoomMenu);
    btnZoom_->setPopupMode(QToolButton::InstantPopup);
    // The button and the slider both start disabled; whoever uses them through ZoomButton and
    // ZoomSlider has to enable them.
    btnZoom_->setEnabled(false);
    trackZoom_ = new QSlider(Qt::Horizontal, zoomRow);
    trackZoom_->setObjectName(QStringLiteral("trackZoom"));
    trackZoom_->setRange(-100, 100);
    trackZoom_->setValue(0);
    trackZoom_->setEnabled(false);
    row->addWidget(btnZoom_);
    row->addWidget(trackZoom_, 1);
    column->addWidget(zoomRow);

    // Only the tools pane folds: below its width it collapses to nothing.
    setCollapsible(0, false);
    setCollapsible(1, true);
    setStretchFactor(0, 1);
    setStretchFactor(1, 0);
    SetPaneWidth(0);
}

// isHidden tells whether the pane itself was hidden, so the answer is also right before the window
// is first shown, when isVisible would still be false.
int TToolsPane::PaneWidth() const { return pnlTools_->isHidden() ? hiddenWidth_ : sizes().value(1); }

void TToolsPane::SetPaneShown(bool shown)
{
    if (shown == !pnlTools_->isHidden())
        return;
    if (!shown) {
        // Read before hide, while the splitter still gives the pane its width.
        hiddenWidth_ = sizes().value(1);
        pnlTools_->hide();
        return;
    }
    pnlTools_->show();
    // A folded pane stays folded.
    const int total = sizes().value(0) + sizes().value(1);
    // With a total of 1000 and a remembered 205 this gives 795 and 205; with a remembered 0 the
    // tabs get all 1000.
    setSizes({std::max(0, total - hiddenWidth_), hiddenWidth_});
}

void TToolsPane::SetPaneWidth(int width)
{
    if (width <= 0)
        width = kDesignedWidth;
    // The document tabs keep their least width beside the pane in the window.
    const int room = window()->width() - tabWorkarea_->minimumWidth() - handleWidth();
    // In a window 1000 wide with tabs of at least 200 and a handle of 8, room is 792: 900 becomes
    // 792 and 100 becomes 205. The inner max keeps the upper bound from falling below the lower
    // one in a narrow window, which std::clamp does not allow.
    width = std::clamp(width, kDesignedWidth, std::max(kDesignedWidth, room));
    // Before the first layout the sizes may be too small to divide, so the tabs' share is reckoned
    // as at least 400.
    const int total = std::max(sizes().value(0) + sizes().value(1), width + 400);
    setSizes({total - width, width});
}

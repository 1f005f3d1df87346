#pragma once
// The main window's mirror of the current document: which commands and
// toolbar items are enabled, the status line, the zoom button and slider,
// which side panel shows, and the reactions to the numbered notifications a
// view passes on from its selection.
#include <QPoint>
#include <QString>
#include <QWidget>

class QObject;
class TfrmMAIN;
class TfrmVIEW;
class TViewSelection;

// What a refresh is computed from.
struct TControlInputs {
    bool hasView = false;
    bool hasSel = false;         // at least one object, and something in the expanded selection
    bool hasFrame = false;       // the view shows a slide
    bool locked = false;         // some selected object is locked
    bool isFavoritesDoc = false; // the view edits the favourites document
    int count = 0;               // objects in the selection
};
TControlInputs ReadControlInputs(const TfrmVIEW* view, const QString& favoritesFile);

// The status line for a selection: "%d objects selected", one object's
// title and numbers, or nothing.
QString SelectionStatusText(const TViewSelection& selection);

// The zoom slider runs from -100 (zoom 0.02) through 0 (zoom 1) to 100
// (zoom 10), linear on each side.
double ZoomFromSlider(double position);
double SliderFromZoom(double zoom);
// "100% ▼" for the zoom 1.
QString ZoomButtonText(double zoom);

// The status label over the bottom-left corner of the document tabs: its
// text on a half-transparent rounded backing, black on white in the light
// look and white on black in the dark one.
class TStatusLabel : public QWidget {
    Q_OBJECT
public:
    explicit TStatusLabel(QWidget* parent);
    QString Text() const { return text_; }
    void SetText(const QString& text);
    void SetDark(bool dark);
    bool Dark() const { return dark_; }
    // The backing as painted: as wide as the text, from the top-left corner.
    QRect BackingRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    QString text_;
    bool dark_ = false;
};

class TControlState {
public:
    explicit TControlState(TfrmMAIN& window);

    // The one refresh: enabling of the commands (the selection's commands
    // only with scope 1), side panels (scope 1), text-format controls (scope
    // 1 or 2 with a selection as sender), status line and zoom display.
    // fromSelection: the selection that reported its own change.
    void UpdateControls(int scope, const TViewSelection* fromSelection = nullptr);
    // Shows the side panel that fits the current view and its selection.
    void UpdateFormatPanels();
    void UpdateZoomControls(const TfrmVIEW* sender);
    void UpdateTextFormatControls();
    // A notification of the view (the view's own codes never arrive here).
    void ViewAction(TfrmVIEW* view, int action, QPoint data);

    bool IsUpdatingControls() const { return updatingCounter_ > 0; }
    // True adds one to the nesting count, false takes one away (not below 0).
    void SetUpdatingControls(bool on);

    TStatusLabel* StatusLabel() const { return status_; }
    // Whether toolbar items 11 (format painter) and 10 (animate) are shown
    // highlighted; each item keeps its own state.
    void HighlightFormatPainter(bool on);
    void HighlightAnimation(bool on);
    bool FormatPainterHighlighted() const { return painterHighlighted_; }
    bool AnimationHighlighted() const { return animationHighlighted_; }

private:
    void EnableAlways(const TControlInputs& in, const TfrmVIEW* view);
    void EnableForSelection(const TControlInputs& in, const TfrmVIEW* view);
    void SetEnabled(const char* name, bool enabled);
    // The item of the action shows pressed while highlighted.
    void Highlight(const char* item, bool& state, bool on);

    TfrmMAIN& window_;
    TStatusLabel* status_ = nullptr;
    int updatingCounter_ = 0;
    bool painterHighlighted_ = false;
    bool animationHighlighted_ = false;
};

// Raises IsUpdatingControls for a scope.
class TUpdatingControls {
public:
    explicit TUpdatingControls(TControlState& state) : state_(state) { state_.SetUpdatingControls(true); }
    ~TUpdatingControls() { state_.SetUpdatingControls(false); }
    TUpdatingControls(const TUpdatingControls&) = delete;
    TUpdatingControls& operator=(const TUpdatingControls&) = delete;

private:
    TControlState& state_;
};

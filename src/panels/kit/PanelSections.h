#pragma once
// The collapsible sections of a side panel, stacked top-aligned in a
// vertical scroll box: each a bold 13-point header label with the hand
// cursor whose caption starts with "▶" (collapsed, Tag 0) or "▼" (expanded,
// Tag 1), toggled through ToggleSectionHeader, above a body of rows. Hidden
// rows and sections take no space. A header click toggles it and calls the
// panel's layout routine (OnToggled), which decides what shows.
#include <QLabel>
#include <QScrollArea>
#include <functional>
#include <vector>

class QVBoxLayout;

// Makes a scroll area's content as wide as the area's viewport, never
// wider: a side panel fits the tools pane at any width the user gives it,
// its rows narrowing instead of running out at the right. Call it after
// setWidget.
void FitContentToWidth(QScrollArea* area);

class TSectionHeader : public QLabel {
    Q_OBJECT
public:
    // Caption without the arrow; the header starts collapsed. A caption
    // wider than the panel wraps.
    TSectionHeader(const QString& caption, QWidget* parent);
    bool Expanded() const;
    void SetExpanded(bool expanded);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

struct TPanelSection {
    TSectionHeader* header = nullptr;
    // The body under the header; its rows stack top-aligned.
    QWidget* body = nullptr;
    QVBoxLayout* rows = nullptr;
};

class TSectionStack : public QScrollArea {
    Q_OBJECT
public:
    explicit TSectionStack(QWidget* parent = nullptr);

    // A section at the end of the stack (collapsed); Name names its header
    // "lb" + Name and its body "pnl" + Name.
    TPanelSection AddSection(const QString& caption, const QString& name);
    // A widget of the panel's own (a toolbar, a list) at the end of the stack.
    void AddWidget(QWidget* widget);
    // A row in a section's body: a label and a control (either may be null),
    // in a widget that hides as a whole.
    static QWidget* AddRow(const TPanelSection& section, QWidget* label, QWidget* control);
    const std::vector<TPanelSection>& Sections() const { return sections_; }
    QWidget* Content() const { return content_; }

    // Called after a header click toggled its section.
    std::function<void(const TPanelSection& section)> OnToggled;

private:
    QWidget* content_;
    QVBoxLayout* stack_;
    std::vector<TPanelSection> sections_;
};

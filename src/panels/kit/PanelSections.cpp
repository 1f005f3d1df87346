/*
 * Builds the scrolling stack of collapsible sections and wires its clicks. A left press on a
 * header only emits clicked; the handler that AddSection connects then flips the header and leaves
 * the body to OnToggled, or shows or hides the body itself when no routine is set. Header and body
 * go in as neighbours in one vertical layout, whose closing stretch keeps them at the top.
 */
#include "panels/kit/PanelSections.h"

#include "shell/Helpers.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

void FitContentToWidth(QScrollArea* area)
{
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area sizes a resizable content to the viewport, widened to the
    // content's minimum unless the content ignores its width hints.
    if (QWidget* content = area->widget())
        content->setSizePolicy(QSizePolicy::Ignored, content->sizePolicy().verticalPolicy());
}

TSectionHeader::TSectionHeader(const QString& caption, QWidget* parent)
    : QLabel(QStringLiteral("\u25B6 ") + caption, parent)
{
    QFont f = font();
    f.setBold(true);
    f.setPointSize(13);
    setFont(f);
    setWordWrap(true);
    setCursor(Qt::PointingHandCursor);
    ToggleSectionHeader(this, false);
}

bool TSectionHeader::Expanded() const
{
    // The state lives in the control tag that ToggleSectionHeader keeps, so there is no second
    // flag to hold in step.
    return ControlTag(this) == 1;
}

void TSectionHeader::SetExpanded(bool expanded)
{
    ToggleSectionHeader(this, expanded);
}

void TSectionHeader::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled()) {
        Q_EMIT clicked();
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

TSectionStack::TSectionStack(QWidget* parent) : QScrollArea(parent), content_(new QWidget())
{
    setObjectName(QStringLiteral("sbSections"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stack_ = new QVBoxLayout(content_);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(4);
    // AddWidget counts on this stretch being the last item.
    stack_->addStretch(1);
    setWidget(content_);
    FitContentToWidth(this);
}

void TSectionStack::AddWidget(QWidget* widget)
{
    // The last item is the stretch, so new widgets go just before it: with two widgets in, count
    // is 3 and the index 2.
    stack_->insertWidget(stack_->count() - 1, widget);
}

TPanelSection TSectionStack::AddSection(const QString& caption, const QString& name)
{
    TPanelSection section;
    section.header = new TSectionHeader(caption, content_);
    section.header->setObjectName(QStringLiteral("lb") + name);
    section.body = new QWidget(content_);
    section.body->setObjectName(QStringLiteral("pnl") + name);
    section.rows = new QVBoxLayout(section.body);
    section.rows->setContentsMargins(8, 0, 0, 4);
    section.rows->setSpacing(3);
    section.body->setVisible(false);
    AddWidget(section.header);
    AddWidget(section.body);
    sections_.push_back(section);
    // The section is captured as a copy of its pointers, so growth of sections_ cannot leave the
    // handler with a dead reference.
    connect(section.header, &TSectionHeader::clicked, this, [this, section] {
        section.header->SetExpanded(!section.header->Expanded());
        if (OnToggled)
            OnToggled(section);
        else
            section.body->setVisible(section.header->Expanded());
    });
    return section;
}

QWidget* TSectionStack::AddRow(const TPanelSection& section, QWidget* label, QWidget* control)
{
    auto* row = new QWidget(section.body);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    if (label) {
        label->setParent(row);
        line->addWidget(label);
    }
    if (control) {
        control->setParent(row);
        // The stretch of 1 gives the control the width that the label leaves.
        line->addWidget(control, 1);
    }
    section.rows->addWidget(row);
    return row;
}

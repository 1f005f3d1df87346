/*
 * Builds the main toolbar from the shared actions and keeps their icons in step with the light or
 * dark theme. The constructor walks one table that sets the order, filling one list with every
 * item, spaces included, and another with the actions that carry an icon. SetDark later goes
 * through that second list, so a theme change redraws icons without rebuilding the bar.
 */
#include "shell/MainToolbar.h"

#include "shell/MainActions.h"
#include "shell/ToolbarIcons.h"

#include <QAction>
#include <QSizePolicy>
#include <QWidget>

TMainToolbar::TMainToolbar(const TMainActions& actions, QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("macToolbar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(24, 24));
    setContextMenuPolicy(Qt::PreventContextMenu);
    auto space = [this] {
        auto* spacer = new QWidget(this);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // addWidget returns the action that stands for the spacer, so spaces count as items too.
        items_ << addWidget(spacer);
    };
    // Each row pairs an action's name with its icon's name; a null name marks a space.
    const std::pair<const char*, const char*> items[] = {
        {"actUndo", "undo"},          {"actRedo", "redo"},          {nullptr, nullptr},
        {"btnSelect", "select"},      {"btnInsertFav", "favorites"}, {"btnInsertShape", "shape"},
        {"btnInsertText", "text"},    {"btnInsertImage", "picture"}, {"btnInsertMore", "more"},
        {nullptr, nullptr},           {"actAnimate", "animate"},    {"actFormatPainter", "format"},
        {"btnShare", "share"}};
    for (const auto& [name, icon] : items) {
        if (!name) {
            space();
            continue;
        }
        QAction* action = actions[name];
        icons_ << std::make_pair(action, QString::fromLatin1(icon));
        addAction(action);
        items_ << action;
    }
    // Short texts under the icons; the menus keep their longer captions.
    actions["actUndo"]->setIconText(tr("Undo"));
    actions["actRedo"]->setIconText(tr("Redo"));
    actions["actAnimate"]->setIconText(tr("Animate"));
    actions["actFormatPainter"]->setIconText(tr("Format"));
    actions["actFormatPainter"]->setToolTip(
        tr("Format Painter\n\nTo apply the same formatting\nin multiple places, double-click\nFormat Painter"));
    actions["actAnimate"]->setToolTip(
        tr("Animate\n\nCreate an animated SVG by applying\nmouse-over animations to objects"));
    // Sets the first icons, so it must follow the loop that fills the icon list.
    SetDark(false);
}

void TMainToolbar::SetShowText(bool showText)
{
    setToolButtonStyle(showText ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

void TMainToolbar::SetDark(bool dark)
{
    for (const auto& [action, icon] : icons_)
        action->setIcon(ToolbarIcon(icon, dark));
}

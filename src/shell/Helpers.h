#pragma once
// Small routines the main window, the side panels and the dialogs share:
// fonts, the busy cursor, collapsible section headers, dialog button order,
// colour buttons, opening addresses and files, and the help command.
#include <QBrush>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <initializer_list>

class QAbstractButton;

// Appends every installed font family, in the font database's order. Nothing
// happens without a list.
void ListFontFamilies(QStringList* strings);

// Sets the application's cursor: any shape but Qt::ArrowCursor sets (or
// changes) the override cursor, Qt::ArrowCursor removes every override.
void SetAppCursor(Qt::CursorShape cursor);

// The busy cursor for the lifetime of the guard.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// The dynamic property that records a section header's state and other small
// tags of controls ("Tag", an int).
inline constexpr const char* kTagProperty = "Tag";
int ControlTag(const QObject* control);
void SetControlTag(QObject* control, int tag);

// Replaces the first character of the header's text by "▼" (expanded) or
// "▶" (collapsed) and sets its Tag to 1 or 0. Works on buttons and labels.
void ToggleSectionHeader(QWidget* header, bool expanded);

// Mirrors the horizontal positions of the controls: control i takes the left
// position that control n - 1 - i had.
void ReverseButtonOrder(std::initializer_list<QWidget*> controls);

// A colour between two: Share of A, the rest of B (a grey that stands out
// in the light and the dark look alike: the text colour towards the
// background's).
QColor MixedColor(const QColor& a, const QColor& b, double share);

// A failure message with the reason after it, on a line of its own (the
// message alone when there is no reason).
QString WithReason(const QString& message, const QString& reason);

// The coloured rectangle inside a colour button.
class TColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit TColorSwatch(QWidget* parent = nullptr);
    QBrush Fill() const { return fill_; }
    void SetFill(const QBrush& fill);
    QColor Color() const { return fill_.color(); }
    void SetColor(const QColor& color) { SetFill(QBrush(color)); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush fill_{Qt::black};
};

// The swatch of a colour button (its first TColorSwatch child), or null. When
// found, the button's tool tip becomes the swatch's colour as "#rrggbb".
TColorSwatch* GetColorSwatchFill(QWidget* button);

// Opens an address with the desktop's handler: http, https, mailto and file
// addresses only; a text without a scheme is a local path and becomes an
// absolute file address. Answers false for anything else or when nothing
// could open it. The address reaches the opener as one argument, never
// through a shell.
bool OpenURL(const QString& text);

// Opens a local file in the default web browser: the default handler of
// x-scheme-handler/http (the freedesktop association files), started with
// an argument list; the desktop's handler of the file when there is none.
bool OpenInWebBrowser(const QString& fileName);

// Tests replace what finally opens an address (QDesktopServices) and what
// starts a program (QProcess::startDetached); an empty function restores it.
void SetUrlOpenerForTests(std::function<bool(const QUrl&)> opener);

// How OpenInWebBrowser would start the browser for a file: the program and
// its arguments from the default desktop entry; an empty program when none
// is found.
struct TBrowserCommand {
    QString program;
    QStringList arguments;
};
TBrowserCommand FindBrowserCommand(const QString& fileName);
// Splits a desktop entry's Exec value into arguments and fills in the field
// codes for one file (the Desktop Entry rules); empty when it is malformed.
QStringList ExpandDesktopExec(const QString& exec, const QString& fileName, const QString& name = {},
                              const QString& icon = {}, const QString& entryPath = {});

// Help contexts: a widget property read walking up the parents.
inline constexpr const char* kHelpContextProperty = "helpContext";
// Gives a widget its help context. The first call also makes the help keys
// work in modal dialogs, where the main window's help command cannot be
// reached: a help key pressed in the active modal dialog runs
// HelpCommand("SHOW") at the help context of the focused widget.
void SetHelpContext(QWidget* widget, int context);
// The first positive help context of Widget or a parent, stopping at the
// window; 0 when there is none.
int HelpContextOf(const QWidget* widget);

// Calls HelpCommand("SHOW", the control's own help context, else 0).
void ShowDialogHelp(QWidget* control);

// The help keys: F1, Ctrl+? and Ctrl+Shift+Minus (which may arrive as the
// underscore).
bool IsHelpKey(int key, Qt::KeyboardModifiers modifiers);

// "SHOW" (any case) frees an open help window, opens a new one at the
// context and shows it; any other command frees the window and closes the
// help reader, which deletes its extracted folder.
void HelpCommand(const QString& command, int context);
// True between a "SHOW" and the next other command.
bool HelpShown();

#pragma once
// The text format section of the object panel: font family and size, bold,
// italic, underline, colour, removing the text format, alignment, lists,
// vertical alignment and automatic sizing, and the table actions under it.
// The controls act on the whole texts of the selected objects or, while a
// text is edited in place, on the editor's selection.
#include "panels/kit/PanelSections.h"

#include <QString>
#include <optional>

class QAbstractButton;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QObject;
class QToolButton;
class TColorButton;
class TfrmFormatObject;
struct TKRVTextFormat;

// The CSS font value written for a family: its stack from the font table,
// else the name itself, in single quotes when it holds a blank.
QString GetFontFamily(const QString& fontName);

class TTextFormatControls {
public:
    TTextFormatControls(TfrmFormatObject& panel, const TPanelSection& section);
    ~TTextFormatControls();
    // Loads the section from the panel's view (nothing while the panel
    // updates its controls).
    void InitText();
    // The section applies to the selection (enabled).
    bool Enabled() const { return enabled_; }
    // The shortcuts: 1 bold, 2 italic, 3 underline; answers whether it
    // pressed a button.
    bool Toggle(int tag);
    // The table actions row (shown under the text section for tables).
    QWidget* TablePanel() const { return tablePanel_; }

    // Applies the control with the tag (the text colour button, a font box
    // or a text button).
    void DoTextFormatChanged(QObject* sender);
    // The vertical alignment menu's items: 0 top, 1 middle, 2 bottom, -1
    // automatic sizing.
    void VAlignClick(QAction* item);
    // The table menu: enables its items, then the items' actions.
    void TableActionsPopup();
    void TableActionClick(int tag);

    // --- the controls ------------------------------------------------------
    QComboBox* cbFormatFontname;
    QComboBox* cbFormatFontsize;
    QToolButton *btnBold, *btnItalic, *btnUnderline;
    TColorButton* btnFormatTextColor;
    QToolButton* btnClearFormat;
    QToolButton *btnAlignLeft, *btnAlignCenter, *btnAlignRight;
    QToolButton *btnBullets, *btnNumbers;
    QToolButton* btnFormatVAlign;
    QMenu* popVAlign;
    QAction *mnuVAlignTop, *mnuVAlignMiddle, *mnuVAlignBottom, *mnuAutoSize;
    QToolButton* btnTableActions;
    QMenu* popTableActions;
    QAction *mnuFormatTable, *mnuMergeCells, *mnuSplitCell, *mnuAddRow, *mnuAddCol, *mnuDeleteRows, *mnuDeleteCol;

    // After a change of look: the name of a font that is not installed takes
    // the new look's red.
    void AppearanceChanged();

private:
    void BuildControls();
    void FillFontList();
    void ClearControls();
    // The font family entry for a name: its entry, or the hidden first
    // entry showing the name in red.
    void ShowFontName(const QString& name);
    // The size text as pixels; none for text that is no size of 1 to 1000 points.
    static std::optional<int> SizeFromText(const QString& text);
    bool ApplyFormat(QObject* sender, const TKRVTextFormat& format);

    TfrmFormatObject& panel_;
    TPanelSection section_;
    QWidget* tablePanel_ = nullptr;
    bool enabled_ = false;
    // The size the size box shows, as pixels (none: empty or mixed).
    std::optional<int> shownSize_;
};

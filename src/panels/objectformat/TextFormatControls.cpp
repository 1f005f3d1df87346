/*
 * Shows the text format shared by the selected objects and applies what the user changes in the
 * font, size, style, colour, paragraph and table controls. Data runs in a circle: InitText reads
 * the selection into the controls, a control's signal leads to a handler that changes the objects
 * or the running text edit, and InitText then reads the result back. The panel's updating flag
 * breaks this circle, so showing a value is not taken for a user's change. Control tags and menu
 * item data tell the handlers what was asked for. Sizes are pixels in the model and points in the
 * size box.
 */
#include "panels/objectformat/TextFormatControls.h"

#include "panels/dialogs/InsertTableDialog.h"
#include "panels/kit/ColorButton.h"
#include "panels/kit/MixedValue.h"
#include "panels/kit/PanelPictures.h"
#include "panels/objectformat/ObjectFormatPanel.h"

#include "editing/KRVHtmlEditor.h"
#include "editing/KRVSelection.h"
#include "editing/KRVTextEditor.h"
#include "editing/View.h"
#include "model/KRVTable.h"
#include "model/KRVText.h"
#include "model/KRVTextFormat.h"
#include "model/KRVTextShape.h"
#include "model/ValueHelpers.h"
#include "platform/richtext/HtEditTransaction.h"
#include "shell/Appearance.h"
#include "shell/Helpers.h"
#include "shell/Userdata.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Texts are looked up under the panel's class name as translation context, so a caption added here
// needs its translation in that same context.
QString Tr(const char* text)
{
    return QCoreApplication::translate("TfrmFormatObject", text);
}

// DoTextFormatChanged switches on these tags. The three alignment buttons use 20, 21 and 22, so
// the tag less kTagAlignLeft is the Align value 0, 1 or 2; no other tag may take 21 or 22.
constexpr int kTagBold = 1, kTagItalic = 2, kTagUnderline = 4, kTagColor = 5, kTagFont = 8, kTagSize = 9,
              kTagClear = -1, kTagAlignLeft = 20, kTagBullets = 30, kTagNumbers = 31;

// Draws each font entry in its own family (asked only for the rows shown).
class TFontFaceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Row 0 is the placeholder for a family that is not installed, so it keeps the default
        // font.
        if (index.row() > 0)
            option->font.setFamily(index.data().toString());
    }
};

// Buttons are checkable unless told otherwise: the handlers read the new state from isChecked(),
// which a button that is not checkable never sets.
QToolButton* TextButton(QWidget* parent, const char* name, const QString& text, int tag, const char* hint,
                        bool checkable = true)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(Tr(hint));
    button->setCheckable(checkable);
    button->setMinimumSize(24, 22);
    SetControlTag(button, tag);
    return button;
}

QToolButton* PictureButton(QWidget* parent, const char* name, int picture, int tag, const char* hint)
{
    QToolButton* button = TextButton(parent, name, QString(), tag, hint);
    SetButtonPicture(button, TPictureList::Paragraph, picture);
    return button;
}

// The layout is always a QHBoxLayout, which the static_casts in BuildControls rely on when they
// add a stretch.
QWidget* Row(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    return row;
}

} // namespace

// Turns a family name into the CSS value stored in a format. An answer that differs from the name
// by more than letter case is used as it is; otherwise the name itself is used, in single quotes
// if it has a space, so Open Sans coming back unchanged becomes 'Open Sans'.
QString GetFontFamily(const QString& fontName)
{
    const QString stack = GetCSSFontFamily(fontName);
    if (stack.compare(fontName, Qt::CaseInsensitive) != 0)
        return stack;
    return fontName.contains(QLatin1Char(' ')) ? QLatin1Char('\'') + fontName + QLatin1Char('\'') : fontName;
}

// The signals are connected before the font list is filled, so adding the first entry already
// reaches DoTextFormatChanged, which returns while the panel is updating or has no selection. The
// section starts disabled until InitText finds texts to format.
TTextFormatControls::TTextFormatControls(TfrmFormatObject& panel, const TPanelSection& section)
    : panel_(panel), section_(section)
{
    BuildControls();
    FillFontList();
    ClearControls();
    section_.body->setEnabled(false);
}

TTextFormatControls::~TTextFormatControls() = default;

// Each widget and menu gets a Qt parent below the section's body and is deleted with it; the
// members are plain pointers that own nothing.
void TTextFormatControls::BuildControls()
{
    QWidget* body = section_.body;
    QWidget* fontRow = Row(body);
    cbFormatFontname = new QComboBox(fontRow);
    cbFormatFontname->setObjectName(QStringLiteral("cbFormatFontname"));
    cbFormatFontname->setMaxVisibleItems(22);
    cbFormatFontname->setMinimumContentsLength(10);
    // The box keeps a width for ten characters however long the longest family name is; the list
    // that drops down gets its own wider minimum.
    cbFormatFontname->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbFormatFontname->view()->setMinimumWidth(250);
    cbFormatFontname->setItemDelegate(new TFontFaceDelegate(cbFormatFontname));
    SetControlTag(cbFormatFontname, kTagFont);
    fontRow->layout()->addWidget(cbFormatFontname);
    section_.rows->addWidget(fontRow);

    QWidget* sizeRow = Row(body);
    cbFormatFontsize = new QComboBox(sizeRow);
    cbFormatFontsize->setObjectName(QStringLiteral("cbFormatFontsize"));
    cbFormatFontsize->setEditable(true);
    // A typed size that is not listed is applied without being added to the list.
    cbFormatFontsize->setInsertPolicy(QComboBox::NoInsert);
    for (const char* size : {"8",  "9",  "10", "11", "12", "14",  "16",  "18",  "20",  "22",  "24",  "26",
                             "28", "32", "36", "48", "60", "72",  "84",  "96",  "120", "144", "178", "192"})
        cbFormatFontsize->addItem(QLatin1String(size));
    SetControlTag(cbFormatFontsize, kTagSize);
    cbFormatFontsize->setMinimumWidth(56);
    sizeRow->layout()->addWidget(cbFormatFontsize);
    sizeRow->layout()->addWidget(new QLabel(QStringLiteral("pt"), sizeRow));
    btnBold = TextButton(sizeRow, "btnBold", QStringLiteral("B"), kTagBold, "Bold");
    btnItalic = TextButton(sizeRow, "btnItalic", QStringLiteral("I"), kTagItalic, "Italic");
    btnUnderline = TextButton(sizeRow, "btnUnderline", QStringLiteral("U"), kTagUnderline, "Underline");
    QFont f = btnBold->font();
    f.setBold(true);
    btnBold->setFont(f);
    f = btnItalic->font();
    f.setItalic(true);
    btnItalic->setFont(f);
    f = btnUnderline->font();
    f.setUnderline(true);
    btnUnderline->setFont(f);
    for (QToolButton* b : {btnBold, btnItalic, btnUnderline})
        sizeRow->layout()->addWidget(b);
    section_.rows->addWidget(sizeRow);

    QWidget* colorRow = Row(body);
    btnFormatTextColor = new TColorButton(colorRow);
    btnFormatTextColor->setObjectName(QStringLiteral("btnFormatTextColor"));
    btnFormatTextColor->setToolTip(Tr("Text Color"));
    btnFormatTextColor->SetAlphaEnabled(false);
    btnFormatTextColor->SetColorSelection(panel_.Context().colorSelection);
    SetControlTag(btnFormatTextColor, kTagColor);
    btnClearFormat = TextButton(colorRow, "btnClearFormat", QStringLiteral("\u232B"), kTagClear,
                                "Remove Text Format", false);
    colorRow->layout()->addWidget(btnFormatTextColor);
    colorRow->layout()->addWidget(btnClearFormat);
    static_cast<QHBoxLayout*>(colorRow->layout())->addStretch(1);
    section_.rows->addWidget(colorRow);

    section_.rows->addWidget(new QLabel(Tr("Paragraph"), body));
    QWidget* paragraphRow = Row(body);
    btnAlignLeft = PictureButton(paragraphRow, "btnAlignLeft", 0, kTagAlignLeft, "Align Text Left");
    btnAlignCenter = PictureButton(paragraphRow, "btnAlignCenter", 1, kTagAlignLeft + 1, "Center Text");
    btnAlignRight = PictureButton(paragraphRow, "btnAlignRight", 2, kTagAlignLeft + 2, "Align Text Right");
    btnBullets = PictureButton(paragraphRow, "btnBullets", 6, kTagBullets, "Bullet List");
    btnNumbers = PictureButton(paragraphRow, "btnNumbers", 7, kTagNumbers, "Numbered List");
    // This button opens a menu and is not connected to DoTextFormatChanged, so its tag is no
    // format tag. It holds the alignment shown, 0 to 2, or -1 for none, and is kept up to date by
    // InitText and ClearControls.
    btnFormatVAlign = PictureButton(paragraphRow, "btnFormatVAlign", 3, 0, "Vertical Alignment");
    btnFormatVAlign->setCheckable(false);
    for (QToolButton* b : {btnAlignLeft, btnAlignCenter, btnAlignRight, btnBullets, btnNumbers, btnFormatVAlign})
        paragraphRow->layout()->addWidget(b);
    static_cast<QHBoxLayout*>(paragraphRow->layout())->addStretch(1);
    section_.rows->addWidget(paragraphRow);

    popVAlign = new QMenu(body);
    popVAlign->setObjectName(QStringLiteral("popVAlign"));
    // The tag is the vertical alignment's value, and its picture is that value plus 3; InitText
    // uses the same offset for the button's picture.
    auto addVAlign = [this](const char* caption, int tag, int picture) {
        QAction* item = popVAlign->addAction(PanelPicture(TPictureList::Paragraph, picture), Tr(caption));
        item->setCheckable(true);
        item->setData(tag);
        return item;
    };
    mnuVAlignTop = addVAlign("Top", 0, 3);
    mnuVAlignMiddle = addVAlign("Middle", 1, 4);
    mnuVAlignBottom = addVAlign("Bottom", 2, 5);
    popVAlign->addSeparator();
    mnuAutoSize = popVAlign->addAction(Tr("Auto-size text box"));
    mnuAutoSize->setCheckable(true);
    mnuAutoSize->setChecked(true);
    // -1 lies outside the alignment values and marks the auto-size item for VAlignClick.
    mnuAutoSize->setData(-1);

    tablePanel_ = Row(body);
    tablePanel_->setObjectName(QStringLiteral("pnlTableActions"));
    btnTableActions = new QToolButton(tablePanel_);
    btnTableActions->setObjectName(QStringLiteral("btnTableActions"));
    btnTableActions->setText(Tr("Table Actions"));
    tablePanel_->layout()->addWidget(btnTableActions);
    static_cast<QHBoxLayout*>(tablePanel_->layout())->addStretch(1);
    section_.rows->addWidget(tablePanel_);
    popTableActions = new QMenu(body);
    popTableActions->setObjectName(QStringLiteral("popTableActions"));
    // TableActionClick switches on these tags: 0 opens the dialog, and every other value needs a
    // running edit in the table.
    auto addTableItem = [this](const char* caption, int tag) {
        QAction* item = popTableActions->addAction(Tr(caption));
        item->setData(tag);
        return item;
    };
    mnuFormatTable = addTableItem("Format Table...", 0);
    popTableActions->addSeparator();
    mnuMergeCells = addTableItem("Merge Selected Cells", -1);
    mnuSplitCell = addTableItem("Split Selected Cell", 1);
    popTableActions->addSeparator();
    mnuAddRow = addTableItem("Add Row", 11);
    mnuAddCol = addTableItem("Add Column", 12);
    popTableActions->addSeparator();
    mnuDeleteRows = addTableItem("Delete Selected Rows", -11);
    mnuDeleteCol = addTableItem("Delete Current Column", -12);

    // The body is the context object, so the connections end when it is destroyed. The lambdas use
    // this object, which therefore has to exist as long as the controls can still send signals.
    QWidget* context = body;
    // currentIndexChanged also comes when code sets the index, so ShowFontName must run under the
    // updating flag whenever it may change the index while there is a selection. The buttons'
    // clicked signal is not sent by setChecked.
    QObject::connect(cbFormatFontname, &QComboBox::currentIndexChanged, context,
                     [this] { DoTextFormatChanged(cbFormatFontname); });
    // A size is taken when it is chosen from the list, and when its edit
    // ends (Return or leaving the box); the combo box also reports an
    // edit that ends on a listed size as chosen, which then finds the size
    // already shown.
    QObject::connect(cbFormatFontsize, &QComboBox::activated, context,
                     [this] { DoTextFormatChanged(cbFormatFontsize); });
    QObject::connect(cbFormatFontsize->lineEdit(), &QLineEdit::editingFinished, context,
                     [this] { DoTextFormatChanged(cbFormatFontsize); });
    for (QToolButton* b : {btnBold, btnItalic, btnUnderline, btnClearFormat, btnAlignLeft, btnAlignCenter,
                           btnAlignRight, btnBullets, btnNumbers})
        QObject::connect(b, &QToolButton::clicked, context, [this, b] { DoTextFormatChanged(b); });
    // Every opening of the dropdown is announced as a new gesture; the picks that follow are
    // applied with the button as sender, see DoTextFormatChanged.
    QObject::connect(btnFormatTextColor, &TColorButton::dropdownOpening, context, [this] { panel_.NewGesture(); });
    QObject::connect(btnFormatTextColor, &TColorButton::colorPicked, context,
                     [this] { DoTextFormatChanged(btnFormatTextColor); });
    QObject::connect(btnFormatVAlign, &QToolButton::clicked, context, [this] {
        popVAlign->popup(btnFormatVAlign->mapToGlobal(QPoint(0, btnFormatVAlign->height())));
    });
    QObject::connect(popVAlign, &QMenu::triggered, context, [this](QAction* item) { VAlignClick(item); });
    QObject::connect(btnTableActions, &QToolButton::clicked, context, [this] {
        // The items are enabled just before the menu opens, because the cell selection may have
        // changed since the last time.
        TableActionsPopup();
        popTableActions->popup(btnTableActions->mapToGlobal(QPoint(0, btnTableActions->height())));
    });
    QObject::connect(popTableActions, &QMenu::triggered, context,
                     [this](QAction* item) { TableActionClick(item->data().toInt()); });
}

// Installed families start at index 1, since index 0 is reserved; ShowFontName and the delegate
// depend on that. Names beginning with @, which Windows uses for the vertical variants of fonts,
// are left out.
void TTextFormatControls::FillFontList()
{
    QStringList families;
    ListFontFamilies(&families);
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    // The hidden first entry shows a family that is not installed, in red.
    cbFormatFontname->addItem(QString());
    cbFormatFontname->setItemData(0, AlertTextColor(), Qt::ForegroundRole);
    for (const QString& family : families)
        if (!family.startsWith(QLatin1Char('@')))
            cbFormatFontname->addItem(family);
    if (auto* list = qobject_cast<QListView*>(cbFormatFontname->view()))
        list->setRowHidden(0, true);
}

// Selects the entry for a family name, or none for an empty name or "*". The search ignores case,
// so arial finds Arial. A name that is not in the list is written into the hidden entry 0, which
// is then selected.
void TTextFormatControls::ShowFontName(const QString& name)
{
    int index = -1;
    if (!name.isEmpty() && name != QLatin1String("*")) {
        index = cbFormatFontname->findText(name, Qt::MatchFixedString);
        // Index 0 counts as not found too: the placeholder may still hold this name from an
        // earlier call, and the family is still not installed.
        if (index <= 0) {
            cbFormatFontname->setItemText(0, name);
            index = 0;
        }
    }
    cbFormatFontname->setCurrentIndex(index);
    if (auto* list = qobject_cast<QListView*>(cbFormatFontname->view()))
        list->setRowHidden(0, true);
    // The colour is fetched again on each call, since it can differ after a change of the look.
    cbFormatFontname->setItemData(0, AlertTextColor(), Qt::ForegroundRole);
    const QString red = AlertTextColor().name().toUpper();
    // The item's foreground colour serves the list, while the closed box needs a style sheet; an
    // empty one takes the red away again once an installed family or none is shown.
    cbFormatFontname->setStyleSheet(index == 0 ? QStringLiteral("QComboBox { color: %1; }").arg(red) : QString());
}

// Just the entry for a missing family has a colour of its own to renew. Showing the same name
// again leaves the index at 0, so no change signal is sent.
void TTextFormatControls::AppearanceChanged()
{
    if (cbFormatFontname->currentIndex() == 0)
        ShowFontName(cbFormatFontname->itemText(0));
}

void TTextFormatControls::ClearControls()
{
    ShowFontName(QString());
    cbFormatFontsize->setEditText(QString());
    // shownSize_ has to follow the size box; a value left over here would make DoTextFormatChanged
    // ignore that size as already shown.
    shownSize_.reset();
    btnFormatTextColor->SetColor(0xFF000000);
    for (QToolButton* b : {btnBold, btnItalic, btnUnderline, btnAlignLeft, btnAlignCenter, btnAlignRight,
                           btnBullets, btnNumbers})
        b->setChecked(false);
    // -1 stands for no alignment, as in InitText, and the picture goes with it.
    SetControlTag(btnFormatVAlign, -1);
    SetButtonPicture(btnFormatVAlign, TPictureList::Paragraph, -1);
}

// Reads the selection into the controls. The section is enabled only for a selection that is not
// empty, not locked, of one class, and whose first selected object is a text shape; otherwise it
// is disabled and emptied. A call that comes while the panel is updating does nothing, so handlers
// may call this freely.
void TTextFormatControls::InitText()
{
    if (panel_.UpdatingControls())
        return;
    // Without the guard, setting the font index below would apply the shown font to the objects as
    // if the user had chosen it.
    TUpdatingGuard updating(panel_.UpdatingFlag());
    TKRVSelection* selection = panel_.Selection();
    const std::vector<TKRVObject*> none;
    const auto& objects = selection ? selection->Objects() : none;
    const auto& selected = selection ? selection->SelectedObjects() : none;
    auto* first = selected.empty() ? nullptr : dynamic_cast<TKRVTextShape*>(selected.front());
    // A missing selection gives an empty list, so the first test also keeps the calls after it
    // from using a null pointer.
    const bool applies = !objects.empty() && selection->SelectionAllSameClass() && !selection->SelectionLocked()
        && first;
    if (!applies) {
        // The controls are emptied only on the way from enabled to disabled, not on every call
        // without a text.
        if (enabled_ || section_.body->isEnabled()) {
            section_.body->setEnabled(false);
            ClearControls();
        }
        enabled_ = false;
        return;
    }
    // Lists are rich text: plain text anywhere in the selection has none.
    const bool html = std::all_of(selected.begin(), selected.end(), [](TKRVObject* o) {
        auto* shape = dynamic_cast<TKRVTextShape*>(o);
        return !shape || shape->IsHTML();
    });
    TMixed<int> vAlign;
    TMixed<bool> autoSize;
    bool allTexts = true, allTables = true, anyTable = false;
    for (TKRVObject* o : objects) {
        if (auto* shape = dynamic_cast<TKRVTextShape*>(o)) {
            vAlign.Add(int(shape->VAlign()));
            autoSize.Add(shape->AutoSize());
        }
        allTexts = allTexts && dynamic_cast<TKRVText*>(o);
        const bool table = dynamic_cast<TKRVTable*>(o) != nullptr;
        allTables = allTables && table;
        anyTable = anyTable || table;
    }
    TKRVTextFormat format;
    selection->GetTextFormat(format);
    enabled_ = true;
    section_.body->setEnabled(true);
    ShowFontName(format.FontName);
    // Pixels become points at 96 pixels to 72 points: 16 px shows as 12. A size below 1 leaves the
    // box empty.
    cbFormatFontsize->setEditText(format.FontSize < 1 ? QString()
                                                      : QString::number(int(std::nearbyint(format.FontSize * 72.0 / 96.0))));
    // Taken from the rounded text rather than from FontSize, so that both sides of the later
    // comparison went through the same rounding. A text of 14 px is 10.5 pt, shows as 10 and reads
    // back as 13 px; compared with 14, merely leaving the box would shrink the text.
    shownSize_ = SizeFromText(cbFormatFontsize->currentText());
    // Any value other than 1 shows as not pressed, so the first click on such a button turns the
    // style on.
    btnBold->setChecked(format.bold == 1);
    btnItalic->setChecked(format.italic == 1);
    btnUnderline->setChecked(format.underline == 1);
    // A negative colour means that there is none to show; the button then falls back to opaque
    // black.
    btnFormatTextColor->SetColor(format.Color < 0 ? 0xFF000000 : TAlphaColor(format.Color));
    btnAlignLeft->setChecked(format.Align == 0);
    btnAlignCenter->setChecked(format.Align == 1);
    btnAlignRight->setChecked(format.Align == 2);
    // Lists are rich text; the line style as read is judged by its list.
    const QString lineStyle = NormalizeLineStyle(format.LineStyle);
    btnBullets->setEnabled(html);
    btnNumbers->setEnabled(html);
    btnBullets->setChecked(html && lineStyle == QLatin1String("ul"));
    btnNumbers->setChecked(html && lineStyle == QLatin1String("ol"));
    // Where the objects give no alignment to show, -1 clears the picture and leaves all three menu
    // items unchecked. Otherwise 0, 1 and 2 lead to pictures 3, 4 and 5.
    const int tag = vAlign.ValueOr(-1);
    SetControlTag(btnFormatVAlign, tag);
    SetButtonPicture(btnFormatVAlign, TPictureList::Paragraph, tag < 0 ? -1 : tag + 3);
    mnuVAlignTop->setChecked(tag == 0);
    mnuVAlignMiddle->setChecked(tag == 1);
    mnuVAlignBottom->setChecked(tag == 2);
    // Tables size themselves.
    mnuAutoSize->setEnabled(allTexts && !anyTable);
    mnuAutoSize->setChecked(autoSize.Value() == true);
    if (allTables && selection->IsEditing()) {
        // The flag is given back before the fill section reloads, so ReloadFill does not run under
        // this guard.
        updating.Release();
        panel_.ReloadFill();
    }
}

// Presses a style button on behalf of a command and tells whether it did. The tags here are 1, 2
// and 3, not the control tags, where underline is 4. click() flips the button and sends clicked,
// so the change takes the same path as a mouse click.
bool TTextFormatControls::Toggle(int tag)
{
    if (!enabled_ || !section_.body->isEnabled())
        return false;
    QToolButton* button = tag == 1 ? btnBold : tag == 2 ? btnItalic : tag == 3 ? btnUnderline : nullptr;
    if (!button)
        return false;
    button->click();
    return true;
}

std::optional<int> TTextFormatControls::SizeFromText(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double points = t.toDouble(&ok);
    if (!ok || !std::isfinite(points) || points < 1 || points > 1000)
        return std::nullopt;
    return int(std::nearbyint(points * 96.0 / 72.0));
}

// Builds a format from the one control that changed, applies it and reads the controls back. After
// InitTextFormat each case fills in only what its control stands for, so a click on Bold does not
// also send the font or size shown.
void TTextFormatControls::DoTextFormatChanged(QObject* sender)
{
    if (panel_.UpdatingControls() || !panel_.Selection())
        return;
    TKRVTextFormat format;
    InitTextFormat(format);
    const int tag = ControlTag(sender);
    // Null for the two combo boxes; only the cases that belong to buttons use it.
    auto* button = qobject_cast<QAbstractButton*>(sender);
    switch (tag) {
    case kTagBold:
        format.bold = button->isChecked() ? 1 : 0;
        break;
    case kTagItalic:
        format.italic = button->isChecked() ? 1 : 0;
        break;
    case kTagUnderline:
        format.underline = button->isChecked() ? 1 : 0;
        break;
    case kTagColor:
        // Widened to 64 bits because InitText reads a negative colour as none: opaque black,
        // 0xFF000000, would be negative as a signed 32-bit number.
        format.Color = int64_t(btnFormatTextColor->Color());
        break;
    case kTagFont: {
        const int index = cbFormatFontname->currentIndex();
        format.FontName = GetFontFamily(index >= 0 ? cbFormatFontname->itemText(index) : QStringLiteral("Arial"));
        break;
    }
    case kTagSize: {
        const std::optional<int> pixels = SizeFromText(cbFormatFontsize->currentText());
        if (!pixels) {
            InitText(); // shows the current size again
            return;
        }
        // The size shown is the texts' size: nothing to change.
        if (pixels == shownSize_)
            return;
        format.FontSize = *pixels;
        break;
    }
    case kTagAlignLeft:
    case kTagAlignLeft + 1:
    case kTagAlignLeft + 2:
        // The button's checked state is not asked for. Clicking the active alignment unchecks its
        // button, applies the same value again, and the closing InitText shows the alignment the
        // text really has.
        format.Align = tag - kTagAlignLeft;
        break;
    case kTagBullets:
    case kTagNumbers:
        // Switching a list off makes the lines plain paragraphs. Bullets and numbers are not
        // grouped in Qt, so after a change from one to the other it is InitText that releases the
        // other button.
        format.LineStyle = button->isChecked() ? QLatin1String(tag == kTagBullets ? "ul" : "ol")
                                               : QStringLiteral("p");
        break;
    // Removing the format does more than clear inline styles: it also ends lists and sets the
    // default font and size, or Arial and 36 pixels when there are no settings.
    case kTagClear: {
        format.ClearInline = true;
        format.LineStyle = QStringLiteral("p");
        const TUserdata* settings = panel_.Context().settings;
        format.FontName = GetFontFamily(settings ? settings->CanvasDefFontName() : QStringLiteral("Arial"));
        // The default size is stored in pixels, as new texts use it.
        format.FontSize = settings ? settings->CanvasDefFontSize() : 36;
        break;
    }
    default:
        return;
    }
    // Live colour picking is one step; every other change a step of its own.
    ApplyFormat(tag == kTagColor ? sender : nullptr, format);
    InitText();
}

// Applies a format in one of three ways: within the editor for a partial selection or caret, as an
// undo step around a closed and reopened edit when the whole text is selected, or as a plain undo
// step without an edit. The selection must not be null, which DoTextFormatChanged has checked; the
// view may be.
bool TTextFormatControls::ApplyFormat(QObject* sender, const TKRVTextFormat& format)
{
    TKRVSelection* selection = panel_.Selection();
    TfrmVIEW* view = panel_.View();
    // Remembered up front, because ending the edit below changes what IsEditing would answer, and
    // the last lines must still know that an edit was open.
    const bool editing = selection->IsEditing();
    if (editing && !selection->GetIsAllSelected()) {
        // Part of the text or the caret: a step of the editor's own history.
        TUpdatingGuard updating(panel_.UpdatingFlag());
        selection->SetTextFormat(format, nullptr);
        return true;
    }
    // The whole text while editing: the edit ends (accepted: its own step)
    // before the format's step and opens again after it.
    if (editing)
        selection->EndEdit(true);
    const bool done = panel_.ApplyStep(sender, uDataChanged, selection->SelectedObjects(),
                                       [&] { selection->SetTextFormat(format, nullptr); },
                                       {TKRVSelectionChangedScope::selChanged, !editing});
    if (editing && view && selection->CanEdit())
        selection->StartEdit(0, 0);
    return done;
}

// Sets the vertical alignment or auto-size of all objects in one undo step. An edit in a text box
// is ended first, while one in a table stays open.
void TTextFormatControls::VAlignClick(QAction* item)
{
    TKRVSelection* selection = panel_.Selection();
    if (panel_.UpdatingControls() || !selection || !item)
        return;
    const int tag = item->data().toInt();
    // A copy, so that ending the edit cannot change the list while it is in use.
    const std::vector<TKRVObject*> objects = selection->Objects();
    if (selection->IsEditing() && (objects.empty() || !dynamic_cast<TKRVTable*>(objects.front())))
        selection->EndEdit(true);
    // Qt has toggled the item before it sends triggered, so this is already the new state.
    const bool autoSize = mnuAutoSize->isChecked();
    panel_.ApplyStep(nullptr, uDataChanged, objects, [&] {
        for (TKRVObject* o : objects) {
            auto* text = dynamic_cast<TKRVText*>(o);
            if (tag == -1) {
                if (text && !dynamic_cast<TKRVTable*>(o))
                    text->SetAutoSize(autoSize);
            } else if (auto* shape = dynamic_cast<TKRVTextShape*>(o)) {
                shape->SetVAlign(TKRVTextShape::TVerticalAlign(qBound(0, tag, 2)));
                // Middle and bottom switch auto-size off, since a box that fits its text has no
                // spare height to align in; top leaves the setting alone.
                if (tag > 0 && text)
                    text->SetAutoSize(false);
            }
        }
    }, {TKRVSelectionChangedScope::selMoved, false});
    // Clicking the alignment already in use has unchecked its menu item; reading the objects again
    // restores the mark.
    InitText();
}

// Merging needs cells selected as cells in a running edit; the other row, column and split
// commands need just the edit. Formatting the table works without one.
void TTextFormatControls::TableActionsPopup()
{
    TKRVSelection* selection = panel_.Selection();
    const bool table = selection && !selection->Objects().empty() && selection->SelectionAllSameClass()
        && dynamic_cast<TKRVTable*>(selection->Objects().front());
    auto* editor = table ? dynamic_cast<TKRVTextEditor*>(selection->Editor()) : nullptr;
    const bool editing = editor && editor->HtmlEditor();
    mnuMergeCells->setEnabled(editing && editor->HtmlEditor()->Selection().CellMode());
    for (QAction* item : {mnuSplitCell, mnuAddRow, mnuAddCol, mnuDeleteRows, mnuDeleteCol})
        item->setEnabled(editing);
    mnuFormatTable->setEnabled(true);
}

void TTextFormatControls::TableActionClick(int tag)
{
    TKRVSelection* selection = panel_.Selection();
    if (!selection || selection->Objects().empty() || !selection->SelectionAllSameClass())
        return;
    auto* table = dynamic_cast<TKRVTable*>(selection->Objects().front());
    if (!table)
        return;
    auto* editor = dynamic_cast<TKRVTextEditor*>(selection->Editor());
    TKRVHtmlEditor* html = editor ? editor->HtmlEditor() : nullptr;
    // The cell commands work on the editor's own cursor and selection, so without an open editor
    // they do nothing.
    if (tag != 0) {
        if (!html)
            return;
        switch (tag) {
        case -1:
            html->TableMergeCells();
            break;
        case 1:
            html->TableUnmergeCells();
            break;
        case 11:
            html->TableAddRow();
            break;
        case 12:
            html->TableAddCol();
            break;
        case -11:
            html->TableDeleteRow();
            break;
        case -12:
            html->TableDeleteCol();
            break;
        default:
            return;
        }
        InitText();
        return;
    }
    TFrmInsertTable dialog(panel_.Widget());
    dialog.Init(panel_.View());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<int> rows = dialog.Rows(), cols = dialog.Columns(), padding = dialog.CellPadding();
    const std::vector<TKRVObject*> objects = selection->Objects();
    // Shared by both ways of applying below. A field without a value leaves each table its own
    // setting, and a value that a table already has is not set again. With 3 rows entered and no
    // columns, a table of 5 rows and 4 columns becomes 3 by 4.
    auto change = [&] {
        for (TKRVObject* o : objects)
            if (auto* t = dynamic_cast<TKRVTable*>(o)) {
                if (rows && *rows != t->RowCount())
                    t->SetRowCount(*rows);
                if (cols && *cols != t->ColCount())
                    t->SetColCount(*cols);
                if (padding && *padding != t->CellPadding())
                    t->SetCellPadding(*padding);
            }
    };
    if (html) {
        // While editing: one step of the editor's history, accepted or
        // dropped with the edit.
        THtEditTransaction transaction(*html, THtmlEditor::eopOther);
        change();
        // The caret stays in a cell (its row or column may have gone).
        if (!html->CaretCell())
            for (THtNode* n = html->Doc()->Root(); n; n = n->NextElement())
                if (n->AsCell()) {
                    html->CarettoStartof(n);
                    break;
                }
    } else {
        panel_.ApplyStep(nullptr, uDataChanged, objects, change);
    }
    InitText();
}

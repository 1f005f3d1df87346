#pragma once
// A table: a text box whose rich text is one HTML table.
//
// Rows, columns, cell padding, the border and the backgrounds are not fields
// of their own: they live in the HTML and CSS of the table, so saving, undo
// and the SVG export need nothing beyond the text. The object translates
// between that markup and the properties other objects have: the stroke is
// the border of the table and of every cell (collapsed), the fill is the
// background colour or gradient of the table or, while the table is edited
// in place, of the cells selected in the editor, and the vertical alignment
// is that of the cells.
//
// While the in-place editor stands in for the display panel (HtPanel() is a
// THtmlEditor), fills and vertical alignment act on its selection and keep
// it; after a fill the editor's OnCaretMoved handler (installed by the
// editing view) runs, so that the panels reload their text formats.
// Otherwise they act on the whole table.
//
// The code is split by concern: the grid, padding, text format, vertical
// alignment and copying here (KRVTable.cpp), the border (KRVTableBorder.cpp)
// and the backgrounds (KRVTableFill.cpp).
#include "model/KRVText.h"

class TTableElement;
class TTableCell;
class THtmlEditor;
class THtPanel;

class TKRVTable : public TKRVText {
public:
    explicit TKRVTable(TComponent* owner = nullptr);
    ~TKRVTable() override;
    QString ClassName() const override { return QStringLiteral("TKRVTable"); }

    // --- the table in the HTML -------------------------------------------------
    // The first table element of the document; null without panel or table.
    TTableElement* Table() const;
    // 0 without table.
    int32_t RowCount() const;
    int32_t ColCount() const;
    // Rows or columns are added or removed at the end; new cells copy the
    // style of the last old row's (column's) cell beside them and hold one
    // empty paragraph in that cell's paragraph style. Nothing happens without
    // table, for the current count, or for a count below 1.
    void SetRowCount(int32_t value);
    void SetColCount(int32_t value);
    // The padding of the first cell in whole pixels; 0 without cells.
    int32_t CellPadding() const;
    // Every cell gets this padding (negative values count as 0).
    void SetCellPadding(int32_t value);

    // --- border ---------------------------------------------------------------------
    // The table's own stroke brush, read from the table's top border (reading
    // never writes CSS); without table the brush as it is.
    TKRVOutlineBrush* GetStroke() override;
    // The brush takes the value and writes it as the border CSS.
    void SetStroke(const TKRVOutlineBrush& value) override;
    float GetBorderWidth() const override { return 0; }
    // Writes the stroke brush as the border of the table and every cell.
    void StrokeBrushChanged() override;

    // --- backgrounds ----------------------------------------------------------------
    // Cells take colours and gradients, never pictures.
    bool CanEditFill(bool pictureFill) const override { return !pictureFill; }
    // Refreshes the cached fill from the HTML: the table's background, or,
    // while editing with not every cell selected, the own background of the
    // first selected cell or of the caret's cell (the table's when that cell
    // has none). Answers the shape's fill brush.
    TKRVFillBrush* GetFill() override;
    TFillType GetFillType() const override;
    TAlphaColor GetFillColor() const override;
    TAlphaColor GetFillColor2() const override;
    int32_t GetFillGradientDirection() const override;
    // Each setter changes one value of the current fill and writes the fill
    // to the table, or to the selected cells while editing. A colour given
    // while there is no fill makes it a colour fill.
    void SetFillType(TFillType value) override;
    void SetFillColor(TAlphaColor value) override;
    void SetFillColor2(TAlphaColor value) override;
    void SetFillGradientDirection(int32_t value) override;
    // The background of one element: None when it has none; otherwise its
    // colour, or a gradient's first two stops with the radial kind (direction
    // 8) or the linear kind and its direction in degrees (0 right, clockwise;
    // an unknown direction leaves direction as it is).
    static void GetFillFromElement(const THtNode* element, TFillType& fillType, TAlphaColor& fillColor,
                                   TAlphaColor& fillColor2, int32_t& direction);
    // True unless the in-place editor is active and some cell lies outside
    // its selection.
    bool AllSelected() const;

    // --- text -----------------------------------------------------------------------
    // A table always sizes itself to its HTML: the value is ignored.
    void SetAutoSize(bool value) override;
    // The cells' common vertical alignment (top when they differ); while
    // editing that of the caret's cell.
    TVerticalAlign GetVAlign() const override;
    // Aligns every cell, or while editing the selected cells.
    void SetVAlign(TVerticalAlign value) override;
    // Applies the format to the whole table, never turning it into a list.
    void SetTextFormat(const TKRVTextFormat& format) override;
    // The stroke from any object, the fill only from another table.
    void CopyFrom(TKRVObject* source, TCopyAttributes attributes) override;
    // The panel paints the whole table.
    void DrawObject(TCanvas&) override {}

    // --- width ----------------------------------------------------------------------
    // The width follows the laid-out table: the columns never get narrower
    // than their words, so a frame narrower than that takes the table's
    // laid-out width; and when new content stands out of the frame, the
    // frame grows by what the columns lack, the other columns keeping their
    // share. Not while the in-place editor stands in for the panel (it fits
    // its own frame; applying writes both).
    bool DoSetSize(float newWidth, float newHeight) override;
    void Changed(TComponent* sender) override;
    // The frame: the panel draws the border inside it (the CSS border of the
    // table and its cells), not centred on the outline as a shape's stroke.
    QRectF PaintRect(float rotationAngle, bool includeEffects) const override;

private:
    // The in-place editor when it stands in for the panel.
    THtmlEditor* Editor() const;
    // The panel when the width may follow it: laid out in a canvas, not
    // being loaded, not edited in place.
    THtPanel* LaidOutPanel() const;
    // The width outside the panel: borders and side margins.
    float OutsideWidth() const;
    // Every table cell of the document, in document order.
    std::vector<TTableCell*> AllCells() const;
    // Lays the document out again, makes the panel's HTML the document's
    // markup and reports the change.
    void RefreshHTML();
    void ResizeGrid(int32_t value, bool rows);
    // This table after its cached fill was read from the HTML.
    const TKRVTable& WithFillRead() const;
    // Writes the cached fill into the element's CSS.
    void FillToCss(THtNode* element) const;
    void ApplyTableFill();

    TKRVOutlineBrush tableStroke_{TBrushKind::None, 0xFF000000};
    // The fill as last read from (or written to) the HTML.
    mutable TFillType fillType_ = TFillType::None;
    mutable TAlphaColor fillColor_ = 0xFFFFFFFF;
    mutable TAlphaColor fillColor2_ = 0x00FFFFFF;
    mutable int32_t fillGradientDirection_ = 0;
    bool fittingWidth_ = false; // inside Changed's widening
};

// Text formats of the selection: reading the format that the selected text
// objects share and applying one to them.
//
// A field keeps its value only while every object agrees on it; once two
// values differ it reads as mixed ("*" for the line style and the font, -1
// for the numbers) for the rest of the walk, however many objects follow.
#include "editing/KRVCustomInplaceEditor.h" // the rich-text editor's branch
#include "editing/KRVSelection.h"
#include "editing/TextFormatEditor.h"

#include "model/KRVTextShape.h"
#include "model/ValueHelpers.h"
#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtStyle.h"

#include <optional>

namespace {
const QString Mixed = QStringLiteral("*");

bool IsFormatBlock(const QString& tag)
{
    for (const char* t : {"p", "h1", "h2", "h3", "pre", "li"})
        if (tag.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// One field of the merged format: the first value met, or mixed.
template <class T> class TMergedField {
public:
    void Add(const T& value)
    {
        if (mixed_)
            return;
        if (!value_)
            value_ = value;
        else if (*value_ != value)
            mixed_ = true;
    }
    // The merged value; mixedValue when the values differed, unset without any.
    T Result(const T& unset, const T& mixedValue) const { return mixed_ ? mixedValue : value_.value_or(unset); }

private:
    std::optional<T> value_;
    bool mixed_ = false;
};

class TTextFormatMerger {
public:
    void Add(const TKRVTextShape& shape)
    {
        THtPanel* panel = shape.HtPanel();
        const THtNode* body = panel ? panel->Doc()->Body() : nullptr;
        if (!body)
            return;
        const THtNode* end = body->NextNotChild();
        for (const THtNode* n = body; n && n != end; n = n->NextElement()) {
            if (n->IsElement() && IsFormatBlock(n->Tag())) {
                lineStyle_.Add(n->Path());
                align_.Add(AlignFromHAlign(n->Style().TextAlign));
            } else if (n->IsText()) {
                const TBaseElementStyle& s = n->Style();
                const TTextStyle ts = s.TextStyle();
                fontName_.Add(FirstFontFamily(s.FontFamily));
                fontSize_.Add(s.FontSize());
                bold_.Add((ts & tsBold) ? 1 : 0);
                italic_.Add((ts & tsItalic) ? 1 : 0);
                underline_.Add((ts & tsUnderline) ? 1 : 0);
                color_.Add(int64_t(uint32_t(s.TextColor)));
            }
        }
    }

    void Fill(TKRVTextFormat& f) const
    {
        f.LineStyle = lineStyle_.Result(QString(), Mixed);
        f.FontName = fontName_.Result(QString(), Mixed);
        f.FontSize = fontSize_.Result(-1, -1);
        f.Align = align_.Result(-1, -1);
        f.bold = bold_.Result(-1, -1);
        f.italic = italic_.Result(-1, -1);
        f.underline = underline_.Result(-1, -1);
        f.Color = color_.Result(-1, -1);
    }

private:
    TMergedField<QString> lineStyle_, fontName_;
    TMergedField<int32_t> fontSize_, align_, bold_, italic_, underline_;
    TMergedField<int64_t> color_;
};
} // namespace

TTextFormatEditor* TKRVSelection::RichTextFormatEditor() const
{
    // The rich-text editor answers here while it is open (it implements
    // TTextFormatEditor); the plain-text editor edits whole texts only.
    // ---- the rich-text editor's branch ----
    return dynamic_cast<TTextFormatEditor*>(editor_);
    // ---- end of the rich-text editor's branch ----
}

bool TKRVSelection::GetIsAllSelected() const
{
    const TTextFormatEditor* editor = RichTextFormatEditor();
    return !editor || editor->IsAllSelected();
}

void TKRVSelection::GetTextFormat(TKRVTextFormat& format) const
{
    const bool clearInline = format.ClearInline;
    InitTextFormat(format);
    format.ClearInline = clearInline;
    if (const TTextFormatEditor* editor = RichTextFormatEditor(); editor && !editor->IsAllSelected()) {
        editor->GetCaretTextFormat(format);
        format.ClearInline = clearInline;
        return;
    }
    TTextFormatMerger merger;
    for (TKRVObject* o : selectedObjects_)
        if (auto* shape = dynamic_cast<TKRVTextShape*>(o))
            merger.Add(*shape);
    merger.Fill(format);
}

void TKRVSelection::SetTextFormat(const TKRVTextFormat& format, TKRVObject* obj)
{
    const bool wasEditing = IsEditing();
    if (TTextFormatEditor* editor = RichTextFormatEditor(); editor && !editor->IsAllSelected()) {
        auto* shape = objects_.empty() ? nullptr : dynamic_cast<TKRVTextShape*>(objects_.front());
        if (shape && shape->IsHTML()) {
            editor->ApplyTextFormat(format);
            return;
        }
    }
    if (wasEditing)
        EndEdit(true);
    if (obj) {
        if (auto* shape = dynamic_cast<TKRVTextShape*>(obj))
            shape->SetTextFormat(format);
    } else {
        for (TKRVObject* o : selectedObjects_)
            if (auto* shape = dynamic_cast<TKRVTextShape*>(o))
                shape->SetTextFormat(format);
    }
    DisplaySelection(TKRVSelectionChangedScope::selTextChanged, true);
    // The reopened text editor selects its whole text itself.
    if (wasEditing)
        StartEdit(0, 0);
}

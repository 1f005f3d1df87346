#pragma once
// The display panel of rich text: a control that holds HTML and a style
// sheet, lays the document out at its width and paints it.
//
// HTML answers the text that was set for as long as the document has not been
// changed through its tree, so that opening and saving keep a user's markup;
// after a change it answers the document's markup. Setting the markup the
// document already has keeps the tree (and every node a caller holds).
#include "platform/Control.h"
#include "platform/richtext/HtDocument.h"

#include <memory>

class THtPanel : public TControl {
public:
    explicit THtPanel(TComponent* owner = nullptr);
    ~THtPanel() override;
    QString ClassName() const override { return QStringLiteral("THtPanel"); }

    QString HTML() const;
    void SetHTML(const QString& html);
    // Markup from outside (the clipboard): parsed without scripts, frames,
    // event handlers and script links.
    void SetUntrustedHTML(const QString& html);
    // Empties the document.
    void Clear() { SetHTML(QString()); }
    QString Styles() const { return doc_->Styles(); }
    void SetStyles(const QString& css);

    THtDocument* Doc() const { return doc_.get(); }

    // The panel's height follows its laid-out content.
    bool AutoHeight() const { return autoHeight_; }
    void SetAutoHeight(bool value);
    // Painted behind the text; 0 (transparent) paints nothing.
    TAlphaColor BackgroundColor() const { return background_; }
    void SetBackgroundColor(TAlphaColor color);
    // The panel never scrolls; both are kept for callers that set them.
    bool ShowScrollBars() const { return showScrollBars_; }
    void SetShowScrollBars(bool value) { showScrollBars_ = value; }
    int ScrollingDirections() const { return scrollingDirections_; }
    void SetScrollingDirections(int value) { scrollingDirections_ = value; }

    // Styles and lays out again (after changes made through the tree), then
    // fits the height when AutoHeight is on.
    void Recalc();
    // The height of the laid-out content at the panel's width.
    float ContentHeight() const;
    // The width of the laid-out content at the panel's width: more than the
    // panel's where the content stands out.
    float ContentWidth() const;
    // The width the content needs at the panel's width: the panel's width
    // when it fits, more when it stands out (THtLayout::FittingWidth).
    float FittingWidth() const;
    void SetImageResolver(THtImageResolver resolver);

    // Paints the content at the panel's width into any painter, its top-left
    // corner at origin (no background).
    void DrawContent(QPainter& painter, const QPointF& origin = QPointF());

    bool DoSetSize(float newWidth, float newHeight) override;

protected:
    void Paint(TCanvas& canvas) override;
    // What an editor paints over the text (selection, caret).
    virtual const THtPaintExtras* PaintExtras() { return nullptr; }
    void FitHeight();
    // Called after the document was replaced or laid out again.
    virtual void DocumentChanged() {}

private:
    void Load(const QString& html, bool untrusted);

    std::unique_ptr<THtDocument> doc_;
    QString html_;
    bool autoHeight_ = false;
    TAlphaColor background_ = 0;
    bool showScrollBars_ = true;
    int scrollingDirections_ = 0;
};

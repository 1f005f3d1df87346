// Object insertion on a real main window with a view (offscreen): the
// placement cascade, style pick-up, tables, gallery templates, web frames,
// favourites and default styles, and gallery items dropped on a view.
#include "CanvasBytes.h"
#include "ShellTestSupport.h"

#include "shell/InsertGallery.h"
#include "shell/MainCommands.h"
#include "shell/ObjectInsertion.h"
#include "shell/ShellDialogs.h"

#include "editing/KRVCustomInplaceEditor.h"
#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"
#include "editing/View.h"
#include "files/KRVReader.h"
#include "model/KRVCanvas.h"
#include "model/KRVCurvedText.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVTable.h"
#include "model/KRVText.h"
#include "model/KRVTextFormat.h"
#include "model/KRVWebFrame.h"
#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtTable.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QApplication>
#include <gtest/gtest.h>

namespace {

class TTestGallery : public InsertGallery {
public:
    TKRVCanvas canvas;
    QString file;
    std::vector<TGalleryPopup> shown;
    TTestGallery() { canvas.SetSize(400, 400); }
    TKRVCanvas* FavCanvas() override { return &canvas; }
    QString FavFile() const override { return file; }
    void LoadResources(bool) override {}
    void ShowPopup(QWidget*, TGalleryPopup popup) override { shown.push_back(popup); }
    void HidePopup() override {}
};

class TInsertDialogs : public ShellDialogs {
public:
    TInsertTableResult table;
    TWebFrameResult webFrame;
    std::vector<TWebFrameRequest> webFrameRequests;
    bool Offers(TShellDialog d) const override
    {
        return d == TShellDialog::InsertTable || d == TShellDialog::InsertWebFrame;
    }
    bool RunPreferences(QWidget*, TUserdata&) override { return false; }
    void RunAbout(QWidget*, int) override {}
    TConfirmCloseResult RunConfirmClose(QWidget*, const TConfirmCloseRequest&) override
    {
        return {TConfirmCloseAnswer::DontSave, false};
    }
    TInsertTableResult RunInsertTable(QWidget*) override { return table; }
    TWebFrameResult RunWebFrame(QWidget*, const TWebFrameRequest& request) override
    {
        webFrameRequests.push_back(request);
        return webFrame;
    }
};

// A shown window with one new document whose slide is empty, a gallery with
// a favourites canvas of its own and scripted table and web-frame dialogs.
struct TInsertFixture : TWindowFixture {
    TTestGallery* gallery;
    TInsertDialogs* dialogs;
    TfrmMAIN* w = nullptr;
    TfrmVIEW* view = nullptr;
    TKRVObject* slide = nullptr;

    TInsertFixture()
    {
        auto g = std::make_unique<TTestGallery>();
        gallery = g.get();
        gallery->file = dir.filePath(QStringLiteral("config/Favorites.pictx"));
        services.gallery = std::move(g);
        auto d = std::make_unique<TInsertDialogs>();
        dialogs = d.get();
        services.dialogs = std::move(d);
        w = &Shown(1000, 700);
        view = NewEmptyDocument(*w, slide);
        view->setFocus();
    }
    ~TInsertFixture()
    {
        for (TfrmVIEW* v : w->Views())
            v->SetAnyChanges(false);
    }
    TKRVSelection& Selection() const { return *static_cast<TKRVSelection*>(view->Selector()); }
    std::vector<TKRVObject*> SlideObjects() const
    {
        std::vector<TKRVObject*> list;
        for (TControl* c : slide->Controls())
            if (auto* o = dynamic_cast<TKRVObject*>(c))
                list.push_back(o);
        return list;
    }
    // A template in the favourites canvas (or the gallery's).
    template <class T> T* Template(TKRVCanvas& canvas)
    {
        auto* t = new T(&canvas);
        t->SetPosition(QPointF(5, 7));
        t->SetSize(50, 40);
        return t;
    }
    void Run(const char* name) const
    {
        QAction* a = w->Actions()[name];
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
};

QString TextHtml(int size, const char* color)
{
    return QStringLiteral("<body><p style=\"font-family:Arial;font-size:%1px;color:%2\">Sample</p></body>")
        .arg(size)
        .arg(QLatin1String(color));
}

TKRVTextFormat FormatOf(const TKRVTextShape* text)
{
    TKRVTextFormat format;
    text->GetTextFormat(format);
    return format;
}

} // namespace

TEST(ObjectInsertion, FavouritesCascadeFromTwentyAndStepAside)
{
    TInsertFixture f;
    TKRVShape* favorite = f.Template<TKRVShape>(f.gallery->canvas);
    favorite->SetRotationAngle(30);
    // Through the toolbar's favourites popup: a click on the item inserts at once.
    f.Run("btnInsertFav");
    ASSERT_EQ(f.gallery->shown.size(), 1u);
    EXPECT_EQ(f.gallery->shown.back(), TGalleryPopup::Favorites);
    ASSERT_TRUE(f.gallery->OnInsertObjectClick);
    for (int i = 0; i < 3; ++i)
        f.gallery->OnInsertObjectClick(favorite);
    const std::vector<TKRVObject*> objects = f.SlideObjects();
    ASSERT_EQ(objects.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(objects[size_t(i)]->Position(), QPointF(20 + 10 * i, 20 + 10 * i)) << i;
        EXPECT_EQ(objects[size_t(i)]->RotationAngle(), 30.f); // a favourite keeps its turn
        EXPECT_EQ(objects[size_t(i)]->Size(), QSizeF(50, 40));
    }
    EXPECT_EQ(objects[0]->Name(), QStringLiteral("Shape1"));
    EXPECT_EQ(objects[2]->Name(), QStringLiteral("Shape3"));
    // Each is one step: undo takes the last one away.
    EXPECT_EQ(f.Selection().Objects(), std::vector<TKRVObject*>{objects[2]});
    f.view->Undo();
    EXPECT_EQ(f.SlideObjects().size(), 2u);

    // An object already at (20, 20) pushes the first candidate on.
    TInsertFixture g;
    auto* existing = new TKRVShape(g.view->CNV());
    existing->SetParent(g.slide);
    existing->SetPosition(QPointF(20, 20));
    TKRVObject* pushed =
        g.w->Insertion().InsertShape(g.Template<TKRVShape>(g.gallery->canvas), true, true, false, QPointF());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->Position(), QPointF(30, 30));
}

TEST(ObjectInsertion, StylePickUpPrecedenceAndDefaultStyleNames)
{
    TInsertFixture f;
    auto* defaultStyle = new TKRVText(&f.gallery->canvas);
    defaultStyle->SetHTML(TextHtml(40, "#0000FF"));
    defaultStyle->SetName(QStringLiteral("DEFAULTSTYLE_PICTOVA_TEXT"));

    // 1. Without a sibling the default style of the class.
    TKRVText* first = f.w->Insertion().InsertText(QStringLiteral("one"), false, true, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(FormatOf(first).FontSize, 40);
    EXPECT_EQ(FormatOf(first).Color & 0xFFFFFFFF, 0xFF0000FF);
    // 2. A sibling text box wins over the default style.
    auto* sibling = new TKRVText(f.view->CNV());
    sibling->SetParent(f.slide);
    sibling->SetPosition(QPointF(200, 200));
    sibling->SetHTML(TextHtml(24, "#FF0000"));
    TKRVText* second = f.w->Insertion().InsertText(QStringLiteral("two"), false, true, false);
    EXPECT_EQ(FormatOf(second).FontSize, 24);
    EXPECT_EQ(FormatOf(second).Color & 0xFFFFFFFF, 0xFFFF0000);
    EXPECT_EQ(second->PlainText(), QStringLiteral("two"));
    // 3. Neither: the template's own format from the settings.
    delete defaultStyle;
    TInsertFixture g;
    g.settings.SetCanvasDefFontSize(19);
    TKRVText* plain = g.w->Insertion().InsertText(QStringLiteral("three"), false, true, false);
    EXPECT_EQ(FormatOf(plain).FontSize, 19);

    // Names of the default styles; a step callout appends its type + 1.
    TKRVCanvas canvas;
    TKRVStepCallout drop(&canvas);
    drop.SetStepType(TStepType::StepDrop);
    TKRVStepCallout circle(&canvas);
    circle.SetStepType(TStepType::StepCircle);
    EXPECT_EQ(DefaultStyleName(&drop), QStringLiteral("DEFAULTSTYLE_PICTOVA_STEPCALLOUT1"));
    EXPECT_EQ(DefaultStyleName(&circle), QStringLiteral("DEFAULTSTYLE_PICTOVA_STEPCALLOUT3"));
    EXPECT_EQ(DefaultStyleName(plain), QStringLiteral("DEFAULTSTYLE_PICTOVA_TEXT"));
    // A step callout picks up only a sibling of its own step type.
    TKRVStepCallout other(&canvas);
    other.SetStepType(TStepType::StepDrop);
    EXPECT_EQ(FindLastSiblingFormat(&other, &canvas), &drop);
    other.SetStepType(TStepType::StepRect);
    EXPECT_EQ(FindLastSiblingFormat(&other, &canvas), nullptr);
}

TEST(ObjectInsertion, TextBoxesInsertModeEditingAndLineBreaks)
{
    TInsertFixture f;
    // The toolbar's text menu: "Simple Text" waits in insert mode.
    ASSERT_TRUE(f.w->Commands().InsertTextMenu());
    QAction* simple = f.w->Commands().InsertTextMenu()->findChild<QAction*>(QStringLiteral("MenuItem28"));
    ASSERT_TRUE(simple);
    simple->trigger();
    EXPECT_TRUE(f.Selection().IsInserting());
    auto* waiting = dynamic_cast<TKRVText*>(f.Selection().ObjectToInsert());
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(waiting->AutoSize());
    EXPECT_TRUE(waiting->HTML().contains(QStringLiteral("Double click to edit ...")));
    // "Select" leaves insert mode; the waiting object goes.
    f.Run("btnSelect");
    EXPECT_FALSE(f.Selection().IsInserting());
    EXPECT_TRUE(f.SlideObjects().empty());

    // Plain text: its line breaks become <br/>; immediate with editing.
    TKRVText* text = f.w->Insertion().InsertText(QStringLiteral("a &lt; b\r\nc\nd"), false, true, true);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->HTML().contains(QStringLiteral("a &lt; b<br")));
    EXPECT_EQ(text->Width(), 300);
    EXPECT_TRUE(f.Selection().IsEditing());
    f.Selection().EndEdit(false);
    EXPECT_EQ(f.Selection().Objects(), std::vector<TKRVObject*>{text});
    EXPECT_TRUE(f.view->AnyChanges());
    // HTML goes in as markup (then takes the sibling's format).
    TKRVText* html = f.w->Insertion().InsertText(QStringLiteral("<body><p>x &amp; <i>y</i></p></body>"), true, true, false);
    EXPECT_EQ(html->PlainText(), QStringLiteral("x & y"));

    // No view: nothing, and no crash.
    TWindowFixture bare;
    TfrmMAIN& empty = bare.Make();
    empty.InsertText(QStringLiteral("x"), false, true, false);
    EXPECT_EQ(empty.CurrentView(), nullptr);
}

// A new curved text shows its whole sample text: placed at once, by a click
// or by a drag smaller than the text, it is wide enough for its curve to
// carry every letter.
TEST(ObjectInsertion, ANewCurvedTextShowsItsWholeSampleText)
{
    TInsertFixture f;
    const QString sample = QStringLiteral("Double click to edit ...");
    auto allLettersLaid = [&](TKRVCurvedText* curved) {
        return curved && curved->SvgImage()
               && curved->SvgImage()->TextLayout().Glyphs().size() == size_t(sample.size());
    };
    TKRVCurvedText* now = f.w->Insertion().InsertCurvedText(sample, true, false);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->GetPlainText(0), sample);
    EXPECT_TRUE(allLettersLaid(now)) << now->SvgImage()->TextLayout().Glyphs().size() << " of " << sample.size();
    EXPECT_EQ(now->Height(), 100);

    // From the Text menu, placed by dragging a rectangle shorter than the text.
    QAction* curvedItem = f.w->Commands().InsertTextMenu()->findChild<QAction*>(QStringLiteral("MenuItem24"));
    ASSERT_TRUE(curvedItem);
    curvedItem->trigger();
    ASSERT_TRUE(f.Selection().IsInserting());
    QWidget* area = f.view->ViewArea();
    auto at = [&](QPointF p) { return f.view->CNV()->LocalToAbsolute(p).toPoint(); };
    const QPoint from = at(QPointF(100, 300)), to = at(QPointF(260, 360));
    DragWithLeftButton(area, from, to);
    ASSERT_FALSE(f.Selection().IsInserting());
    ASSERT_EQ(f.Selection().ObjectCount(), 1);
    auto* dragged = dynamic_cast<TKRVCurvedText*>(f.Selection().Objects().front());
    ASSERT_TRUE(dragged);
    EXPECT_TRUE(allLettersLaid(dragged)) << dragged->SvgImage()->TextLayout().Glyphs().size() << " of "
                                         << sample.size();
    EXPECT_NEAR(dragged->Position().x(), 100, 1);
}

TEST(ObjectInsertion, TablesFromTheDialog)
{
    // The cell HTML: equal columns in whole percent, padding only when not 1.
    const TTableSpec spec = ReadTableRequest({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")});
    const QString html = TableHtml(spec, QStringLiteral("Arial"), 16);
    EXPECT_TRUE(html.startsWith(QStringLiteral(
        "<body><table style=\"width:100%;border:1px solid #000000;border-collapse:collapse\"><tr><td style=\""
        "vertical-align:top;border:1px solid #000000;border-collapse:collapse;width:33%\"><p style=\""
        "font-family:Arial;font-size:16px\">&nbsp;</p></td>")));
    EXPECT_FALSE(html.contains(QStringLiteral("padding")));
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 2);
    EXPECT_EQ(html.count(QStringLiteral("<td ")), 6);

    struct Row {
        const char *rows, *columns, *padding;
        int wantRows, wantColumns, wantPadding;
        bool valid;
    };
    const Row rows[] = {
        {"1000", "3", "1", 100, 3, 1, true},     {"2", "0", "1", 2, 0, 1, false},  {"0", "3", "1", 0, 3, 1, false},
        {"abc", "", "x", 3, 3, 1, true},         {"2", "500", "500", 2, 100, 100, true},
        {"-4", "2", "-3", -4, 2, 0, false},
    };
    for (const Row& r : rows) {
        const TTableSpec s = ReadTableRequest(
            {QString::fromLatin1(r.rows), QString::fromLatin1(r.columns), QString::fromLatin1(r.padding)});
        EXPECT_EQ(s.rows, r.wantRows) << r.rows;
        EXPECT_EQ(s.columns, r.wantColumns) << r.columns;
        EXPECT_EQ(s.padding, r.wantPadding) << r.padding;
        EXPECT_EQ(s.Valid(), r.valid) << r.rows << " x " << r.columns;
    }
    EXPECT_TRUE(TableHtml(ReadTableRequest({QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("4")}),
                          QStringLiteral("Arial"), 16)
                    .contains(QStringLiteral("width:50%;padding:4px\"")));

    TInsertFixture f;
    QAction* table = f.w->Commands().InsertTextMenu()->findChild<QAction*>(QStringLiteral("MenuItem25"));
    ASSERT_TRUE(table && table->isEnabled());
    // 0 columns: nothing, no step.
    f.dialogs->table = {true, QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1")};
    table->trigger();
    EXPECT_TRUE(f.SlideObjects().empty());
    EXPECT_FALSE(f.view->CanUndo());
    // Cancelled: nothing.
    f.dialogs->table = {false, QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")};
    table->trigger();
    EXPECT_TRUE(f.SlideObjects().empty());
    // 3 x 2: 320 wide, selected at once, one step.
    f.dialogs->table.accepted = true;
    table->trigger();
    ASSERT_EQ(f.SlideObjects().size(), 1u);
    auto* made = dynamic_cast<TKRVTable*>(f.SlideObjects().front());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Width(), 320);
    EXPECT_EQ(made->Name(), QStringLiteral("Table1"));
    EXPECT_TRUE(made->HTML().contains(QStringLiteral("width:33%")));
    EXPECT_EQ(f.Selection().Objects(), std::vector<TKRVObject*>{made});
    EXPECT_TRUE(f.view->CanUndo());
    // 1000 rows give 100.
    f.dialogs->table = {true, QStringLiteral("1000"), QStringLiteral("1"), QStringLiteral("1")};
    table->trigger();
    auto* tall = dynamic_cast<TKRVTable*>(f.Selection().Objects().front());
    ASSERT_TRUE(tall && tall != made);
    EXPECT_EQ(tall->HTML().count(QStringLiteral("<tr>")), 100);
}

namespace {

// The box around the dark pixels of a picture (the table's border and text).
QRect DarkExtent(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) > 128 && qGray(p) < 100)
                box = box.united(QRect(x, y, 1, 1));
        }
    return box;
}

QImage SlidePicture(TfrmVIEW& view)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(TKRVWriter(view.CNV()).SaveToBitmap(buffer, QStringLiteral("slide.png"), 0));
    return QImage::fromData(buffer.data());
}

} // namespace

// A table inserted as the command does, typed into as a user does: a long
// word in the first cell and another in the last. What is drawn, the frame,
// the picture Copy as Image makes and the slide Autosize fits all agree, and
// the Autosize step undoes to the document before it.
TEST(ObjectInsertion, ATypedTableIsDrawnInsideItsFrame)
{
    TInsertFixture f;
    QAction* insert = f.w->Commands().InsertTextMenu()->findChild<QAction*>(QStringLiteral("MenuItem25"));
    ASSERT_TRUE(insert);
    f.dialogs->table = {true, QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("1")};
    insert->trigger();
    auto* table = dynamic_cast<TKRVTable*>(f.Selection().Objects().front());
    ASSERT_TRUE(table);
    ASSERT_EQ(table->Width(), 320);

    QWidget* area = f.view->ViewArea();
    const auto at = [](const TControl* c, QPointF local) {
        const QPointF p = c->LocalToAbsolute(local);
        return QPoint(qRound(p.x()), qRound(p.y()));
    };
    QTest::keyClick(f.view, Qt::Key_F2);
    ASSERT_TRUE(f.Selection().Editor());
    // A click in a cell of the editor, where the editor lays it out now.
    const auto clickCell = [&](int row, int col) {
        THtPanel* editor = table->HtPanel();
        const QRectF cell = editor->Doc()->BoundsOf(table->Table()->CellAt(row, col));
        ASSERT_FALSE(cell.isEmpty());
        QTest::mouseClick(area, Qt::LeftButton, {}, at(editor, cell.center()));
    };
    clickCell(0, 0);
    QTest::keyClicks(f.view, QStringLiteral("gammaalpha"));
    {
        // No column of the edited table is too narrow to click into.
        THtPanel* editor = table->HtPanel();
        for (int col = 0; col < 3; ++col)
            EXPECT_GE(editor->Doc()->BoundsOf(table->Table()->CellAt(2, col)).width(), 40) << "column " << col;
    }
    clickCell(2, 2);
    QTest::keyClicks(f.view, QStringLiteral("lastafter"));
    TKRVCustomInplaceEditor* editor = f.Selection().Editor();
    ASSERT_TRUE(editor);
    QTest::mouseClick(area, Qt::LeftButton, {}, at(editor->Button(0), editor->Button(0)->LocalRect().center()));
    ASSERT_FALSE(f.Selection().Editor());
    ASSERT_TRUE(table->HTML().contains(QStringLiteral("gammaalpha")));
    ASSERT_TRUE(table->HTML().contains(QStringLiteral("lastafter")));
    // The edit undoes to the empty table as inserted, and comes back.
    const QSizeF applied = table->Size();
    f.w->Actions()["actUndo"]->trigger();
    EXPECT_EQ(table->GetPlainText(0), QString());
    EXPECT_EQ(table->Size(), QSizeF(320, 142));
    f.w->Actions()["actRedo"]->trigger();
    EXPECT_EQ(table->GetPlainText(0).simplified(), QStringLiteral("gammaalpha lastafter"));
    EXPECT_EQ(table->Size(), applied);

    // The frame holds what is drawn, the table's border within two pixels
    // of each edge.
    const QRect drawn = DarkExtent(SlidePicture(*f.view));
    const QRectF frame = table->BoundsRect();
    const auto fits = [](const QRectF& outer, const QRect& inner, double spare) {
        return outer.left() - 0.5 <= inner.left() && inner.left() <= outer.left() + spare
            && outer.top() - 0.5 <= inner.top() && inner.top() <= outer.top() + spare
            && outer.right() - spare <= inner.right() + 1 && inner.right() + 1 <= outer.right() + 0.5
            && outer.bottom() - spare <= inner.bottom() + 1 && inner.bottom() + 1 <= outer.bottom() + 0.5;
    };
    EXPECT_TRUE(fits(frame, drawn, 2.5)) << "frame " << frame.left() << "," << frame.top() << " " << frame.width()
                                         << " x " << frame.height() << ", drawn " << drawn.left() << "," << drawn.top()
                                         << " " << drawn.width() << " x " << drawn.height();

    // Copy as Image holds the whole table.
    f.Selection().ClearSelection(true);
    f.Selection().AddOrRemoveObject(table, false);
    f.Run("actCopyImage");
    const QImage copied = QImage::fromData(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")));
    ASSERT_FALSE(copied.isNull());
    const QRect copiedDark = DarkExtent(copied);
    EXPECT_NEAR(copiedDark.width(), drawn.width(), 1) << "copied " << copied.width() << " x " << copied.height();
    EXPECT_NEAR(copiedDark.height(), drawn.height(), 1);
    EXPECT_TRUE(fits(QRectF(QPointF(0, 0), copied.size()), copiedDark, 2.5));
    EXPECT_EQ(copied.size(), frame.size().toSize());

    // Autosize fits the slide to the table as drawn, and one Undo gives the
    // document back as it was.
    const QByteArray beforeAutosize = CanvasBytes(*f.view->CNV());
    f.Run("actAutosize");
    const QByteArray afterAutosize = CanvasBytes(*f.view->CNV());
    const QImage fitted = SlidePicture(*f.view);
    const QRect fittedDark = DarkExtent(fitted);
    EXPECT_NEAR(fittedDark.width(), drawn.width(), 1) << "slide " << fitted.width() << " x " << fitted.height();
    EXPECT_NEAR(fittedDark.height(), drawn.height(), 1);
    EXPECT_TRUE(fits(QRectF(QPointF(0, 0), fitted.size()), fittedDark, 2.5));
    EXPECT_EQ(fitted.size(), table->Size().toSize());
    // The handles went with the table.
    const auto centre = [](const TControl* c) { return c->LocalToAbsolute(c->LocalRect().center()); };
    const QPointF moved = centre(&f.Selection()) - centre(table);
    EXPECT_LT(moved.manhattanLength(), 1.5) << moved.x() << ", " << moved.y();
    ASSERT_NE(afterAutosize, beforeAutosize);
    TKRVUndoStack* undo = f.Selection().UndoStack();
    ASSERT_TRUE(undo && f.view->CanUndo());
    f.w->Actions()["actUndo"]->trigger();
    EXPECT_TRUE(SameBytes(CanvasBytes(*f.view->CNV()), beforeAutosize));
    f.w->Actions()["actRedo"]->trigger();
    EXPECT_TRUE(SameBytes(CanvasBytes(*f.view->CNV()), afterAutosize));
    // Again on a fitted slide: no step, since nothing changes.
    const int steps = undo->StepCount();
    f.Run("actAutosize");
    EXPECT_EQ(undo->StepCount(), steps);
    EXPECT_TRUE(SameBytes(CanvasBytes(*f.view->CNV()), afterAutosize));
}

TEST(ObjectInsertion, GalleryTemplatesGetTheirInitialLook)
{
    TInsertFixture f;
    TKRVCanvas shapes; // the shape gallery's document
    shapes.SetSize(400, 400);
    f.Run("btnInsertShape");
    ASSERT_EQ(f.gallery->shown.back(), TGalleryPopup::Shapes);
    ASSERT_TRUE(f.gallery->OnInsertObjectClick);

    // A spotlight covers its slide at once, whatever insert mode would do.
    auto* spot = f.Template<TKRVSpotlight>(shapes);
    f.gallery->OnInsertObjectClick(spot);
    EXPECT_FALSE(f.Selection().IsInserting());
    ASSERT_EQ(f.SlideObjects().size(), 1u);
    auto* cover = dynamic_cast<TKRVSpotlight*>(f.SlideObjects().front());
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->Position(), QPointF(0, 0));
    EXPECT_EQ(cover->Size(), f.slide->Size());
    EXPECT_TRUE(cover->Magnetic());
    EXPECT_EQ(cover->SpotlightCenter(), QPointF(f.slide->Width() / 2, f.slide->Height() / 2));
    const float m = std::min(f.slide->Width(), f.slide->Height()) / 2.2f;
    EXPECT_NEAR(cover->SpotlightSize().x(), m, 1e-3);
    EXPECT_EQ(cover->Name(), QStringLiteral("Spotlight1"));
    EXPECT_EQ(f.Selection().Objects(), std::vector<TKRVObject*>{cover});

    // A shape waits in insert mode with the shape look, 120 x 120, unturned.
    auto* shape = f.Template<TKRVShape>(shapes);
    shape->SetRotationAngle(45);
    shape->SetShadow(true);
    f.gallery->OnInsertObjectClick(shape);
    ASSERT_TRUE(f.Selection().IsInserting());
    auto* waiting = dynamic_cast<TKRVShape*>(f.Selection().ObjectToInsert());
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->Size(), QSizeF(120, 120));
    EXPECT_EQ(waiting->RotationAngle(), 0.f);
    EXPECT_FALSE(waiting->Shadow());
    EXPECT_EQ(waiting->Stroke().Thickness(), 2.f);
    EXPECT_EQ(waiting->FillColor(), 0xFFFFFFFF);
    EXPECT_TRUE(waiting->HTML().contains(QStringLiteral("text-align:center")));
    f.Selection().EndInsert(false);

    // A step callout counts on from its siblings.
    auto* step = f.Template<TKRVStepCallout>(shapes);
    step->SetStepType(TStepType::StepCircle);
    auto* first = dynamic_cast<TKRVStepCallout*>(f.w->Insertion().InsertShape(step, false, true, false, QPointF()));
    auto* second = dynamic_cast<TKRVStepCallout*>(f.w->Insertion().InsertShape(step, false, true, false, QPointF()));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Size(), QSizeF(60, 60));
    EXPECT_EQ(second->Value(), first->Value() + 1);
    EXPECT_EQ(first->Name(), QStringLiteral("Step1"));
}

TEST(ObjectInsertion, WebFramesWithAndWithoutPoster)
{
    TInsertFixture f;
    QAction* youtube =
        f.w->Commands().InsertMoreMenu()->findChild<QAction*>(QStringLiteral("popInsertMoreWebframeYoutube"));
    ASSERT_TRUE(youtube && youtube->isEnabled());
    // No poster: 480 x 270 fitted to a canvas 400 wide.
    f.view->SetSize(400, f.view->CNV()->Height(), true);
    f.dialogs->webFrame = {true, QStringLiteral("https://www.youtube.com/embed/x"), QStringLiteral("Clip"), true,
                           QString(), QByteArray()};
    youtube->trigger();
    ASSERT_EQ(f.SlideObjects().size(), 1u);
    auto* frame = dynamic_cast<TKRVWebFrame*>(f.SlideObjects().front());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Size(), QSizeF(400, 225));
    EXPECT_EQ(frame->HtmlClasses(), QStringLiteral("youtube playbutton"));
    EXPECT_EQ(frame->HrefTarget(), QStringLiteral("_lightbox"));
    EXPECT_EQ(frame->HrefTitle(), QStringLiteral("Clip"));
    EXPECT_TRUE(f.view->CanUndo());

    // Editing it without a poster crops nothing; classes start again.
    f.dialogs->webFrame = {true, QStringLiteral("https://example.org/page"), QStringLiteral("Page"), false,
                           QString(), QByteArray()};
    f.view->DoSelectionAction(nullptr, saNoEditor, QPoint());
    ASSERT_EQ(f.dialogs->webFrameRequests.size(), 2u);
    EXPECT_EQ(f.dialogs->webFrameRequests.back().view, f.view);
    EXPECT_EQ(frame->ImageCliprect(), QRectF());
    EXPECT_EQ(frame->HtmlClasses(), QStringLiteral("youtube"));
    EXPECT_EQ(frame->Href(), QStringLiteral("https://example.org/page"));
    f.view->Undo();
    EXPECT_EQ(frame->Href(), QStringLiteral("https://www.youtube.com/embed/x"));

    // A poster 800 x 200 into the 400-wide canvas; editing into a 100 x 100
    // frame crops it to its middle square.
    QImage poster(800, 200, QImage::Format_ARGB32);
    poster.fill(Qt::blue);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    poster.save(&bytes, "PNG");
    f.dialogs->webFrame = {true, QStringLiteral("https://vimeo.com/1"), QString(), false, QStringLiteral("p.png"),
                           bytes.data()};
    auto* wide = f.w->Insertion().InsertWebFrame(1);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->Size(), QSizeF(400, 100));
    EXPECT_EQ(wide->HtmlClasses(), QStringLiteral("vimeo"));
    wide->SetSize(100, 100);
    f.w->Insertion().EditWebFrame(wide);
    EXPECT_EQ(wide->ImageCliprect(), QRectF(300, 0, 200, 200));
}

TEST(ObjectInsertion, FavouritesAndDefaultStylesAreStored)
{
    TInsertFixture f;
    auto text = [&](int size, const char* color, double x) {
        auto* t = new TKRVText(f.view->CNV());
        t->SetParent(f.slide);
        t->SetPosition(QPointF(x, 0));
        t->SetSize(100, 40);
        t->SetHTML(TextHtml(size, color));
        return t;
    };
    TKRVText* a = text(20, "#00FF00", 0);
    TKRVText* b = text(30, "#FF00FF", 150);
    f.w->UpdateControls(1);
    EXPECT_FALSE(f.w->Actions()["mnuFileManageFavorites"]->isEnabled()); // no favourites yet

    // Set as default, declined: nothing.
    auto* selection = &f.Selection();
    selection->ClearSelection(true);
    selection->AddOrRemoveObject(a, false);
    selection->AddOrRemoveObject(b, false);
    f.w->UpdateControls(1);
    f.prompts->confirmAnswer = false;
    f.Run("actSetAsDefault");
    EXPECT_EQ(f.prompts->confirms, 1);
    EXPECT_EQ(f.gallery->canvas.Controls().size(), 0u);
    // Accepted with two text boxes: one default style, the last one's.
    f.prompts->confirmAnswer = true;
    f.Run("actSetAsDefault");
    TKRVObject* style = FindDefaultStyle(a, &f.gallery->canvas);
    ASSERT_TRUE(style);
    EXPECT_EQ(f.gallery->canvas.Controls().size(), 1u);
    EXPECT_EQ(FormatOf(static_cast<TKRVText*>(style)).FontSize, 30);
    // A default style counts for the commands but is not listed.
    EXPECT_EQ(f.gallery->FavCount(), 1);
    EXPECT_EQ(f.gallery->FavoritesShown(), 0);
    // Setting it again replaces it.
    selection->ClearSelection(true);
    selection->AddOrRemoveObject(a, false);
    f.w->UpdateControls(1);
    f.Run("actSetAsDefault");
    EXPECT_EQ(f.gallery->canvas.Controls().size(), 1u);
    EXPECT_EQ(FormatOf(static_cast<TKRVText*>(FindDefaultStyle(a, &f.gallery->canvas))).FontSize, 20);

    // Add to favourites: under the previous entry, stored in the file.
    f.Run("actAddToFavorites");
    EXPECT_EQ(f.gallery->FavoritesShown(), 1);
    f.Run("actAddToFavorites");
    EXPECT_EQ(f.gallery->FavoritesShown(), 2);
    EXPECT_EQ(f.gallery->FavCount(), 3);
    const std::vector<TControl*> stored = f.gallery->canvas.Controls();
    EXPECT_EQ(stored.back()->Position(), QPointF(0, stored[stored.size() - 2]->Position().y() + 40));
    f.w->UpdateControls(1);
    EXPECT_TRUE(f.w->Actions()["mnuFileManageFavorites"]->isEnabled());
    TKRVCanvas reread;
    QFile file(f.gallery->file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TKRVReader reader(&reread);
    ASSERT_TRUE(reader.LoadFromStream(file));
    EXPECT_TRUE(reread.FindComponent(QStringLiteral("DEFAULTSTYLE_PICTOVA_TEXT")));
    EXPECT_EQ(reread.Controls().size(), 3u);

    // Manage opens the favourites document; there the favourite commands are off.
    f.Run("mnuFileManageFavorites");
    EXPECT_EQ(f.w->CurrentView()->Filename(), f.gallery->file);
    f.w->UpdateControls(1);
    EXPECT_FALSE(f.w->Actions()["btnInsertFav"]->isEnabled());
    EXPECT_FALSE(f.w->Actions()["mnuFileManageFavorites"]->isEnabled());
}

TEST(ObjectInsertion, GalleryDropLandsWhereThePictureWasReleased)
{
    TInsertFixture f;
    TKRVShape* favorite = f.Template<TKRVShape>(f.gallery->canvas);
    const QPoint grab(15, 10);
    const QPoint release(400, 300);
    std::unique_ptr<QMimeData> data(MakeGalleryDragData(favorite, true, grab));
    ASSERT_TRUE(data->hasFormat(QString::fromLatin1(GalleryItemMimeType)));
    QWidget* area = f.view->ViewArea();
    ASSERT_TRUE(area);
    // The enter makes the area the drag's target; the drop goes there.
    QDragEnterEvent over(release, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &over);
    EXPECT_TRUE(over.isAccepted());
    QDropEvent drop(QPointF(release), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &drop);
    ASSERT_EQ(f.SlideObjects().size(), 1u);
    TKRVObject* dropped = f.SlideObjects().front();
    const QPointF expected = f.view->View()->LocalToAbsolute(QPointF(release)) - QPointF(grab);
    const QPointF topLeft = dropped->LocalToAbsolute(QPointF(0, 0));
    EXPECT_NEAR(topLeft.x(), expected.x(), 1.0);
    EXPECT_NEAR(topLeft.y(), expected.y(), 1.0);
    EXPECT_EQ(dropped->Position(), QPointF(std::nearbyint(dropped->Position().x()),
                                           std::nearbyint(dropped->Position().y())));

    // Other drag data is not taken.
    QMimeData foreign;
    foreign.setData(QString::fromLatin1(GalleryItemMimeType), QByteArray("xx"));
    EXPECT_EQ(GalleryDragTemplate(&foreign), nullptr);
    QDragEnterEvent refused(release, Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST(ObjectInsertion, InsertButtonsFollowWhatIsOffered)
{
    // Without gallery and dialogs: text and select only.
    TWindowFixture bare;
    TfrmMAIN& w = bare.Shown(800, 600);
    w.Actions()["actNew"]->trigger();
    w.UpdateControls(1);
    EXPECT_TRUE(w.Actions()["btnInsertText"]->isEnabled());
    EXPECT_TRUE(w.Actions()["btnSelect"]->isEnabled());
    for (const char* name : {"btnInsertFav", "btnInsertShape", "btnInsertMore", "actAddToFavorites"})
        EXPECT_FALSE(w.Actions()[name]->isEnabled()) << name;
    EXPECT_FALSE(w.Commands().InsertTextMenu()->findChild<QAction*>(QStringLiteral("MenuItem25"))->isEnabled());
    w.CurrentView()->SetAnyChanges(false);

    TInsertFixture f;
    for (const char* name : {"btnInsertFav", "btnInsertShape", "btnInsertMore", "btnInsertText"})
        EXPECT_TRUE(f.w->Actions()[name]->isEnabled()) << name;
}

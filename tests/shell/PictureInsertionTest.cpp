// Pictures entering a document through the main window: inserting, the
// resize offer, replacing, EXIF orientation, SVG pictures, undecodable data,
// the open dialog and the picture commands of the Edit menu.
#include "DocumentTabsSupport.h"

#include "shell/PictureInsertion.h"
#include "shell/PictureInsertionDialogs.h"

#include "editing/KRVSelection.h"
#include "editing/SelectionAction.h"
#include "files/PictureImport.h"
#include "model/KRVSvgImage.h"
#include "platform/BitmapCodec.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

// The resize dialog, scripted: records what it was asked and answers the
// chosen size (nothing keeps the original).
class TScriptedResize : public PictureResizeDialog {
public:
    // One entry per Run call, so a test can check both whether the offer was made and what it
    // proposed.
    struct TRequest {
        QSize bitmap;
        QSizeF suggested;
        bool warning = false;
    };
    // In call order. It grows for the life of the fixture, so a test that counts offers per step
    // has to clear it itself.
    std::vector<TRequest> requests;
    // Stays in force for later calls until a test changes it, and is returned whatever size was
    // suggested.
    std::optional<QSizeF> answer;
    std::optional<QSizeF> Run(QWidget*, const TBitmap& bitmap, const QSizeF& suggested, bool showWarning) override
    {
        // Only the bitmap's size is kept, so a request can still be read after the bitmap itself
        // is gone.
        requests.push_back({QSize(bitmap.Width(), bitmap.Height()), suggested, showWarning});
        return answer;
    }
};

// Message boxes and the open dialog, scripted.
class TPicturePrompts : public TScriptedPrompts {
public:
    // Empty stands for a cancelled dialog.
    QString openAnswer;
    struct TOpenRequest {
        QString caption, folder, filter;
    };
    std::vector<TOpenRequest> openRequests;
    // Hands out the same answer on repeated calls and does not look whether the path exists, so a
    // test can also answer with a folder.
    QString AskOpenFile(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        openRequests.push_back({caption, folder, filter});
        return openAnswer;
    }
};

// The path is joined by literal concatenation, so PICTOVA_TESTS_DIR has to be defined as a string
// literal.
QString ExifFixture(const char* name)
{
    // The files tests' EXIF fixtures, made by exiftool.
    return QStringLiteral(PICTOVA_TESTS_DIR "/files/fixtures/exif/") + QString::fromLatin1(name);
}

// The first arg() fills both %1 places and the second both %2, so the rectangle covers the whole
// picture: SvgBytes(300, 120) declares 300px by 120px and draws a 300 x 120 rectangle.
QByteArray SvgBytes(double width, double height)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1px\" height=\"%2px\">"
                          "<rect width=\"%1\" height=\"%2\" fill=\"#3366cc\"/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

// A shown window with one empty 800 x 600 document and both dialogs scripted. The two script
// pointers only observe: services owns the objects, so they must not be deleted here.
struct TPictureFixture : TWindowFixture {
    TScriptedResize* resize;
    TPicturePrompts* picturePrompts;
    TfrmMAIN* w = nullptr;
    TfrmVIEW* view = nullptr;
    TKRVObject* slide = nullptr;

    TPictureFixture()
    {
        // The raw pointer has to be taken before the move, which leaves r empty.
        auto r = std::make_unique<TScriptedResize>();
        resize = r.get();
        services.pictureResize = std::move(r);
        auto p = std::make_unique<TPicturePrompts>();
        picturePrompts = p.get();
        // The base fixture's pointer has to follow the exchange, so that prompts->messages and
        // picturePrompts->openRequests are read from the one object the window uses.
        prompts = p.get();
        services.prompts = std::move(p);
        // Set before the window and the document are made, so that the new canvas gets this size.
        // The expected sizes in the tests are worked out from 800 x 600.
        settings.SetCanvasDefWidth(800);
        settings.SetCanvasDefHeight(600);
        w = &Shown(1000, 700);
        // Also fills in slide, the parent that the tests expect inserted pictures to have.
        view = NewEmptyDocument(*w, slide);
        // Starts from an unchanged document, so that a later AnyChanges() can only come from what
        // the test did.
        view->SetAnyChanges(false);
    }
    // Tests leave changed documents behind; the flags are cleared while the window still exists,
    // so no view counts as unsaved when it is taken down.
    ~TPictureFixture()
    {
        for (TfrmVIEW* v : w->Views())
            v->SetAnyChanges(false);
    }
    // The cast is not checked at run time, so it relies on the view's selector being a
    // TKRVSelection.
    TKRVSelection& Selection() const { return *static_cast<TKRVSelection*>(view->Selector()); }
    // The one selected object, as the kind asked for.
    template <class T>
    T* Selected() const
    {
        // Null for an empty selection, for several objects and for one of another kind, so a
        // single ASSERT_TRUE on the result covers all three.
        const auto& objects = view->Selector()->Objects();
        return objects.size() == 1 ? dynamic_cast<T*>(objects.front()) : nullptr;
    }
    // Replaces the selection rather than adding to it. UpdateControls comes last because the menu
    // actions take their enabled state from the finished selection, and tests check isEnabled()
    // right after this call.
    void Select(TKRVObject* object)
    {
        Selection().ClearSelection(true);
        Selection().AddOrRemoveObject(object, false);
        Selection().DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
        w->UpdateControls(1);
    }
    // A picture object on the slide showing a picture of bitmap's size.
    TKRVImage* Picture(QSize bitmap, QSizeF size)
    {
        // Built directly instead of through InsertImage, so no undo step is recorded and the first
        // step a test sees belongs to the command it runs.
        auto* image = new TKRVImage(view->CNV());
        image->SetParent(slide);
        // EXPECT rather than ASSERT, because googletest's fatal assertions need a function
        // returning void. Tests look for the name old.png to tell the old picture from its
        // replacement.
        EXPECT_TRUE(image->LoadFromData(PngBytes(bitmap.width(), bitmap.height()), QStringLiteral("old.png")));
        image->SetPosition(QPointF(50, 40));
        image->SetSize(float(size.width()), float(size.height()));
        return image;
    }
    // Counts direct children of the slide only, and skips controls that are not TKRVObject.
    int ObjectsOnSlide() const
    {
        int n = 0;
        for (TControl* c : slide->Controls())
            n += dynamic_cast<TKRVObject*>(c) != nullptr;
        return n;
    }
};

} // namespace

TEST(PictureInsertion, LargePicturesAreOfferedForResizing)
{
    struct TCase {
        QSize picture;
        // The rows with 10 x 10 expect no offer: were the dialog asked after all, its answer would
        // shrink the stored picture and the row would fail there too.
        std::optional<QSizeF> answer;
        // A height above twice the slide's is not enough by itself: 500 x 1500 goes in without an
        // offer although 1500 is more than 2 * 600.
        bool offered;
        QSize stored;  // the picture that went in
        // Fitting keeps the proportions: 1500 x 1000 becomes 800 wide and 800 / 1500 * 1000 =
        // 533.33 high. 500 x 1500 would be 2400 high at 800 wide, so the height decides: 600 high
        // and 600 / 1500 * 500 = 200 wide.
        QSizeF shown;  // the object's size
        QPointF place; // the object's position
    };
    // The slide is 800 x 600: a picture that large or smaller stays where
    // the placement puts it, a larger one fits into the slide at (0, 0).
    const TCase cases[] = {
        {QSize(4000, 3000), std::nullopt, true, QSize(4000, 3000), QSizeF(800, 600), QPointF(0, 0)},
        {QSize(4000, 3000), QSizeF(1000, 750), true, QSize(1000, 750), QSizeF(800, 600), QPointF(0, 0)},
        {QSize(1500, 1000), QSizeF(10, 10), false, QSize(1500, 1000), QSizeF(800, 800.0 / 1500 * 1000), QPointF(0, 0)},
        {QSize(300, 200), QSizeF(10, 10), false, QSize(300, 200), QSizeF(300, 200), QPointF(20, 20)},
        // Taller than the slide after fitting its width: fitted to the height.
        {QSize(500, 1500), std::nullopt, false, QSize(500, 1500), QSizeF(200, 600), QPointF(0, 0)},
    };
    // One window for all: undo empties the slide again.
    TPictureFixture f;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        // The fixture is shared by the rows, so requests of the previous row would spoil the count
        // below.
        f.resize->requests.clear();
        f.resize->answer = c.answer;
        // The third argument chooses between adding a new object (false) and replacing the picture
        // of the selected one (true).
        ASSERT_TRUE(f.w->InsertImage(PngBytes(c.picture.width(), c.picture.height()), QStringLiteral("shot.png"), false,
                                     true));
        ASSERT_EQ(f.resize->requests.size(), c.offered ? 1u : 0u);
        if (c.offered) {
            EXPECT_EQ(f.resize->requests[0].bitmap, c.picture);
            // Slide width 800, and 800 / 4000 * 3000 = 600.
            EXPECT_EQ(f.resize->requests[0].suggested, QSizeF(800, 600));
            EXPECT_TRUE(f.resize->requests[0].warning);
        }
        auto* image = f.Selected<TKRVImage>();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Name(), QStringLiteral("Image1"));
        EXPECT_EQ(image->ParentControl(), f.slide);
        EXPECT_EQ(QSize(image->Bitmap().Width(), image->Bitmap().Height()), c.stored);
        // Reads the size out of the stored file data. With the answer 1000 x 750 this shows that
        // the data was written anew and not only the decoded bitmap scaled.
        EXPECT_EQ(BitmapCodec::DeclaredSize(*image->ImageData()), c.stored);
        EXPECT_NEAR(image->Width(), c.shown.width(), 0.01);
        EXPECT_NEAR(image->Height(), c.shown.height(), 0.01);
        EXPECT_EQ(image->Position(), c.place);
        EXPECT_FALSE(image->StrokeDefault());
        // One uAdd step: undo takes the picture away.
        EXPECT_TRUE(f.view->AnyChanges());
        ASSERT_TRUE(f.view->CanUndo());
        // The next row depends on this: the name Image1 and the position (20, 20) are those of the
        // first picture on an empty slide.
        f.view->Undo();
        EXPECT_EQ(f.ObjectsOnSlide(), 0);
    }
}

TEST(PictureInsertion, NewPicturesCascadeInTheSlide)
{
    TPictureFixture f;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(f.w->InsertImage(PngBytes(100, 50), QStringLiteral("a.png"), false, false));
    auto* second = f.Selected<TKRVImage>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Name(), QStringLiteral("Image2"));
    // The first picture on an empty slide lies at (20, 20), so the second is moved by 10 both
    // ways.
    EXPECT_EQ(second->Position(), QPointF(30, 30));
    EXPECT_EQ(f.ObjectsOnSlide(), 2);
}

TEST(PictureInsertion, ReplacingCropsToTheObjectsProportions)
{
    struct TCase {
        QSize picture;
        QRectF clip; // empty: the whole picture
    };
    // The object is 400 x 300, that is 4:3. At 500 high the crop is 500 * 4 / 3 = 666.67 wide and
    // starts at (1000 - 666.67) / 2 = 166.67; at 600 wide it is 600 * 3 / 4 = 450 high and starts
    // at 0.
    const TCase cases[] = {
        // Wider than the object: cropped centred.
        {QSize(1000, 500), QRectF(500 - 1000.0 / 3, 0, 2000.0 / 3, 500)},
        // Taller: cropped from the top.
        {QSize(600, 900), QRectF(0, 0, 600, 450)},
        // The same proportions: the whole picture.
        {QSize(800, 600), QRectF()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        TPictureFixture f;
        TKRVImage* image = f.Picture(QSize(400, 300), QSizeF(400, 300));
        f.Select(image);
        ASSERT_TRUE(f.w->InsertImage(PngBytes(c.picture.width(), c.picture.height()), QStringLiteral("new.png"), true,
                                     true));
        // Offered when more than twice the object's width (400) or the
        // proportional height; kept at full size here.
        EXPECT_EQ(f.resize->requests.size(), c.picture.width() > 800 ? 1u : 0u);
        // The picture is exchanged inside the existing object, which stays selected and keeps its
        // size.
        EXPECT_EQ(f.Selected<TKRVImage>(), image);
        EXPECT_EQ(image->ImageName(), QStringLiteral("new.png"));
        EXPECT_EQ(image->Width(), 400);
        EXPECT_EQ(image->Height(), 300);
        const QRectF clip = image->ImageCliprect();
        if (c.clip.isEmpty()) {
            // An empty clip rectangle means that nothing is cropped.
            EXPECT_TRUE(RectIsEmpty(clip));
            EXPECT_EQ(image->Bitmap().Width(), c.picture.width());
        } else {
            EXPECT_NEAR(clip.left(), c.clip.left(), 0.01);
            EXPECT_NEAR(clip.top(), c.clip.top(), 0.01);
            EXPECT_NEAR(clip.width(), c.clip.width(), 0.01);
            EXPECT_NEAR(clip.height(), c.clip.height(), 0.01);
            // The shown bitmap is the crop.
            EXPECT_NEAR(image->Bitmap().Width(), c.clip.width(), 1);
            EXPECT_NEAR(image->Bitmap().Height(), c.clip.height(), 1);
        }
        // One uChanged step: undo brings the old picture back.
        ASSERT_TRUE(f.view->CanUndo());
        EXPECT_TRUE(f.view->AnyChanges());
        f.view->Undo();
        auto* restored = dynamic_cast<TKRVImage*>(f.view->CNV()->FindComponent(image->Name()));
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->ImageName(), QStringLiteral("old.png"));
        EXPECT_EQ(restored->Bitmap().Width(), 400);
    }
}

TEST(PictureInsertion, EffectsStayOnlyForAPictureOfTheSameSize)
{
    // The second picture is a single pixel wider, so nearly the same size must already drop the
    // effects.
    for (const QSize picture : {QSize(400, 300), QSize(401, 300)}) {
        SCOPED_TRACE(picture.width());
        TPictureFixture f;
        // The object is shown at half the picture's size, so the comparison has to use the
        // picture's pixels and not the object's 200 x 150.
        TKRVImage* image = f.Picture(QSize(400, 300), QSizeF(200, 150));
        // The rectangle covers the pixel (10, 10) that is read back below.
        image->ImageEffects().push_back(std::make_unique<TKRVImageEffect>(TKRVImageEffect::TEffectKind::Invert,
                                                                          RectLTRB(0, 0, 100, 100)));
        image->UpdateImageEffects(false);
        f.Select(image);
        ASSERT_TRUE(f.w->InsertImage(PngBytes(picture.width(), picture.height(), 0xFF000000), QStringLiteral("n.png"),
                                     true, false));
        const bool same = picture == QSize(400, 300);
        EXPECT_EQ(image->ImageEffects().size(), same ? 1u : 0u);
        // The effect is burnt into the new picture: black inverted is white.
        EXPECT_EQ(QColor(image->Bitmap().Image().pixel(10, 10)), same ? QColor(Qt::white) : QColor(Qt::black));
    }
}

TEST(PictureInsertion, AnEmptyPictureTakesTheNewPicturesSizeAndFitsTheCanvas)
{
    // The main picture of a new document: replacing it gives the object the
    // picture's size and fits the canvas around it; the offer aims at the
    // default canvas width.
    TPictureFixture f;
    // Changed after the document was made, so the canvas is still 800 wide. The suggestion of 500
    // x 375 (500 / 1200 * 900) can therefore come only from the setting, not from the canvas or
    // the object's 640.
    f.settings.SetCanvasDefWidth(500);
    // No data is loaded into it, which is what makes it count as empty.
    auto* image = new TKRVImage(f.view->CNV());
    image->SetParent(f.slide);
    image->SetBounds(80, 0, 640, 600);
    f.Select(image);
    ASSERT_TRUE(f.w->InsertImage(PngBytes(1200, 900), QStringLiteral("main.png"), true, true));
    ASSERT_EQ(f.resize->requests.size(), 1u);
    EXPECT_EQ(f.resize->requests[0].suggested, QSizeF(500, 375));
    // The dialog has no answer set, so the picture keeps its 1200 x 900, and object and canvas
    // both grow to that.
    EXPECT_EQ(image->Width(), 1200);
    EXPECT_EQ(image->Height(), 900);
    EXPECT_TRUE(RectIsEmpty(image->ImageCliprect()));
    EXPECT_EQ(f.view->CNV()->Width(), 1200);
    EXPECT_EQ(f.view->CNV()->Height(), 900);
}

TEST(PictureInsertion, JpegPhotosAreTurnedUprightByTheirExifOrientation)
{
    QFile base(ExifFixture("base.jpg"));
    ASSERT_TRUE(base.open(QIODevice::ReadOnly));
    QImage upright;
    ASSERT_TRUE(BitmapCodec::Decode(base.readAll(), upright));
    struct TCase {
        // The digit after the o is the EXIF orientation and is read back out of the name below. II
        // and MM are the TIFF marks for little-endian and big-endian data.
        const char* fixture;
        // The name the data is passed in under. Its extension decides whether the orientation is
        // looked at, in either case of letters.
        const char* name;
        bool turned;
    };
    const TCase cases[] = {
        {"o6-II.jpg", "photo.jpeg", true}, {"o8-MM.jpg", "photo.JPG", true}, {"o3-MM.jpg", "photo.jpg", true},
        {"o1-II.jpg", "photo.jpg", false}, {"xmp-only.jpg", "photo.jpg", false},
        // Not named as a JPEG: left alone.
        {"o6-II.jpg", "photo.png", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.fixture + std::string(" as ") + c.name);
        QFile file(ExifFixture(c.fixture));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray original = file.readAll();
        // ApplyJpegOrientation rewrites its argument in place; the untouched bytes are needed for
        // the comparison and for the insertion further down.
        QByteArray data = original;
        EXPECT_EQ(ApplyJpegOrientation(data, QString::fromLatin1(c.name)), c.turned);
        if (!c.turned) {
            EXPECT_EQ(data, original);
            continue;
        }
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        // 0 means that no orientation is stored. Were the tag kept, a reader that honours it would
        // turn the upright pixels once more.
        EXPECT_EQ(ReadJpegOrientation(buffer), 0) << "stored without the tag";
        // The fixtures carry base.jpg's pixels with the tag: upright is base turned.
        const int orientation = QString::fromLatin1(c.fixture).mid(1, 1).toInt();
        // For o6-II.jpg the digit is 6. Orientations 6 and 8 are quarter turns and swap width and
        // height, 3 is a half turn and keeps them.
        const QSize expected = ApplyJpegOrientation(upright, orientation).size();
        QImage turned;
        ASSERT_TRUE(BitmapCodec::Decode(data, turned));
        EXPECT_EQ(turned.size(), expected);

        TPictureFixture f;
        // Gets the original bytes, not the turned ones, so this shows that InsertImage applies the
        // orientation itself.
        ASSERT_TRUE(f.w->InsertImage(original, QString::fromLatin1(c.name), false, false));
        auto* image = f.Selected<TKRVImage>();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Bitmap().Width(), expected.width());
        EXPECT_EQ(image->Bitmap().Height(), expected.height());
    }
    // Orientation 1 goes in byte for byte.
    TPictureFixture f;
    QFile one(ExifFixture("o1-MM.jpg"));
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    const QByteArray bytes = one.readAll();
    ASSERT_TRUE(f.w->InsertImage(bytes, QStringLiteral("o1.jpeg"), false, false));
    ASSERT_TRUE(f.Selected<TKRVImage>());
    EXPECT_EQ(*f.Selected<TKRVImage>()->ImageData(), bytes);
}

TEST(PictureInsertion, SvgPictures)
{
    TPictureFixture f;
    // Narrower than 10 px: 100 x 100.
    ASSERT_TRUE(f.w->InsertImage(SvgBytes(6, 6), QStringLiteral("tiny.SVG"), false, true));
    // The cast also proves the kind of object: SVG data becomes a TKRVSvgImage, and the extension
    // is recognised in capitals.
    auto* tiny = f.Selected<TKRVSvgImage>();
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->Width(), 100);
    EXPECT_EQ(tiny->Height(), 100);
    EXPECT_TRUE(f.resize->requests.empty());
    // Its own size, or fitted to the canvas width at (0, 0).
    ASSERT_TRUE(f.w->InsertImage(SvgBytes(300, 120), QStringLiteral("icon.svg"), false, false));
    EXPECT_EQ(f.Selected<TKRVSvgImage>()->Width(), 300);
    EXPECT_EQ(f.Selected<TKRVSvgImage>()->Height(), 120);
    ASSERT_TRUE(f.w->InsertImage(SvgBytes(1600, 400), QStringLiteral("wide.svg"), false, false));
    auto* wide = f.Selected<TKRVSvgImage>();
    EXPECT_EQ(wide->Position(), QPointF(0, 0));
    EXPECT_EQ(wide->Width(), 800);
    // 1600 x 400 at 800 wide gives 800 / 1600 * 400 = 200.
    EXPECT_EQ(wide->Height(), 200);
    // The SVG document is scaled along with the object, from 1600 to 800.
    EXPECT_EQ(wide->SVGImage()->Width(), 800);

    // Replacing keeps the width; the height follows the new document.
    f.Select(wide);
    ASSERT_TRUE(f.w->InsertImage(SvgBytes(200, 100), QStringLiteral("other.svg"), true, true));
    EXPECT_EQ(f.Selected<TKRVSvgImage>(), wide);
    EXPECT_EQ(wide->Width(), 800);
    // 800 wide at the new proportions: 800 / 200 * 100 = 400, where the old document gave 200.
    EXPECT_EQ(wide->Height(), 400);
    EXPECT_EQ(wide->ImageName(), QStringLiteral("other.svg"));
}

TEST(PictureInsertion, DataThatCannotBeDecodedChangesNothing)
{
    TPictureFixture f;
    TKRVImage* image = f.Picture(QSize(40, 30), QSizeF(40, 30));
    auto* svg = new TKRVSvgImage(f.view->CNV());
    svg->SetParent(f.slide);
    ASSERT_TRUE(svg->LoadFromData(SvgBytes(20, 20), QStringLiteral("s.svg")));
    f.view->SetAnyChanges(false);
    struct TCase {
        QByteArray data;
        const char* name;
        // Null inserts a new object; otherwise this one is selected and its picture is to be
        // replaced.
        TKRVObject* replaced;
    };
    // The 40 bytes of cut.png hold the PNG signature and the complete header chunk (8 + 25 bytes),
    // so the size can be read although the pixels are missing. The last two rows hold valid data
    // of the wrong kind: an SVG cannot replace a bitmap picture, nor a bitmap an SVG.
    const TCase cases[] = {
        {QByteArray("no picture at all"), "junk.png", nullptr},
        {PngBytes().left(40), "cut.png", nullptr},
        {QByteArray("<svg"), "broken.svg", nullptr},
        {QByteArray("no picture at all"), "junk.png", image},
        {SvgBytes(20, 20), "vector.svg", image},
        {PngBytes(), "bitmap.png", svg},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        f.prompts->messages.clear();
        if (c.replaced)
            f.Select(c.replaced);
        EXPECT_FALSE(f.w->InsertImage(c.data, QString::fromLatin1(c.name), c.replaced != nullptr, true));
        // Compares the whole list, so the failure must be reported exactly once.
        EXPECT_EQ(f.prompts->messages, QStringList{QStringLiteral("Could not open image file %1").arg(c.name)});
        // The two objects made above: nothing half-loaded is left on the slide.
        EXPECT_EQ(f.ObjectsOnSlide(), 2);
        EXPECT_FALSE(f.view->CanUndo());
        EXPECT_FALSE(f.view->AnyChanges());
    }
    EXPECT_EQ(image->ImageName(), QStringLiteral("old.png"));
    EXPECT_EQ(svg->ImageName(), QStringLiteral("s.svg"));
}

TEST(PictureInsertion, ReplacingNeedsASelectedObject)
{
    TPictureFixture f;
    EXPECT_FALSE(f.w->InsertImage(PngBytes(), QStringLiteral("a.png"), true, true));
    EXPECT_FALSE(f.w->InsertPictureFromFile(true, true));
    // Refused before the dialog opens, so the user is not asked for a file that could not be used.
    EXPECT_TRUE(f.picturePrompts->openRequests.empty());
    EXPECT_EQ(f.ObjectsOnSlide(), 0);
    EXPECT_FALSE(f.view->CanUndo());
}

TEST(PictureInsertion, ResizeSuggestionsNeverDivideByNothing)
{
    EXPECT_EQ(SuggestedPictureSize(QSize(4000, 3000), 800), QSizeF(800, 600));
    EXPECT_TRUE(SuggestedPictureSize(QSize(0, 0), 800).isEmpty());
    EXPECT_TRUE(SuggestedPictureSize(QSize(4000, 3000), 0).isEmpty());
    // The limit is more than twice the size in either direction: 1600 x 1200 is exactly twice 800
    // x 600 and is not offered, while 1000 x 1300 is offered for its height alone.
    EXPECT_TRUE(NeedsResizeOffer(QSize(4000, 3000), QSizeF(800, 600)));
    EXPECT_TRUE(NeedsResizeOffer(QSize(1000, 1300), QSizeF(800, 600)));
    EXPECT_FALSE(NeedsResizeOffer(QSize(1600, 1200), QSizeF(800, 600)));
    EXPECT_FALSE(NeedsResizeOffer(QSize(4000, 3000), QSizeF(0, 0)));
    EXPECT_FALSE(NeedsResizeOffer(QSize(0, 0), QSizeF(800, 600)));

    // A canvas without width offers nothing.
    TPictureFixture f;
    // Here the width to aim at is 0. The picture still has to go in, only without the offer,
    // although it is 4000 pixels wide.
    f.view->CNV()->SetSize(0, 600);
    ASSERT_TRUE(f.w->InsertImage(PngBytes(4000, 30), QStringLiteral("a.png"), false, true));
    EXPECT_TRUE(f.resize->requests.empty());
}

TEST(PictureInsertion, TheOpenDialogStartsInTheLastPictureFolder)
{
    TPictureFixture f;
    const QString pictures = f.dir.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    const QString file = pictures + QStringLiteral("/shot.png");
    ASSERT_TRUE(WriteBytes(file, PngBytes(60, 40)));
    f.settings.SetLastOpenFolder(f.dir.path());
    // This folder is never created, so the dialog has to fall back to the last open folder, as
    // checked below.
    f.settings.SetLastPictureFolder(f.dir.filePath(QStringLiteral("gone")));

    // The toolbar's Picture item asks; cancelled, nothing changes.
    QAction* toolbarItem = f.w->Actions()["btnInsertImage"];
    ASSERT_TRUE(toolbarItem->isEnabled());
    toolbarItem->trigger();
    ASSERT_EQ(f.picturePrompts->openRequests.size(), 1u);
    EXPECT_EQ(f.picturePrompts->openRequests[0].caption, QStringLiteral("Open Picture"));
    EXPECT_EQ(f.picturePrompts->openRequests[0].folder, f.dir.path());
    EXPECT_TRUE(f.picturePrompts->openRequests[0].filter.startsWith(QStringLiteral("All Images|")));
    EXPECT_EQ(f.ObjectsOnSlide(), 0);

    // A picture chosen: inserted, its folder remembered, brought into view.
    std::vector<int> actions;
    // Records the selector's actions from here on; the insertion is expected to ask for the
    // selection to be shown.
    f.view->Selector()->OnSelectionAction = [&](TComponent*, uint16_t action, QPoint) { actions.push_back(action); };
    f.picturePrompts->openAnswer = file;
    EXPECT_TRUE(f.w->InsertPictureFromFile(false, true));
    EXPECT_EQ(f.settings.LastPictureFolder(), QFileInfo(pictures).absoluteFilePath());
    ASSERT_TRUE(f.Selected<TKRVImage>());
    EXPECT_EQ(f.Selected<TKRVImage>()->ImageName(), QStringLiteral("shot.png"));
    // Searched for anywhere in the list, since other actions may be reported as well.
    EXPECT_NE(std::find(actions.begin(), actions.end(), int(saShowSelection)), actions.end());
    f.picturePrompts->openAnswer.clear();
    // Cancelled this time. The call is there for its request, which must already start in the
    // folder remembered from the insertion before.
    EXPECT_FALSE(f.w->InsertPictureFromFile(false, true));
    EXPECT_EQ(f.picturePrompts->openRequests.back().folder, QFileInfo(pictures).absoluteFilePath());

    // A folder is no picture file.
    f.picturePrompts->openAnswer = pictures;
    EXPECT_FALSE(f.w->InsertPictureFromFile(false, true));
    EXPECT_EQ(f.prompts->messages.back(), QStringLiteral("Could not open image file %1").arg(pictures));
}

TEST(PictureInsertion, ReplaceFromFileCommand)
{
    TPictureFixture f;
    QAction* replace = f.w->Actions()["actImageModFile"];
    f.w->UpdateControls(1);
    EXPECT_FALSE(replace->isEnabled());
    TKRVImage* image = f.Picture(QSize(400, 300), QSizeF(400, 300));
    f.Select(image);
    ASSERT_TRUE(replace->isEnabled());

    const QString file = f.dir.filePath(QStringLiteral("next.png"));
    // The same 4:3 as the object and exactly twice its width, so there is neither a crop nor an
    // offer, and the bitmap stays 800 wide.
    ASSERT_TRUE(WriteBytes(file, PngBytes(800, 600)));
    f.picturePrompts->openAnswer = file;
    replace->trigger();
    ASSERT_EQ(f.picturePrompts->openRequests.size(), 1u);
    // Has no SVG pattern, since the selected object is a bitmap picture and cannot take one.
    EXPECT_EQ(f.picturePrompts->openRequests[0].filter, QStringLiteral("Images|*.png;*.jpg;*.jpeg;*.jpe;*.gif;*.bmp"));
    EXPECT_EQ(image->ImageName(), QStringLiteral("next.png"));
    EXPECT_EQ(image->Bitmap().Width(), 800);

    // The view asks for a picture when one without pixels is to be edited.
    f.picturePrompts->openAnswer = f.dir.filePath(QStringLiteral("again.png"));
    ASSERT_TRUE(WriteBytes(f.picturePrompts->openAnswer, PngBytes(40, 30)));
    // Sends the action directly. The picture does have pixels here, so it is the action code alone
    // that leads to the dialog and the replacement.
    f.view->Selector()->DoSelectionAction(saPictureEmpty, QPoint());
    EXPECT_EQ(image->ImageName(), QStringLiteral("again.png"));
}

TEST(PictureInsertion, PhysicalResizeCommand)
{
    TPictureFixture f;
    QAction* action = f.w->Actions()["actImageModSize"];
    TKRVImage* image = f.Picture(QSize(2000, 1000), QSizeF(500, 250));
    f.Select(image);
    ASSERT_TRUE(action->isEnabled());

    // Kept, or a size that is not smaller: nothing, no undo step.
    for (const std::optional<QSizeF>& answer : {std::optional<QSizeF>(), std::optional<QSizeF>(QSizeF(2000, 1000))}) {
        // The dialog comes up both times, and its answer decides whether anything happens; hence
        // two requests but no undo step.
        f.resize->answer = answer;
        action->trigger();
        EXPECT_EQ(image->Bitmap().Width(), 2000);
        EXPECT_FALSE(f.view->CanUndo());
    }
    ASSERT_EQ(f.resize->requests.size(), 2u);
    // Suggests the size at which the object is shown, not a share of the bitmap. The warning is
    // off here, unlike for the offer on insertion.
    EXPECT_EQ(f.resize->requests[0].suggested, QSizeF(500, 250));
    EXPECT_FALSE(f.resize->requests[0].warning);

    f.resize->answer = QSizeF(1000, 500);
    action->trigger();
    EXPECT_EQ(image->Bitmap().Width(), 1000);
    EXPECT_EQ(image->Bitmap().Height(), 500);
    QImage stored;
    ASSERT_TRUE(BitmapCodec::Decode(*image->ImageData(), stored));
    // The stored data shrinks with the bitmap, so saving the document would not bring the large
    // picture back.
    EXPECT_EQ(stored.size(), QSize(1000, 500));
    // 1000 pixels are still more than the object's 500, so its size on the slide does not change.
    EXPECT_EQ(image->Width(), 500);
    EXPECT_TRUE(f.view->AnyChanges());
    ASSERT_TRUE(f.view->CanUndo());
    f.view->Undo();
    auto* restored = dynamic_cast<TKRVImage*>(f.view->CNV()->FindComponent(image->Name()));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->Bitmap().Width(), 2000);
    // The whole resize was a single step.
    EXPECT_FALSE(f.view->CanUndo());

    // Smaller than the object: the object shrinks to the picture.
    f.Select(restored);
    // Half of the object's 500 x 250, so the object can no longer keep its size.
    f.resize->answer = QSizeF(250, 125);
    action->trigger();
    EXPECT_EQ(restored->Width(), 250);
    EXPECT_EQ(restored->Height(), 125);
}

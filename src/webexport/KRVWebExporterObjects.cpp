// The object markup of the player page: one nested div per visible object
// with its class, id, link action, data and animation attributes, inline
// style and content by kind.
#include "webexport/KRVWebExporter.h"
#include "webexport/WebNumberText.h"

#include "files/XmlHelpers.h"
#include "model/KRVAudio.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVCurvedText.h"
#include "model/KRVCursor.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVLink.h"
#include "model/KRVMarker.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVSvgImage.h"
#include "model/KRVText.h"
#include "model/KRVTextShape.h"
#include "model/KRVWebFrame.h"
#include "model/ValueHelpers.h"
#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtParser.h"
#include "webexport/WebPlayerNames.h"

#include <QBuffer>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace WN = WebPlayerNames;

using namespace WebNumberText;

namespace {


// Rich text from the document, read again under the rules for markup from
// outside and written by our XHTML serializer: a stray end tag in the
// stored text cannot close the page's elements.
QString SafeBodyHTML(const QString& html)
{
    THtDocument clean;
    THtParseOptions options;
    options.Untrusted = true;
    clean.SetHTML(html, options);
    return clean.BodyHTML();
}

// A custom data attribute name that cannot change the element: letters,
// digits, "_", "." and "-".
bool IsPlainDataName(const QString& name)
{
    // The plus sign asks for at least one character, so an empty name, as from the line "=5", is
    // refused too.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return plain.match(name).hasMatch();
}

QString FileNamePart(const QString& name) { return TKRVWebExporter::PlainFileName(name, QStringLiteral("picture")); }

} // namespace

// Works depth first: it builds the object's opening div with its content in one string, writes it,
// lets the children write themselves inside it and then closes the div. On the way it registers
// pictures and sounds for the export and can set hasAudioAnimation_, so the objects must be
// written before anything that reads these results, such as ScriptPart.
void TKRVWebExporter::WriteHtmlObject(QIODevice& out, TKRVObject* obj)
{
    // The return comes before writeChildren, so an invisible object takes its whole subtree out of
    // the page.
    if (!obj->Visible())
        return;
    // The page writer starts every page with the first slide.
    const int o = 0;
    // Children that are not TKRVObject are passed over. The order of Controls becomes the order in
    // the page, and of overlapping siblings the browser paints the later one on top.
    auto writeChildren = [&]() {
        for (TControl* c : obj->Controls())
            if (auto* child = dynamic_cast<TKRVObject*>(c))
                WriteHtmlObject(out, child);
    };
    auto* picture = dynamic_cast<TKRVCustomImage*>(obj);
    const bool emptyPicture =
        (dynamic_cast<TKRVImage*>(obj) || dynamic_cast<TKRVCursor*>(obj)) && picture && picture->Bitmap().IsEmpty();
    // These objects get no div of their own. Their children are still written and land directly in
    // the element that is open around them.
    if (dynamic_cast<TKRVLink*>(obj) || dynamic_cast<TKRVMarker*>(obj) || emptyPicture) {
        if (!compactXML_)
            WriteLine(out, QString());
        writeChildren();
        return;
    }

    double w = obj->Width();
    double h = obj->Height();
    double b = obj->BorderWidth();
    double s = obj->Scale().x();
    double bigS = obj->TotalScale();
    // The angle is brought into the range from -180 to 180, so 270 becomes -90. One turn is added
    // or taken away at most, which is enough for angles between -540 and 540.
    double r = obj->RotationAngle();
    if (r > 180)
        r -= 360;
    if (r < -180)
        r += 360;
    // The divs are nested, so a child's position counts from its parent's div. An object without a
    // parent object is placed by its centre, measured from the centre of the scene.
    const bool childOfObject = dynamic_cast<TKRVObject*>(obj->ParentControl()) != nullptr;
    QPointF pos;
    if (childOfObject) {
        pos = obj->Position();
    } else {
        const QPointF c = obj->TotalCenterpoint();
        pos = QPointF(c.x() - w / 2 * s - sceneBounds_.center().x(), c.y() - h / 2 * s - sceneBounds_.center().y());
    }
    // CSS scales an element about its own centre, while pos is the corner after scaling. The
    // unscaled box must therefore be shifted so that its centre stays put. With pos.x 10, width
    // 100 and factor 2, left is 10 + 100 - 50 = 60; the box from 60 to 160 has its centre at 110
    // and covers 10 to 210 once scaled, which starts at pos.x again.
    const double f = childOfObject ? s : bigS;
    const double left = pos.x() + w / 2 * f - w / 2;
    const double top = pos.y() + h / 2 * f - h / 2;
    auto* svgPicture = dynamic_cast<TKRVSvgImage*>(obj);
    // A drawing without a viewBox has no coordinate system that could stretch with its box. The
    // element takes the size of the document and the ratio moves into the scale: width 200 over a
    // document 100 wide, without border and at scale 1, becomes width 100 at scale 2.
    if (svgPicture && !svgPicture->SVGDocHasViewbox()) {
        const QRectF doc = svgPicture->SVGDocBounds();
        const double sw = doc.width();
        if (sw > 0 && std::fabs((w - 2 * b) - sw) > 1e-16 * std::max(1.0, std::fabs(sw))) {
            const double k = w / sw * s;
            s = bigS = k;
            b = b * sw / w;
            w = sw + 2 * b;
            h = doc.height() + 2 * b;
        }
    }

    // The first four characters of the class name are its common prefix, so TKRVShape gives the
    // class "shape". Style sheets can depend on these words, so renaming a model class changes the
    // page.
    QString classes = QLatin1String(WN::ItemClass) + QLatin1Char(' ') + obj->ClassName().mid(4).toLower();
    if (!obj->HtmlClasses().isEmpty())
        classes += QLatin1Char(' ') + XMLEscape(obj->HtmlClasses().trimmed());
    const QString id = QStringLiteral(" id=\"%1\"").arg(XMLEscape(obj->Name()));
    const QString title =
        obj->HrefTitle().isEmpty() ? QString() : QStringLiteral(" title=\"%1\"").arg(XMLEscape(obj->HrefTitle()));
    QString link = LinkText(*obj, o);
    if (!link.isEmpty())
        link.prepend(QStringLiteral(" role=\"link\""));
    // This string starts without a space because the element pattern puts one in front of it.
    // Everything appended later has to bring its own leading space.
    QString data = QStringLiteral("data-scale=\"%1\" data-rotate=\"%2\"").arg(F6(s), F2(r));
    QString animation = ObjectAnimationAttributes(obj, o, float(s));
    const bool isFrame = obj->IsFrame();
    if (isFrame) {
        // The frame's delays are worked out before writeChildren runs, since each child builds its
        // animation attributes in its own call further down.
        CalcFrameAnimationDelays(obj);
        classes += QLatin1Char(' ') + QLatin1String(WN::FrameClass);
        const int first = canvas_->FrameIndexOf(obj);
        if (first >= 0)
            data += FrameAttributes(obj, first, o);
        // A name that matches no frame leaves the attribute out, so the page never carries a
        // negative index.
        if (!obj->FrameNext().isEmpty()) {
            const int next = FindFrameIndexByName(obj->FrameNext());
            if (next >= 0)
                data += QStringLiteral(" data-framenext=\"%1\"").arg(next + o);
        }
    }
    // Each line has the form name=value and is split at the first equals sign only: "a=b=c" gives
    // data-a with the value "b=c". A line without an equals sign gives an attribute with an empty
    // value.
    for (const QString& line : obj->DataAttributes()) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = (eq >= 0 ? line.left(eq) : line).trimmed();
        const QString attribute = QStringLiteral(" data-") + name + QLatin1Char('=');
        // An attribute may stand only once in an element, so names already used by the exporter or
        // by an earlier line are refused. The space put before data lets the test find data-scale
        // too, which stands first without one. "source", "ducking" and "pause" are kept back for
        // all kinds of object, because the audio branch adds them after this loop and the test
        // could not see them yet.
        if (!IsPlainDataName(name) || data.contains(attribute) || (QLatin1Char(' ') + data).contains(attribute)
            || animation.contains(attribute) || name.compare(QLatin1String("source"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("ducking"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("pause"), Qt::CaseInsensitive) == 0) {
            AddNotification(QStringLiteral("The data attribute \"%1\" of \"%2\" was left out.").arg(name, obj->Name()));
            continue;
        }
        data += QStringLiteral(" data-%1=\"%2\"").arg(name, XMLEscape(eq >= 0 ? line.mid(eq + 1) : QString()));
    }

    QString position = QStringLiteral("position:absolute;left:%1px;top:%2px;width:%3px;height:%4px")
                           .arg(F2(left), F2(top), F2(w), F2(h));
    // Codes that are not listed add no cursor rule, and the browser chooses the pointer.
    switch (obj->HrefCursor()) {
    case -21: position += QStringLiteral(";cursor:pointer"); break;
    case -20: position += QStringLiteral(";cursor:help"); break;
    case 3: position += QStringLiteral(";cursor:grab"); break;
    case 4: position += QStringLiteral(";cursor:zoom-in"); break;
    case 5: position += QStringLiteral(";cursor:zoom-out"); break;
    default: break;
    }
    if (obj->IsContainer() && obj->ClipChildren())
        position += QStringLiteral(";overflow:hidden");
    QString border;
    if (!IsZero(b)) {
        const char* dash = "";
        switch (obj->Stroke().Dash()) {
        case TStrokeDash::Solid: dash = "solid"; break;
        case TStrokeDash::Dash: dash = "dashed"; break;
        case TStrokeDash::Dot: dash = "dotted"; break;
        default: break;
        }
        border = QStringLiteral(";border:%1px %2 %3").arg(F2(b), QLatin1String(dash), ColorToHtml(obj->Stroke().Color()));
    }
    // Scale is uniform, so it gives the same result before or after the rotation. At scale 1 and
    // angle 0 the property is left out altogether.
    QString transform;
    if (!IsOne(s) || !IsZero(r)) {
        transform = QStringLiteral(";transform:");
        if (!IsOne(s))
            transform += QStringLiteral(" scale(%1,%1)").arg(F6(s));
        if (!IsZero(r))
            transform += QStringLiteral(" rotate(%1deg)").arg(F2(r));
    }
    const QString opacity = IsOne(obj->Opacity()) ? QString() : QStringLiteral(";opacity:%1").arg(F2(obj->Opacity()));
    // Text objects get a text-shadow whatever exportShadows_ says. The other kinds get a
    // box-shadow only when that option is on, and audio objects get none.
    QString shadow;
    if (obj->Shadow()) {
        if (dynamic_cast<TKRVText*>(obj))
            shadow = QStringLiteral(";text-shadow:") + ShadowToCss(*obj);
        else if (exportShadows_ && !dynamic_cast<TKRVAudio*>(obj))
            shadow = QStringLiteral(";box-shadow:") + ShadowToCss(*obj);
    }
    // Not every kind uses the full style. Kinds that hand border or shadow to a drawing of their
    // own put together a shorter one below, or the effect would show twice.
    const QString fullStyle = position + border + transform + opacity + shadow;
    // All values go in with a single arg call, so a percent sign with a digit inside one of them
    // is not taken for a further placeholder.
    auto element = [&](const QString& style, bool withTitleAndLink = true) {
        return QStringLiteral("<div class=\"%1\"%2%3%4 %5%6 style=\"%7\">")
            .arg(classes, id, withTitleAndLink ? title : QString(), withTitleAndLink ? link : QString(), data, animation,
                 style);
    };
    // The laid-out panel gives the position where there is one; otherwise the text rectangle of
    // the shape is used.
    auto textBlock = [&](TKRVTextShape& text) {
        const QRectF panel = text.HtPanel() ? text.HtPanel()->BoundsRect() : text.InnerTextRect();
        return QStringLiteral("<div style=\"position:absolute;left:%1px;top:%2px;width:%3px;height:%4px;\">%5</div>")
            .arg(F2(panel.left()), F2(panel.top()), F2(panel.width()), F2(panel.height()), SafeBodyHTML(text.HTML()));
    };
    auto imageUrl = [&](const QString& name) { return name.isEmpty() ? QString() : XMLEscape(MediaFileURL(name)); };

    QString text;
    auto* customShape = dynamic_cast<TKRVCustomShape*>(obj);
    if (dynamic_cast<TKRVFrame*>(obj) || dynamic_cast<TKRVGroup*>(obj)) {
        // An empty frame or group without a link is hidden but not dropped: its element stays in
        // the page with its id, data and animation attributes.
        const bool empty = obj->Href().isEmpty() && obj->Controls().empty();
        text = element(empty ? QStringLiteral("display:none") + opacity : position + transform + opacity);
    } else if (customShape) {
        const TPaint paint = PaintTexts(*customShape);
        if (dynamic_cast<TKRVShape*>(obj) || dynamic_cast<TKRVSpotlight*>(obj) || dynamic_cast<TKRVCurvedText*>(obj)) {
            const bool spot = dynamic_cast<TKRVSpotlight*>(obj) != nullptr;
            text = element((spot ? position + QStringLiteral(";overflow:hidden") : position) + transform + opacity)
                + ShapeDrawing(*customShape, paint, o);
            // Text made of blanks only adds no block.
            if (auto* shape = dynamic_cast<TKRVShape*>(obj); shape && !shape->PlainText().trimmed().isEmpty())
                text += textBlock(*shape);
        } else if (auto* textObj = dynamic_cast<TKRVText*>(obj)) {
            text = element(position + transform + opacity + border + shadow) + textBlock(*textObj);
        } else if (auto* audio = dynamic_cast<TKRVAudio*>(obj)) {
            // The flag is set even if no source can be registered below. SaveToStream reads it
            // after all objects are written, to choose the scripts and the audio controls.
            hasAudioAnimation_ = true;
            QString source = AddExportMedia(audio->SourceName(), &audio->Source());
            // With exportMediaBlob_ the plain registered name stays in data-source; without it the
            // attribute holds the address of the media file.
            if (!source.isEmpty() && !exportMediaBlob_)
                source = MediaFileURL(source);
            const QString style = (audio->ShowControls() ? QString() : QStringLiteral("display:none;")) + fullStyle;
            // The first arg call fills the places 1 to 8. Each further call fills the lowest place
            // still open, so ducking must come before pause.
            text = QStringLiteral("<div class=\"%1\"%2%3%4 %5%6 style=\"%7\"%8 data-ducking=\"%9\" data-pause=\"%10\">")
                       .arg(classes, id, title, link, data, animation, style,
                            source.isEmpty() ? QString() : QStringLiteral(" data-source=\"%1\"").arg(XMLEscape(source)))
                       .arg(audio->Ducking())
                       .arg(audio->PauseSounds() ? 1 : 0)
                + AudioDrawing(*audio, paint);
        }
    } else if (dynamic_cast<TKRVLine*>(obj)) {
        text = element(position + transform + opacity) + LineDrawing(*static_cast<TKRVLine*>(obj));
    } else if (auto* web = dynamic_cast<TKRVWebFrame*>(obj)) {
        // Covered data takes the place of the stored image. The last argument of AddExportImage is
        // then false, as for covered pictures further down.
        const QByteArray* covered = web->ImageData() ? CoveredDataOf(*web) : nullptr;
        const QString name = web->ImageData()
            ? AddExportImage(FileNamePart(web->ImageName()), TSvgResource{covered ? covered : web->ImageData(), nullptr},
                             web, !covered)
            : QString();
        text = element(fullStyle + QStringLiteral(";overflow:hidden"));
        if (!name.isEmpty()) {
            const QRect org = web->OrgBitmapRect();
            QRectF rect(-b / 2, -b / 2, w + b, h + b);
            if (org.width() > 0 && org.height() > 0) {
                const double pw = org.width();
                const double ph = org.height();
                // The preview image fills the box and keeps its proportions; what sticks out is
                // cut by overflow:hidden. A box of 200 by 100 without border and a square image: 2
                // is greater than 1, so the image becomes 200 high and starts at -50, losing 50
                // pixels at the top and at the bottom. A narrower box does the same sideways.
                if (w / h > pw / ph) {
                    rect.setHeight(w * ph / pw + b);
                    rect.moveTop(rect.top() + (h - rect.height()) / 2);
                } else {
                    rect.setWidth(h * pw / ph + b);
                    rect.moveLeft(rect.left() + (w - rect.width()) / 2);
                }
            }
            text += QStringLiteral("<img src=\"%1\" style=\"position:absolute;left:%2px;top:%3px;width:%4px;height:%5px\" />")
                        .arg(imageUrl(name), F2(rect.left()), F2(rect.top()), F2(rect.width()), F2(rect.height()));
        }
        text += PlayButtonSvg(*web);
    } else if (picture && !picture->Bitmap().IsEmpty()) {
        auto* cursor = dynamic_cast<TKRVCursor*>(obj);
        const QString marks = cursor ? CursorClickMarks(cursor, o) : QString();
        const QString baseName = FileNamePart(picture->ImageName());
        const QString ext = QFileInfo(baseName).suffix().toLower();
        const QRectF clip = picture->ImageCliprect();
        QString name;
        // A clipped picture, or one that must be PNG, is always exported from its bitmap and never
        // from the file bytes. The clip rectangle goes into the name, so two sections of one
        // picture are told apart: "photo.jpg" clipped at 10, 20 with size 300 by 200 becomes
        // "photo-clip1020300200.jpg", or the same with .png if that is required.
        if (!clip.isEmpty() || picture->RequirePNG()) {
            QString fileName = baseName;
            if (!clip.isEmpty())
                fileName = QStringLiteral("%1-clip%2%3%4%5%6")
                               .arg(QFileInfo(baseName).completeBaseName())
                               .arg(RoundEven(clip.left()))
                               .arg(RoundEven(clip.top()))
                               .arg(RoundEven(clip.width()))
                               .arg(RoundEven(clip.height()))
                               .arg(ext.isEmpty() ? QString() : QLatin1Char('.') + QFileInfo(baseName).suffix());
            if (picture->RequirePNG())
                fileName = QFileInfo(fileName).completeBaseName() + QStringLiteral(".png");
            // TSvgResource holds only a bare pointer, so the copy is given to the exporter to keep
            // and does not end with this block.
            const TBitmap* copy = CoveredBitmapOf(*picture);
            if (!copy)
                copy = KeepBitmap(std::make_unique<TBitmap>(picture->Bitmap()));
            name = AddExportImage(fileName, TSvgResource{nullptr, copy}, obj, false);
        } else {
            // The limit is a multiple of the canvas size, and 0 switches it off. With a canvas
            // 1000 wide and a limit of 2, a picture 2000 wide still passes and one of 2001 counts
            // as big.
            const bool big = maxImgSize_ > 0
                && (picture->Bitmap().Width() > canvas_->Width() * maxImgSize_
                    || picture->Bitmap().Height() > canvas_->Height() * maxImgSize_);
            const QByteArray* fileData = picture->ImageData() && !picture->ImageData()->isEmpty() ? picture->ImageData()
                                                                                                   : nullptr;
            TSvgResource source{nullptr, &picture->Bitmap()};
            // A covered picture is one of its own, made for this object.
            bool own = false;
            // The original bytes are used when nothing about the picture has to change. A GIF
            // takes this way even if it is big or has effects, because a single bitmap cannot hold
            // its animation. In the other cases the bitmap set above is the source, unless a
            // covered one replaces it.
            if (fileData && (ext == QLatin1String("gif") || (!big && picture->ImageEffects().empty()))) {
                const QByteArray* covered = CoveredDataOf(*picture);
                source = TSvgResource{covered ? covered : fileData, nullptr};
                own = covered;
            } else if (const TBitmap* covered = CoveredBitmapOf(*picture)) {
                source = TSvgResource{nullptr, covered};
                own = true;
            }
            name = AddExportImage(baseName, source, obj, !own);
        }
        // Without a registered image the element is still written, so its id, link and children
        // stay in the page.
        if (name.isEmpty()) {
            text = element(position + transform + opacity);
        } else if (!IsZero(b) || (obj->Shadow() && exportShadows_)) {
            text = element(position + transform + opacity) + OutlinedPictureDrawing(*picture, imageUrl(name));
        } else {
            // In "100%%2" only the second percent sign begins a placeholder; the first one stays
            // in the text as the unit of the height.
            text = element(position + transform + opacity + shadow) + marks
                + QStringLiteral("<img src=\"%1\" style=\"position:absolute;top:0;left:0;width:100%;height:100%%2\" />")
                      .arg(imageUrl(name), border);
        }
    } else if (svgPicture) {
        if (embedSVG_) {
            // The picture's document from its root element on, without scripts.
            QBuffer nested;
            nested.open(QIODevice::WriteOnly);
            // The nested document is written in compact form whatever the page uses. The member is
            // shared with the rest of the export, so the old value must be put back before
            // anything else is written.
            const bool compact = compactXML_;
            compactXML_ = true;
            WriteNestedSvg(nested, *svgPicture);
            compactXML_ = compact;
            text = element(fullStyle, false) + QString::fromUtf8(nested.data());
        } else {
            const QString name = AddExportImage(FileNamePart(svgPicture->ImageName()),
                                                TSvgResource{&svgPicture->Source(), nullptr}, obj, true);
            const QString style = shadow.isEmpty() ? fullStyle : fullStyle + QStringLiteral(";background-color:#FFF");
            text = element(style);
            // A linked picture goes into an img, which leaves clicks to the surrounding div. An
            // object element holds a document of its own that takes the clicks itself, so the link
            // would not react.
            if (name.isEmpty())
                ;
            else if (!obj->Href().isEmpty())
                text += QStringLiteral("<img src=\"%1\" style=\"position:absolute;top:0;left:0;width:100%;height:100%\"/>")
                            .arg(imageUrl(name));
            else
                text += QStringLiteral("<object type=\"image/svg+xml\" data=\"%1\" style=\"position:absolute;top:0;left:0;"
                                       "width:100%;height:100%\"></object>")
                            .arg(imageUrl(name));
        }
    }

    WriteLine(out, text);
    writeChildren();
    // A kind that matched no branch has an empty text and opened no div, so none may be closed
    // here. Its children have then been written into the surrounding element.
    if (!text.isEmpty())
        WriteLine(out, QStringLiteral("</div>"));
    // The frame list may hold the same object several times. The first place is in the element's
    // own data; each later one gets an empty div with the attributes of that index. An object at
    // places 2 and 5 thus has its real element for 2 and an empty one for 5, which carries no id,
    // so ids stay unique.
    if (isFrame) {
        const auto& frames = canvas_->Frames();
        const int first = canvas_->FrameIndexOf(obj);
        for (int i = first + 1; first >= 0 && i < int(frames.size()); ++i)
            if (frames[size_t(i)] == obj)
                WriteLine(out, QStringLiteral("<div class=\"%1 %2\"%3></div>")
                                   .arg(QLatin1String(WN::ItemClass), QLatin1String(WN::FrameClass),
                                        FrameAttributes(obj, i, o)));
    }
}

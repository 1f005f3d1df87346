// The page writer: the page parts (title, meta tags, CSS, body style,
// scripts, the player's start call), the background and the slides' markup,
// handed to the skin reader that fills the skin's template.
#include "webexport/KRVWebExporter.h"

#include "files/XmlHelpers.h"
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"
#include "model/ValueHelpers.h"
#include "platform/Bitmap.h"
#include "webexport/KRVSkinReader.h"
#include "webexport/WebPlayerNames.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace WN = WebPlayerNames;

namespace {

const QString CRLF = QStringLiteral("\r\n");
QString L1(const char* s) { return QLatin1String(s); }
QString Bool(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

// The address goes in as it stands, so a caller with a name that is not fixed has to escape it
// first.
QString ScriptLink(const QString& src)
{
    return QStringLiteral("<script src=\"%1\" type=\"text/javascript\"></script>").arg(src);
}

const QString DefaultTitle = QStringLiteral("Presentation title");
const QString DefaultDescription = QStringLiteral(
    "A short description of this file. When you share it on social media sites, this text will describe the link.");

} // namespace

// A bare name is looked up in the skins folder, and a name with a slash or backslash is taken as a
// path. If the file is not there, the default skin is returned without a check; a missing default
// shows up only when SaveToStream loads it.
QString TKRVWebExporter::SkinFile() const
{
    const QDir skins(QDir(resourceFolder_).filePath(L1(WN::SkinsFolder)));
    const QString skin = playerSkin_;
    if (!skin.isEmpty()) {
        const bool bare = !skin.contains(QLatin1Char('/')) && !skin.contains(QLatin1Char('\\'));
        if (bare && QFileInfo(skins.filePath(skin)).isFile())
            return skins.filePath(skin);
        if (!bare && QFileInfo(skin).isFile())
            return skin;
    }
    return skins.filePath(L1(WN::DefaultSkin));
}

QString TKRVWebExporter::OpenGraphMetaTags() const
{
    const TKRVCanvasConfig& c = canvas_->Config();
    QString out;
    // The content is not escaped here. Each call passes either fixed text, a number or a value
    // that has been through XMLEscape, and a new call must do the same.
    auto tag = [&](const QString& attr, const QString& name, const QString& content) {
        out += QStringLiteral("<meta %1=\"%2\" content=\"%3\" />").arg(attr, name, content) + CRLF;
    };
    const QString prop = QStringLiteral("property");
    tag(prop, QStringLiteral("og:title"), XMLEscape(c.MetaTitle.isEmpty() ? DefaultTitle : c.MetaTitle));
    tag(prop, QStringLiteral("og:type"), QStringLiteral("website"));
    tag(prop, QStringLiteral("og:description"),
        XMLEscape(c.MetaDescription.isEmpty() ? DefaultDescription : c.MetaDescription));
    if (!c.MetaPublisher.isEmpty())
        tag(prop, QStringLiteral("og:site_name"), XMLEscape(c.MetaPublisher));
    // Without a page address the base stays relative and no og:url is written.
    QString base = QStringLiteral("./");
    if (!c.MetaURL.isEmpty()) {
        base = c.MetaURL;
        // The address may name the page itself or only its folder. With the output file
        // "show.html", both "site/show.html" and "site" lead to the base "site/". The file name is
        // compared without regard to case.
        const qsizetype slash = base.lastIndexOf(QLatin1Char('/'));
        if (base.mid(slash + 1).compare(outputFile_, Qt::CaseInsensitive) == 0)
            base.truncate(slash + 1);
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        tag(prop, QStringLiteral("og:url"), XMLEscape(base + outputFile_));
    }
    // The single page writes no preview file, so it names none.
    const QString image = XMLEscape(base + imagesFolderRel_ + QStringLiteral("/preview.jpg"));
    if (!exportSingleFile_)
        tag(prop, QStringLiteral("og:image"), image);
    tag(prop, QStringLiteral("og:image:type"), QStringLiteral("image/jpeg"));
    tag(prop, QStringLiteral("og:image:width"), QString::number(RoundEven(canvas_->Width())));
    tag(prop, QStringLiteral("og:image:height"), QString::number(RoundEven(canvas_->Height())));
    tag(prop, QStringLiteral("og:image:alt"), XMLEscape(c.MetaTitle));
    tag(QStringLiteral("name"), QStringLiteral("twitter:card"), QStringLiteral("summary_large_image"));
    tag(prop, QStringLiteral("twitter:title"), XMLEscape(c.MetaTitle));
    tag(prop, QStringLiteral("twitter:description"), XMLEscape(c.MetaDescription));
    // The publisher stands in when no account name is set; if both are empty, the two tags are
    // left out.
    const QString creator = !c.MetaTwitterName.isEmpty() ? c.MetaTwitterName : c.MetaPublisher;
    if (!creator.isEmpty()) {
        tag(prop, QStringLiteral("twitter:creator"), XMLEscape(creator));
        tag(prop, QStringLiteral("twitter:site"), XMLEscape(creator));
    }
    if (!exportSingleFile_)
        tag(prop, QStringLiteral("twitter:image"), image);
    if (!c.CustomHeaderTags.isEmpty()) {
        // The document's own header tags go in as they stand, as intended.
        for (const QString& line : c.CustomHeaderTags)
            out += line + QLatin1Char('\n');
        out += CRLF;
    }
    return out;
}

// Draws the background picture over the solid background colour and registers the result as a
// JPEG. JPEG has no transparency, so the opacity has to be worked into the pixels here. An empty
// result means that the image could not be registered, and the caller then writes no background at
// all.
QString TKRVWebExporter::BackgroundPictureURL()
{
    const TBitmap& picture = canvas_->BackgroundImage();
    double w0 = picture.Width();
    double h0 = picture.Height();
    // Both sides shrink by a tenth until the picture has at most 32 million pixels, which keeps
    // the proportions. 8000 by 5000 is 40 million, 7200 by 4500 is still 32.4 million, and 6480 by
    // 4050 passes with about 26.2 million.
    while (w0 * h0 > 32000000.0) {
        w0 *= 0.9;
        h0 *= 0.9;
    }
    QImage flat(RoundEven(w0), RoundEven(h0), QImage::Format_ARGB32);
    flat.fill(QColor::fromRgba(MakeAlphaColor(canvas_->BackgroundColor(), 255)));
    QPainter p(&flat);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(canvas_->BackgroundOpacity());
    p.drawImage(QRectF(0, 0, flat.width(), flat.height()), picture.Image());
    // The painter must be finished before the image it draws on is handed over.
    p.end();
    // The export entry only points to the bitmap, so the exporter has to keep it beyond this
    // method.
    const TBitmap* kept = KeepBitmap(std::make_unique<TBitmap>(flat));
    QString name = PlainFileName(canvas_->BackgroundImageName(), QStringLiteral("background"));
    // The last suffix is replaced, so "sky.png" becomes "sky.jpg". A dot in first place does not
    // count as the start of a suffix, because cutting there would leave no name.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    name = (dot > 0 ? name.left(dot) : name) + QStringLiteral(".jpg");
    const QString registered = AddExportImage(name, TSvgResource{nullptr, kept}, nullptr, false);
    return registered.isEmpty() ? QString() : MediaFileURL(registered);
}

// Returns the attributes with a leading space, ready to go into the base element, or nothing if
// there is no sound or it cannot be registered. Only in the first case is hasAudioAnimation_ set.
QString TKRVWebExporter::BackgroundAudioAttributes()
{
    if (canvas_->BackgroundAudioName().isEmpty())
        return QString();
    QString source = AddExportMedia(canvas_->BackgroundAudioName(), &canvas_->BackgroundAudioData());
    if (source.isEmpty())
        return QString();
    if (!exportMediaBlob_)
        source = MediaFileURL(source);
    // The start mode is used directly as an index, so the order must match the values of the enum,
    // and a new mode needs its word here.
    static const char* const starts[] = {"start", "slide2", "autoplay", "autoplayonly"};
    hasAudioAnimation_ = true;
    // The volume is stored in percent and written as a fraction: 80 becomes 0.8.
    return QStringLiteral(" data-bgaudiosource=\"%1\" data-bgaudiovol=\"%2\" data-bgaudiostart=\"%3\" "
                          "data-bgaudioloop=\"%4\"")
        .arg(XMLEscape(source), FloatToSvgStr(2, canvas_->BackgroundAudioVolume() / 100.0f),
             L1(starts[int(canvas_->BackgroundAudioStart())]), canvas_->BackgroundAudioLoop() ? QStringLiteral("1")
                                                                                              : QStringLiteral("0"));
}

// Throws if the file cannot be read. SaveToStream catches this and turns it into a notification,
// so a page never goes out with a script missing.
QString TKRVWebExporter::ReadScriptText(const QString& fileName) const
{
    QFile file(QDir(scriptSourceFolder_).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("The player script \"%1\" cannot be read.").arg(fileName).toStdString());
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // The leading comment block stays out of the page.
    while (!lines.isEmpty() && lines.first().trimmed().left(3).contains(QLatin1Char('*')))
        lines.removeFirst();
    QString out;
    for (const QString& line : lines)
        out += line + QLatin1Char('\n');
    return out + CRLF;
}

// Writes an array with one data address per medium. exportMedia_ gives the name for the MIME type
// and media_ the bytes; both are read with the same index and must stay in step.
QString TKRVWebExporter::MediaScriptText() const
{
    QString out = QStringLiteral("var %1 = [").arg(L1(WN::MediaVariable));
    for (size_t i = 0; i < media_.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += QLatin1Char('"');
        out += QStringLiteral("data:") + GetMimeType(exportMedia_[qsizetype(i)]) + QStringLiteral(";base64,");
        // Base64 in chunks, so that no second copy of the whole medium is made.
        const QByteArray& data = *media_[i];
        // The chunk length is a multiple of three, so each full chunk turns into whole groups of
        // four characters without padding. Only the last chunk can end in equals signs; padding in
        // the middle would break the joined text.
        constexpr qsizetype chunk = 3 * 65536;
        for (qsizetype at = 0; at < data.size(); at += chunk)
            out += QLatin1String(QByteArray::fromRawData(data.constData() + at, std::min(chunk, data.size() - at))
                                     .toBase64());
        out += QLatin1Char('"');
    }
    return out + QStringLiteral("];");
}

// Puts the script texts into the page for a single file and links to them otherwise. The optional
// scripts depend on flags and on the media list, so this may run only after the objects and the
// background audio have been written. In both forms the main script comes last, after the parts
// and the media it works with.
QString TKRVWebExporter::ScriptPart()
{
    QString out;
    if (exportSingleFile_) {
        out = QStringLiteral("<script>") + CRLF;
        QStringList names{L1(WN::ScriptAni), L1(WN::ScriptCss), L1(WN::ScriptTime), L1(WN::ScriptEase)};
        if (hasStrokeAnimation_)
            names.append(L1(WN::ScriptSvg));
        if (hasTextAnimation_)
            names.append(L1(WN::ScriptType));
        for (const QString& name : names)
            out += ReadScriptText(name);
        if (!media_.empty())
            out += MediaScriptText() + CRLF;
        out += ReadScriptText(L1(WN::ScriptMain));
        // "</script" inside the inlined texts would end the element early.
        out.replace(QStringLiteral("</script"), QStringLiteral("<\\/script"), Qt::CaseInsensitive);
        return out + QStringLiteral("</script>");
    }
    const QString js = L1(WN::ScriptFolderOut) + QLatin1Char('/');
    for (const char* name : {WN::ScriptAni, WN::ScriptCss, WN::ScriptTime, WN::ScriptEase})
        out += ScriptLink(js + L1(name)) + CRLF;
    if (hasStrokeAnimation_)
        out += ScriptLink(js + L1(WN::ScriptSvg)) + CRLF;
    if (hasTextAnimation_)
        out += ScriptLink(js + L1(WN::ScriptType)) + CRLF;
    // The media script is linked only if the media are kept in a script and a sound is in use;
    // otherwise the page refers to the media files directly. mid(2) drops the first two characters
    // of the address, so a change to how MediaFileURL begins must be matched here.
    if (hasAudioAnimation_ && exportMediaBlob_ && !media_.empty())
        out += ScriptLink(XMLEscape(MediaFileURL(L1(WN::ScriptMedia)).mid(2))) + CRLF;
    return out + ScriptLink(js + L1(WN::ScriptMain));
}

// Builds the whole page in memory first and writes to the stream only at the end. If the skin
// cannot be loaded or a script is missing, a notification is added, the result is false and the
// stream is untouched. A failure after the first write can leave part of a page behind.
bool TKRVWebExporter::SaveToStream(QIODevice& stream)
{
    try {
        ResetExportState();
        const TKRVCanvasConfig& config = canvas_->Config();
        // A single page carries its pictures inside, so it uses the fixed quality 70. Otherwise
        // the document's value counts, and 95 if that is zero or less.
        jpegQuality_ = exportSingleFile_ ? 70 : (config.JPEGQuality > 0 ? config.JPEGQuality : 95);
        maxImgSize_ = config.MaxImageSize;
        const double w = canvas_->Width();
        const double h = canvas_->Height();
        // The scene has its origin in the middle: a canvas 1000 wide runs from -500 to 500.
        // WriteHtmlObject measures from the centre of this rectangle, so it must be set before the
        // first object is written.
        sceneBounds_ = QRectF(-w / 2, -h / 2, w, h);

        TKRVSkinReader skin;
        QString error;
        const QString skinFile = SkinFile();
        if (!skin.LoadFromFile(skinFile, &error)) {
            AddNotification(error);
            return false;
        }

        // The markup is collected before the head is built, although it stands further down in the
        // page, because the scripts to load are known only once it is complete.
        QBuffer markup;
        markup.open(QIODevice::ReadWrite);
        auto line = [&](const QString& text) { WriteUTF8(markup, text + CRLF); };
        // A name alone is not enough; without pixels the scale further down would divide by zero.
        if (!canvas_->BackgroundImageName().isEmpty() && canvas_->BackgroundImage().Width() > 0) {
            const QString url = BackgroundPictureURL();
            if (!url.isEmpty()) {
                const double s = canvas_->BackgroundSize();
                const int d = canvas_->BackgroundDistance();
                QString inner;
                // A tiled background is a div of canvas size times the background size, with the
                // picture repeating inside it.
                if (canvas_->BackgroundMode() == TKRVCanvas::TBackgroundMode::Tile) {
                    inner = QStringLiteral("<div id=\"%1\" style=\"position:absolute;background:url('%2');width:%3px;"
                                           "height:%4px;border:none\" data-cw=\"%5\" data-ch=\"%6\" data-distance=\"%7\">"
                                           "</div>")
                                .arg(L1(WN::IdBackground), XMLEscape(url))
                                .arg(RoundEven(w * s))
                                .arg(RoundEven(h * s))
                                .arg(RoundEven(w))
                                .arg(RoundEven(h))
                                .arg(d);
                } else {
                    const TBitmap& bg = canvas_->BackgroundImage();
                    // The larger of the two ratios makes the picture cover the canvas in both
                    // directions. For a canvas of 1000 by 500 and a picture of 500 by 500 the
                    // ratios are 2 and 1, so it becomes 1000 by 1000 before the background size is
                    // applied.
                    const double f = std::max(w / bg.Width(), h / bg.Height());
                    inner = QStringLiteral("<img id=\"%1\" src=\"%2\" style=\"position:absolute;width:%3px;height:%4px;"
                                           "border:none\" data-cw=\"%5\" data-ch=\"%6\" data-distance=\"%7\" />")
                                .arg(L1(WN::IdBackground), XMLEscape(url))
                                .arg(RoundEven(bg.Width() * f * s))
                                .arg(RoundEven(bg.Height() * f * s))
                                .arg(RoundEven(w))
                                .arg(RoundEven(h))
                                .arg(d);
                }
                // The background has a base element of its own in front of the canvas in the
                // markup, so the objects are painted over it.
                line(QStringLiteral("<div id=\"%1\" style=\"display:none;position:absolute;top:50%;left:50%;"
                                    "transform-origin:left top\">")
                         .arg(L1(WN::IdBackgroundBase)));
                line(inner);
                line(QStringLiteral("</div>"));
                WriteUTF8(markup, CRLF);
            }
        }
        // The base starts in the middle of the window, which fits the object positions, as these
        // count from the canvas centre. The background audio is registered while this line is
        // built, before the sounds of any object.
        line(QStringLiteral("<div id=\"%1\" style=\"display:none;position:absolute;top:50%;left:50%;"
                            "transform-origin:left top\" data-width=\"%2\" data-height=\"%3\"%4>")
                 .arg(L1(WN::IdBase))
                 .arg(RoundEven(w))
                 .arg(RoundEven(h))
                 .arg(BackgroundAudioAttributes()));
        line(QStringLiteral("<div id=\"%1\" style=\"position:absolute\">").arg(L1(WN::IdCanvas)));
        for (TControl* c : canvas_->Controls())
            if (auto* obj = dynamic_cast<TKRVObject*>(c))
                WriteHtmlObject(markup, obj);
        line(QStringLiteral("</div>"));
        line(QStringLiteral("</div>"));
        if (config.MaskViewport) {
            // A mask colour of 0 means that none is set, and the background colour is used.
            const QString color =
                ColorToHtml(config.MaskViewportColor != 0 ? config.MaskViewportColor : canvas_->BackgroundColor());
            line(QStringLiteral("<div id=\"%1\" style=\"position:fixed;top:0;left:0;background:%3\"></div>"
                                "<div id=\"%2\" style=\"position:fixed;top:0;left:0;background:%3\"></div>")
                     .arg(L1(WN::IdViewportMask1), L1(WN::IdViewportMask2), color));
        }
        // Writing left the position at the end. Without going back, the skin reader would find
        // nothing to read.
        markup.seek(0);

        // The canvas CSS and custom scripts go in as they stand, as intended.
        QString css = QStringLiteral("body {") + CRLF + QStringLiteral("  font-family: Arial,sans-serif;") + CRLF
            + QStringLiteral("  font-size: 36px;") + CRLF + QStringLiteral("  margin: 0;") + CRLF
            + QStringLiteral("  padding: 0;") + CRLF + QStringLiteral("}") + CRLF;
        for (const QString& l : canvas_->CSS())
            css += l + QLatin1Char('\n');
        css += canvas_->ColorScheme().AddOnCSS() + CRLF;
        QString bodyStyle = QStringLiteral("position:fixed;top:0;left:0;width:100%;height:100%;overflow:hidden");
        // A fully transparent background colour adds no rule, and the page keeps the browser's own
        // background.
        if (AlphaOf(canvas_->BackgroundColor()) != 0)
            bodyStyle.prepend(QStringLiteral("background-color:") + ColorToHtml(canvas_->BackgroundColor()) + QLatin1Char(';'));
        // The document's own scripts follow the start call, so they run when the player has
        // already been called. The audio level is a percentage here too: 50 is passed as 0.5.
        QString init = QStringLiteral("%1 = %2(%3,%4,false,%5);")
                           .arg(L1(WN::PlayerObject), L1(WN::InitFunction), Bool(config.EnableKeys), Bool(config.Loop),
                                FloatToSvgStr(2, config.DefaultAudioLevel / 100.0f))
            + CRLF;
        for (const QString& l : canvas_->CustomScripts())
            init += l + QLatin1Char('\n');

        skin.Init(config.PlayerVariables);
        skin.canvas = canvas_;
        skin.metaTitle = XMLEscape(config.MetaTitle);
        skin.metaDescription = XMLEscape(config.MetaDescription);
        skin.openGraphMetadata = OpenGraphMetaTags();
        skin.favIconRel = favIconRel_;
        skin.thumbsRel = thumbsRel_;
        skin.previewImageRel = previewImageRel_;
        skin.css = css;
        skin.bodyStyle = bodyStyle;
        // Must come after the markup, whose writing sets the flags and fills the media list that
        // ScriptPart reads.
        skin.scriptTag = ScriptPart();
        skin.zentroIni = init;
        // The reader gets only a pointer to the local buffer, which therefore has to live until
        // SaveSkinToStream is done.
        skin.objectStream = &markup;
        skin.audioControls = hasAudioAnimation_;
        // The UTF-8 byte order mark has to be the very first thing in the file, so it is written
        // before the skin's text.
        if (stream.write("\xEF\xBB\xBF", 3) != 3)
            throw std::runtime_error("the page could not be written");
        skin.SaveSkinToStream(stream);
        // Reaching the limit is reported but does not count as a failure: the page is written and
        // the result is still true.
        if (skin.Capped())
            AddNotification(QStringLiteral("The skin's variables were not all replaced: a value would grow beyond "
                                           "64 KiB or the page beyond 16 MiB."));
        return true;
    } catch (const std::exception& e) {
        AddNotification(QString::fromUtf8(e.what()));
        return false;
    }
}

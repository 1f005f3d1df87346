// The root attributes with the background, the document settings, the
// player variables and the custom script of "image.xml".
#include "files/DocumentXml.h"
#include "files/KRVWriter.h"
#include "files/XmlHelpers.h"
#include "model/KRVCanvas.h"
#include "model/PictureHelpers.h"

#include <QBuffer>
#include <cmath>

namespace {

// Versions up to this one stored the background picture as it was given and
// expect it to be turned into a JPEG when read.
constexpr int32_t LastVersionWithRawBackground = 102;

int64_t RoundedSize(float v)
{
    if (!std::isfinite(v))
        return 0;
    return int64_t(std::nearbyint(std::clamp(double(v), -2147483648.0, 2147483647.0)));
}

// The name with its extension replaced by ".jpg".
QString JpegName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot >= 0 ? name.left(dot) : name) + QStringLiteral(".jpg");
}

void ReadBackgroundPicture(TKRVReader& reader, TZipReader& archive, const QString& name)
{
    TKRVCanvas& canvas = *reader.Canvas();
    canvas.SetBackgroundImageName(name);
    if (name.isEmpty())
        return;
    std::optional<QByteArray> bytes = ReadImageEntry(archive, name);
    if (!bytes)
        return;
    const QString jpegName = JpegName(name);
    canvas.SetBackgroundImageName(jpegName);
    if (reader.Version() <= LastVersionWithRawBackground && canvas.BackgroundImage().LoadFromStream(*bytes)) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        SaveBitmapToStream(canvas.BackgroundImage(), buffer, jpegName);
        *bytes = buffer.data();
    }
    canvas.BackgroundImage().LoadFromStream(*bytes);
    canvas.BackgroundImageData() = *bytes;
    canvas.RegisterImage(&canvas.BackgroundImageData(), jpegName);
}

void ReadBackgroundAudio(TKRVCanvas& canvas, TZipReader& archive, const QString& name)
{
    canvas.SetBackgroundAudioName(name);
    if (name.isEmpty())
        return;
    if (std::optional<QByteArray> bytes = ReadImageEntry(archive, name)) {
        canvas.BackgroundAudioData() = *bytes;
        canvas.RegisterImage(&canvas.BackgroundAudioData(), name);
    }
}

// "pdfslidesperpage": columns and rows joined by ",".
QPoint ReadSlidesPerPage(const QString& text)
{
    const QStringList parts = text.split(u',');
    const auto piece = [&](qsizetype i) {
        const int32_t v = i < parts.size() ? XMLToInt(parts[i], 1) : 1;
        return v >= 1 ? v : 1;
    };
    return QPoint(piece(0), piece(1));
}

void WriteSettings(const TKRVCanvasConfig& c, pugi::xml_node config)
{
    if (!c.Language.isEmpty())
        WriteText(config, "language", c.Language);
    WriteText(config, "title", c.MetaTitle);
    WriteText(config, "description", QString(c.MetaDescription).replace(QLatin1String("\r\n"), QLatin1String(" ")));
    WriteText(config, "url", c.MetaURL);
    if (!c.MetaImage.isEmpty())
        WriteText(config, "image", c.MetaImage);
    WriteText(config, "publisher", c.MetaPublisher);
    WriteText(config, "twittername", c.MetaTwitterName);
    WriteBool(config, "loop", c.Loop);
    WriteBool(config, "enablekeys", c.EnableKeys);
    WriteBool(config, "pushhistory", c.PushHistory);
    WriteBool(config, "maskviewport", c.MaskViewport);
    if (c.MaskViewport && c.MaskViewportColor != 0)
        WriteColor(config, "maskviewport-color", c.MaskViewportColor);
    WriteBool(config, "backusehistory", c.BackButtonUseHistory);
    WriteBool(config, "exportshadows", c.ExportShadows);
    WriteBool(config, "autosize", c.AutosizeOnSave);
    WriteInteger(config, "defaultaudiolevel", c.DefaultAudioLevel);
    WriteNumber(config, "defaultanimationduration", c.DefaultGotoTime);
    WriteNumber(config, "defaultframeduration", c.DefaultStayTime);
    WriteNumber(config, "autoplayafter", c.AutoPlayAfter);
    WriteNumber(config, "maximgsize", c.MaxImageSize);
    WriteInteger(config, "jpegquality", c.JPEGQuality);
    WriteInteger(config, "pagescale", c.PageScale);
    WriteText(config, "pdfslidesperpage",
              QStringLiteral("%1,%2").arg(c.PDFSlidesPerPage.x()).arg(c.PDFSlidesPerPage.y()));
    WriteInteger(config, "lastoutputformat", c.LastOutputFormat);
    WriteText(config, "htmlskinfile", c.HtmlSkinFile);
    WriteText(config, "htmloutputfile", c.HtmlOutputFile);
    WriteText(config, "pdfoutputfile", c.PDFOutputFile);
    WriteText(config, "imagesoutputfile", c.ImagesOutputFile);
    WriteText(config, "gifoutputfile", c.GIFOutputFile);
    WriteText(config, "vellumooutputfile", c.VellumoOutputFile);
    if (!c.CustomHeaderTags.isEmpty())
        WriteElementText(config.append_child("custom-header-tags"), LinesToText(c.CustomHeaderTags));
}

void ReadSettings(TKRVCanvasConfig& c, pugi::xml_node config)
{
    c.Language = ReadText(config, "language");
    c.MetaTitle = ReadText(config, "title");
    c.MetaDescription = ReadText(config, "description");
    c.MetaURL = ReadText(config, "url");
    c.MetaImage = ReadText(config, "image");
    c.MetaPublisher = ReadText(config, "publisher");
    c.MetaTwitterName = ReadText(config, "twittername");
    c.Loop = ReadBool(config, "loop", true);
    c.EnableKeys = ReadBool(config, "enablekeys", true);
    c.PushHistory = ReadBool(config, "pushhistory", true);
    c.MaskViewport = ReadBool(config, "maskviewport", true);
    if (c.MaskViewport && !ReadText(config, "maskviewport-color").isEmpty())
        c.MaskViewportColor = ReadColor(config, "maskviewport-color");
    c.BackButtonUseHistory = ReadBool(config, "backusehistory", true);
    c.ExportShadows = ReadBool(config, "exportshadows", false);
    c.AutosizeOnSave = ReadBool(config, "autosize", false);
    c.DefaultAudioLevel = ReadInteger(config, "defaultaudiolevel", 100);
    c.DefaultGotoTime = ReadNumber(config, "defaultanimationduration", 0);
    c.DefaultStayTime = ReadNumber(config, "defaultframeduration", 0);
    c.AutoPlayAfter = ReadNumber(config, "autoplayafter", 0);
    c.MaxImageSize = ReadNumber(config, "maximgsize", 2.0f);
    c.JPEGQuality = ReadInteger(config, "jpegquality", 95);
    c.PageScale = ReadInteger(config, "pagescale", 100);
    c.PDFSlidesPerPage = ReadSlidesPerPage(ReadText(config, "pdfslidesperpage"));
    c.LastOutputFormat = ReadInteger(config, "lastoutputformat", 0);
    c.HtmlSkinFile = ReadText(config, "htmlskinfile");
    c.HtmlOutputFile = ReadText(config, "htmloutputfile");
    c.PDFOutputFile = ReadText(config, "pdfoutputfile");
    c.ImagesOutputFile = ReadText(config, "imagesoutputfile");
    c.GIFOutputFile = ReadText(config, "gifoutputfile");
    c.VellumoOutputFile = ReadText(config, "vellumooutputfile");
    c.CustomHeaderTags.clear();
    if (pugi::xml_node tags = config.child("custom-header-tags"))
        c.CustomHeaderTags = TextToLines(ElementText(tags));
}

// Values that a document may lack or hold as 0, also without "config".
void CorrectSettings(TKRVCanvasConfig& c)
{
    if (!(c.DefaultGotoTime > 0))
        c.DefaultGotoTime = 1;
    if (!(c.DefaultStayTime > 0))
        c.DefaultStayTime = 4;
    if (c.JPEGQuality < 1)
        c.JPEGQuality = 95;
    if (c.PageScale < 1)
        c.PageScale = 100;
}

} // namespace

// ------------------------------------------------------------------ root

void WriteRootAttributes(TKRVWriter& writer, pugi::xml_node root)
{
    TKRVCanvas& canvas = *writer.Canvas();
    WriteInteger(root, "width", RoundedSize(canvas.Width()));
    WriteInteger(root, "height", RoundedSize(canvas.Height()));
    WriteKeyword(root, "frame-align", FrameAlignNames, int(canvas.FrameAlign()));
    WriteColor(root, "background-color", canvas.BackgroundColor());
    if (!canvas.BackgroundImageName().isEmpty())
        WriteText(root, "background-image",
                  writer.AddImageEntry(canvas.BackgroundImageName(), canvas.BackgroundImageData()));
    WriteKeyword(root, "background-mode", BackgroundModeNames, int(canvas.BackgroundMode()));
    WriteNumber(root, "background-size", canvas.BackgroundSize());
    WriteInteger(root, "background-distance", canvas.BackgroundDistance());
    WriteNumber(root, "background-opacity", canvas.BackgroundOpacity());
    if (!canvas.BackgroundAudioName().isEmpty()) {
        WriteText(root, "background-audio",
                  writer.AddImageEntry(canvas.BackgroundAudioName(), canvas.BackgroundAudioData()));
        WriteInteger(root, "background-audio-volume", canvas.BackgroundAudioVolume());
        WriteKeyword(root, "background-audio-start", BackgroundAudioStartNames, int(canvas.BackgroundAudioStart()));
        WriteBool(root, "background-audio-loop", canvas.BackgroundAudioLoop());
    }
}

void ReadRootAttributes(TKRVReader& reader, TZipReader& archive, pugi::xml_node root)
{
    TKRVCanvas& canvas = *reader.Canvas();
    canvas.SetSize(float(ReadInteger(root, "width", 0)), float(ReadInteger(root, "height", 0)));
    canvas.SetFrameAlign(TKRVFrameAlign(ReadKeyword(root, "frame-align", FrameAlignNames)));
    canvas.SetBackgroundColor(HasAttribute(root, "background-color") ? ReadColor(root, "background-color")
                                                                      : TAlphaColor(0xFFFFFFFF));
    if (!(reader.ReadProps() & TKRVReader::Background)) {
        if (!ReadText(root, "background-image").isEmpty())
            reader.AddReadDrop(TKRVReader::Background);
        return;
    }
    canvas.SetBackgroundMode(TKRVCanvas::TBackgroundMode(ReadKeyword(root, "background-mode", BackgroundModeNames)));
    canvas.SetBackgroundSize(ReadNumber(root, "background-size", 2.0f));
    canvas.SetBackgroundDistance(ReadInteger(root, "background-distance", 40));
    canvas.SetBackgroundOpacity(ReadNumber(root, "background-opacity", 1.0f));
    ReadBackgroundPicture(reader, archive, ReadText(root, "background-image"));

    canvas.SetBackgroundAudioVolume(ReadInteger(root, "background-audio-volume", 100));
    canvas.SetBackgroundAudioStart(
        TKRVCanvas::TBackgroundAudioPlay(ReadKeyword(root, "background-audio-start", BackgroundAudioStartNames)));
    canvas.SetBackgroundAudioLoop(ReadBool(root, "background-audio-loop", true));
    ReadBackgroundAudio(canvas, archive, ReadText(root, "background-audio"));
}

// -------------------------------------------------------- settings, script

void WriteConfig(TKRVWriter& writer, pugi::xml_node root)
{
    TKRVCanvas& canvas = *writer.Canvas();
    WriteSettings(canvas.Config(), root.append_child("config"));

    pugi::xml_node variables = root.append_child("playervariables");
    for (const QString& line : std::as_const(canvas.Config().PlayerVariables)) {
        pugi::xml_node v = variables.append_child("playervar");
        WriteText(v, "name", LineName(line));
        WriteText(v, "value", LineValue(line));
    }

    WriteStyles(canvas, root);

    const QString script = LinesToText(canvas.CustomScripts());
    if (!script.trimmed().isEmpty()) {
        pugi::xml_node s = root.append_child("script");
        WriteText(s, "id", QStringLiteral("afterinit"));
        WriteElementText(s, script);
    }
}

bool ReadConfig(TKRVReader& reader, pugi::xml_node root)
{
    TKRVCanvas& canvas = *reader.Canvas();
    TKRVCanvasConfig& config = canvas.Config();
    if (pugi::xml_node c = root.child("config"))
        ReadSettings(config, c);
    CorrectSettings(config);

    config.PlayerVariables.clear();
    for (pugi::xml_node v = root.child("playervariables").first_child(); v; v = v.next_sibling())
        if (NameIs(v, "playervar"))
            SetLineValue(config.PlayerVariables, ReadText(v, "name"), ReadText(v, "value"));

    ReadStyles(reader, root);

    // The canvas keeps its scripts when cleared; a document brings its own or none.
    canvas.CustomScripts().clear();
    for (pugi::xml_node s = root.child("script"); s; s = s.next_sibling("script"))
        if (ReadText(s, "id").compare(QLatin1String("afterinit"), Qt::CaseInsensitive) == 0)
            canvas.CustomScripts() = TextToLines(ElementText(s));
    return true;
}

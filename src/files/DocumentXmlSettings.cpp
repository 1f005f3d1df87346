// The root attributes with the background, the document settings, the
// player variables and the custom script of "image.xml".
#include "files/DocumentXml.h"
#include "files/KRVWriter.h"
#include "files/XmlHelpers.h"
#include "model/KRVCanvas.h"
#include "model/PictureHelpers.h"

#include <QBuffer>
#include <cmath>
#include <variant>

namespace {

// Versions up to this one stored the background picture as it was given and
// expect it to be turned into a JPEG when read.
constexpr int32_t LastVersionWithRawBackground = 102;

// The size is clamped as a double because a float cannot hold 2147483647 exactly. In the default
// rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int64_t RoundedSize(float v)
{
    // A NaN would pass through the clamp unchanged, and its conversion to an integer is undefined,
    // so it has to be caught first. Infinities also end as 0 here, not as one of the limits.
    if (!std::isfinite(v))
        return 0;
    return int64_t(std::nearbyint(std::clamp(double(v), -2147483648.0, 2147483647.0)));
}

// The name with its extension replaced by ".jpg".
QString JpegName(const QString& name)
{
    // Only the last dot counts: "back.old.png" becomes "back.old.jpg". A name without a dot keeps
    // all its text, so "back" becomes "back.jpg".
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot >= 0 ? name.left(dot) : name) + QStringLiteral(".jpg");
}

// The name is stored in two steps. The stored name is set first and stays if the archive yields no
// entry for it; only when the bytes are there does the ".jpg" name replace it. An empty name ends
// the work after it has been set.
void ReadBackgroundPicture(TKRVReader& reader, TZipReader& archive, const QString& name)
{
    TKRVCanvas& canvas = *reader.Canvas();
    canvas.SetBackgroundImageName(name);
    if (name.isEmpty())
        return;
    std::optional<QByteArray> bytes = ReadImageEntry(archive, name);
    if (!bytes)
        return;
    // The entry is looked up under its stored name, so the new name may only be formed after that.
    // It applies to every version, also where the bytes are not encoded again below.
    const QString jpegName = JpegName(name);
    canvas.SetBackgroundImageName(jpegName);
    // The version is tested first, so newer documents skip this extra decoding. Version 102 is
    // still converted, 103 is not. If the bytes cannot be loaded as a picture, they are kept as
    // they came.
    if (reader.Version() <= LastVersionWithRawBackground && canvas.BackgroundImage().LoadFromStream(*bytes)) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        SaveBitmapToStream(canvas.BackgroundImage(), buffer, jpegName);
        *bytes = buffer.data();
    }
    // Loading again makes the bitmap match the bytes that are kept, which after a conversion are
    // the JPEG and no longer the original picture.
    canvas.BackgroundImage().LoadFromStream(*bytes);
    // The canvas member is filled before its address goes to RegisterImage. The address must be
    // that of the member, since the local bytes are gone when this function returns.
    canvas.BackgroundImageData() = *bytes;
    canvas.RegisterImage(&canvas.BackgroundImageData(), jpegName);
}

// Works like the picture reader but without any conversion: the audio bytes and their name are
// kept exactly as stored. If the entry cannot be read, the name is still set and the data is left
// alone.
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
    // A missing piece counts as 1, as does anything below 1, so both results are at least 1. "2,3"
    // gives 2 columns and 3 rows, "4" gives 4 and 1, "0,2" gives 1 and 2. Pieces after the second
    // are ignored.
    const auto piece = [&](qsizetype i) {
        const int32_t v = i < parts.size() ? XMLToInt(parts[i], 1) : 1;
        return v >= 1 ? v : 1;
    };
    return QPoint(piece(0), piece(1));
}

using TConfig = TKRVCanvasConfig;

// How a setting is stored.
enum class TSettingKind {
    Text,          // always
    TextIfSet,     // only when not empty
    OneLine,       // always, every CR LF written as one blank
    Bool,          // "true" / "false"
    Integer,
    Number,
    MaskColor,     // a colour, only with the viewport mask on and not 0
    SlidesPerPage, // columns and rows joined by ","
};
using TSettingField = std::variant<std::monostate, QString TConfig::*, bool TConfig::*, int32_t TConfig::*,
                                   float TConfig::*>;
// One row ties an attribute name to a config member. Kind and Field must agree: Integer needs an
// int32_t member, Number a float, Bool a bool and the text kinds a QString. The kinds with an
// empty Field are handled by name in both switches. Default is one float for all kinds, turned
// into a bool or an integer when read, and is not used for text.
struct TSetting {
    const char* Name;
    TSettingKind Kind;
    TSettingField Field;
    float Default = 0; // read when missing or not valid
};

// The "config" attributes in the order written.
const TSetting Settings[] = {
    {"language", TSettingKind::TextIfSet, &TConfig::Language},
    {"title", TSettingKind::Text, &TConfig::MetaTitle},
    {"description", TSettingKind::OneLine, &TConfig::MetaDescription},
    {"url", TSettingKind::Text, &TConfig::MetaURL},
    {"image", TSettingKind::TextIfSet, &TConfig::MetaImage},
    {"publisher", TSettingKind::Text, &TConfig::MetaPublisher},
    {"twittername", TSettingKind::Text, &TConfig::MetaTwitterName},
    {"loop", TSettingKind::Bool, &TConfig::Loop, 1},
    {"enablekeys", TSettingKind::Bool, &TConfig::EnableKeys, 1},
    {"pushhistory", TSettingKind::Bool, &TConfig::PushHistory, 1},
    {"maskviewport", TSettingKind::Bool, &TConfig::MaskViewport, 1},
    {"maskviewport-color", TSettingKind::MaskColor, {}},
    {"backusehistory", TSettingKind::Bool, &TConfig::BackButtonUseHistory, 1},
    {"exportshadows", TSettingKind::Bool, &TConfig::ExportShadows, 0},
    {"autosize", TSettingKind::Bool, &TConfig::AutosizeOnSave, 0},
    {"defaultaudiolevel", TSettingKind::Integer, &TConfig::DefaultAudioLevel, 100},
    {"defaultanimationduration", TSettingKind::Number, &TConfig::DefaultGotoTime, 0},
    {"defaultframeduration", TSettingKind::Number, &TConfig::DefaultStayTime, 0},
    {"autoplayafter", TSettingKind::Number, &TConfig::AutoPlayAfter, 0},
    {"maximgsize", TSettingKind::Number, &TConfig::MaxImageSize, 2},
    {"jpegquality", TSettingKind::Integer, &TConfig::JPEGQuality, 95},
    {"pagescale", TSettingKind::Integer, &TConfig::PageScale, 100},
    {"pdfslidesperpage", TSettingKind::SlidesPerPage, {}},
    {"lastoutputformat", TSettingKind::Integer, &TConfig::LastOutputFormat, 0},
    {"htmlskinfile", TSettingKind::Text, &TConfig::HtmlSkinFile},
    {"htmloutputfile", TSettingKind::Text, &TConfig::HtmlOutputFile},
    {"pdfoutputfile", TSettingKind::Text, &TConfig::PDFOutputFile},
    {"imagesoutputfile", TSettingKind::Text, &TConfig::ImagesOutputFile},
    {"gifoutputfile", TSettingKind::Text, &TConfig::GIFOutputFile},
    {"vellumooutputfile", TSettingKind::Text, &TConfig::VellumoOutputFile},
};

// Picks the member pointer of type T out of the row and applies it to the config. std::get throws
// std::bad_variant_access if the row holds another type, so a wrong pairing in the table shows up
// at run time, not when compiling.
template <class T> T& Field(TConfig& c, const TSetting& s) { return c.*std::get<T TConfig::*>(s.Field); }

void WriteSettings(TConfig& c, pugi::xml_node config)
{
    // The loop follows the table, so adding a plain setting takes one new row and no new code here
    // or in ReadSettings. A new kind needs a case in both switches.
    for (const TSetting& s : Settings) {
        switch (s.Kind) {
        case TSettingKind::TextIfSet:
            // An empty text leaves the switch without writing the attribute; any other falls into
            // the Text case. Reading a missing attribute gives an empty text again, so nothing is
            // lost.
            if (Field<QString>(c, s).isEmpty())
                break;
            [[fallthrough]];
        case TSettingKind::Text:
            WriteText(config, s.Name, Field<QString>(c, s));
            break;
        // The replacement works on a copy, so the config keeps its line breaks while the document
        // gets blanks. Only the CR LF pair is replaced; a lone LF stays. Reading does not bring
        // the breaks back.
        case TSettingKind::OneLine:
            WriteText(config, s.Name,
                      QString(Field<QString>(c, s)).replace(QLatin1String("\r\n"), QLatin1String(" ")));
            break;
        case TSettingKind::Bool:
            WriteBool(config, s.Name, Field<bool>(c, s));
            break;
        case TSettingKind::Integer:
            WriteInteger(config, s.Name, Field<int32_t>(c, s));
            break;
        case TSettingKind::Number:
            WriteNumber(config, s.Name, Field<float>(c, s));
            break;
        case TSettingKind::MaskColor:
            // With the mask off the colour is not stored at all, so a colour chosen earlier does
            // not survive saving and loading in that state.
            if (c.MaskViewport && c.MaskViewportColor != 0)
                WriteColor(config, s.Name, c.MaskViewportColor);
            break;
        case TSettingKind::SlidesPerPage:
            WriteText(config, s.Name,
                      QStringLiteral("%1,%2").arg(c.PDFSlidesPerPage.x()).arg(c.PDFSlidesPerPage.y()));
            break;
        }
    }
    if (!c.CustomHeaderTags.isEmpty())
        WriteElementText(config.append_child("custom-header-tags"), LinesToText(c.CustomHeaderTags));
}

// Every row is assigned, whether its attribute is present or not, so settings of an earlier
// document do not linger. The mask colour is the exception, as noted at its case.
void ReadSettings(TConfig& c, pugi::xml_node config)
{
    for (const TSetting& s : Settings) {
        switch (s.Kind) {
        case TSettingKind::Text:
        case TSettingKind::TextIfSet:
        case TSettingKind::OneLine:
            Field<QString>(c, s) = ReadText(config, s.Name);
            break;
        case TSettingKind::Bool:
            Field<bool>(c, s) = ReadBool(config, s.Name, s.Default != 0);
            break;
        case TSettingKind::Integer:
            Field<int32_t>(c, s) = ReadInteger(config, s.Name, int32_t(s.Default));
            break;
        case TSettingKind::Number:
            Field<float>(c, s) = ReadNumber(config, s.Name, s.Default);
            break;
        case TSettingKind::MaskColor: // after "maskviewport"; keeps the colour unless the mask is on
            if (c.MaskViewport && !ReadText(config, s.Name).isEmpty())
                c.MaskViewportColor = ReadColor(config, s.Name);
            break;
        case TSettingKind::SlidesPerPage:
            c.PDFSlidesPerPage = ReadSlidesPerPage(ReadText(config, s.Name));
            break;
        }
    }
    // Cleared first because the element is only written when there are tags; without this, a
    // document lacking it would inherit the old ones.
    c.CustomHeaderTags.clear();
    if (pugi::xml_node tags = config.child("custom-header-tags"))
        c.CustomHeaderTags = TextToLines(ElementText(tags));
}

// Values that a document may lack or hold as 0, also without "config".
void CorrectSettings(TKRVCanvasConfig& c)
{
    // Written as "not greater than 0" so that a NaN is caught too, which a test for "0 or less"
    // would let through. A missing duration is read as 0 from the table and so becomes 1 here.
    if (!(c.DefaultGotoTime > 0))
        c.DefaultGotoTime = 1;
    // Same test for the stay time: missing, 0, negative and NaN all become 4, while 0.5 is kept.
    if (!(c.DefaultStayTime > 0))
        c.DefaultStayTime = 4;
    // The table already gives 95 for a missing attribute; this catches a stored 0 or a negative
    // number. The page scale below is treated alike, with 100.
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
    // AddImageEntry answers the text that goes into the attribute, and ReadRootAttributes later
    // uses that text to find the entry. It need not be assumed equal to the canvas's own name.
    if (!canvas.BackgroundImageName().isEmpty())
        WriteText(root, "background-image",
                  writer.AddImageEntry(canvas.BackgroundImageName(), canvas.BackgroundImageData()));
    WriteKeyword(root, "background-mode", BackgroundModeNames, int(canvas.BackgroundMode()));
    WriteNumber(root, "background-size", canvas.BackgroundSize());
    WriteInteger(root, "background-distance", canvas.BackgroundDistance());
    WriteNumber(root, "background-opacity", canvas.BackgroundOpacity());
    // Volume, start and loop are written only together with an audio name. Without them the reader
    // falls back to volume 100 and looping on.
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
    // Size, alignment and colour are read in any case; picture, display mode and audio only when
    // the caller asked for the background. If a picture is named but not wanted, the drop is
    // recorded on the reader before leaving.
    if (!(reader.ReadProps() & TKRVReader::Background)) {
        if (!ReadText(root, "background-image").isEmpty())
            reader.AddReadDrop(TKRVReader::Background);
        return;
    }
    canvas.SetBackgroundMode(TKRVCanvas::TBackgroundMode(ReadKeyword(root, "background-mode", BackgroundModeNames)));
    canvas.SetBackgroundSize(ReadCoordinate(root, "background-size", 2.0f));
    canvas.SetBackgroundDistance(ReadInteger(root, "background-distance", 40));
    canvas.SetBackgroundOpacity(ReadClamped(root, "background-opacity", 1.0f, 0, 1));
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

    // The trimmed text serves only for the test; the script itself is written with its blanks. A
    // script of nothing but white space is left out, and reading such a document gives an empty
    // script.
    const QString script = LinesToText(canvas.CustomScripts());
    if (!script.trimmed().isEmpty()) {
        pugi::xml_node s = root.append_child("script");
        WriteText(s, "id", QStringLiteral("afterinit"));
        WriteElementText(s, script);
    }
}

// Sections that are absent are no error, so the answer is true in every case. CorrectSettings has
// to run after ReadSettings, because it replaces zeros which the table's defaults may just have
// put in.
bool ReadConfig(TKRVReader& reader, pugi::xml_node root)
{
    TKRVCanvas& canvas = *reader.Canvas();
    TKRVCanvasConfig& config = canvas.Config();
    if (pugi::xml_node c = root.child("config"))
        ReadSettings(config, c);
    CorrectSettings(config);

    // Variables are emptied even if the document has no "playervariables"; the loop then finds no
    // first child and ends at once. Other child elements are passed over.
    config.PlayerVariables.clear();
    for (pugi::xml_node v = root.child("playervariables").first_child(); v; v = v.next_sibling())
        if (NameIs(v, "playervar"))
            SetLineValue(config.PlayerVariables, ReadText(v, "name"), ReadText(v, "value"));

    ReadStyles(reader, root);

    // The canvas keeps its scripts when cleared; a document brings its own or none.
    canvas.CustomScripts().clear();
    // Each matching script replaces the one before, so with several "afterinit" elements the last
    // one counts. Scripts with another id are ignored.
    for (pugi::xml_node s = root.child("script"); s; s = s.next_sibling("script"))
        if (ReadText(s, "id").compare(QLatin1String("afterinit"), Qt::CaseInsensitive) == 0)
            canvas.CustomScripts() = TextToLines(ElementText(s));
    return true;
}

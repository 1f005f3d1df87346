/*
 * Parses and writes theme texts, does the colour arithmetic for the tiles and holds the built-in
 * themes. Colours are packed 0xAARRGGBB values, which Channel and FromChannels take apart and put
 * together. The theme readers share ParsePart and differ in the fallback colour and in whether the
 * count is fixed at five. BuiltInThemes hands out the tables by group, and ShownThemeGroups turns
 * a bit mask into the groups to list, in enum order. Apart from the tables, built once on first
 * use, nothing is kept between calls.
 */
#include "panels/themes/ThemeColors.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

int Channel(TAlphaColor c, int shift) { return int((c >> shift) & 0xFF); }

// The arguments are not masked: a channel outside 0..255 would spill into its neighbours, so
// callers clamp or average first.
TAlphaColor FromChannels(int a, int r, int g, int b)
{
    return (TAlphaColor(a) << 24) | (TAlphaColor(r) << 16) | (TAlphaColor(g) << 8) | TAlphaColor(b);
}

// Undoes the sRGB transfer curve: a straight line near black, a power curve above it. Arguments
// above 1 can occur, since ColorLuminance divides by the alpha, and simply continue the curve.
double Linear(double v)
{
    return v < 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// One part of a theme text, Fallback when it is not a signed 32-bit number.
TAlphaColor ParsePart(const QString& part, TAlphaColor fallback)
{
    bool ok = false;
    const int value = part.trimmed().toInt(&ok);
    // The cast keeps the bit pattern, so -22494 becomes 0xFFFFA822. The same colour spelled
    // unsigned, 4294944802, overflows toInt and gives the fallback.
    return ok ? TAlphaColor(uint32_t(value)) : fallback;
}

// Fills all five slots whatever the text holds: missing parts take the fallback, parts after the
// fifth are ignored, and an empty text, which splits into one empty part, yields five fallbacks.
TThemeColors ParseTheme(const QString& text, TAlphaColor fallback)
{
    const QStringList parts = text.split(QLatin1Char(','));
    TThemeColors colors;
    for (size_t k = 0; k < colors.size(); ++k)
        colors[k] = int(k) < parts.size() ? ParsePart(parts.at(int(k)), fallback) : fallback;
    return colors;
}

using TThemeTable = std::vector<TThemeColors>;

// Each row is one theme, its five colours opaque. The order within a row matters: ColumnColor maps
// the gallery columns 1 to 5 to these positions. BuiltInThemes keeps the order of the rows.
const TThemeColors kModern[] = {
    {0xFF134E6F, 0xFFFFA822, 0xFFBBD4CE, 0xFFBF0000, 0xFFD3D3D3},
    {0xFF8A00D4, 0xFFD527B7, 0xFFF782C2, 0xFFFAC46B, 0xFFE1E2E5},
    {0xFFE74645, 0xFFFB7756, 0xFFFACD60, 0xFFFDFA66, 0xFF1AC0C6},
    {0xFF454D66, 0xFF309975, 0xFF58B368, 0xFFDAD873, 0xFFEFEEB4},
    {0xFF272643, 0xFFFFFFFF, 0xFFE3F6F5, 0xFFBAE8E8, 0xFF2C698D},
    {0xFF361D32, 0xFF543C52, 0xFFF55951, 0xFFEDD2CB, 0xFFF1E8E6},
    {0xFF072448, 0xFF4ED4D2, 0xFFFFCB00, 0xFFF8AA4B, 0xFFFF6150},
    {0xFF12492F, 0xFF0A2F35, 0xFFF56038, 0xFFF7A325, 0xFFFFCA7A},
    {0xFF122C91, 0xFF2A6FDB, 0xFF4ED4D2, 0xFF81E9E6, 0xFFFEFCBF},
    {0xFF27104E, 0xFF64379F, 0xFF9854CB, 0xFFDDACF5, 0xFF75E8E7},
    {0xFFF7A400, 0xFF3A9EFD, 0xFF3E4491, 0xFF292A73, 0xFF1A1B4B},
    {0xFF343090, 0xFF5F59F7, 0xFF6592FD, 0xFF44C2FD, 0xFF8C61FF},
    {0xFF1F306E, 0xFF553772, 0xFF8F3B76, 0xFFC7417B, 0xFFF5487F},
    {0xFFE0F0EA, 0xFF95ADBE, 0xFF574F7D, 0xFF503A65, 0xFF3C2A4D},
    {0xFFF9B4AB, 0xFFFDEBD3, 0xFF264E70, 0xFF679186, 0xFFBBD4CE},
    {0xFF492B7C, 0xFF301551, 0xFFED8A0A, 0xFFF6D912, 0xFFFFF29C},
    {0xFFFFA822, 0xFF134E6F, 0xFF7B5661, 0xFF1AC0C6, 0xFFDFE1E4},
};
const TThemeColors kClassic[] = {
    {0xFFFFD88D, 0xFFFFF3D8, 0xFFDDDEDA, 0xFFC5D3D9, 0xFFA5B4C2},
    {0xFFD9BA82, 0xFFA68053, 0xFF71441D, 0xFFD9704A, 0xFFE29B6F},
    {0xFF7C534F, 0xFF816864, 0xFFD9D0C1, 0xFFC3BDA5, 0xFF9F9784},
    {0xFF704177, 0xFFBF5486, 0xFFD2D99C, 0xFFF28F79, 0xFF8D0E39},
    {0xFF59143A, 0xFFA63251, 0xFFD97373, 0xFFF2E1C2, 0xFFF2D399},
    {0xFFF2C2CB, 0xFFD971A1, 0xFF7ABFB8, 0xFFF2EEB3, 0xFFD98466},
    {0xFFC390A1, 0xFFD9C9B9, 0xFFF2F0C9, 0xFFCAD996, 0xFF1D7363},
    {0xFF885389, 0xFFCB6597, 0xFFF68DAE, 0xFFF2E2C4, 0xFFA6836F},
    {0xFFD9CE96, 0xFFF2EDD0, 0xFFF2CF63, 0xFFD98943, 0xFF8C4130},
    {0xFFA69585, 0xFFF4F4F4, 0xFFDADADA, 0xFF252525, 0xFF0F0D0E},
    {0xFF9CBEC4, 0xFFE6E1C1, 0xFFF2C879, 0xFFBC6135, 0xFF8A2A23},
    {0xFFBF6B82, 0xFFF2EDD0, 0xFFBF946F, 0xFFA66253, 0xFF733434},
    {0xFF8F9373, 0xFFB2BFA4, 0xFFD2D9BA, 0xFFCEBC9B, 0xFFA78962},
    {0xFF183E3F, 0xFF2F6253, 0xFF69826B, 0xFFF2CCB6, 0xFFD9A796},
    {0xFFA3A18C, 0xFFB4BFA3, 0xFF9B8C77, 0xFF976355, 0xFF67383E},
    {0xFF8C7B49, 0xFFBFB169, 0xFFF2CF63, 0xFFD98C4A, 0xFFB76640},
    {0xFF385968, 0xFF667B76, 0xFFF2D1B3, 0xFFE1B9A8, 0xFF8C6C72},
    {0xFFD94A64, 0xFFD9A689, 0xFFD9D1A9, 0xFFD9C979, 0xFF868864},
    {0xFF808A89, 0xFFB5B39C, 0xFFF2E3B6, 0xFFD9A78B, 0xFFBF8275},
    {0xFFF6DBD8, 0xFFFFC4BC, 0xFFF0EEE9, 0xFFCAC5C2, 0xFF000000},
    {0xFF3D271C, 0xFF978351, 0xFFD9CDB3, 0xFFA3A39B, 0xFF477875},
    {0xFFB8A889, 0xFF9F3A0B, 0xFFE8E0AF, 0xFFEFC667, 0xFF917A81},
    {0xFF8EA4AB, 0xFF89D1D9, 0xFFFBF9F3, 0xFFF27272, 0xFFA66F74},
    {0xFFD9C996, 0xFFD9B6B3, 0xFFC8A3BC, 0xFF9AA66F, 0xFFF2D8D5},
    {0xFFBC815E, 0xFFF4BC7A, 0xFFF9F7E3, 0xFF838568, 0xFF686C54},
    {0xFF850F05, 0xFFD95555, 0xFFD87001, 0xFFD97386, 0xFF450C03},
    {0xFFF2F2F2, 0xFFB99787, 0xFF8A7E6F, 0xFF737373, 0xFF0D0D0D},
    {0xFFA1BE95, 0xFFE2DFA2, 0xFFB2473E, 0xFFACBD78, 0xFF2B616D},
};
const TThemeColors kColorful[] = {
    {0xFFF900FF, 0xFFE8009F, 0xFFFFE2E8, 0xFF451300, 0xFF260F00},
    {0xFF400600, 0xFF8C0D00, 0xFFD92816, 0xFF00401E, 0xFF008C41},
    {0xFFCCC900, 0xFF1AA3B3, 0xFFFF0134, 0xFF4A0082, 0xFFFCB500},
    {0xFFA41140, 0xFFF8E619, 0xFFF1014D, 0xFF1499BE, 0xFF0982A4},
    {0xFF00BEFF, 0xFF06E838, 0xFFFFFD06, 0xFFE89106, 0xFFFF1C06},
    {0xFFDCFF00, 0xFF35FDBE, 0xFFFF0B68, 0xFFFF5704, 0xFF2B1B7B},
    {0xFF7041FF, 0xFF637EE8, 0xFF54FF0B, 0xFFE8C921, 0xFFFF6030},
    {0xFF0AFF37, 0xFF216CE8, 0xFFFF00EA, 0xFFE89746, 0xFFD1FF10},
    {0xFF337DB2, 0xFFFF4541, 0xFF63BDFF, 0xFFCCCC35, 0xFFB2B249},
    {0xFF63880E, 0xFF175DE2, 0xFF94D500, 0xFFA22610, 0xFF881A07},
    {0xFFB0BDAD, 0xFFE8A70C, 0xFFFF0000, 0xFF280CE8, 0xFF0DFFBE},
    {0xFFB21246, 0xFFFFED19, 0xFFFF0052, 0xFF17A5CC, 0xFF377C8F},
    {0xFFED553B, 0xFF068587, 0xFF51799F, 0xFFFF005D, 0xFF8C0848},
    {0xFFF7FF00, 0xFFE88F0C, 0xFFFF0000, 0xFF690CE8, 0xFF0DB0FF},
    {0xFFF31AB8, 0xFF471758, 0xFF5FE2D1, 0xFFFB9728, 0xFFE54529},
    {0xFF8385CD, 0xFFF24787, 0xFF3A9381, 0xFF142CD5, 0xFFFFAF80},
    {0xFF17F3FF, 0xFF7E55E8, 0xFFFF0000, 0xFFE89A0C, 0xFF9FFF0D},
    {0xFFCCBDB8, 0xFFC7D6BA, 0xFF999999, 0xFFFFB299, 0xFF81A67C},
    {0xFFF2E416, 0xFFF2B705, 0xFFF29F05, 0xFFF28705, 0xFFF25C05},
    {0xFFBF8FAF, 0xFF308C83, 0xFF21BFA2, 0xFFF2C230, 0xFFD9AD2B},
    {0xFF030973, 0xFF069DBF, 0xFF565903, 0xFFF2F2F2, 0xFF0D0D0D},
    {0xFFF20C1F, 0xFFF244B5, 0xFF57F2D6, 0xFFF2BF5E, 0xFFF25835},
    {0xFF8DE8F2, 0xFFF2D338, 0xFFF2C53D, 0xFFF29A2E, 0xFFBF491F},
    {0xFF73B2D9, 0xFF79BED9, 0xFF8C7956, 0xFFF2E9D8, 0xFFBFB19F},
    {0xFF79DB0F, 0xFFF0DA12, 0xFF36D5E3, 0xFFFC1B89, 0xFF8133FF},
    {0xFFF26D91, 0xFFBFB741, 0xFFBFAB49, 0xFF73563D, 0xFFD9B5A0},
    {0xFF6654A7, 0xFF85C926, 0xFFEB8943, 0xFFF25555, 0xFFFAC137},
    {0xFF260259, 0xFF010626, 0xFF025949, 0xFF038C65, 0xFF010D00},
};


} // namespace

TAlphaColor ShiftColor(TAlphaColor color, int n)
{
    // The channels are clamped separately, so a strong shift can change the hue: 0xFFFFA822
    // shifted by +125 is 0xFFFFFF9F, an orange turned pale yellow.
    auto shift = [n](int v) { return std::clamp(v + n, 0, 255); };
    return FromChannels(Channel(color, 24), shift(Channel(color, 16)), shift(Channel(color, 8)),
                        shift(Channel(color, 0)));
}

TAlphaColor MixColors(TAlphaColor a, TAlphaColor b)
{
    // Two channels add up to 510 at most, and the integer division drops the half: 125 and 0 give
    // 62.
    auto mix = [&](int shift) { return (Channel(a, shift) + Channel(b, shift)) / 2; };
    // The alpha comes from the first colour alone, so swapping the arguments matters when the
    // alphas differ.
    return FromChannels(Channel(a, 24), mix(16), mix(8), mix(0));
}

double ColorLuminance(TAlphaColor color)
{
    const int alpha = Channel(color, 24);
    const double a = alpha == 0 ? 1.0 : alpha / 255.0;
    // The division brightens translucent colours, and the luminance may exceed 1: 0x80FFFFFF gives
    // about 1.99 per channel before Linear and about 4.9 in the end.
    auto channel = [&](int shift) { return Linear(Channel(color, shift) / 255.0 / a); };
    // Green weighs most and blue least. The opaque grey 0xFF808080 comes to about 0.22, well under
    // the 0.5 from which SetColorTile uses black text.
    return 0.2126 * channel(16) + 0.7152 * channel(8) + 0.0722 * channel(0);
}

QString ThemeText(const TThemeColors& colors)
{
    QStringList parts;
    // Signed numbers are what ParsePart can read back; written unsigned, an opaque colour would
    // not fit toInt.
    for (TAlphaColor c : colors)
        parts << QString::number(int32_t(c));
    return parts.join(QLatin1Char(','));
}

TThemeColors ThemeColorsForGallery(const QString& text)
{
    return ParseTheme(text, 0);
}

TThemeColors ThemeColorsForList(const QString& text)
{
    // Opaque white here, transparent black in the gallery: an incomplete text gives different
    // colours in the two places, so the two readers are not interchangeable.
    return ParseTheme(text, 0xFFFFFFFF);
}

std::vector<TAlphaColor> ThemeTextParts(const QString& text, TAlphaColor fallback)
{
    std::vector<TAlphaColor> colors;
    // Splitting an empty text would give one empty part and so one fallback colour. The early
    // return gives no colours instead, which PaletteItemPaint takes as nothing to draw.
    if (text.isEmpty())
        return colors;
    for (const QString& part : text.split(QLatin1Char(',')))
        colors.push_back(ParsePart(part, fallback));
    return colors;
}

const std::vector<TThemeColors>& BuiltInThemes(TThemeGroup group)
{
    // The tables are built together on the first call, whichever group is asked for, and live
    // until the program ends, so callers may hold on to the returned reference.
    static const TThemeTable modern(std::begin(kModern), std::end(kModern));
    static const TThemeTable classic(std::begin(kClassic), std::end(kClassic));
    static const TThemeTable colorful(std::begin(kColorful), std::end(kColorful));
    static const TThemeTable none;
    switch (group) {
    case TThemeGroup::Modern:
        return modern;
    case TThemeGroup::Classic:
        return classic;
    case TThemeGroup::Colorful:
        return colorful;
    default:
        // The custom group has no table here and gets the empty one.
        return none;
    }
}

int ThemeGroupBit(TThemeGroup group)
{
    switch (group) {
    case TThemeGroup::Modern:
        return 1;
    case TThemeGroup::Classic:
        return 2;
    case TThemeGroup::Colorful:
        return 4;
    default:
        // The custom group has no bit, so testing a mask with it gives false.
        return 0;
    }
}

std::vector<TThemeGroup> ShownThemeGroups(int defaultThemes, bool anyCustom)
{
    std::vector<TThemeGroup> groups;
    // A mask of 5 gives Modern and Colorful. Bits other than 1, 2 and 4 are ignored, so 8 counts
    // like 0.
    for (TThemeGroup g : {TThemeGroup::Modern, TThemeGroup::Classic, TThemeGroup::Colorful})
        if (defaultThemes & ThemeGroupBit(g))
            groups.push_back(g);
    // The list never ends up empty.
    if (groups.empty() && !anyCustom)
        groups.push_back(TThemeGroup::Modern);
    // Still empty when no built-in group is switched on but custom themes exist.
    return groups;
}

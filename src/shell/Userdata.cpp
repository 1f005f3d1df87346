/*
 * Keeps the user's settings in memory and moves them to and from one sectioned text file. Load
 * splits the file into lines, sorts them by section header and passes each "[UI]" line to
 * ApplyUILine; Save reads the file again, keeps its "[Capture]" sections and writes the rest anew
 * from memory. The table from Keys serves both directions, so a setting's reader and writer stand
 * side by side. Failures pass through FailWith and wait for TakeErrorToReport, and a file that
 * Load could not read is not written over by Save.
 */
#include "shell/Userdata.h"
#include "shell/WindowsOnScreen.h"

#include "shell/CanvasSides.h"
#include "shell/ColorRow.h"

#include "files/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringTokenizer>
#include <algorithm>
#include <optional>

namespace {

// Not owned: whoever calls SetUserdata keeps the object alive and passes null before it goes.
TUserdata* gUserdata = nullptr;

const QString kWindows = QStringLiteral("[Windows]");
const QString kMRU = QStringLiteral("[MRU]");
const QString kPalettes = QStringLiteral("[Custom Palettes]");
const QString kUI = QStringLiteral("[UI]");
const QString kCapture = QStringLiteral("[Capture]");
const QString kSyntax = QStringLiteral("[Syntax Highlight]");

// Names and headers compare without regard to the case of a to z only.
bool SameTextAscii(QStringView a, QStringView b)
{
    // Works on UTF-16 units without any locale, so a file reads the same under every system
    // language: "[ui]" matches "[UI]", while accented letters have to match exactly.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

bool IsBlank(const QString& line)
{
    // Spaces, tabs and other control characters all count as blank, and so does an empty line.
    for (QChar c : line)
        if (c.unicode() > 32)
            return false;
    return true;
}

bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

QString ValueFromLine(const QString& line)
{
    // Only the first equals sign divides, so "a=b=c" has the value "b=c". A line without one is
    // all value and has an empty name, which matches no key.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.mid(eq + 1);
}

QString NameFromLine(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq);
}

QString BoolText(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }

// Each preset is 16 characters long, above the 14 that ApplyUILine asks for, so a default that was
// written out can be read back.
const std::array<QString, 5> kDefaultShadowPresets = {
    QStringLiteral("45,3,$FF000000,3"), QStringLiteral("45,3,$FF000000,1"), QStringLiteral("45,0,$FF000000,7"),
    QStringLiteral("45,0,$FFFCB700,7"), QStringLiteral("45,0,$FFFF0000,7")};

} // namespace

const char* TUserdata::MaximizeOnShowProperty = "pictovaMaximizeOnShow";

// Accepts leading spaces, one sign, then decimal digits or "$" with hexadecimal digits. The whole
// rest must be digits, so "12 " and "12px" fail. On failure value is left untouched, and callers
// rely on that to keep a field or their own initial value.
bool ParseSettingsInt(const QString& text, int32_t& value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    if (i >= n)
        return false;
    if (text[i] == QLatin1Char('$')) {
        ++i;
        // A lone "$" is no number, and the limit of eight digits keeps the 32-bit sum below from
        // overflowing.
        if (i >= n || n - i > 8)
            return false;
        uint32_t v = 0;
        for (; i < n; ++i) {
            const char16_t c = text[i].unicode();
            int h = c - u'0';
            if (c >= u'a' && c <= u'f')
                h = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                h = c - u'A' + 10;
            else if (c < u'0' || c > u'9')
                return false;
            v = v * 16 + uint32_t(h);
        }
        // The bits are kept rather than the range checked: "$FF000000" comes out negative, and
        // casting it back to uint32_t restores it. The negation is done unsigned because there it
        // is defined for every value: "-$1" gives 0xFFFFFFFF, which is -1.
        value = int32_t(negative ? uint32_t(0) - v : v);
        return true;
    }
    int64_t v = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
        // Allows one more than INT32_MAX because "-2147483648" is valid and its sign is applied
        // only afterwards. Testing at each digit also keeps a very long number from overflowing
        // the 64-bit sum.
        if (v > int64_t(INT32_MAX) + 1)
            return false;
    }
    if (negative)
        v = -v;
    // Turns away 2147483648 without a minus, which the loop had to let through.
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    value = int32_t(v);
    return true;
}

// One row of the "[UI]" key table: how a key is read and written. The order
// of the table is the order in which the keys are written.
struct TUserdata::TKey {
    QString name;
    // Null for the shadow presets, which ApplyUILine handles before it searches the table.
    std::function<void(TUserdata&, const QString&)> read;
    // Answers false when the line is left out.
    std::function<bool(const TUserdata&, QString&)> write;
};

namespace {
using TKeyRead = std::function<void(TUserdata&, const QString&)>;
using TKeyWrite = std::function<bool(const TUserdata&, QString&)>;
} // namespace

const std::vector<TUserdata::TKey>& TUserdata::Keys()
{
    // Readers by the table's rules.
    auto text = [](QString TUserdata::*m, bool omitEmpty = false) {
        // The closures hold a pointer to a member, not to an object, so the one static table
        // serves any TUserdata passed in.
        return std::pair<TKeyRead, TKeyWrite>{
            [m](TUserdata& u, const QString& v) { u.*m = v; },
            [m, omitEmpty](const TUserdata& u, QString& out) {
                // out is filled even when the line is to be left out; only the answer decides.
                out = u.*m;
                return !(omitEmpty && out.isEmpty());
            }};
    };
    // A decimal; a value that is not a number gives the fallback, or leaves
    // the field unchanged without one.
    auto decimal = [](int TUserdata::*m, std::optional<int> fallback) {
        return std::pair<TKeyRead, TKeyWrite>{
            [m, fallback](TUserdata& u, const QString& v) {
                int32_t n;
                // With fallback 20, "abc" gives 20; without a fallback the field keeps what it
                // had.
                if (ParseSettingsInt(v, n))
                    u.*m = n;
                else if (fallback)
                    u.*m = *fallback;
            },
            [m](const TUserdata& u, QString& out) {
                out = QString::number(u.*m);
                return true;
            }};
    };
    // A canvas side: a decimal brought into MinCanvasSide..MaxCanvasSide (not
    // a number: unchanged).
    auto canvasSide = [decimal](int TUserdata::*m) {
        // Reuses the plain decimal reader and writer and only adds the clamp, which also runs when
        // the text was not a number, so the field ends up within the bounds either way.
        std::pair<TKeyRead, TKeyWrite> rw = decimal(m, std::nullopt);
        return std::pair<TKeyRead, TKeyWrite>{[m, read = std::move(rw.first)](TUserdata& u, const QString& v) {
                                                  read(u, v);
                                                  u.*m = std::clamp(u.*m, MinCanvasSide, MaxCanvasSide);
                                              },
                                              std::move(rw.second)};
    };
    // "1"/"0"; read by Rule from the number (a value that is not a number
    // reads as 0 when NotANumberIsZero, else leaves the field unchanged).
    auto flag = [](bool TUserdata::*m, bool (*rule)(int32_t), bool notANumberIsZero) {
        return std::pair<TKeyRead, TKeyWrite>{
            [m, rule, notANumberIsZero](TUserdata& u, const QString& v) {
                int32_t n = 0;
                // After a failed parse n is still 0, so the rule sees 0: for "n > 0" that makes
                // "yes" false.
                if (ParseSettingsInt(v, n) || notANumberIsZero)
                    u.*m = rule(n);
            },
            [m](const TUserdata& u, QString& out) {
                out = BoolText(u.*m);
                return true;
            }};
    };
    // True when the number is above 0 (not a number: false).
    auto positive = [&](bool TUserdata::*m) { return flag(m, [](int32_t n) { return n > 0; }, true); };
    // True only for exactly 1 (not a number: unchanged).
    auto exactlyOne = [&](bool TUserdata::*m) { return flag(m, [](int32_t n) { return n == 1; }, false); };
    auto key = [](const char* name, std::pair<TKeyRead, TKeyWrite> rw) {
        return TKey{QString::fromLatin1(name), std::move(rw.first), std::move(rw.second)};
    };

    // Built once, at the first call. The reference captures are used only during that call; the
    // closures stored in the rows copy what they need, because they outlive the local lambdas.
    static const std::vector<TKey> keys = [&] {
        std::vector<TKey> k;
        k.push_back(key("UILanguage", text(&TUserdata::uiLanguage_)));
        k.push_back(TKey{QStringLiteral("UserTheme"),
                         [](TUserdata& u, const QString& v) {
                             // Any other text leaves the theme as it is.
                             if (SameTextAscii(v, u"dark"))
                                 u.userTheme_ = TSystemThemeKind::Dark;
                             else if (SameTextAscii(v, u"light"))
                                 u.userTheme_ = TSystemThemeKind::Light;
                         },
                         [](const TUserdata& u, QString& out) {
                             // Without a choice by the user no line is written, so the next start
                             // follows the system again.
                             if (u.userTheme_ == TSystemThemeKind::Unspecified)
                                 return false;
                             out = u.userTheme_ == TSystemThemeKind::Dark ? QStringLiteral("dark")
                                                                          : QStringLiteral("light");
                             return true;
                         }});
        k.push_back(TKey{QStringLiteral("CustomColors"),
                         [](TUserdata& u, const QString& v) {
                             // Only what the colour picker's row keeps is kept.
                             u.customColors_.clear();
                             if (v.isEmpty())
                                 return;
                             int index = 0;
                             for (QStringView item : QStringTokenizer(v, QLatin1Char(','))) {
                                 int32_t n;
                                 // An entry that is not a number becomes 0xFF000000 instead of
                                 // being skipped, so the colours after it keep their places. The
                                 // cast undoes the signed reading of "$" numbers with the top bit
                                 // set.
                                 const uint32_t color = ParseSettingsInt(item.toString(), n) ? uint32_t(n) : 0xFF000000u;
                                 AddToColorRow(u.customColors_, color, index);
                                 // Stops at the capacity, so a list longer than the row cannot
                                 // push the index any further.
                                 index = std::min(index + 1, CustomColorRowCapacity);
                             }
                         },
                         [](const TUserdata& u, QString& out) {
                             QStringList items;
                             // Padded to eight digits: 0x12AB is written as "$000012AB", the form
                             // ParseSettingsInt takes back.
                             for (uint32_t c : u.customColors_)
                                 items << QStringLiteral("$%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
                             out = items.join(QLatin1Char(','));
                             return !items.isEmpty();
                         }});
        k.push_back(key("ColorTheme", text(&TUserdata::colorTheme_)));
        k.push_back(key("DefaultThemes", decimal(&TUserdata::defaultThemes_, 7)));
        for (int i = 0; i < 5; ++i)
            k.push_back(TKey{QStringLiteral("ShadowPreset%1").arg(i), nullptr, [i](const TUserdata& u, QString& out) {
                                 out = u.shadowPresets_[i];
                                 return true;
                             }});
        k.push_back(key("ShareFormat", text(&TUserdata::shareFormat_)));
        k.push_back(key("ShareFolder", text(&TUserdata::shareFolder_)));
        k.push_back(key("ShareScaleImage", positive(&TUserdata::shareScaleImage_)));
        k.push_back(key("ShareNumberingTable", positive(&TUserdata::shareNumberingTable_)));
        k.push_back(key("ShareOpen", positive(&TUserdata::shareOpen_)));
        k.push_back(key("ShapeGalleriesHidden", text(&TUserdata::shapeGalleriesHidden_, true)));
        k.push_back(key("ToolbarIconsText", positive(&TUserdata::toolbarIconsText_)));
        k.push_back(key("SlippyCanvas", positive(&TUserdata::slippyCanvas_)));
        k.push_back(key("SnapOptions", decimal(&TUserdata::snapOptions_, 4)));
        k.push_back(key("SnapGridSize", decimal(&TUserdata::snapGridSize_, 20)));
        k.push_back(key("LastOpenFolder", text(&TUserdata::lastOpenFolder_)));
        k.push_back(key("LastSaveFolder", text(&TUserdata::lastSaveFolder_)));
        k.push_back(key("LastPictureFolder", text(&TUserdata::lastPictureFolder_)));
        // No wider than a window can be (0: the designed width).
        k.push_back(TKey{QStringLiteral("ToolsPanelWidth"),
                         [](TUserdata& u, const QString& v) {
                             int32_t n;
                             // A negative number becomes 0, as does text that is not a number.
                             u.toolsPanelWidth_ = ParseSettingsInt(v, n) ? std::clamp(n, 0, WidestWindow()) : 0;
                         },
                         decimal(&TUserdata::toolsPanelWidth_, 0).second});
        k.push_back(key("QuickFormatHeight", decimal(&TUserdata::quickFormatHeight_, 0)));
        k.push_back(key("AniDetailsHeight", decimal(&TUserdata::aniDetailsHeight_, 0)));
        k.push_back(key("CanvasAutosizeOnSave", exactlyOne(&TUserdata::canvasAutosizeOnSave_)));
        // The size of a new picture, brought into what the size boxes offer.
        k.push_back(key("CanvasDefWidth", canvasSide(&TUserdata::canvasDefWidth_)));
        k.push_back(key("CanvasDefHeight", canvasSide(&TUserdata::canvasDefHeight_)));
        k.push_back(key("CanvasLockAspectRatio", exactlyOne(&TUserdata::canvasLockAspectRatio_)));
        k.push_back(key("CanvasDefFontName", text(&TUserdata::canvasDefFontName_)));
        k.push_back(key("CanvasDefFontSize", decimal(&TUserdata::canvasDefFontSize_, std::nullopt)));
        k.push_back(key("CheckClipboardOnNew", exactlyOne(&TUserdata::checkClipboardOnNew_)));
        k.push_back(key("DefaultSaveExt", text(&TUserdata::defaultSaveExt_)));
        k.push_back(key("DefaultSaveShowCode", exactlyOne(&TUserdata::defaultSaveShowCode_)));
        // Ours: how to start a screenshot tool; left out when empty.
        k.push_back(key("ScreenshotCommand", text(&TUserdata::screenshotCommand_, true)));
        return k;
    }();
    return keys;
}

// Only sets defaults and the file's path; nothing is read until Load is called. systemDark is what
// the theme falls back on while the user has chosen none.
TUserdata::TUserdata(const QString& appExeName, bool systemDark)
    : appExeName_(appExeName), configFile_(GetConfigFile()), darkMode_(systemDark),
      shadowPresets_(kDefaultShadowPresets)
{
}

TUserdata& Userdata()
{
    // Valid only between SetUserdata with an object and SetUserdata with null. Release builds
    // usually drop the assertion, so calling it outside that span has undefined behaviour.
    Q_ASSERT(gUserdata);
    return *gUserdata;
}

void SetUserdata(TUserdata* settings) { gUserdata = settings; }

QString TUserdata::GetConfigFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/com.mavrenlabs.pictova/Pictova.ini");
}

void TUserdata::FailWith(const QString& reason)
{
    // The newest reason replaces an older one still waiting. Once one error has been taken for
    // reporting, later ones are only stored, so that a failure repeated at each save does not
    // bring up a message each time.
    lastError_ = reason;
    if (!errorReported_)
        errorPending_ = true;
}

bool TUserdata::TakeErrorToReport(QString& message)
{
    if (!errorPending_)
        return false;
    errorPending_ = false;
    errorReported_ = true;
    message = lastError_;
    return true;
}

QStringList TUserdata::SplitFileText(const QByteArray& data)
{
    QString text;
    // Only a byte order mark selects another encoding here; data without one is read as UTF-8.
    if (auto encoding = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*encoding, QStringDecoder::Flag::Stateless);
        text = decoder(data);
        // Were the mark left in, the first line would not equal its section header and that header
        // would be missed.
        if (!text.isEmpty() && text[0] == QChar(0xFEFF))
            text.remove(0, 1);
    } else {
        text = QString::fromUtf8(data);
    }
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            // CR, LF and CRLF each end one line: for "a\r\nb" the CR closes "a", the LF is skipped
            // and the next line starts at "b". Empty lines in between are kept.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // Takes a last line that has no break; text ending in a break gets no extra empty line.
    if (start < n)
        lines << text.mid(start);
    return lines;
}

bool TUserdata::Load()
{
    unreadableFile_ = false;
    QFile file(configFile_);
    // A missing file is the normal first start: the defaults stay, and Save may create the file.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        // Remembered for Save, which would otherwise replace settings that were never taken in.
        unreadableFile_ = true;
        FailWith(QStringLiteral("Could not read the settings file \"%1\": %2").arg(configFile_, file.errorString()));
        return false;
    }
    const QByteArray data = file.readAll();
    // readAll returns what it got and does not tell a failure from the end of the file, so the
    // error state has to be asked for. Nothing is applied from a partial read.
    if (file.error() != QFileDevice::NoError) {
        unreadableFile_ = true;
        FailWith(QStringLiteral("Could not read the settings file \"%1\": %2").arg(configFile_, file.errorString()));
        return false;
    }
    LoadConfigStrings(SplitFileText(data));
    return true;
}

void TUserdata::LoadConfigStrings(const QStringList& lines)
{
    windows_.clear();
    mru_.clear();
    clr_.clear();
    // Lines ahead of the first known header belong to no section and are dropped.
    enum class TSection { None, Windows, MRU, Palettes, UI, Capture, Syntax } section = TSection::None;
    const std::pair<const QString*, TSection> headers[] = {{&kWindows, TSection::Windows}, {&kMRU, TSection::MRU},
                                                           {&kPalettes, TSection::Palettes}, {&kUI, TSection::UI},
                                                           {&kCapture, TSection::Capture}, {&kSyntax, TSection::Syntax}};
    for (const QString& line : lines) {
        bool isHeader = false;
        for (const auto& [header, kind] : headers)
            if (SameTextAscii(line, *header)) {
                // A header may come more than once; the lines of the later section are added to
                // those of the earlier one.
                section = kind;
                isHeader = true;
                break;
            }
        if (isHeader || IsBlank(line))
            continue;
        switch (section) {
        case TSection::None:
        // Not kept in memory, because SaveConfigStrings copies this section straight from the old
        // file.
        case TSection::Capture:
            break;
        case TSection::Windows:
            windows_ << line;
            break;
        case TSection::MRU:
            mru_ << line;
            break;
        case TSection::Palettes:
            clr_ << line;
            break;
        case TSection::Syntax:
            syn_ << line;
            break;
        case TSection::UI:
            ApplyUILine(line);
            break;
        }
    }
}

void TUserdata::ApplyUILine(const QString& line)
{
    const QString name = NameFromLine(line);
    const QString value = ValueFromLine(line);
    if (name.size() >= 12 && SameTextAscii(QStringView(name).left(12), u"ShadowPreset")) {
        // Only a long enough value replaces a preset; the thirteenth
        // character names it (0 when it is not a digit).
        if (value.size() <= 14)
            return;
        // "ShadowPreset3" gives index 3 and plain "ShadowPreset" gives 0, while digits 5 to 9 pass
        // this step and are ignored below.
        int index = 0;
        if (name.size() > 12 && name[12] >= QLatin1Char('0') && name[12] <= QLatin1Char('9'))
            index = name[12].unicode() - '0';
        if (index <= 4)
            shadowPresets_[size_t(index)] = value;
        return;
    }
    // The first row with the name takes the line. Names without a row are ignored, and since
    // saving writes only the table's keys, such lines are gone after the next save.
    for (const TKey& key : Keys())
        if (key.read && SameTextAscii(name, key.name)) {
            key.read(*this, value);
            return;
        }
}

void TUserdata::SaveConfigStrings(QStringList& lines) const
{
    // Only "[Capture]" sections of the old file survive.
    QStringList kept;
    // lines comes in as the old file and goes out as the complete new one. A line starting with
    // "[" opens or closes the copying, so the header itself is copied along with what follows it.
    bool inCapture = false;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('[')))
            inCapture = SameTextAscii(line, kCapture);
        if (inCapture)
            kept << line;
    }
    // Adds a separator only where none was copied. The empty line written here becomes the end of
    // the "[Capture]" part at the next save, so repeated saves do not pile up blank lines.
    if (!kept.isEmpty() && !kept.last().isEmpty())
        kept << QString();
    // A value with a line break would be read back as other lines: it is left
    // out rather than written.
    auto addAll = [&](const QStringList& entries) {
        for (const QString& e : entries)
            if (!HasLineBreak(e))
                kept << e;
    };
    // This header and the three after it are written even when nothing follows them; "[Syntax
    // Highlight]" appears only when it has lines.
    kept << kWindows;
    addAll(windows_);
    kept << QString() << kMRU;
    addAll(mru_);
    kept << QString() << kPalettes;
    addAll(clr_);
    kept << QString() << kUI;
    for (const TKey& key : Keys()) {
        QString value;
        // The value is fetched first because the check for line breaks needs it, and write must
        // run before value holds anything.
        if (key.write(*this, value) && !HasLineBreak(value))
            kept << key.name + QLatin1Char('=') + value;
    }
    QStringList syntax;
    for (const QString& e : syn_)
        if (!IsBlank(e) && !HasLineBreak(e))
            syntax << e;
    if (!syntax.isEmpty())
        kept << QString() << kSyntax << syntax;
    lines = kept;
}

bool TUserdata::Save()
{
    // Stays in force until a later Load gets through, since Load resets the flag at its start.
    if (unreadableFile_) {
        FailWith(QStringLiteral("The settings file \"%1\" could not be read, so it was not written over.")
                     .arg(configFile_));
        return false;
    }
    const QString folder = QFileInfo(configFile_).absolutePath();
    if (!QDir().mkpath(folder)) {
        FailWith(QStringLiteral("Could not create the settings folder \"%1\".").arg(folder));
        return false;
    }
    QStringList lines;
    QFile old(configFile_);
    // Read again now rather than remembered from Load, so that changes made to "[Capture]" in the
    // meantime are carried over. If the file cannot be opened, saving stops instead of losing that
    // section.
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly)) {
            FailWith(QStringLiteral("Could not read the settings file \"%1\": %2").arg(configFile_, old.errorString()));
            return false;
        }
        lines = SplitFileText(old.readAll());
    }
    SaveConfigStrings(lines);
    // The UTF-8 byte order mark, which SplitFileText recognises and strips at the next load.
    QByteArray data("\xEF\xBB\xBF");
    for (const QString& line : lines)
        data += line.toUtf8() + '\n';
    QString error;
    if (!WriteFileSafely(configFile_, data, &error)) {
        FailWith(QStringLiteral("Could not write the settings file \"%1\": %2").arg(configFile_, error));
        return false;
    }
    return true;
}

TSystemThemeKind TUserdata::CurrentTheme() const
{
    // The user's choice goes before the system's. The result is either Dark or Light, never
    // Unspecified, so callers need no third case.
    if (userTheme_ != TSystemThemeKind::Unspecified)
        return userTheme_;
    return darkMode_ ? TSystemThemeKind::Dark : TSystemThemeKind::Light;
}

bool TUserdata::CurrentThemeDarkmode() const
{
    // The same rule as in CurrentTheme, answered as a bool; the two have to change together.
    if (userTheme_ != TSystemThemeKind::Unspecified)
        return userTheme_ == TSystemThemeKind::Dark;
    return darkMode_;
}

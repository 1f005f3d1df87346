#pragma once
// The one settings object of the program: read before the main window is
// built, written when the main window is asked to close. Every part reads and
// writes its values through the properties below.
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

enum class TSystemThemeKind { Unspecified, Light, Dark };

class TUserdata {
public:
    // AppExeName is the program's path as started; SystemDark the system's
    // appearance at creation (never refreshed during the run).
    explicit TUserdata(const QString& appExeName = QString(), bool systemDark = false);

    // The settings file: "Pictova.ini" in "com.mavrenlabs.pictova" of the
    // user's configuration folder; "Favorites.pictx" lies beside it.
    static QString GetConfigFile();
    // The file this object reads and writes; GetConfigFile unless a test
    // chose another.
    QString ConfigFile() const { return configFile_; }
    void SetConfigFile(const QString& fileName) { configFile_ = fileName; }

    // Reads the settings file when it exists. A missing file is no error;
    // a file that exists but cannot be read leaves the defaults, answers
    // false with the reason in LastError, and is never written over by Save.
    bool Load();
    // Writes the settings file atomically; answers false with the reason in
    // LastError (nothing is written then).
    bool Save();
    // The reason of the last failure of Load or Save.
    QString LastError() const { return lastError_; }
    // True once per run: the first failure of Load or Save that nobody has
    // reported yet. Later failures are not reported again.
    bool TakeErrorToReport(QString& message);

    // The lines of a settings file applied to this object / turned into the
    // lines of the new file.
    void LoadConfigStrings(const QStringList& lines);
    void SaveConfigStrings(QStringList& lines) const;
    // Splits the bytes of a settings file into lines: a byte-order mark
    // chooses the encoding (UTF-8 without one); lines end at CR, LF or CR LF.
    static QStringList SplitFileText(const QByteArray& data);

    // Window placements under "[Windows]".
    // Where the work area of the display holding a rectangle lies; tests give
    // a fake one, the program the screens' available geometry.
    using TWorkAreaOf = std::function<QRect(const QRect&)>;
    void StoreWindow(const QWidget& form);
    void RestoreWindow(QWidget& form) const;
    // Records name=left,top,right,bottom,maximised (replacing an entry of the
    // name), the form-free core of StoreWindow.
    void StorePlacement(const QString& name, const QRect& bounds, bool maximized);
    // Reads a recorded placement: the rectangle from the first four parts
    // (each 0 when not a number; empty with fewer parts) and the flag.
    bool GetWindowPlacement(const QString& name, QRect& bounds, bool& maximized) const;
    // The rectangle a recorded placement restores to: empty when there is
    // nothing to restore; scaled to fill the work area and centred when it
    // does not lie wholly inside it.
    static QRectF FitPlacement(const QRect& recorded, const QRect& workArea);
    void SetWorkAreaOf(TWorkAreaOf workAreaOf) { workAreaOf_ = std::move(workAreaOf); }
    // A restored maximised placement marks the form with this property; the
    // main window maximises on its first show and clears it.
    static const char* MaximizeOnShowProperty;

    TSystemThemeKind CurrentTheme() const;
    bool CurrentThemeDarkmode() const;

    // Values of the file -------------------------------------------------
    QString AppExeName() const { return appExeName_; }
    bool DarkMode() const { return darkMode_; }
    TSystemThemeKind UserTheme() const { return userTheme_; }
    void SetUserTheme(TSystemThemeKind v) { userTheme_ = v; }
    int SnapOptions() const { return snapOptions_; }
    void SetSnapOptions(int v) { snapOptions_ = v; }
    int SnapGridSize() const { return snapGridSize_; }
    void SetSnapGridSize(int v) { snapGridSize_ = v; }
    bool SlippyCanvas() const { return slippyCanvas_; }
    void SetSlippyCanvas(bool v) { slippyCanvas_ = v; }

    QStringList& Windows() { return windows_; }
    const QStringList& Windows() const { return windows_; }
    QStringList& MRU() { return mru_; }
    const QStringList& MRU() const { return mru_; }
    QStringList& CLR() { return clr_; }
    const QStringList& CLR() const { return clr_; }
    QStringList& SYN() { return syn_; }
    const QStringList& SYN() const { return syn_; }

    QString LastOpenFolder() const { return lastOpenFolder_; }
    void SetLastOpenFolder(const QString& v) { lastOpenFolder_ = v; }
    QString LastSaveFolder() const { return lastSaveFolder_; }
    void SetLastSaveFolder(const QString& v) { lastSaveFolder_ = v; }
    QString LastPictureFolder() const { return lastPictureFolder_; }
    void SetLastPictureFolder(const QString& v) { lastPictureFolder_ = v; }
    int ToolsPanelWidth() const { return toolsPanelWidth_; }
    void SetToolsPanelWidth(int v) { toolsPanelWidth_ = v; }
    int QuickFormatHeight() const { return quickFormatHeight_; }
    void SetQuickFormatHeight(int v) { quickFormatHeight_ = v; }
    int AniDetailsHeight() const { return aniDetailsHeight_; }
    void SetAniDetailsHeight(int v) { aniDetailsHeight_ = v; }
    bool ToolbarIconsText() const { return toolbarIconsText_; }
    void SetToolbarIconsText(bool v) { toolbarIconsText_ = v; }
    bool CanvasAutosizeOnSave() const { return canvasAutosizeOnSave_; }
    void SetCanvasAutosizeOnSave(bool v) { canvasAutosizeOnSave_ = v; }
    int CanvasDefWidth() const { return canvasDefWidth_; }
    void SetCanvasDefWidth(int v) { canvasDefWidth_ = v; }
    int CanvasDefHeight() const { return canvasDefHeight_; }
    void SetCanvasDefHeight(int v) { canvasDefHeight_ = v; }
    bool CanvasLockAspectRatio() const { return canvasLockAspectRatio_; }
    void SetCanvasLockAspectRatio(bool v) { canvasLockAspectRatio_ = v; }
    QString CanvasDefFontName() const { return canvasDefFontName_; }
    void SetCanvasDefFontName(const QString& v) { canvasDefFontName_ = v; }
    int CanvasDefFontSize() const { return canvasDefFontSize_; }
    void SetCanvasDefFontSize(int v) { canvasDefFontSize_ = v; }
    bool CheckClipboardOnNew() const { return checkClipboardOnNew_; }
    void SetCheckClipboardOnNew(bool v) { checkClipboardOnNew_ = v; }
    QString DefaultSaveExt() const { return defaultSaveExt_; }
    void SetDefaultSaveExt(const QString& v) { defaultSaveExt_ = v; }
    bool DefaultSaveShowCode() const { return defaultSaveShowCode_; }
    void SetDefaultSaveShowCode(bool v) { defaultSaveShowCode_ = v; }
    const std::vector<uint32_t>& CustomColors() const { return customColors_; }
    void SetCustomColors(const std::vector<uint32_t>& v) { customColors_ = v; }
    QString ColorTheme() const { return colorTheme_; }
    void SetColorTheme(const QString& v) { colorTheme_ = v; }
    int DefaultThemes() const { return defaultThemes_; }
    void SetDefaultThemes(int v) { defaultThemes_ = v; }
    const std::array<QString, 5>& ShadowPresets() const { return shadowPresets_; }
    void SetShadowPreset(int index, const QString& v) { shadowPresets_.at(index) = v; }
    QString ShapeGalleriesHidden() const { return shapeGalleriesHidden_; }
    void SetShapeGalleriesHidden(const QString& v) { shapeGalleriesHidden_ = v; }
    QString UILanguage() const { return uiLanguage_; }
    void SetUILanguage(const QString& v) { uiLanguage_ = v; }
    bool CloseMinimizeTray() const { return closeMinimizeTray_; }
    void SetCloseMinimizeTray(bool v) { closeMinimizeTray_ = v; }
    bool MinimizeAskSave() const { return minimizeAskSave_; }
    void SetMinimizeAskSave(bool v) { minimizeAskSave_ = v; }
    QString ShareFormat() const { return shareFormat_; }
    void SetShareFormat(const QString& v) { shareFormat_ = v; }
    QString ShareFolder() const { return shareFolder_; }
    void SetShareFolder(const QString& v) { shareFolder_ = v; }
    bool ShareScaleImage() const { return shareScaleImage_; }
    void SetShareScaleImage(bool v) { shareScaleImage_ = v; }
    bool ShareNumberingTable() const { return shareNumberingTable_; }
    void SetShareNumberingTable(bool v) { shareNumberingTable_ = v; }
    bool ShareOpen() const { return shareOpen_; }
    void SetShareOpen(bool v) { shareOpen_ = v; }
    // The command that starts a screenshot tool (split into a program and its
    // arguments, never run through a shell); empty: the desktop portal.
    QString ScreenshotCommand() const { return screenshotCommand_; }
    void SetScreenshotCommand(const QString& v) { screenshotCommand_ = v; }

private:
    struct TKey;
    static const std::vector<TKey>& Keys();
    void ApplyUILine(const QString& line);
    void FailWith(const QString& reason);

    QString appExeName_;
    QString configFile_;
    QString lastError_;
    bool errorPending_ = false;
    bool errorReported_ = false;
    bool unreadableFile_ = false;
    TWorkAreaOf workAreaOf_;

    QStringList windows_;
    bool darkMode_ = false;
    TSystemThemeKind userTheme_ = TSystemThemeKind::Unspecified;
    int snapOptions_ = 5;
    int snapGridSize_ = 20;
    bool slippyCanvas_ = false;
    QStringList mru_;
    QStringList clr_;
    QStringList syn_;
    QString lastOpenFolder_;
    QString lastSaveFolder_;
    QString lastPictureFolder_;
    int toolsPanelWidth_ = 0;
    int quickFormatHeight_ = 0;
    int aniDetailsHeight_ = 0;
    bool toolbarIconsText_ = true;
    bool canvasAutosizeOnSave_ = false;
    int canvasDefWidth_ = 800;
    int canvasDefHeight_ = 600;
    bool canvasLockAspectRatio_ = true;
    QString canvasDefFontName_ = QStringLiteral("Arial");
    int canvasDefFontSize_ = 36;
    bool checkClipboardOnNew_ = true;
    QString defaultSaveExt_ = QStringLiteral(".svg");
    bool defaultSaveShowCode_ = false;
    std::vector<uint32_t> customColors_;
    QString colorTheme_;
    int defaultThemes_ = 7;
    std::array<QString, 5> shadowPresets_;
    QString shapeGalleriesHidden_;
    QString uiLanguage_;
    bool closeMinimizeTray_ = false;
    bool minimizeAskSave_ = true;
    QString shareFormat_ = QStringLiteral("PNG");
    QString shareFolder_;
    bool shareScaleImage_ = true;
    bool shareNumberingTable_ = true;
    bool shareOpen_ = false;
    QString screenshotCommand_;
};

// The settings of this run (created by the start-up before anything reads
// settings). Tests make their own TUserdata instead.
TUserdata& Userdata();
void SetUserdata(TUserdata* settings);

// Integers in the settings' syntax: optional blanks and sign, decimal digits
// or "$" and up to eight hex digits (read as 32 bits). False when not one.
bool ParseSettingsInt(const QString& text, int32_t& value);

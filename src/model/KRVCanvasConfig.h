#pragma once
// Per-document settings that are not drawing: publishing meta data and the
// options of the web player and the other outputs.
#include "platform/Types.h"

#include <QPoint>
#include <QString>
#include <QStringList>

enum class TStartFrameType { FirstFrame, CanvasView, AllObjects };

class TKRVCanvasConfig {
public:
    TKRVCanvasConfig() = default;

    // Every field back to its default, except Language, PageScale and
    // PDFSlidesPerPage, which keep their values.
    void InitDefaults();

    QString Language;
    QString MetaTitle;
    QString MetaDescription;
    QString MetaURL;
    QString MetaImage;
    QString MetaPublisher;
    QString MetaTwitterName;
    QStringList CustomHeaderTags;
    QStringList PlayerVariables;
    TStartFrameType StartWith = TStartFrameType::FirstFrame;
    bool Loop = false;
    bool EnableKeys = false;
    bool PushHistory = false;
    bool BackButtonUseHistory = false;
    bool MaskViewport = false;
    bool ExportShadows = false;
    bool AutosizeOnSave = false;
    TAlphaColor MaskViewportColor = 0;
    int32_t DefaultAudioLevel = 0;
    float DefaultGotoTime = 0;
    float DefaultStayTime = 0;
    float AutoPlayAfter = 0;
    float MaxImageSize = 0;
    int32_t JPEGQuality = 0;
    int32_t PageScale = 100;
    QPoint PDFSlidesPerPage{1, 1};
    int32_t LastOutputFormat = 0;
    QString HtmlSkinFile;
    QString HtmlOutputFile;
    QString PDFOutputFile;
    QString ImagesOutputFile;
    QString GIFOutputFile;
    QString VellumoOutputFile;
};

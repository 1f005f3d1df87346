/*
 * Puts a document's publishing and output settings back to their defaults. TKRVCanvas calls this
 * when built and when cleared; the initialisers in the class are not the same values, so a config
 * made on its own has, for example, JPEGQuality 0 until this call makes it 95.
 */
#include "model/KRVCanvasConfig.h"

#include "platform/ResourceStrings.h"

void TKRVCanvasConfig::InitDefaults()
{
    MetaTitle = ResStr("crDefaultTitle");
    MetaDescription = ResStr("crDefaultDescription");
    MetaURL.clear();
    MetaImage.clear();
    MetaPublisher.clear();
    MetaTwitterName.clear();
    CustomHeaderTags.clear();
    PlayerVariables.clear();
    StartWith = TStartFrameType::FirstFrame;
    Loop = true;
    EnableKeys = true;
    PushHistory = true;
    BackButtonUseHistory = false;
    MaskViewport = true;
    ExportShadows = false;
    AutosizeOnSave = false;
    MaskViewportColor = 0x00000000;
    DefaultAudioLevel = 100;
    DefaultGotoTime = 1.0f;
    DefaultStayTime = 4.0f;
    AutoPlayAfter = 0;
    MaxImageSize = 2.0f;
    JPEGQuality = 95;
    LastOutputFormat = 0;
    HtmlSkinFile = QStringLiteral("default.xml");
    HtmlOutputFile.clear();
    PDFOutputFile.clear();
    ImagesOutputFile.clear();
    GIFOutputFile.clear();
    VellumoOutputFile.clear();
}

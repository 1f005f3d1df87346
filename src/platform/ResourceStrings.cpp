/*
 * Holds the user-visible texts in one constant table and finds them by name. ResStr looks a name
 * up and passes the English text through Qt's translation, while HasResStr runs the same search
 * and only tells whether the name is known. QT_TRANSLATE_NOOP leaves the text unchanged in the
 * table and merely marks it for Qt's extraction tool; the translation itself happens at each
 * ResStr call. For that to work, the context string in the table and the one in ResStr must be the
 * same. Placeholders such as %1 are handed out unfilled for the caller to replace.
 */
#include "platform/ResourceStrings.h"

#include <QCoreApplication>
#include <cstring>

namespace {
// One row of the table. Both pointers refer to string literals, which live as long as the program,
// so nothing is copied or freed. The rows are constant data with no constructor to run, so lookups
// do not depend on the order in which other static objects are set up.
struct Entry {
    // The key, compared byte by byte and with case: "crPx" is found, "crpx" is not. It must be
    // unique, because the search stops at the first match and a later row with the same name would
    // never be reached. The prefix is not uniform ("dlgPictureResized", "cSelf"), so no code
    // should rely on it. Names are not shown to translators as keys; renaming one affects the
    // callers only, and a caller left behind gets the bare name on screen instead of a compile
    // error.
    const char* name;
    // The English text is also the key of its translation, so changing even one character here
    // detaches the existing translations until they are updated. Rows with equal text share one
    // translation: "crCouldNotOpenImage" and "crOpenFailed" cannot be translated differently.
    // Placeholders differ in style, %d in "crFrameTitle" but %1 in most others, and the caller
    // must format to match. File filters are pairs of label and patterns split by bars, with
    // semicolons between patterns, and a translation has to keep that structure.
    const char* text;
};

// Keep sorted by subsystem; texts are the source language (English).
const Entry kStrings[] = {
    // Document model
    {"crFrameTitle", QT_TRANSLATE_NOOP("Pictova", "Slide %d")},
    {"crDefaultTitle", QT_TRANSLATE_NOOP("Pictova", "Presentation title")},
    {"crImagePlaceholderText",
     QT_TRANSLATE_NOOP("Pictova", "Placeholder\r\nDouble-click to select picture\r\n(or delete if not needed)")},
    {"crDefaultDescription",
     QT_TRANSLATE_NOOP("Pictova", "A short description of this file. When you share it on social media sites, this "
                                  "text will describe the link.")},
    // Editing view
    {"dlgPictureResized", QT_TRANSLATE_NOOP("Pictova", "Picture has been physically resized to fit.")},
    {"crCouldNotOpenImage", QT_TRANSLATE_NOOP("Pictova", "Could not open image file %1")},
    {"crBtnEditLocked", QT_TRANSLATE_NOOP("Pictova", "Selection is locked")},
    {"crBtnEditCaption", QT_TRANSLATE_NOOP("Pictova", "Edit")},
    {"crBtnEditOKCaption", QT_TRANSLATE_NOOP("Pictova", "Apply Changes")},
    {"crBtnEditCancelCaption", QT_TRANSLATE_NOOP("Pictova", "Cancel Editing")},
    {"crKRVImageEditorInfoText", QT_TRANSLATE_NOOP("Pictova", "Drag corner points to change clipping rectangle")},
    // Application shell: texts shared by the main window, panels and dialogs
    {"crSingleSelection", QT_TRANSLATE_NOOP("Pictova", "%1, X=%2  Y=%3  W=%4  H=%5  Rotation=%6°")},
    {"crSingleSelectionImage",
     QT_TRANSLATE_NOOP("Pictova", "%1, X=%2  Y=%3  W=%4  H=%5 (Physical size: %6 x %7)  Rotation=%8°")},
    {"crSingleSelectionSpotlight",
     QT_TRANSLATE_NOOP("Pictova", "%1, X=%2  Y=%3  W=%4  H=%5  Rotation=%6° Spotlight=%7 x %8")},
    {"crMultiSelection", QT_TRANSLATE_NOOP("Pictova", "%1 objects selected")},
    {"crDefaultNewTextObject", QT_TRANSLATE_NOOP("Pictova", "Double click to edit ...")},
    {"crUntitledFile", QT_TRANSLATE_NOOP("Pictova", "Untitled.svg")},
    {"crFilterOpen",
     QT_TRANSLATE_NOOP("Pictova", "All Images|*.pictX;*.svg;*.png;*.jpg;*.jpeg;*.jpe;*.gif;*.bmp;*.tif;*.tiff;*.webp|"
                                  "Pictova Files|*.pictx|Vector Images|*.svg|Bitmap Images|*.png;*.jpg;*.jpeg;*.jpe;"
                                  "*.gif;*.bmp;*.tif;*.tiff;*.webp|Zentrofile Files|*.zentro")},
    {"crFilterSave1", QT_TRANSLATE_NOOP("Pictova", "Pictova File|*.pictx;*.zentro")},
    {"crFilterSave2", QT_TRANSLATE_NOOP("Pictova", "Vector Image|*.svg")},
    {"crFilterSave3", QT_TRANSLATE_NOOP("Pictova", "PNG Image|*.png|JPEG Image|*.jpg;*.jpeg;*.jpe|GIF Image|*.gif|"
                                                   "Bitmap|*.bmp|TIFF Image|*.tif;*.tiff")},
    {"crOpenImageCaption", QT_TRANSLATE_NOOP("Pictova", "Open Picture")},
    {"crFilterStandardBitmaps", QT_TRANSLATE_NOOP("Pictova", "Images|*.png;*.jpg;*.jpeg;*.jpe;*.gif;*.bmp")},
    {"crFilterStandardImages",
     QT_TRANSLATE_NOOP("Pictova", "All Images|*.png;*.jpg;*.jpeg;*.jpe;*.gif;*.bmp;*.tif;*.tiff;*.svg;*.webp|"
                                  "Bitmap Images|*.png;*.jpg;*.jpeg;*.jpe;*.gif;*.bmp;*.tif;*.tiff;*.webp|"
                                  "Vector Images|*.svg")},
    {"crFilterSVGImages", QT_TRANSLATE_NOOP("Pictova", "Vector Images|*.svg")},
    {"crOpenFailed", QT_TRANSLATE_NOOP("Pictova", "Could not open image file %1")},
    {"crHelpfileNotFound", QT_TRANSLATE_NOOP("Pictova", "Help file \"%1\" not found!")},
    // Document tabs: new, open, save, close and recent files
    {"crNewFrame", QT_TRANSLATE_NOOP("Pictova", "Slide1")},
    {"crNewImage", QT_TRANSLATE_NOOP("Pictova", "Image1")},
    {"crSaveFailed", QT_TRANSLATE_NOOP("Pictova", "Could not save \"%1\".")},
    {"crFileNotFound", QT_TRANSLATE_NOOP("Pictova", "File \"%1\" not found!")},
    {"crReadDropWarning", QT_TRANSLATE_NOOP("Pictova", "Important: This file contains features not supported in "
                                                       "Pictova. The following features have been dropped:")},
    {"crReadDropFrames", QT_TRANSLATE_NOOP("Pictova", "\u2022 Only the first slide was imported")},
    {"crReadDropAnimation", QT_TRANSLATE_NOOP("Pictova", "\u2022 Object animations were ignored")},
    {"crReadDropBackground", QT_TRANSLATE_NOOP("Pictova", "\u2022 Canvas background image was ignored")},
    {"crReadDropTableCells",
     QT_TRANSLATE_NOOP("Pictova", "\u2022 Table cells beyond the first %1 of a text were left out")},
    {"crReadForeignSVGWarning",
     QT_TRANSLATE_NOOP("Pictova", "This SVG image was not created with Pictova!\r\n\r\nThe image has been loaded, but "
                                  "you cannot edit individual elements of this image. However, you can add elements "
                                  "to it.")},
    {"crReadFilenameChanged",
     QT_TRANSLATE_NOOP("Pictova", "To prevent accidental damage of the original file, the file name has been changed "
                                  "from \"%1\" to \"%2\".")},
    {"crPictCloseView", QT_TRANSLATE_NOOP("Pictova", "Close \"%1\"")},
    {"crPictCloseViewNoSave", QT_TRANSLATE_NOOP("Pictova", "Quick close tab without saving")},
    // Clipboard
    {"crClipboardUnsupported", QT_TRANSLATE_NOOP("Pictova", "Unsupported clipboard format!")},
    // Save dialog
    {"crFilenameInvalidChar", QT_TRANSLATE_NOOP("Pictova", "Invalid character \"%1\" in \"%2\".")},
    {"crSaveInfo0", QT_TRANSLATE_NOOP("Pictova", "Objects remain editable")},
    {"crSaveInfo2", QT_TRANSLATE_NOOP("Pictova", "Cropped images remain editable")},
    {"crSaveInfo3", QT_TRANSLATE_NOOP("Pictova", "Image effects remain editable")},
    {"crSaveInfo4", QT_TRANSLATE_NOOP("Pictova", "May contain web links and scripts")},
    {"crOK1", QT_TRANSLATE_NOOP("Pictova", "\u2713")},
    {"crNotOK1", QT_TRANSLATE_NOOP("Pictova", "\u2715")},
    {"crOK2", QT_TRANSLATE_NOOP("Pictova", "\u2714")},
    {"crNotOK2", QT_TRANSLATE_NOOP("Pictova", "\u274C")},
    {"crEmbedInfoPictX",
     QT_TRANSLATE_NOOP("Pictova", "<p><b>.PICTX</b> is a <i>storage format</i>.<br><br>To embed the picture into a "
                                  "HTML page, save it in SVG format or as PNG/JPEG/GIF.</p>")},
    // --- object insertion (shell/ObjectInsertion*.cpp) ---
    {"crNewTable", QT_TRANSLATE_NOOP("Pictova", "Table1")},
    {"crNewText", QT_TRANSLATE_NOOP("Pictova", "Text1")},
    {"crNewCursor", QT_TRANSLATE_NOOP("Pictova", "Cursor1")},
    {"crNewSpotlight", QT_TRANSLATE_NOOP("Pictova", "Spotlight1")},
    {"crNewMarkerLine", QT_TRANSLATE_NOOP("Pictova", "Highlight1")},
    {"crNewMarker", QT_TRANSLATE_NOOP("Pictova", "Marker1")},
    {"crNewLine", QT_TRANSLATE_NOOP("Pictova", "Line1")},
    {"crNewStepCallout", QT_TRANSLATE_NOOP("Pictova", "Step1")},
    {"crNewCallout", QT_TRANSLATE_NOOP("Pictova", "Callout1")},
    {"crNewShape", QT_TRANSLATE_NOOP("Pictova", "Shape1")},
    {"crSetAsDefault",
     QT_TRANSLATE_NOOP("Pictova", "Do you want to set the format of the currently selected object(s) as default for "
                                  "new objects?\n\nNote: When inserting additional objects of the same type, the new "
                                  "objects automatically pick up the format of their last sibling. The default format "
                                  "applies to empty Pictova images, when you start adding objects.")},
    // --- end of object insertion ---
    // --- sharing (shell/Sharing*.cpp, panels/ShareDialog.cpp) ---
    {"crShareFailed", QT_TRANSLATE_NOOP("Pictova", "Unable to share \"%1\". An unexpected error occurred.")},
    {"crShareToPasteboard", QT_TRANSLATE_NOOP("Pictova", "Copy to Clipboard")},
    // "\\n" stands for a line break.
    {"crShareTempInfo",
     QT_TRANSLATE_NOOP("Pictova", "Pictova has created the following temporary file:\\n\\n%1\\n\\nThe clipboard "
                                  "contains a link to this file.\\n\\nPlease note, that Pictova automatically "
                                  "deletes this temporary file when you close \"%2\".")},
    // --- end of sharing ---
    // --- Panels: animation panel, add-animation wizard, animation commands ---
    {"crAniMouseOverRoot", QT_TRANSLATE_NOOP("Pictova", "When mouse is over SVG image")},
    {"crAniMouseOverObject", QT_TRANSLATE_NOOP("Pictova", "When mouse is over \"%1\"")},
    {"crAniUserClickObject", QT_TRANSLATE_NOOP("Pictova", "When user clicks on \"%1\"")},
    {"crAniTriggerMissing", QT_TRANSLATE_NOOP("Pictova", "(Element not found!)")},
    {"crAniPreviewAnimation", QT_TRANSLATE_NOOP("Pictova", "Play animation")},
    {"crAniRenameTarget", QT_TRANSLATE_NOOP("Pictova", "Rename")},
    {"crAnimationMove", QT_TRANSLATE_NOOP("Pictova", "Move")},
    {"crAnimationRotate", QT_TRANSLATE_NOOP("Pictova", "Rotate")},
    {"crAnimationScale", QT_TRANSLATE_NOOP("Pictova", "Scale")},
    {"crAnimationOpacity", QT_TRANSLATE_NOOP("Pictova", "Opacity")},
    {"crAnimationFill", QT_TRANSLATE_NOOP("Pictova", "Fill")},
    {"crAnimationStroke", QT_TRANSLATE_NOOP("Pictova", "Outline")},
    {"crAnimationText", QT_TRANSLATE_NOOP("Pictova", "Text")},
    {"crAnimationShow", QT_TRANSLATE_NOOP("Pictova", "Show")},
    {"crAnimationHide", QT_TRANSLATE_NOOP("Pictova", "Hide")},
    {"crNone", QT_TRANSLATE_NOOP("Pictova", "(none)")},
    {"cSelf", QT_TRANSLATE_NOOP("Pictova", "(self)")},
    {"crSVGImage", QT_TRANSLATE_NOOP("Pictova", "SVG Image")},
    {"crCannotChangeTrigger", QT_TRANSLATE_NOOP("Pictova", "There are one or more animations with the same trigger "
                                                           "and the same target element. It is not possible to "
                                                           "change the trigger.")},
    // --- end of animation panel ---
    // Failed writes: why a file could not be written
    {"crFolderMissing", QT_TRANSLATE_NOOP("Pictova", "The folder \"%1\" does not exist.")},
    {"crShareFailedBecause", QT_TRANSLATE_NOOP("Pictova", "Unable to share \"%1\".")},
    // --- Panels: find window, position dialog, web frame dialog ---
    {"crDeleteSelection", QT_TRANSLATE_NOOP("Pictova", "Delete selected elements?")},
    {"crKRVObjectInvisible", QT_TRANSLATE_NOOP("Pictova", " (invisible)")},
    {"crRenameObject", QT_TRANSLATE_NOOP("Pictova", "Rename Element")},
    {"crMixed", QT_TRANSLATE_NOOP("Pictova", "(Mixed)")},
    {"crWebContentYoutube", QT_TRANSLATE_NOOP("Pictova", "YouTube Video")},
    {"crWebContentVimeo", QT_TRANSLATE_NOOP("Pictova", "Vimeo Video")},
    {"crWebContentZentro", QT_TRANSLATE_NOOP("Pictova", "Zentrofile Presentation")},
    {"crWebContentCustom", QT_TRANSLATE_NOOP("Pictova", "Custom Web Content")},
    {"crInsertWebframe", QT_TRANSLATE_NOOP("Pictova", "Insert %1")},
    {"crEditWebframe", QT_TRANSLATE_NOOP("Pictova", "Edit %1")},
    {"crCannotLoad404", QT_TRANSLATE_NOOP("Pictova", "Cannot download content information (error: %1)! Please "
                                                     "check if the url \"%2\" is correct.")},
    {"crCannotLoadOembed", QT_TRANSLATE_NOOP("Pictova", "Unable to load video information!")},
    {"crWebOnlyHttp", QT_TRANSLATE_NOOP("Pictova", "Only http and https addresses are loaded: %1")},
    {"crWebTimeout", QT_TRANSLATE_NOOP("Pictova", "The server did not answer in time: %1")},
    {"crWebTooLarge", QT_TRANSLATE_NOOP("Pictova", "The answer is too large: %1")},
    {"crWebTooManyRedirects", QT_TRANSLATE_NOOP("Pictova", "Too many redirections: %1")},
    {"crWebNotAnswer", QT_TRANSLATE_NOOP("Pictova", "The answer could not be read: %1")},
    // --- end of panels: find window, position dialog, web frame dialog ---
    // --- Panels: insert gallery and favourites (panels/gallery/) ---
    {"crGalleryBasicShapes", QT_TRANSLATE_NOOP("Pictova", "Basic Shapes")},
    {"crGalleryCallouts", QT_TRANSLATE_NOOP("Pictova", "Callouts")},
    {"crGalleryMarkers", QT_TRANSLATE_NOOP("Pictova", "Markers and Spotlights")},
    {"crGalleryLines", QT_TRANSLATE_NOOP("Pictova", "Lines and Arrows")},
    {"crGallerySteps", QT_TRANSLATE_NOOP("Pictova", "Numbering Steps")},
    {"crGalleryPaper", QT_TRANSLATE_NOOP("Pictova", "Paper Edges")},
    {"crGallerySymbols", QT_TRANSLATE_NOOP("Pictova", "Symbols")},
    {"crGalleryFlowchart", QT_TRANSLATE_NOOP("Pictova", "Flowchart")},
    {"crGalleryCurvedText", QT_TRANSLATE_NOOP("Pictova", "Curved Text")},
    {"crManageFavorites", QT_TRANSLATE_NOOP("Pictova", "Manage Favorites and Defaults")},
    {"crNoFavoritesInfo",
     QT_TRANSLATE_NOOP("Pictova", "No favorites in this list. To add a favorite, select an element on the canvas, "
                                  "then click \"Edit > Add to Favorites\". Click this label for additional help.")},
    {"crGalleryUnreadable",
     QT_TRANSLATE_NOOP("Pictova", "The shape gallery \"%1\" could not be read (%2). The shape lists stay empty.")},
    {"crGalleryNoSlide", QT_TRANSLATE_NOOP("Pictova", "it holds no slide")},
    {"crFavoritesUnreadable",
     QT_TRANSLATE_NOOP("Pictova", "Your favorites \"%1\" could not be read (%2). The file is left as it is, and "
                                  "nothing is saved into it until it can be read again.")},
    // --- end of insert gallery ---
    // --- Panels: slide format panel and picture format panel (panels/slide, panels/picture) ---
    {"crSlideSectionSize", QT_TRANSLATE_NOOP("Pictova", "Picture Size")},
    {"crSlideSectionBackground", QT_TRANSLATE_NOOP("Pictova", "Background")},
    {"crSlideSectionOptions", QT_TRANSLATE_NOOP("Pictova", "Options")},
    {"crSlideWidth", QT_TRANSLATE_NOOP("Pictova", "Width:")},
    {"crSlideHeight", QT_TRANSLATE_NOOP("Pictova", "Height:")},
    {"crSlideLockRatio", QT_TRANSLATE_NOOP("Pictova", "Lock aspect ratio")},
    {"crSlideCommonSizes", QT_TRANSLATE_NOOP("Pictova", "Common Sizes")},
    {"crSlideAspectRatio", QT_TRANSLATE_NOOP("Pictova", "Aspect Ratio:")},
    {"crSlideAspect169", QT_TRANSLATE_NOOP("Pictova", "16:9")},
    {"crSlideAspect43", QT_TRANSLATE_NOOP("Pictova", "4:3")},
    {"crSlideAspect32", QT_TRANSLATE_NOOP("Pictova", "3:2")},
    {"crSlideAspectCustom", QT_TRANSLATE_NOOP("Pictova", "Custom")},
    {"crSlideAspect169Hint", QT_TRANSLATE_NOOP("Pictova", "Adjust height to match an aspect ratio of 16:9")},
    {"crSlideAspect43Hint", QT_TRANSLATE_NOOP("Pictova", "Adjust height to match an aspect ratio of 4:3")},
    {"crSlideAspect32Hint", QT_TRANSLATE_NOOP("Pictova", "Adjust height to match an aspect ratio of 3:2")},
    {"crSlideAspectCustomHint", QT_TRANSLATE_NOOP("Pictova", "Allow any aspect ratio")},
    {"crSlideAutosize", QT_TRANSLATE_NOOP("Pictova", "Autosize")},
    {"crSlideAutosizeOnSave", QT_TRANSLATE_NOOP("Pictova", "Autosize on save")},
    {"crSlideAutosizeDeactivated", QT_TRANSLATE_NOOP("Pictova", "Autosize deactivated!")},
    {"crSlideTransparent", QT_TRANSLATE_NOOP("Pictova", "Transparent")},
    {"crSlideColorFill", QT_TRANSLATE_NOOP("Pictova", "Color Fill")},
    {"crSlideTitle", QT_TRANSLATE_NOOP("Pictova", "Title:")},
    {"crSlideTitlePrompt", QT_TRANSLATE_NOOP("Pictova", "SVG title")},
    {"crSlideDescription", QT_TRANSLATE_NOOP("Pictova", "Description:")},
    {"crUnexpectedErrorIn", QT_TRANSLATE_NOOP("Pictova", "Unexpected error in %1")},
    {"crDefaultSize", QT_TRANSLATE_NOOP("Pictova", "Default Size%1%2 x %3")},
    {"crMainImageSize", QT_TRANSLATE_NOOP("Pictova", "%1%2%3 x %4")},
    {"crResizeMainImage", QT_TRANSLATE_NOOP("Pictova", "Resize main image \"%1\" to new picture frame?\n\n(The image might be cropped to fill the frame.)")},
    {"crSizeGroupInstagram", QT_TRANSLATE_NOOP("Pictova", "Instagram")},
    {"crSizeGroupPinterest", QT_TRANSLATE_NOOP("Pictova", "Pinterest")},
    {"crSizeGroupTikTok", QT_TRANSLATE_NOOP("Pictova", "TikTok")},
    {"crSizeGroupFacebook", QT_TRANSLATE_NOOP("Pictova", "Facebook")},
    {"crSizeGroupLinkedIn", QT_TRANSLATE_NOOP("Pictova", "LinkedIn")},
    {"crSizeGroupX", QT_TRANSLATE_NOOP("Pictova", "X (Twitter)")},
    {"crSizePostSquare", QT_TRANSLATE_NOOP("Pictova", "Post (square)")},
    {"crSizePostPortrait", QT_TRANSLATE_NOOP("Pictova", "Post (portrait)")},
    {"crSizePostLandscape", QT_TRANSLATE_NOOP("Pictova", "Post (landscape)")},
    {"crSizeStoryImage", QT_TRANSLATE_NOOP("Pictova", "Story Image")},
    {"crSizeReelsCover", QT_TRANSLATE_NOOP("Pictova", "Reels Cover")},
    {"crSizePhotoSquare", QT_TRANSLATE_NOOP("Pictova", "Photo (square)")},
    {"crSizePhotoPortrait", QT_TRANSLATE_NOOP("Pictova", "Photo (portrait)")},
    {"crSizePhotoLong", QT_TRANSLATE_NOOP("Pictova", "Photo (long)")},
    {"crSizeBannerSize", QT_TRANSLATE_NOOP("Pictova", "Banner Size")},
    {"crSizeProfileCover", QT_TRANSLATE_NOOP("Pictova", "Profile Cover")},
    {"crSizeGeneralImage", QT_TRANSLATE_NOOP("Pictova", "General Image")},
    {"crSizePostHorizontal", QT_TRANSLATE_NOOP("Pictova", "Post (horizontal)")},
    {"crSizeFacebookAd", QT_TRANSLATE_NOOP("Pictova", "Facebook Ad")},
    {"crSizeBusinessCover", QT_TRANSLATE_NOOP("Pictova", "Business Cover")},
    {"crSizeGroupCover", QT_TRANSLATE_NOOP("Pictova", "Group Cover")},
    {"crSizeEventCover", QT_TRANSLATE_NOOP("Pictova", "Event Cover")},
    {"crSizePostLink", QT_TRANSLATE_NOOP("Pictova", "Post (link)")},
    {"crSizeArticleCover", QT_TRANSLATE_NOOP("Pictova", "Article Cover")},
    {"crSizeCoverImage", QT_TRANSLATE_NOOP("Pictova", "Cover Image")},
    {"crSizeCardImage", QT_TRANSLATE_NOOP("Pictova", "Card Image")},
    {"crImageModeCrop", QT_TRANSLATE_NOOP("Pictova", "Crop")},
    {"crImageModeEffect", QT_TRANSLATE_NOOP("Pictova", "Effect")},
    {"crImageModeSkew", QT_TRANSLATE_NOOP("Pictova", "Skew")},
    {"crImageModeCropHint", QT_TRANSLATE_NOOP("Pictova", "Crop image and apply shape")},
    {"crImageModeEffectHint", QT_TRANSLATE_NOOP("Pictova", "Add image effects")},
    {"crImageModeSkewHint", QT_TRANSLATE_NOOP("Pictova", "Skew image (3D effect)")},
    {"crCropInfo", QT_TRANSLATE_NOOP("Pictova", "To crop this image, move the corner points of the image.")},
    {"crCropRoundedCorners", QT_TRANSLATE_NOOP("Pictova", "Rounded Corners")},
    {"crCropTrimBorders", QT_TRANSLATE_NOOP("Pictova", "Trim Borders")},
    {"crCropShapes", QT_TRANSLATE_NOOP("Pictova", "Crop Shapes")},
    {"crCropRemoveShape", QT_TRANSLATE_NOOP("Pictova", "No crop shape")},
    {"crCropPermanently", QT_TRANSLATE_NOOP("Pictova", "Crop Permanently")},
    {"crCropPermanentlyHint", QT_TRANSLATE_NOOP("Pictova", "Permanently apply image crop and physically remove portions of the image that are not visible")},
    {"crApplyPermanentCrop", QT_TRANSLATE_NOOP("Pictova", "Apply permanent crop and physically cut off everything outside the crop area?")},
    {"crPx", QT_TRANSLATE_NOOP("Pictova", "%1px")},
    {"crEffectInfo", QT_TRANSLATE_NOOP("Pictova", "Apply general color mods (affecting the entire image) or partial artistic image effects.")},
    {"crColorModifications", QT_TRANSLATE_NOOP("Pictova", "Color Modifications")},
    {"crEffectBrightness", QT_TRANSLATE_NOOP("Pictova", "Brightness")},
    {"crEffectContrast", QT_TRANSLATE_NOOP("Pictova", "Contrast")},
    {"crEffectSaturation", QT_TRANSLATE_NOOP("Pictova", "Saturation")},
    {"crImageEffects", QT_TRANSLATE_NOOP("Pictova", "Image Effects")},
    {"crAddEffect", QT_TRANSLATE_NOOP("Pictova", "Add Effect")},
    {"crEffectType", QT_TRANSLATE_NOOP("Pictova", "Type")},
    {"crEffectShape", QT_TRANSLATE_NOOP("Pictova", "Shape")},
    {"crEffectOutline", QT_TRANSLATE_NOOP("Pictova", "Outline")},
    {"crEffectSize", QT_TRANSLATE_NOOP("Pictova", "Intensity:")},
    {"crEffectOpacity", QT_TRANSLATE_NOOP("Pictova", "Opacity:")},
    {"crEffectMagnification", QT_TRANSLATE_NOOP("Pictova", "Magnify:")},
    {"crEffectShapeTypeMixed", QT_TRANSLATE_NOOP("Pictova", "Mixed")},
    {"crEffectPaint", QT_TRANSLATE_NOOP("Pictova", "Paint Over")},
    {"crEffectHighlight", QT_TRANSLATE_NOOP("Pictova", "Highlight")},
    {"crEffectBlur", QT_TRANSLATE_NOOP("Pictova", "Blur")},
    {"crEffectPixelate", QT_TRANSLATE_NOOP("Pictova", "Pixelate")},
    {"crEffectMagnify", QT_TRANSLATE_NOOP("Pictova", "Magnify")},
    {"crEffectInvert", QT_TRANSLATE_NOOP("Pictova", "Invert")},
    {"crEffectSharpen", QT_TRANSLATE_NOOP("Pictova", "Sharpen")},
    {"crEffectSepia", QT_TRANSLATE_NOOP("Pictova", "Sepia")},
    {"crEffectPaper", QT_TRANSLATE_NOOP("Pictova", "Paper")},
    {"crEffectPencil", QT_TRANSLATE_NOOP("Pictova", "Pencil")},
    {"crEffectPosterize", QT_TRANSLATE_NOOP("Pictova", "Posterize")},
    {"crDeleteEffect", QT_TRANSLATE_NOOP("Pictova", "Delete Effect")},
    {"crShapeRectangle", QT_TRANSLATE_NOOP("Pictova", "Rectangle")},
    {"crShapeRoundRect", QT_TRANSLATE_NOOP("Pictova", "Rounded Rect")},
    {"crShapeOblong", QT_TRANSLATE_NOOP("Pictova", "Oblong")},
    {"crShapeEllipse", QT_TRANSLATE_NOOP("Pictova", "Ellipse")},
    {"crShapeEntireImage", QT_TRANSLATE_NOOP("Pictova", "Entire Image")},
    {"crSkewInfo", QT_TRANSLATE_NOOP("Pictova", "To skew the image individually, move the corner points of the image.")},
    {"crSkewPresets", QT_TRANSLATE_NOOP("Pictova", "Skew Presets")},
    {"crSkewNone", QT_TRANSLATE_NOOP("Pictova", "None")},
    {"crSkewLeft1", QT_TRANSLATE_NOOP("Pictova", "Left 1")},
    {"crSkewLeft2", QT_TRANSLATE_NOOP("Pictova", "Left 2")},
    {"crSkewLeft3", QT_TRANSLATE_NOOP("Pictova", "Left 3")},
    {"crSkewLeft4", QT_TRANSLATE_NOOP("Pictova", "Left 4")},
    {"crSkewRight1", QT_TRANSLATE_NOOP("Pictova", "Right 1")},
    {"crSkewRight2", QT_TRANSLATE_NOOP("Pictova", "Right 2")},
    {"crSkewRight3", QT_TRANSLATE_NOOP("Pictova", "Right 3")},
    {"crSkewRight4", QT_TRANSLATE_NOOP("Pictova", "Right 4")},
    {"crSkewBottom1", QT_TRANSLATE_NOOP("Pictova", "Bottom 1")},
    {"crSkewBottom2", QT_TRANSLATE_NOOP("Pictova", "Bottom 2")},
    {"crSkewBottom3", QT_TRANSLATE_NOOP("Pictova", "Bottom 3")},
    {"crSkewTop1", QT_TRANSLATE_NOOP("Pictova", "Top 1")},
    {"crSkewTop2", QT_TRANSLATE_NOOP("Pictova", "Top 2")},
    {"crSkewTop3", QT_TRANSLATE_NOOP("Pictova", "Top 3")},
    // --- end of slide format panel and picture format panel ---
    // Panels: object format panel and table dialog
    {"crInsertTable", QT_TRANSLATE_NOOP("Pictova", "Insert New Table")},
};
} // namespace

// Returns the text in the language of the translators installed at the time of the call. Nothing
// is cached, so after a language change new calls give the new language, while strings a caller
// has kept stay as they were. Without a matching translation Qt returns the English text itself:
// "crPx" gives "%1px", which a caller turns into "12px" with arg(12).
QString ResStr(const char* name)
{
    // A plain walk over the whole table, because the rows are grouped by subsystem and not ordered
    // by name; a binary search would miss entries. The cost grows with the position of the row,
    // and an unknown name costs a full pass, so code that needs a text in a tight loop does better
    // to fetch it once. The name must be a zero-terminated string and not null, since strcmp reads
    // it without a check.
    for (const Entry& e : kStrings)
        if (std::strcmp(e.name, name) == 0)
            return QCoreApplication::translate("Pictova", e.text);
    // An unknown name comes back as the text itself, so a mistyped or missing entry shows up on
    // screen as its name rather than as an empty label. The name is not passed through
    // translation. Callers cannot tell this case from the result; HasResStr is there for that.
    return QString::fromLatin1(name);
}

// Tells a real entry from the fallback of ResStr, for callers that build a name at run time or
// want a text of their own when there is none. It answers for the table alone: True does not mean
// that a translation exists in the current language.
bool HasResStr(const char* name)
{
    // Must compare in the same way as ResStr, or the two would disagree about which names exist.
    // The same precondition holds: the name may not be null. An empty name matches no row, so the
    // answer is False, and ResStr returns an empty string for it.
    for (const Entry& e : kStrings)
        if (std::strcmp(e.name, name) == 0)
            return true;
    return false;
}

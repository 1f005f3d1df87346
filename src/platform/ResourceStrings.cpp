#include "platform/ResourceStrings.h"

#include <QCoreApplication>
#include <cstring>

namespace {
struct Entry {
    const char* name;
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
    {"crShareToPasteboard", QT_TRANSLATE_NOOP("Pictova", "Copy to Pasteboard")},
    // "\\n" stands for a line break.
    {"crShareTempInfo",
     QT_TRANSLATE_NOOP("Pictova", "Pictova has created the following temporary file:\\n\\n%1\\n\\nThe clipboard "
                                  "contains a link to this file.\\n\\nPlease note, that Pictova automatically "
                                  "deletes this temporary file when you close \"%2\".")},
    // --- end of sharing ---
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
};
} // namespace

QString ResStr(const char* name)
{
    for (const Entry& e : kStrings)
        if (std::strcmp(e.name, name) == 0)
            return QCoreApplication::translate("Pictova", e.text);
    return QString::fromLatin1(name);
}

bool HasResStr(const char* name)
{
    for (const Entry& e : kStrings)
        if (std::strcmp(e.name, name) == 0)
            return true;
    return false;
}

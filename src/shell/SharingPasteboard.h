#pragma once
// Shared content on the clipboard, as the desktop's programs take it.
#include <QByteArray>
#include <QString>

// A shared file: its address as "text/uri-list" and
// "x-special/gnome-copied-files" (file managers paste the file), and its
// path as text.
void PutFileOnPasteboard(const QString& path);
// RTF as "text/rtf" and "application/rtf".
void PutRtfOnPasteboard(const QByteArray& rtf);
// The content of a share format (see SharingFormats.h): pictures as image
// data (so JPEG and BMP arrive as pictures), SVG as "image/svg+xml", RTF as
// above, the HTML page and the paste XML as text. False when a picture
// cannot be decoded.
bool PutShareOnClipboard(int format, const QByteArray& content);

#pragma once
// The addresses of a web frame: the video id and start time a pasted
// address carries, the embed address written into the frame, the sibling
// presentation's preview address, and the names a poster is stored under.
// Pure functions; the dialog and its tests share them.
#include <QString>
#include <QUrl>

// In the order of TKRVWebFrame::TContentType.
enum class TWebContent { Youtube, Vimeo, Zentro, Custom };

// The hosts the frame's addresses name (the embedded player's addresses,
// which the frame's kind is recognised by) and the hosts requests go to.
// Requests use WebFrameEndpoints(), which tests point at a local server.
struct TWebFrameEndpoints {
    QString youtubeWeb = QStringLiteral("https://www.youtube.com");   // oEmbed
    QString youtubeThumbs = QStringLiteral("https://img.youtube.com"); // "/vi/ID/0.jpg"
    QString vimeoWeb = QStringLiteral("https://vimeo.com");            // "/api/v2/video/ID.xml"
};
TWebFrameEndpoints& WebFrameEndpoints();

// The video id of a YouTube or Vimeo address (empty for other kinds). The
// markers are found in the address in lower case, the id is cut from the
// address as typed. Only ids of the services' own alphabet pass (YouTube
// 1 to 64 of A-Z, a-z, 0-9, "_" and "-"; Vimeo 1 to 20 digits); anything
// else gives the empty id, so it never reaches a request.
QString ExtractID(TWebContent kind, const QString& url);
// The start time in whole seconds that a YouTube ("t=" or "start=") or
// Vimeo ("#t=...s") address carries; 0 when absent or not a number.
int ExtractTime(TWebContent kind, const QString& url);
// The embed address of a video at a start time (seconds): YouTube
// "https://www.youtube.com/embed/ID?autoplay=1[&start=S]", Vimeo
// "https://player.vimeo.com/video/ID?autoplay=1[&#t=Ss]". Other kinds, and
// addresses without an id, stay as they are.
QString EmbedAddress(TWebContent kind, const QString& url, int startSeconds);
// "<address before ?, without its file extension>/preview.jpg"; empty for
// an empty address.
QString PresentationPreviewAddress(const QString& url);
// The last path segment of the address without its extension, kept to
// A-Z, a-z, 0-9, "_" and "-"; "presentation" when that leaves nothing.
QString PresentationPosterKey(const QString& url);

// The kind's poster name pattern ("youtube$poster%1.jpg", ..., "%1.jpg").
QString PosterNamePattern(TWebContent kind);
// The pattern filled with key; with extension (".png") in place of ".jpg".
QString PosterName(TWebContent kind, const QString& key, const QString& extension = QStringLiteral(".jpg"));

// Requests go only to http and https addresses.
bool IsWebAddress(const QUrl& url);

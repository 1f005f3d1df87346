#pragma once
// Blocking GET requests of the web frame dialog, made safe for remote data:
// only http and https addresses are requested, redirects too (at most five,
// each checked again); a reply larger than its cap is cut off and refused;
// each request ends after a timeout. The request runs in a local event loop
// that leaves out user input, under the busy cursor.
#include <QByteArray>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

struct TWebReply {
    bool done = false; // a reply arrived (any status); false: Error says why
    int status = 0;    // the final HTTP status
    QByteArray body;
    QString error;
    QUrl url;          // the address finally answered
};

class TWebFetch {
public:
    static constexpr qint64 kInfoLimit = 1 << 20;          // service answers
    static constexpr qint64 kPictureLimit = 20 << 20;      // posters
    static constexpr int kMaxRedirects = 5;

    TWebFetch();
    ~TWebFetch();
    TWebFetch(const TWebFetch&) = delete;
    TWebFetch& operator=(const TWebFetch&) = delete;

    TWebReply Get(const QUrl& url, qint64 limit);

    // The time a request may take, in milliseconds (15 s; tests shorten it).
    static int& TimeoutMs();

private:
    QNetworkAccessManager* network_;
};

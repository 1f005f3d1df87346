#pragma once
// Decoding pictures on worker threads while a reader goes on through the
// document. A job is pure work (bytes in, a decoded picture out) and never
// touches a document object; the reader takes each result on the main thread
// at the place where it would have decoded the picture itself, so pictures
// are attached in their order and the document stays on the main thread.
#include "model/KRVCustomImage.h"

#include <QByteArray>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <unordered_map>

// What a job makes of one picture source.
struct TDecodedPicture {
    // The source's bytes as the reader would have them (an older picture
    // encoded again, a data URI decoded); empty with SourceError when they
    // cannot be had.
    QByteArray bytes;
    QString sourceError;
    // The extension a data URI's type gives (".png", ".jpg", ".gif").
    QString extension;
    // What decoding the bytes gave, when the job decoded them.
    TKRVCustomImage::TDecodedData decoded;
    bool decodedAhead = false;
};

class TPictureDecodeQueue {
public:
    using TJob = std::function<TDecodedPicture()>;

    TPictureDecodeQueue();
    // Drops the jobs not yet started and waits for the running ones.
    ~TPictureDecodeQueue();
    TPictureDecodeQueue(const TPictureDecodeQueue&) = delete;
    TPictureDecodeQueue& operator=(const TPictureDecodeQueue&) = delete;

    // Starts the job for the source Key (an XML node of the document being
    // read); a second job for the same key is ignored.
    void Add(const void* key, TJob job);
    bool Contains(const void* key) const { return jobs_.count(key) > 0; }
    // Waits for the job of Key and answers its result (as often as asked);
    // what the job threw is thrown here. Nothing when no job has that key.
    std::optional<TDecodedPicture> Take(const void* key);

private:
    QThreadPool pool_;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    std::unordered_map<const void*, std::shared_future<TDecodedPicture>> jobs_;
};

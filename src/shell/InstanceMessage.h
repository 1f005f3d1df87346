#pragma once
// The message a second start sends to the running program: the files to
// open as absolute paths (none: raise the window). Framing: a 32-bit
// big-endian length of the rest, then a 32-bit count and per path a 32-bit
// length and its UTF-8 bytes. Sizes are capped; anything beyond is refused.
#include <QByteArray>
#include <QStringList>

constexpr quint32 kMaxInstanceMessage = 1024 * 1024;
constexpr quint32 kMaxInstancePaths = 1024;
constexpr quint32 kMaxInstancePathBytes = 4096;
// The byte the running program answers once it has taken the request.
constexpr char kInstanceAck = 'A';

QByteArray EncodeInstanceMessage(const QStringList& paths);

// Collects the bytes of one message as they arrive.
class TInstanceMessageReader {
public:
    enum class TState { Incomplete, Complete, Invalid };
    TState Feed(const QByteArray& bytes);
    const QStringList& Paths() const { return paths_; }

private:
    TState Decode();
    QByteArray buffer_;
    QStringList paths_;
    TState state_ = TState::Incomplete;
};

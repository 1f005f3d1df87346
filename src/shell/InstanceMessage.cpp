/*
 * Packs a list of paths into one length-prefixed binary message and reads it back from bytes that
 * may arrive in pieces. Feed collects them until the announced length is there, then Decode fills
 * paths_; Complete and Invalid are final, and later bytes are ignored.
 */
#include "shell/InstanceMessage.h"

#include <QtEndian>

namespace {
void AppendU32(QByteArray& out, quint32 v)
{
    char bytes[4];
    qToBigEndian(v, bytes);
    out.append(bytes, 4);
}
quint32 U32At(const QByteArray& data, qsizetype at) { return qFromBigEndian<quint32>(data.constData() + at); }
} // namespace

QByteArray EncodeInstanceMessage(const QStringList& paths)
{
    // Numbers are big-endian. The single path "/a" gives a body of 10 bytes (count 4, size 4, text
    // 2) and a message of 14.
    QByteArray body;
    AppendU32(body, quint32(paths.size()));
    for (const QString& p : paths) {
        const QByteArray utf8 = p.toUtf8();
        AppendU32(body, quint32(utf8.size()));
        body += utf8;
    }
    QByteArray message;
    AppendU32(message, quint32(body.size()));
    return message + body;
}

TInstanceMessageReader::TState TInstanceMessageReader::Feed(const QByteArray& bytes)
{
    if (state_ != TState::Incomplete)
        return state_;
    buffer_ += bytes;
    if (buffer_.size() < 4)
        return state_;
    const quint32 length = U32At(buffer_, 0);
    // Checked as soon as the length is known, before the body is collected. The sum is taken in 64
    // bits so it cannot wrap.
    if (length > kMaxInstanceMessage || length < 4 || quint64(buffer_.size()) > quint64(length) + 4)
        return state_ = TState::Invalid;
    if (quint64(buffer_.size()) < quint64(length) + 4)
        return state_;
    return state_ = Decode();
}

TInstanceMessageReader::TState TInstanceMessageReader::Decode()
{
    const qsizetype end = buffer_.size();
    qsizetype at = 4;
    const quint32 count = U32At(buffer_, at);
    at += 4;
    if (count > kMaxInstancePaths)
        return TState::Invalid;
    for (quint32 i = 0; i < count; ++i) {
        if (end - at < 4)
            return TState::Invalid;
        const quint32 size = U32At(buffer_, at);
        at += 4;
        if (size > kMaxInstancePathBytes || quint64(end - at) < size)
            return TState::Invalid;
        paths_ << QString::fromUtf8(buffer_.constData() + at, size);
        at += size;
    }
    // Bytes left over after the last path make the message invalid.
    return at == end ? TState::Complete : TState::Invalid;
}

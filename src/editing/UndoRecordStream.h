#pragma once
// The undo log's record form: little-endian integers and doubles, strings
// as an int32 count of UTF-16 code units and the units, byte blocks as an
// int32 length and the bytes. The reader works over one whole record in
// memory and raises EUndoRecordError for anything that runs past its end.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <stdexcept>

// The undo log's messages to the user, translated like the string table's.
inline QString UndoText(const char* text)
{
    return QCoreApplication::translate("Pictova", text);
}
inline constexpr const char* UndoWriteFailedText =
    QT_TRANSLATE_NOOP("Pictova", "This change could not be recorded for undo: %1");
inline constexpr const char* UndoApplyFailedText = QT_TRANSLATE_NOOP("Pictova", "Undo could not restore everything: %1");
inline constexpr const char* UndoNotCreatedText = QT_TRANSLATE_NOOP("Pictova", "Error: %1 object not created");

class EUndoRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TUndoRecordWriter {
public:
    template <class T> void Number(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        bytes_.append(b, sizeof(T));
    }
    void Int(int32_t v) { Number(v); }
    void Int64(int64_t v) { Number(v); }
    void Double(double v) { Number(v); }
    void Str(const QString& s)
    {
        Int(int32_t(s.size()));
        for (QChar c : s)
            Number(uint16_t(c.unicode()));
    }
    // A byte block: its length, then the bytes.
    void Block(const QByteArray& data)
    {
        Int(int32_t(data.size()));
        bytes_.append(data);
    }
    // Reserves an int32 to be filled in later (the length of what follows).
    qsizetype Reserve()
    {
        const qsizetype at = bytes_.size();
        Int(0);
        return at;
    }
    void Patch(qsizetype at, int32_t v) { qToLittleEndian(v, bytes_.data() + at); }
    // Fills the int32 reserved at At with the length of what follows it.
    void PatchLength(qsizetype at)
    {
        const qsizetype length = bytes_.size() - at - qsizetype(sizeof(int32_t));
        if (length > INT32_MAX)
            throw EUndoRecordError("An undo record block is too large");
        Patch(at, int32_t(length));
    }
    QByteArray& Bytes() { return bytes_; }

private:
    QByteArray bytes_;
};

class TUndoRecordReader {
public:
    explicit TUndoRecordReader(const QByteArray& data) : data_(data) {}
    template <class T> T Number()
    {
        Need(sizeof(T));
        const T v = qFromLittleEndian<T>(data_.constData() + pos_);
        pos_ += qsizetype(sizeof(T));
        return v;
    }
    int32_t Int() { return Number<int32_t>(); }
    int64_t Int64() { return Number<int64_t>(); }
    double Double() { return Number<double>(); }
    // A count of entries, each at least minEntrySize bytes long.
    int32_t Count(int minEntrySize)
    {
        const int32_t n = Int();
        if (n < 0 || (minEntrySize > 0 && n > Remaining() / minEntrySize))
            throw EUndoRecordError("Invalid count in an undo record");
        return n;
    }
    QString Str()
    {
        const int32_t n = Int();
        if (n < 0 || n > Remaining() / 2)
            throw EUndoRecordError("Invalid string in an undo record");
        QString s(n, Qt::Uninitialized);
        for (int32_t i = 0; i < n; ++i)
            s[i] = QChar(Number<uint16_t>());
        return s;
    }
    QByteArray Block()
    {
        const int32_t n = Int();
        if (n < 0)
            throw EUndoRecordError("Invalid length in an undo record");
        Need(qsizetype(n));
        const QByteArray b = data_.mid(pos_, n);
        pos_ += n;
        return b;
    }
    qsizetype Remaining() const { return data_.size() - pos_; }

private:
    void Need(qsizetype n)
    {
        if (n > Remaining())
            throw EUndoRecordError("An undo record ends early");
    }
    const QByteArray& data_;
    qsizetype pos_ = 0;
};

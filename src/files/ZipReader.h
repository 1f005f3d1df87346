#pragma once
// Reading a document container (a zip archive) through libzip.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;
class QFile;
struct zip;

// Why an extraction did not give the whole entry.
enum class TZipStatus {
    Ok,
    NotFound,    // no entry of that name
    Refused,     // a picture name that would leave the "images/" folder
    ReadError,   // the entry cannot be read or decompressed, or is shorter than declared
    CrcMismatch, // the bytes read do not match the entry's CRC-32
    TooLarge     // past the size limit of one entry or of the whole container
};

// The outcome of extracting one entry. Data holds what was extracted, also
// when the extraction failed part way (a picture keeps such bytes, the
// document XML does not).
struct TZipExtract {
    TZipStatus Status = TZipStatus::NotFound;
    QByteArray Data;
    QString Error;
    bool Ok() const { return Status == TZipStatus::Ok; }
};

// A zip archive opened for reading, from memory, from a device or from a
// file. Entry names are matched without regard to letter case. Sizes the
// archive declares are not trusted: every entry is read in steps of at most
// 1 MiB and checked against the limit of one entry and the limit of all
// bytes extracted through this reader.
class TZipReader {
public:
    static constexpr qint64 DefaultEntryLimit = qint64(512) << 20;
    static constexpr qint64 DefaultTotalLimit = qint64(2) << 30;
    static constexpr qint64 ChunkSize = qint64(1) << 20;

    TZipReader();
    ~TZipReader();
    TZipReader(const TZipReader&) = delete;
    TZipReader& operator=(const TZipReader&) = delete;

    // Each Open closes what was open before. False when the data is no zip
    // archive; ErrorString tells why.
    bool Open(const QByteArray& data);
    // The whole device is the archive. It must be open for reading and stay
    // open, unchanged, until Close; it is not owned. A sequential device is
    // read into memory first.
    bool Open(QIODevice* device);
    bool OpenFile(const QString& fileName);
    void Close();
    bool IsOpen() const { return archive_ != nullptr; }
    QString ErrorString() const { return error_; }

    // Entry names in archive order, as stored (folder entries included).
    const QStringList& EntryNames() const { return names_; }
    int Count() const { return int(names_.size()); }
    // The first entry whose name equals Name without regard to case, or -1.
    int IndexOf(const QString& name) const;
    bool Contains(const QString& name) const { return IndexOf(name) >= 0; }

    // Extracts entry Index and checks it against the entry's CRC-32.
    TZipExtract Extract(int index);
    TZipExtract Extract(const QString& name);
    // Extracts "images/" followed by Name; names that would resolve outside
    // that folder are refused.
    TZipExtract ExtractImage(const QString& name);

    void SetLimits(qint64 entryLimit, qint64 totalLimit);
    qint64 EntryLimit() const { return entryLimit_; }
    qint64 TotalLimit() const { return totalLimit_; }
    // Bytes extracted since the archive was opened.
    qint64 TotalExtracted() const { return totalExtracted_; }

private:
    bool OpenSource(struct zip_source* source);
    bool Fail(const QString& error);

    struct zip* archive_ = nullptr;
    QByteArray data_;              // the archive bytes when read from memory
    std::unique_ptr<QFile> file_;  // the archive file when opened by name
    QStringList names_;
    QHash<QString, int> index_;    // case-folded name -> first index
    QString error_;
    qint64 entryLimit_ = DefaultEntryLimit;
    qint64 totalLimit_ = DefaultTotalLimit;
    qint64 totalExtracted_ = 0;
};

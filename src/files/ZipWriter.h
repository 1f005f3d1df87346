#pragma once
// Writing a document container (a zip archive) through libzip.
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

class QIODevice;
struct zip;
struct zip_source;

// Builds a zip archive in memory. Entries are written in the order they are
// added, each compressed with Deflate or stored as it is; the archive is
// complete after Finish.
class TZipWriter {
public:
    // Deflated uses the usual level 6; DeflatedFast level 1, for data that
    // is already compressed, such as PNG pictures.
    enum class TMethod { Stored, Deflated, DeflatedFast };

    TZipWriter();
    ~TZipWriter();
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    // Adds an entry with a copy of Data. False (and nothing added) when the
    // name is empty, when an entry of the same name ignoring letter case is
    // already there, after Finish, or when the library refuses the entry;
    // later entries can still be added.
    bool AddEntry(const QString& name, const QByteArray& data, TMethod method);

    // Writes the archive and answers its bytes; an empty result means
    // failure (ErrorString tells why). A writer finishes once.
    QByteArray Finish();
    // Finish, then write the archive to the device at its current position.
    bool WriteTo(QIODevice& device);
    // Finish, then write the archive to a file, replacing it only once the
    // whole archive has been written.
    bool WriteToFile(const QString& fileName);

    QStringList EntryNames() const { return names_; }
    QString ErrorString() const { return error_; }

private:
    void Discard();

    struct zip* archive_ = nullptr;
    struct zip_source* output_ = nullptr; // the in-memory archive libzip writes into
    QList<QByteArray> data_;               // entry bytes, kept until the archive is written
    QStringList names_;
    QSet<QString> folded_;                 // case-folded names
    QString error_;
    bool finished_ = false;
};

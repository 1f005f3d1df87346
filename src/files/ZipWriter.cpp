/*
 * Builds a zip archive in memory and hands it out as bytes or writes them to a device or file. The
 * constructor opens an archive over a memory source, AddEntry queues entries, and Finish lets
 * libzip write them and reads the bytes back from that source. WriteTo and WriteToFile go through
 * Finish, so a writer serves just one of these three calls. If construction fails, archive_ stays
 * null and AddEntry and Finish answer with an error.
 */
#include "files/ZipWriter.h"

#include "files/SafeFileWriter.h"

#include <QIODevice>
#include <zip.h>

namespace {

// An archive without entries: only the end of central directory record.
QByteArray EmptyArchive()
{
    // The record is 22 bytes long without a comment; after the four signature bytes, zeros give no
    // entries and an empty directory.
    QByteArray bytes(22, '\0');
    bytes[0] = 'P';
    bytes[1] = 'K';
    bytes[2] = 5;
    bytes[3] = 6;
    return bytes;
}

} // namespace

TZipWriter::TZipWriter()
{
    zip_error_t error;
    zip_error_init(&error);
    output_ = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (output_) {
        archive_ = zip_open_from_source(output_, ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (archive_)
            zip_source_keep(output_); // stays ours when the archive is closed
        else {
            zip_source_free(output_);
            output_ = nullptr;
        }
    }
    if (!archive_)
        error_ = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
}

TZipWriter::~TZipWriter() { Discard(); }

void TZipWriter::Discard()
{
    // The archive and output_ hold separate references, so both are released. data_ is cleared
    // last because queued sources point into its byte arrays.
    if (archive_) {
        zip_discard(archive_);
        archive_ = nullptr;
    }
    if (output_) {
        zip_source_free(output_);
        output_ = nullptr;
    }
    data_.clear();
}

bool TZipWriter::AddEntry(const QString& name, const QByteArray& data, TMethod method)
{
    if (!archive_ || finished_) {
        error_ = QStringLiteral("The zip file is closed");
        return false;
    }
    // "Images/a.png" and "images/A.PNG" fold to the same text, so the second is refused.
    const QString folded = name.toCaseFolded();
    if (name.isEmpty() || folded_.contains(folded)) {
        error_ = QStringLiteral("Invalid or duplicate entry name \"%1\"").arg(name);
        return false;
    }
    // libzip reads the bytes only in zip_close, so the list must hold them until then.
    data_.append(data);
    const QByteArray& kept = data_.last();
    zip_source_t* source = zip_source_buffer(archive_, kept.constData(), zip_uint64_t(kept.size()), 0);
    zip_int64_t index = -1;
    if (source) {
        index = zip_file_add(archive_, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            zip_source_free(source);
    }
    const zip_int32_t compression = method == TMethod::Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    const zip_uint32_t level = method == TMethod::Deflated ? 6 : method == TMethod::DeflatedFast ? 1 : 0;
    if (index >= 0 && zip_set_file_compression(archive_, zip_uint64_t(index), compression, level) != 0) {
        // The entry is already queued at this point and has to be taken back before its bytes
        // leave data_ below.
        zip_delete(archive_, zip_uint64_t(index));
        index = -1;
    }
    if (index < 0) {
        error_ = QString::fromUtf8(zip_strerror(archive_));
        data_.removeLast();
        return false;
    }
    names_.append(name);
    folded_.insert(folded);
    return true;
}

QByteArray TZipWriter::Finish()
{
    if (!archive_ || finished_) {
        error_ = QStringLiteral("The zip file is closed");
        return {};
    }
    // Set before anything can fail, so a failed Finish cannot be repeated.
    finished_ = true;
    // libzip leaves no archive behind when it closes one without entries, hence the ready-made
    // record.
    if (names_.isEmpty()) {
        Discard();
        return EmptyArchive();
    }
    if (zip_close(archive_) != 0) {
        error_ = QString::fromUtf8(zip_strerror(archive_));
        Discard();
        return {};
    }
    // A successful zip_close has freed the archive; clearing the pointer keeps Discard from
    // releasing it again.
    archive_ = nullptr;

    QByteArray result;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_open(output_) == 0) {
        if (zip_source_stat(output_, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            result.resize(qsizetype(st.size));
            if (zip_source_read(output_, result.data(), st.size) != zip_int64_t(st.size))
                result.clear();
        }
        zip_source_close(output_);
    }
    // An incomplete read was cleared above, so it ends up here as a failure too. The message must
    // be fetched before Discard frees output_.
    if (result.isEmpty())
        error_ = QString::fromUtf8(zip_error_strerror(zip_source_error(output_)));
    Discard();
    return result;
}

bool TZipWriter::WriteTo(QIODevice& device)
{
    const QByteArray bytes = Finish();
    if (bytes.isEmpty())
        return false;
    if (device.write(bytes) != bytes.size()) {
        error_ = device.errorString();
        return false;
    }
    return true;
}

bool TZipWriter::WriteToFile(const QString& fileName)
{
    const QByteArray bytes = Finish();
    if (bytes.isEmpty())
        return false;
    return WriteFileSafely(fileName, bytes, &error_);
}

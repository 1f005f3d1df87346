#include "files/ZipWriter.h"

#include "files/SafeFileWriter.h"

#include <QIODevice>
#include <zip.h>

namespace {

// An archive without entries: only the end of central directory record.
QByteArray EmptyArchive()
{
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
    FOutput = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (FOutput) {
        FArchive = zip_open_from_source(FOutput, ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (FArchive)
            zip_source_keep(FOutput); // stays ours when the archive is closed
        else {
            zip_source_free(FOutput);
            FOutput = nullptr;
        }
    }
    if (!FArchive)
        FError = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
}

TZipWriter::~TZipWriter() { Discard(); }

void TZipWriter::Discard()
{
    if (FArchive) {
        zip_discard(FArchive);
        FArchive = nullptr;
    }
    if (FOutput) {
        zip_source_free(FOutput);
        FOutput = nullptr;
    }
    FData.clear();
}

bool TZipWriter::AddEntry(const QString& name, const QByteArray& data, TMethod method)
{
    if (!FArchive || FFinished) {
        FError = QStringLiteral("The zip file is closed");
        return false;
    }
    const QString folded = name.toCaseFolded();
    if (name.isEmpty() || FFolded.contains(folded)) {
        FError = QStringLiteral("Invalid or duplicate entry name \"%1\"").arg(name);
        return false;
    }
    FData.append(data);
    const QByteArray& kept = FData.last();
    zip_source_t* source = zip_source_buffer(FArchive, kept.constData(), zip_uint64_t(kept.size()), 0);
    zip_int64_t index = -1;
    if (source) {
        index = zip_file_add(FArchive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            zip_source_free(source);
    }
    const zip_int32_t compression = method == TMethod::Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    const zip_uint32_t level = method == TMethod::Deflated ? 6 : method == TMethod::DeflatedFast ? 1 : 0;
    if (index >= 0 && zip_set_file_compression(FArchive, zip_uint64_t(index), compression, level) != 0) {
        zip_delete(FArchive, zip_uint64_t(index));
        index = -1;
    }
    if (index < 0) {
        FError = QString::fromUtf8(zip_strerror(FArchive));
        FData.removeLast();
        return false;
    }
    FNames.append(name);
    FFolded.insert(folded);
    return true;
}

QByteArray TZipWriter::Finish()
{
    if (!FArchive || FFinished) {
        FError = QStringLiteral("The zip file is closed");
        return {};
    }
    FFinished = true;
    if (FNames.isEmpty()) {
        Discard();
        return EmptyArchive();
    }
    if (zip_close(FArchive) != 0) {
        FError = QString::fromUtf8(zip_strerror(FArchive));
        Discard();
        return {};
    }
    FArchive = nullptr;

    QByteArray result;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_open(FOutput) == 0) {
        if (zip_source_stat(FOutput, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            result.resize(qsizetype(st.size));
            if (zip_source_read(FOutput, result.data(), st.size) != zip_int64_t(st.size))
                result.clear();
        }
        zip_source_close(FOutput);
    }
    if (result.isEmpty())
        FError = QString::fromUtf8(zip_error_strerror(zip_source_error(FOutput)));
    Discard();
    return result;
}

bool TZipWriter::WriteTo(QIODevice& device)
{
    const QByteArray bytes = Finish();
    if (bytes.isEmpty())
        return false;
    if (device.write(bytes) != bytes.size()) {
        FError = device.errorString();
        return false;
    }
    return true;
}

bool TZipWriter::WriteToFile(const QString& fileName)
{
    const QByteArray bytes = Finish();
    if (bytes.isEmpty())
        return false;
    return WriteFileSafely(fileName, bytes, &FError);
}

/*
 * Opens a zip archive from memory, a Qt device or a named file and extracts entries under size
 * limits. The ways of opening lead to OpenSource, which gives a libzip source to the archive and
 * builds the name list and its case-folded lookup. Extraction by name or of a picture is narrowed
 * to an index, and Extract(int) does the reading, counting and checksum. The bytes or device
 * behind the archive must stay valid until Close, since libzip reads them on demand.
 * totalExtracted_ runs on from one extraction to the next, so earlier ones use up the allowance of
 * later ones.
 */
#include "files/ZipReader.h"

#include "files/ZipEntryNames.h"

#include <QFile>
#include <QIODevice>
#include <array>
#include <zip.h>

namespace {

const char* const ReadErrorText = "Error reading zip file";

// CRC-32 as zip and zlib compute it (reflected polynomial 0xEDB88320).
uint32_t Crc32(uint32_t crc, const char* data, qsizetype size)
{
    // Built once, on the first call. Row i is the remainder of the single byte i: 128 is shifted
    // down to 1 in seven steps, and the eighth yields 0xEDB88320.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Inverting on the way in and out lets calls be chained: start with 0 and pass the result of
    // one chunk as crc for the next. An empty chunk returns crc unchanged.
    crc = ~crc;
    for (qsizetype i = 0; i < size; ++i)
        crc = table[(crc ^ uint8_t(data[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// A libzip error record that is released with its owner.
struct TZipError {
    zip_error_t Error;
    TZipError() { zip_error_init(&Error); }
    ~TZipError() { zip_error_fini(&Error); }
    TZipError(const TZipError&) = delete;
    TZipError& operator=(const TZipError&) = delete;
    QString Text() { return QString::fromUtf8(zip_error_strerror(&Error)); }
};

// A read-only, seekable libzip source over a Qt device.
struct TDeviceSource {
    QIODevice* Device = nullptr;
    // Keeps the callback's last failure until libzip asks for it with ZIP_SOURCE_ERROR.
    TZipError Errors;
};

// libzip does all input from the device through this function; userdata is the TDeviceSource made
// in TZipReader::Open. A failing command leaves its cause in ctx->Errors and returns -1.
zip_int64_t DeviceSourceCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* ctx = static_cast<TDeviceSource*>(userdata);
    QIODevice* device = ctx->Device;
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        if (!device->seek(0)) {
            zip_error_set(&ctx->Errors.Error, ZIP_ER_SEEK, 0);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        // QIODevice::read takes a signed size, so the unsigned request is capped before the cast.
        // A result of 0 means the end of the data.
        const qint64 n = device->read(static_cast<char*>(data), qint64(std::min<zip_uint64_t>(len, INT64_MAX)));
        if (n < 0) {
            zip_error_set(&ctx->Errors.Error, ZIP_ER_READ, 0);
            return -1;
        }
        return n;
    }
    // The device belongs to the caller and stays open; ZIP_SOURCE_OPEN rewinds it, so the source
    // can be opened again.
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        if (len < sizeof(zip_stat_t)) {
            zip_error_set(&ctx->Errors.Error, ZIP_ER_INVAL, 0);
            return -1;
        }
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = zip_uint64_t(device->size());
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&ctx->Errors.Error, data, len);
    case ZIP_SOURCE_FREE:
        // The context ends with the source, while the device it points to is left alone.
        delete ctx;
        return 0;
    case ZIP_SOURCE_SEEK: {
        // data carries an offset and its origin, which the helper turns into an absolute position,
        // recording an error if that falls outside the device. With 1000 bytes, -22 from the end
        // gives 978.
        const zip_int64_t offset
            = zip_source_seek_compute_offset(zip_uint64_t(device->pos()), zip_uint64_t(device->size()), data, len,
                                             &ctx->Errors.Error);
        if (offset < 0)
            return -1;
        if (!device->seek(offset)) {
            zip_error_set(&ctx->Errors.Error, ZIP_ER_SEEK, 0);
            return -1;
        }
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return device->pos();
    case ZIP_SOURCE_SUPPORTS:
        // A command handled above has to be listed here too, or libzip takes it as unsupported; -1
        // ends the variable argument list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&ctx->Errors.Error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}


TZipExtract Failed(TZipStatus status, const QString& error, QByteArray data = {})
{
    TZipExtract r;
    r.Status = status;
    r.Error = error;
    r.Data = std::move(data);
    return r;
}

} // namespace

TZipReader::TZipReader() = default;

TZipReader::~TZipReader() { Close(); }

void TZipReader::Close()
{
    // The archive goes first, because its source may still refer to data_ or file_, which are
    // released below. The limits are not reset, so they hold for the next archive.
    if (archive_) {
        zip_discard(archive_);
        archive_ = nullptr;
    }
    file_.reset();
    data_.clear();
    names_.clear();
    index_.clear();
    error_.clear();
    totalExtracted_ = 0;
}

bool TZipReader::Fail(const QString& error)
{
    // Close empties error_, so the message is stored after it; for the same reason the argument
    // must not be error_ itself.
    Close();
    error_ = error;
    return false;
}

bool TZipReader::Open(const QByteArray& data)
{
    Close();
    if (data.isEmpty())
        return Fail(QStringLiteral("Not a zip file"));
    // The member keeps the bytes alive while the archive is open: with 0 as its third argument,
    // the buffer source neither copies nor frees them.
    data_ = data;
    TZipError error;
    zip_source_t* source = zip_source_buffer_create(data_.constData(), zip_uint64_t(data_.size()), 0, &error.Error);
    if (!source)
        return Fail(error.Text());
    return OpenSource(source);
}

bool TZipReader::Open(QIODevice* device)
{
    Close();
    if (!device || !device->isOpen() || !device->isReadable())
        return Fail(QStringLiteral("The stream is not open for reading"));
    if (device->isSequential()) {
        // Read what the stream holds, in steps, up to the container limit.
        QByteArray all;
        for (;;) {
            const QByteArray chunk = device->read(ChunkSize);
            if (chunk.isEmpty())
                break;
            // Testing before appending keeps the collected bytes from growing past totalLimit_.
            if (all.size() + chunk.size() > totalLimit_)
                return Fail(QStringLiteral("The zip file is too large"));
            all += chunk;
        }
        return Open(all);
    }
    if (device->size() == 0)
        return Fail(QStringLiteral("Not a zip file"));

    // Once the source exists it owns ctx and deletes it through ZIP_SOURCE_FREE; it is deleted by
    // hand only when no source could be created.
    auto* ctx = new TDeviceSource;
    ctx->Device = device;
    TZipError error;
    zip_source_t* source = zip_source_function_create(DeviceSourceCallback, ctx, &error.Error);
    if (!source) {
        delete ctx;
        return Fail(error.Text());
    }
    return OpenSource(source);
}

bool TZipReader::OpenFile(const QString& fileName)
{
    Close();
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly))
        return Fail(file->errorString());
    if (!Open(file.get()))
        return false;
    // Stored only after Open has succeeded: Open begins with Close, which would reset file_ and
    // destroy the file it is about to read.
    file_ = std::move(file);
    return true;
}

bool TZipReader::OpenSource(zip_source_t* source)
{
    TZipError error;
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error.Error);
    // The archive takes over the source only on success, so after a failure it must still be freed
    // here.
    if (!archive) {
        zip_source_free(source); // frees the device context too
        return Fail(error.Text());
    }
    archive_ = archive;

    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        // An entry without a readable name still gets an empty string, which keeps positions in
        // names_ equal to libzip's entry indexes.
        names_.append(name ? QString::fromUtf8(name) : QString());
        const QString key = names_.last().toCaseFolded();
        if (!index_.contains(key)) // the first of equal names wins
            index_.insert(key, int(i));
    }
    return true;
}

// Must fold the name exactly as OpenSource folds the keys, or lookups would miss.
int TZipReader::IndexOf(const QString& name) const { return index_.value(name.toCaseFolded(), -1); }

void TZipReader::SetLimits(qint64 entryLimit, qint64 totalLimit)
{
    entryLimit_ = entryLimit;
    totalLimit_ = totalLimit;
}

TZipExtract TZipReader::Extract(const QString& name)
{
    const int index = IndexOf(name);
    if (index < 0)
        return Failed(TZipStatus::NotFound, QStringLiteral("File \"%1\" not found in the zip file").arg(name));
    return Extract(index);
}

TZipExtract TZipReader::ExtractImage(const QString& name)
{
    if (!IsSafeImageName(name))
        return Failed(TZipStatus::Refused, QStringLiteral("The picture name \"%1\" is not allowed").arg(name));
    return Extract(ImageEntryName(name));
}

TZipExtract TZipReader::Extract(int index)
{
    if (!archive_ || index < 0 || index >= names_.size())
        return Failed(TZipStatus::NotFound, QStringLiteral("Entry %1 not found in the zip file").arg(index));
    const QString& name = names_[index];
    const QString tooLarge = QStringLiteral("The entry \"%1\" of the zip file is too large").arg(name);

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &st) != 0)
        return Failed(TZipStatus::ReadError, QLatin1StringView(ReadErrorText));
    // -1 stands for a size that is unknown or does not fit; it passes the limit test and skips the
    // length comparison after reading.
    const qint64 declared = (st.valid & ZIP_STAT_SIZE) && st.size <= zip_uint64_t(INT64_MAX) ? qint64(st.size) : -1;
    // Turns an entry down before any of it is decompressed. With a total limit of 100 and 90
    // already extracted, a declared size of 20 exceeds the remaining 10. An entry declared empty
    // passes even when nothing remains.
    if (declared > entryLimit_ || (declared > 0 && declared > totalLimit_ - totalExtracted_))
        return Failed(TZipStatus::TooLarge, tooLarge);

    zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file)
        return Failed(TZipStatus::ReadError, QLatin1StringView(ReadErrorText));

    TZipExtract r;
    r.Status = TZipStatus::Ok;
    // The declared size only guides the first allocation; the bytes that
    // arrive are what counts.
    if (declared > 0)
        r.Data.reserve(qsizetype(std::min<qint64>(declared, qint64(64) << 20)));
    uint32_t crc = 0;
    bool libraryCrcMismatch = false;
    for (;;) {
        const qsizetype old = r.Data.size();
        // Makes room for a full chunk at the end; the resize after the read cuts it back to the n
        // bytes that arrived.
        r.Data.resize(old + qsizetype(ChunkSize));
        const zip_int64_t n = zip_fread(file, r.Data.data() + old, zip_uint64_t(ChunkSize));
        if (n < 0) {
            r.Data.resize(old);
            // libzip checks the CRC itself once the data is complete, so every
            // byte has been delivered when it reports the mismatch.
            if (zip_error_code_zip(zip_file_get_error(file)) == ZIP_ER_CRC)
                libraryCrcMismatch = true;
            else
                r.Status = TZipStatus::ReadError;
            break;
        }
        r.Data.resize(old + qsizetype(n));
        crc = Crc32(crc, r.Data.constData() + old, qsizetype(n));
        totalExtracted_ += n;
        if (n == 0)
            break;
        // The test follows the append, so a result can exceed a limit by at most one chunk, and
        // those bytes count in totalExtracted_ too.
        if (r.Data.size() > entryLimit_ || totalExtracted_ > totalLimit_) {
            r.Status = TZipStatus::TooLarge;
            break;
        }
    }
    zip_fclose(file);

    if (r.Status == TZipStatus::TooLarge) {
        r.Error = tooLarge;
        return r;
    }
    // A wrong length outranks a checksum mismatch: an entry declared as 10 bytes that yields 8 is
    // a ReadError, even if libzip also reported the CRC.
    if (r.Status == TZipStatus::Ok && declared >= 0 && r.Data.size() != declared)
        r.Status = TZipStatus::ReadError;
    if (r.Status == TZipStatus::Ok && (libraryCrcMismatch || ((st.valid & ZIP_STAT_CRC) && crc != st.crc)))
        r.Status = TZipStatus::CrcMismatch;
    if (r.Status != TZipStatus::Ok)
        r.Error = QLatin1StringView(ReadErrorText);
    return r;
}

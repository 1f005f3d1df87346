// The undo log's file: a new file of this run only, read and written at
// offsets through the POSIX calls, so that creating it can refuse any name
// that already exists (a planted file or symbolic link) and give it mode
// 0600 from the start.
#include "editing/KRVUndoStack.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QString RandomName()
{
    return QStringLiteral("pictova-undo-%1.tmp")
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

} // namespace

TUndoTempFile::TUndoTempFile(const QString& fileName) : fileName_(fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    do {
        fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        const int err = errno;
        throw EUndoFileError(QStringLiteral("Cannot create the undo file %1: %2")
                                 .arg(QDir::toNativeSeparators(fileName), ErrnoText(err))
                                 .toStdString(),
                             err);
    }
}

TUndoTempFile::~TUndoTempFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(QFile::encodeName(fileName_).constData());
    }
}

bool TUndoTempFile::WriteAt(int64_t offset, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    int64_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::pwrite(fd_, p, size_t(left), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error_ = n < 0 ? ErrnoText(errno) : ErrnoText(ENOSPC);
            return false;
        }
        p += n;
        offset += n;
        left -= n;
    }
    return true;
}

QByteArray TUndoTempFile::ReadAt(int64_t offset, int64_t length)
{
    QByteArray out;
    if (length <= 0)
        return out;
    out.resize(qsizetype(length));
    int64_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd_, out.data() + done, size_t(length - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    out.truncate(qsizetype(done));
    return out;
}

void TUndoTempFile::Truncate(int64_t size)
{
    while (::ftruncate(fd_, off_t(size)) < 0 && errno == EINTR) {
    }
}

QString TUndoTempFile::DefaultFolder()
{
    const QString t = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    return t.isEmpty() ? QDir::tempPath() : t;
}

std::unique_ptr<TUndoTempFile> TUndoTempFile::CreateFresh(const QString& folder,
                                                          const std::function<QString()>& nameSource)
{
    const QDir dir(folder.isEmpty() ? DefaultFolder() : folder);
    // Names are random, so a clash means someone put a file there; a few
    // tries pass over any that exist, other failures end at once.
    constexpr int Attempts = 16;
    for (int i = 0;; ++i) {
        const QString path = dir.filePath(nameSource ? nameSource() : RandomName());
        try {
            return std::make_unique<TUndoTempFile>(path);
        } catch (const EUndoFileError& e) {
            if (e.Code() != EEXIST || i + 1 == Attempts)
                throw;
        }
    }
}

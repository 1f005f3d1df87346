// The undo log's file: opened without a name in a folder of the user's own,
// and read and written at offsets through the POSIX calls. The folder is
// opened once and the file made relative to it, so that the folder that was
// checked is the one that holds the file.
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
#include <utility>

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

[[noreturn]] void Fail(const QString& what, const QString& path, int err)
{
    throw EUndoFileError(
        QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), ErrnoText(err)).toStdString(), err);
}

// Closes a descriptor when it goes.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : fd_(fd) {}
    ~TDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The folder, made with mode 0700 when missing, opened without following a
// symbolic link; it must be a folder of this user, and nobody else may
// enter it (a folder of ours that others may enter is closed to them).
int OpenPrivateFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), S_IRWXU) < 0 && errno != EEXIST)
        Fail(QStringLiteral("Cannot create the folder for undo files"), folder, errno);
    int fd;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        Fail(QStringLiteral("Cannot open the folder for undo files"), folder, errno);
    TDescriptor dir(fd);
    struct stat st {};
    if (::fstat(fd, &st) < 0)
        Fail(QStringLiteral("Cannot open the folder for undo files"), folder, errno);
    if (st.st_uid != ::geteuid())
        Fail(QStringLiteral("Cannot use the folder for undo files"), folder, EPERM);
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, S_IRWXU) < 0)
        Fail(QStringLiteral("Cannot make the folder for undo files private"), folder, errno);
    return dir.Release();
}

// A file of mode 0600 without a name in the folder; -1 with errno when the
// file system has no such files.
int OpenNameless(int dir)
{
    int fd;
    do {
        fd = ::openat(dir, ".", O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A new file of the name, made exclusively (an existing name, a planted file
// or symbolic link, is refused with EEXIST) and unlinked at once.
int OpenNamed(int dir, const QString& folder, const QString& name)
{
    const QByteArray encoded = QFile::encodeName(name);
    int fd;
    do {
        fd = ::openat(dir, encoded.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        Fail(QStringLiteral("Cannot create the undo file"), QDir(folder).filePath(name), errno);
    if (::unlinkat(dir, encoded.constData(), 0) < 0) {
        const int err = errno;
        ::close(fd);
        Fail(QStringLiteral("Cannot hide the undo file"), QDir(folder).filePath(name), err);
    }
    return fd;
}

} // namespace

TUndoTempFile::~TUndoTempFile()
{
    if (fd_ >= 0)
        ::close(fd_);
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

QString TUndoTempFile::PrivateFolder()
{
    return QDir(DefaultFolder()).filePath(QStringLiteral("pictova-%1").arg(::geteuid()));
}

std::unique_ptr<TUndoTempFile> TUndoTempFile::CreateFresh(const QString& folder,
                                                          const std::function<QString()>& nameSource)
{
    const QString where = folder.isEmpty() ? PrivateFolder() : folder;
    TDescriptor dir(OpenPrivateFolder(where));
    if (!nameSource) {
        const int fd = OpenNameless(dir.Get());
        if (fd >= 0)
            return std::unique_ptr<TUndoTempFile>(new TUndoTempFile(fd, where));
        // Other failures than a file system without nameless files end here.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            Fail(QStringLiteral("Cannot create an undo file in"), where, errno);
    }
    // Names are random, so a clash means someone put a file there; a few
    // tries pass over any that exist, other failures end at once.
    constexpr int Attempts = 16;
    for (int i = 0;; ++i) {
        try {
            const int fd = OpenNamed(dir.Get(), where, nameSource ? nameSource() : RandomName());
            return std::unique_ptr<TUndoTempFile>(new TUndoTempFile(fd, where));
        } catch (const EUndoFileError& e) {
            if (e.Code() != EEXIST || i + 1 == Attempts)
                throw;
        }
    }
}

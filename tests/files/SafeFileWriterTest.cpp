// Writing files so that a good file is never replaced by a broken one.
#include "TestSupport.h"
#include "files/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(SafeFileWriter, ReplacesOnlyAfterACompleteWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.pictx");
    QString error;
    ASSERT_TRUE(WriteFileSafely(path, QByteArray("first"), &error)) << error.toStdString();
    EXPECT_EQ(ReadAll(path), "first");

    // A writer that fails half way, one that throws: the good file stays.
    EXPECT_FALSE(WriteFileSafely(
        path,
        [](QIODevice& d) {
            d.write("half");
            return false;
        },
        &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_THROW(WriteFileSafely(path,
                                 [](QIODevice& d) -> bool {
                                     d.write("half");
                                     throw std::runtime_error("broken");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(ReadAll(path), "first");

    ASSERT_TRUE(WriteFileSafely(path, QByteArray("second")));
    EXPECT_EQ(ReadAll(path), "second");
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"doc.pictx"}));
}

TEST(SafeFileWriter, FailsWhenTheFolderCannotBeWritten)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(WriteFileSafely(dir.filePath("missing/doc.pictx"), QByteArray("x"), &error));
    EXPECT_FALSE(error.isEmpty());
    // A folder in the place of the file.
    QDir(dir.path()).mkdir("taken");
    EXPECT_FALSE(WriteFileSafely(dir.filePath("taken"), QByteArray("x")));
    EXPECT_TRUE(QFileInfo(dir.filePath("taken")).isDir());
}

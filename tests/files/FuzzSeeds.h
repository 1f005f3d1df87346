#pragma once
// The committed corpus of the document reader's fuzz entry point.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

inline QString FuzzCorpusDir() { return QStringLiteral(PICTOVA_FUZZ_CORPUS); }

// Writes (or replaces) one seed of the corpus. Used by the disabled
// "WriteFuzzSeeds" tests, run by hand after the file format changes:
//   build/test/tests/test_files --gtest_also_run_disabled_tests --gtest_filter='*WriteFuzzSeeds*'
inline void WriteFuzzSeed(const QString& name, const QByteArray& bytes, const QString& dir = FuzzCorpusDir())
{
    QDir().mkpath(dir);
    QFile file(dir + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

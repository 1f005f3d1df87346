#pragma once
// Replays a committed fuzz corpus through a fuzz entry point (the program's
// LLVMFuzzerTestOneInput unless another is named): every file of dir once. The entry points abort when one of their checks
// fails, so a plain run through all inputs is the test.
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

using TFuzzEntry = int (*)(const uint8_t* data, size_t size);

inline void ReplayFuzzCorpus(const QString& dir, TFuzzEntry entry = &LLVMFuzzerTestOneInput)
{
    QDirIterator it(dir, QDir::Files);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), 0);
        ++count;
    }
    EXPECT_GT(count, 0) << "no corpus at " << dir.toStdString();
}

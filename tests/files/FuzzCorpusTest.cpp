// Every input of the committed fuzz corpus (our own documents and every input
// that ever made the document reader fail) goes through the fuzz entry point
// again. The entry aborts on a crash or on a document that loads but does not
// survive its own save, so a plain run through all of them is the test.
#include "FuzzSeeds.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

TEST(FuzzCorpus, EveryInputIsReadWithoutFailing)
{
    QDirIterator it(FuzzCorpusDir(), QDir::Files);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), 0);
        ++count;
    }
    EXPECT_GT(count, 0) << "no corpus at " << FuzzCorpusDir().toStdString();
}

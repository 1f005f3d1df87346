// Every input of the evaluator's committed fuzz corpus (the tables'
// expressions, deep nesting, long literals and every input that ever made
// the evaluator fail) goes through the fuzz entry point again. The entry
// aborts when Evaluate throws or a getter raises a foreign error, so a plain
// run through all of them is the test.
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(ExpressionFuzzCorpus, EveryInputIsEvaluatedWithoutFailing)
{
    const QString corpus = QStringLiteral(PICTOVA_EXPRESSION_CORPUS);
    QDirIterator it(corpus, QDir::Files);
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
    EXPECT_GT(count, 0) << "no corpus at " << corpus.toStdString();
}

// The zip container layer: writing, reading, checks against damaged and
// foreign archives, and the archives' acceptance by common zip tools.
#include "TestSupport.h"
#include "files/ZipReader.h"
#include "files/ZipWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TMethod = TZipWriter::TMethod;

// Fills the array from a 32-bit xorshift generator, so the same size and seed give the same bytes
// in every run, and the result is noise that Deflate can hardly shrink. The + 1 matters for seed
// 0: xorshift never leaves a zero state, and without it that seed would give only zero bytes.
QByteArray Pattern(qsizetype size, uint32_t seed)
{
    // The uninitialized allocation is fine because the loop below writes each byte before anything
    // reads it.
    QByteArray bytes(size, Qt::Uninitialized);
    uint32_t x = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

// A small document-like archive: the XML deflated, a picture stored.
QByteArray SampleArchive(const QByteArray& xml, const QByteArray& picture)
{
    TZipWriter writer;
    EXPECT_TRUE(writer.AddEntry("image.xml", xml, TMethod::Deflated));
    EXPECT_TRUE(writer.AddEntry("images/shot.png", picture, TMethod::Stored));
    return writer.Finish();
}

// Overwrites four bytes in place, lowest byte first as zip headers store numbers: 100 becomes 64
// 00 00 00 in hex. The array is not grown on purpose, so at + 3 has to lie inside it.
void PutLE32(QByteArray& bytes, qsizetype at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(v >> (8 * i));
}

// Sets the uncompressed size of every entry, in the local headers and the
// central directory, to Size.
void FakeDeclaredSizes(QByteArray& zip, uint32_t size)
{
    // Finds local headers by their signature in the raw bytes, so entry data must not contain that
    // signature itself, or it would be patched too. The uncompressed size sits 22 bytes after the
    // start of the signature.
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4))
        PutLE32(zip, at + 22, size);
    // A central directory record has an extra two-byte version field near its start, which moves
    // the same size field from offset 22 to 24.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
        PutLE32(zip, at + 24, size);
}

// The -1 stands until a tool has exited normally, so a caller that compares ExitCode with 0 also
// fails for a missing, hanging or crashed tool.
struct TToolResult {
    int ExitCode = -1;
    QByteArray Output;
};

// Runs a command-line tool; the tools are part of the test set-up, so a
// missing one fails the test.
TToolResult RunTool(const QString& program, const QStringList& args, const QString& dir = {})
{
    TToolResult r;
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed";
        return r;
    }
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    // The limit is in milliseconds, two minutes. The call also returns false when the process
    // could not be started, so that case ends here as well.
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return r;
    }
    // After a crash exitCode() means nothing, so it is replaced by -1 and cannot pass for success.
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Output = p.readAllStandardOutput();
    if (r.ExitCode != 0)
        std::cerr << p.readAllStandardError().toStdString();
    return r;
}

// A stream that can only be read forward, like a pipe.
class TPipe : public QIODevice {
public:
    explicit TPipe(const QByteArray& data)
        : data_(data)
    {
        // Opened here so that the device is ready to read as soon as it is built, as a reader
        // handed a pipe expects.
        open(QIODevice::ReadOnly);
    }
    // This makes QIODevice refuse seek() and stop reporting the full length through size(). Code
    // that wants the directory at the end of the archive has to get there by reading forward.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Clamped to what is left. Once the data is used up n is 0, nothing is copied and the
        // position stays put.
        const qint64 n = std::min<qint64>(maxSize, data_.size() - pos_);
        memcpy(data, data_.constData() + pos_, size_t(n));
        pos_ += n;
        return n;
    }
    // Pure virtual in QIODevice, so it has to exist; the device is opened for reading only and a
    // write reports failure.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    // Own read position, because pos() of a sequential device stays at 0.
    qint64 pos_ = 0;
};

} // namespace

TEST(ZipContainer, RoundTripFromMemoryDeviceFileAndStream)
{
    const QByteArray xml = "<canvas version=\"200\"/>";
    const QByteArray picture = Pattern(5000, 1);
    // Not const, since QBuffer below takes a pointer to a modifiable array and works on this very
    // object, which must outlive it.
    QByteArray zip = SampleArchive(xml, picture);
    ASSERT_FALSE(zip.isEmpty());

    QTemporaryDir dir;
    // The space and the umlaut also check that OpenFile copes with such a path.
    const QString path = dir.filePath(QStringLiteral("doc ä.pictx"));
    {
        // The inner scope closes the file, which flushes it to disk before the reader opens it by
        // path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zip);
    }
    QBuffer buffer(&zip);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    TPipe pipe(zip);

    // One pass per way of opening. The pipe can be read only once, so just the last pass uses it.
    for (int source = 0; source < 4; ++source) {
        SCOPED_TRACE(source);
        TZipReader reader;
        const bool opened = source == 0 ? reader.Open(zip)
            : source == 1               ? reader.Open(&buffer)
            : source == 2               ? reader.OpenFile(path)
                                        : reader.Open(&pipe);
        ASSERT_TRUE(opened) << reader.ErrorString().toStdString();
        EXPECT_EQ(reader.EntryNames(), QStringList({"image.xml", "images/shot.png"}));
        // Names match without regard to case.
        const TZipExtract x = reader.Extract(QStringLiteral("IMAGE.XML"));
        EXPECT_TRUE(x.Ok()) << x.Error.toStdString();
        EXPECT_EQ(x.Data, xml);
        // ExtractImage takes the name without its folder: "Shot.PNG" finds "images/shot.png".
        const TZipExtract p = reader.ExtractImage(QStringLiteral("Shot.PNG"));
        EXPECT_TRUE(p.Ok());
        EXPECT_EQ(p.Data, picture);
        // Both extractions count, by their unpacked sizes: 23 + 5000 = 5023 bytes.
        EXPECT_EQ(reader.TotalExtracted(), xml.size() + picture.size());
    }
}

TEST(ZipContainer, EntriesKeepOrderAndCompressionAndPassZipTools)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.pictx"));
    TZipWriter writer;
    const QByteArray xml = QByteArray("<canvas>") + QByteArray(20000, 'x') + "</canvas>";
    ASSERT_TRUE(writer.AddEntry("image.xml", xml, TMethod::Deflated));
    ASSERT_TRUE(writer.AddEntry("preview.png", Pattern(3000, 2), TMethod::Deflated));
    ASSERT_TRUE(writer.AddEntry("preview2.png", Pattern(3000, 3), TMethod::DeflatedFast));
    ASSERT_TRUE(writer.AddEntry(QStringLiteral("images/Bild ä.png"), Pattern(2'000'000, 4), TMethod::Stored));
    ASSERT_TRUE(writer.AddEntry("images/empty.wav", QByteArray(), TMethod::Stored));
    // Names already taken, whatever their case, are refused; the writer goes on.
    EXPECT_FALSE(writer.AddEntry("Image.XML", "again", TMethod::Deflated));
    EXPECT_FALSE(writer.AddEntry("", "nameless", TMethod::Stored));
    ASSERT_TRUE(writer.WriteToFile(path)) << writer.ErrorString().toStdString();
    // Writing the file completes the archive, so from then on even a new name is refused.
    EXPECT_FALSE(writer.AddEntry("late.txt", "x", TMethod::Stored));

    EXPECT_EQ(RunTool("unzip", {"-tqq", path}).ExitCode, 0);

    // zipinfo: one line per entry, the method in the sixth column.
    const TToolResult info = RunTool("zipinfo", {path});
    ASSERT_EQ(info.ExitCode, 0);
    QStringList methods;
    for (const QString& line : QString::fromUtf8(info.Output).split(u'\n')) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        // Skips zipinfo's heading and summary lines. A name with a space, such as "images/Bild
        // ä.png", splits into further fields, hence at least nine rather than exactly nine.
        if (fields.size() >= 9 && (fields[5] == "stor" || fields[5].startsWith("def")))
            methods << fields[5];
    }
    // Seven entries were offered and two refused. The assertion also protects the indexing of
    // methods below.
    ASSERT_EQ(methods.size(), 5);
    EXPECT_EQ(methods.mid(0, 2), QStringList({"defN", "defN"}));
    EXPECT_NE(methods[2], "defN"); // a faster level, still Deflate
    EXPECT_EQ(methods.mid(3), QStringList({"stor", "stor"}));
    // testzip() reads each entry and returns None when the checksums match; a failed assert makes
    // python3 exit with a non-zero code.
    const char* script = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
for i in z.infolist():
    print(i.filename, 'deflated' if i.compress_type == zipfile.ZIP_DEFLATED else 'stored' if i.compress_type == zipfile.ZIP_STORED else i.compress_type, i.file_size)
)";
    const TToolResult py = RunTool("python3", {"-c", script, path});
    ASSERT_EQ(py.ExitCode, 0);
    EXPECT_EQ(QString::fromUtf8(py.Output),
              QStringLiteral("image.xml deflated %1\npreview.png deflated 3000\npreview2.png deflated 3000\n"
                             "images/Bild ä.png stored 2000000\nimages/empty.wav stored 0\n")
                  .arg(xml.size()));
}

TEST(ZipContainer, ReadsArchivesOfOtherTools)
{
    QTemporaryDir dir;
    QDir d(dir.path());
    ASSERT_TRUE(d.mkpath("src/images"));
    const QByteArray xml = "<canvas version=\"200\"><objects/></canvas>\n";
    const QByteArray big = Pattern(1'500'000, 5) + QByteArray(700'000, 'a'); // over 1 MiB, partly compressible
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(d.filePath("src/" + name));
        // A fatal assertion inside the lambda leaves only the lambda, not the test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put("IMAGE.XML", xml);
    put("images/Empty.PNG", QByteArray());
    put("images/big.bin", big);

    // Info-ZIP into a file, Info-ZIP streamed through a pipe (data
    // descriptors), Python streamed through a pipe (data descriptors).
    const QString srcDir = d.filePath("src");
    // The names are relative, so the tool has to run in the source folder for the entries to be
    // called "images/..." without a longer path.
    ASSERT_EQ(RunTool("zip", {"-q", "-r", d.filePath("infozip.zip"), "IMAGE.XML", "images"}, srcDir).ExitCode, 0);
    const TToolResult streamed = RunTool("zip", {"-q", "-", "IMAGE.XML", "images/Empty.PNG", "images/big.bin"}, srcDir);
    const char* script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_DEFLATED) as z:
    for name in ['IMAGE.XML', 'images/Empty.PNG', 'images/big.bin']:
        with open(name, 'rb') as f:
            data = f.read()
        with z.open(name, 'w') as e:
            e.write(data)
)";
    const TToolResult python = RunTool("python3", {"-c", script}, srcDir);
    QFile infozip(d.filePath("infozip.zip"));
    ASSERT_TRUE(infozip.open(QIODevice::ReadOnly));
    const QList<QByteArray> archives = {infozip.readAll(), streamed.Output, python.Output};
    // Makes sure that the archive really has the descriptor signature; otherwise the loop would
    // pass without covering that form.
    ASSERT_NE(python.Output.indexOf("PK\x07\x08"), -1) << "expected data descriptors";

    for (const QByteArray& zip : archives) {
        TZipReader reader;
        ASSERT_TRUE(reader.Open(zip)) << reader.ErrorString().toStdString();
        const TZipExtract x = reader.Extract(QStringLiteral("image.xml"));
        EXPECT_TRUE(x.Ok()) << x.Error.toStdString();
        EXPECT_EQ(x.Data, xml);
        const TZipExtract empty = reader.ExtractImage(QStringLiteral("empty.png"));
        EXPECT_TRUE(empty.Ok());
        EXPECT_TRUE(empty.Data.isEmpty());
        const TZipExtract b = reader.ExtractImage(QStringLiteral("BIG.bin"));
        EXPECT_TRUE(b.Ok()) << b.Error.toStdString();
        // Compared inside EXPECT_TRUE so that a failure does not print two arrays of 2,200,000
        // bytes.
        EXPECT_TRUE(b.Data == big);
    }
}

TEST(ZipContainer, FlippedByteFailsTheXmlButKeepsPictureBytes)
{
    const QByteArray xml = QByteArray("<canvas>") + Pattern(4000, 6).toHex() + "</canvas>";
    // Stored data appears unchanged in the archive, so this marker lets the test find the
    // picture's bytes there.
    const QByteArray picture = QByteArray("PICTURE-") + Pattern(4000, 7);
    const QByteArray good = SampleArchive(xml, picture);

    // A stored picture: the damaged bytes are all there, the check fails.
    QByteArray damaged = good;
    const qsizetype at = damaged.indexOf("PICTURE-") + 100;
    damaged[at] = char(damaged[at] ^ 0x10);
    TZipReader reader;
    ASSERT_TRUE(reader.Open(damaged));
    const TZipExtract p = reader.ExtractImage(QStringLiteral("shot.png"));
    EXPECT_EQ(p.Status, TZipStatus::CrcMismatch);
    EXPECT_EQ(p.Error, QStringLiteral("Error reading zip file"));
    ASSERT_EQ(p.Data.size(), picture.size());
    EXPECT_NE(p.Data, picture);
    // The flipped byte is number 100 of the picture, so the 100 bytes before it must come out
    // intact.
    EXPECT_EQ(p.Data.left(at - damaged.indexOf("PICTURE-")), picture.left(100));
    EXPECT_TRUE(reader.Extract(QStringLiteral("image.xml")).Ok());

    // Every seventh byte of the deflated XML, one at a time: the extraction
    // fails, or (a flipped bit in the stream's framing) gives the exact bytes.
    const auto le16 = [&](qsizetype at) { return qsizetype(uint8_t(good[at])) | qsizetype(uint8_t(good[at + 1])) << 8; };
    // A local header has 30 fixed bytes, followed by the name and the extra field, whose lengths
    // are at offsets 26 and 28. With "image.xml" and no extra field the data starts at 30 + 9 =
    // 39.
    const qsizetype dataStart = 30 + le16(26) + le16(28);
    // Searching from 4 skips the first entry's own signature; the next one starts the picture's
    // header, right behind the XML's data.
    const qsizetype dataEnd = good.indexOf("PK\x03\x04", 4);
    int failures = 0;
    for (qsizetype i = dataStart; i < dataEnd; i += 7) {
        QByteArray bad = good;
        bad[i] = char(bad[i] ^ 0x01);
        TZipReader r;
        // Only entry data is damaged, the headers are not, so opening must still work and the
        // error has to come from the extraction.
        ASSERT_TRUE(r.Open(bad));
        const TZipExtract x = r.Extract(QStringLiteral("image.xml"));
        if (x.Ok())
            EXPECT_EQ(x.Data, xml) << "byte " << i;
        else {
            EXPECT_EQ(x.Error, QStringLiteral("Error reading zip file"));
            ++failures;
        }
    }
    // More than half of the tries must fail. For 4000 data bytes the bound is 4000 / 7 / 2 = 285,
    // so at least 286 failures are needed.
    EXPECT_GT(failures, (dataEnd - dataStart) / 7 / 2);
}

TEST(ZipContainer, DeclaredSizesAreNotTrusted)
{
    TZipWriter writer;
    ASSERT_TRUE(writer.AddEntry("image.xml", QByteArray(3'000'000, 'z'), TMethod::Deflated));
    ASSERT_TRUE(writer.AddEntry("images/a.bin", Pattern(600'000, 8), TMethod::Stored));
    ASSERT_TRUE(writer.AddEntry("images/b.bin", Pattern(600'000, 9), TMethod::Stored));
    const QByteArray honest = writer.Finish();

    // One entry over the limit, whether declared so or found so.
    QByteArray lying = honest;
    FakeDeclaredSizes(lying, 100);
    for (const QByteArray* zip : std::initializer_list<const QByteArray*>{&honest, &lying}) {
        TZipReader reader;
        // Only the entry limit can be hit here: the container limit is 2^40 bytes, while image.xml
        // unpacks to 3,000,000.
        reader.SetLimits(1'500'000, qint64(1) << 40);
        ASSERT_TRUE(reader.Open(*zip));
        const TZipExtract x = reader.Extract(QStringLiteral("image.xml"));
        EXPECT_EQ(x.Status, TZipStatus::TooLarge);
        // Extraction may pass the limit by at most one chunk before it stops, even when the header
        // declares just 100 bytes.
        EXPECT_LE(x.Data.size(), 1'500'000 + TZipReader::ChunkSize);
        EXPECT_FALSE(x.Error.isEmpty());
    }
    // Without a limit in the way, the false size still fails the extraction.
    {
        TZipReader reader;
        ASSERT_TRUE(reader.Open(lying));
        // ReadError instead of TooLarge shows that the mismatch with the declared 100 bytes is
        // what stops it, not a limit.
        EXPECT_EQ(reader.Extract(QStringLiteral("image.xml")).Status, TZipStatus::ReadError);
    }
    // The limit of the whole container counts every extraction.
    TZipReader reader;
    // Each picture has 600,000 bytes: the first fits into 1,000,000, the second would bring the
    // sum to 1,200,000.
    reader.SetLimits(TZipReader::DefaultEntryLimit, 1'000'000);
    ASSERT_TRUE(reader.Open(honest));
    EXPECT_TRUE(reader.ExtractImage(QStringLiteral("a.bin")).Ok());
    EXPECT_EQ(reader.ExtractImage(QStringLiteral("b.bin")).Status, TZipStatus::TooLarge);
}

TEST(ZipContainer, RefusesNamesOutsideTheImagesFolderAndMissingEntries)
{
    TZipWriter writer;
    ASSERT_TRUE(writer.AddEntry("image.xml", "<secret/>", TMethod::Deflated));
    ASSERT_TRUE(writer.AddEntry("images/a.png", "a", TMethod::Stored));
    TZipReader reader;
    ASSERT_TRUE(reader.Open(writer.Finish()));
    // "image.xml" does exist in the archive, so the first two names would reach a real entry if
    // the path were resolved. A null name is refused as well, not reported as missing.
    for (const QString& name : {QStringLiteral("../image.xml"), QStringLiteral("..\\image.xml"), QStringLiteral(".."),
                                QStringLiteral("sub/a.png"), QStringLiteral("C:a.png"), QStringLiteral("a\npng"),
                                QString()}) {
        SCOPED_TRACE(name.toStdString());
        const TZipExtract x = reader.ExtractImage(name);
        EXPECT_EQ(x.Status, TZipStatus::Refused);
        EXPECT_TRUE(x.Data.isEmpty());
    }
    EXPECT_EQ(reader.ExtractImage(QStringLiteral("b.png")).Status, TZipStatus::NotFound);
    EXPECT_EQ(reader.Extract(QStringLiteral("preview.png")).Status, TZipStatus::NotFound);
    // The archive has the indexes 0 and 1 only; one past the end gives a status, not a crash.
    EXPECT_EQ(reader.Extract(7).Status, TZipStatus::NotFound);
    EXPECT_EQ(reader.IndexOf(QStringLiteral("IMAGES/A.PNG")), 1);
}

TEST(ZipContainer, OpeningSomethingElseFails)
{
    TZipReader reader;
    EXPECT_FALSE(reader.Open(QByteArray()));
    EXPECT_FALSE(reader.Open(QByteArray("<canvas/>")));
    EXPECT_FALSE(reader.ErrorString().isEmpty());
    // Forty bytes hold the first local header, 30 + 9, and little more, so the central directory
    // is gone.
    EXPECT_FALSE(reader.Open(SampleArchive("<canvas/>", "p").left(40)));
    EXPECT_FALSE(reader.OpenFile(QStringLiteral("/nonexistent/doc.pictx")));
    QBuffer closed;
    EXPECT_FALSE(reader.Open(&closed));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.Extract(0).Status, TZipStatus::NotFound);

    // An archive without entries is a valid, empty archive.
    TZipWriter empty;
    const QByteArray bytes = empty.Finish();
    // The same reader has failed several times by now and must still be able to open a valid
    // archive.
    ASSERT_TRUE(reader.Open(bytes));
    EXPECT_EQ(reader.Count(), 0);
}

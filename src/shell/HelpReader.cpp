/*
 * Turns a help file into topic addresses and passes the one asked for to a callback. Opening first
 * closes the old help, unless that is already the one wanted, then runs a loading step inside
 * Open, which closes the reader again on failure. An archive is unpacked into a temporary folder;
 * from there it goes the way of an unpacked one: localPath_ is set and the site map parsed into
 * urls_, with aliases_ and aKeywords_ holding indexes into that list. The Show methods find an
 * address, complete it in GetFileUrl and end in DoShowHelp, so OnShowHelp must be set before they
 * are called.
 */
#include "shell/HelpReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QUuid>
#include <algorithm>
#include <memory>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <zip.h>

namespace {

// Makes the key for both keyword maps. Storing and lookup must both use it, or a search for
// "Layers" would miss an entry stored as "layers".
QString Fold(const QString& text) { return text.toCaseFolded(); }

QString ErrNoFile() { return QStringLiteral("File name undefined"); }
QString ErrFileNotFound(const QString& name) { return QStringLiteral("File \"%1\" not found").arg(name); }
QString ErrNotOpen() { return QStringLiteral("Quipdoc not open"); }
QString ErrConnectShowHelp() { return QStringLiteral("Please connect TQuipdoc.OnHelp"); }

// True when a path has a step that climbs out of its folder.
bool HasParentStep(const QString& path)
{
    // Backslashes count as separators because ExtractInto and GetFileUrl later turn them into
    // slashes: "a\..\b" has the steps "a", ".." and "b" and is caught. Whole steps are compared,
    // so a file named "a..b" passes.
    const QStringList steps = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return steps.contains(QStringLiteral(".."));
}

// An entry name that stays inside the extraction folder: relative, without
// ".." steps, without a drive or a NUL.
bool IsSafeEntryName(const QString& name)
{
    // An empty name also stands for an entry whose name could not be read, see ExtractInto, so
    // that is refused too.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    if (name.contains(QChar(0)))
        return false;
    return !HasParentStep(name);
}

bool NameIs(const pugi::xml_node& node, const QString& name)
{
    // Compares the whole name with its prefix, so "sm:url" does not match "url"; LocalName is for
    // matches that ignore the prefix.
    return QString::fromUtf8(node.name()).compare(name, Qt::CaseInsensitive) == 0;
}

QString LocalName(const pugi::xml_node& node)
{
    const QString name = QString::fromUtf8(node.name());
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

// A missing attribute gives an empty string, which the callers treat as not set.
QString Attr(const pugi::xml_node& node, const char* name) { return QString::fromUtf8(node.attribute(name).value()); }

// Trimmed because a site map may put the text on an indented line of its own.
QString Text(const pugi::xml_node& node) { return QString::fromUtf8(node.child_value()).trimmed(); }

struct ZipCloser {
    void operator()(zip_t* archive) const
    {
        // The archive is only read, so it is discarded rather than closed, which would write
        // changes back. As the deleter of a unique_ptr this also runs when the extraction throws.
        if (archive)
            zip_discard(archive);
    }
};

} // namespace

TQuipdoc::TQuipdoc() { Close(); }

TQuipdoc::~TQuipdoc()
{
    if (!tempFolder_.isEmpty())
        Close();
}

bool TQuipdoc::MakeTempFolder()
{
    tempFolder_ = QDir::tempPath() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The folder is private: made with mode 0700, and never one that exists.
    if (::mkdir(QFile::encodeName(tempFolder_).constData(), 0700) != 0) {
        // The name must be forgotten when mkdir fails: Close deletes whatever tempFolder_ names,
        // and that could be a folder someone else made.
        tempFolder_.clear();
        return false;
    }
    return true;
}

bool TQuipdoc::ExtractInto(zip_t* archive)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // The limit also keeps the index small enough for the int cast in the second loop.
    if (count < 0 || count > kMaxEntries)
        throw EQuipdocError(QStringLiteral("Help file \"%1\" has too many entries").arg(fileName_));
    // Check every entry before anything is written: one bad entry refuses
    // the whole help file.
    QStringList names;
    for (zip_int64_t i = 0; i < count; ++i) {
        // A null name becomes an empty one, which the name check refuses.
        const char* raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!IsSafeEntryName(name))
            throw EQuipdocError(QStringLiteral("Help file \"%1\" holds an unsafe entry \"%2\"").arg(fileName_, name));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // For entries made on Unix the upper 16 bits of the attributes hold the file mode, which
        // tells a link from a file. Once unpacked, a link could lead later reads or writes out of
        // the folder.
        if (zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16))
            throw EQuipdocError(QStringLiteral("Help file \"%1\" holds a link \"%2\"").arg(fileName_, name));
        names << name;
    }
    const QDir root(tempFolder_);
    qint64 total = 0;
    char buffer[65536];
    for (zip_int64_t i = 0; i < count; ++i) {
        QString name = names.at(int(i));
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (name.endsWith(QLatin1Char('/'))) {
            // A name ending in a slash is a folder entry and has no content to read.
            root.mkpath(name);
            continue;
        }
        const QString target = root.filePath(name);
        // An archive need not list a folder before its files, so the parent is made here; it is
        // "." for a file at the top.
        root.mkpath(QFileInfo(name).path());
        zip_file_t* entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!entry)
            throw EQuipdocError(QStringLiteral("Help file \"%1\": cannot read \"%2\"").arg(fileName_, name));
        QFile out(target);
        // NewOnly fails on a file that exists, so an archive with the same name twice is refused
        // instead of the second entry replacing the first.
        bool ok = out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        zip_int64_t read = 0;
        // Ends with read at 0 when the entry is complete and below 0 on a read error; ok turns
        // false when the file cannot be opened or a write falls short.
        while (ok && (read = zip_fread(entry, buffer, sizeof buffer)) > 0) {
            // Counts the bytes really unpacked, summed over the entries, not the sizes the archive
            // declares. The test comes before the write, so no more than kMaxExtractedBytes reach
            // the disk.
            total += read;
            if (total > kMaxExtractedBytes) {
                zip_fclose(entry);
                throw EQuipdocError(QStringLiteral("Help file \"%1\" is too large").arg(fileName_));
            }
            ok = out.write(buffer, read) == read;
        }
        // Closed before the check below because nothing else owns the entry when that throws.
        zip_fclose(entry);
        if (!ok || read < 0)
            throw EQuipdocError(QStringLiteral("Help file \"%1\": cannot extract \"%2\"").arg(fileName_, name));
    }
    return true;
}

// The path a name stands for: links and "." steps resolved when the file
// exists, else the absolute path. Linux names differ by letter case.
QString TQuipdoc::CanonicalName(const QString& name)
{
    const QFileInfo info(name);
    // Empty when the file does not exist, hence the fallback.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool TQuipdoc::IsOpenAs(TOpenMode mode, const QString& name) const
{
    return openMode_ == mode && !name.isEmpty() && CanonicalName(fileName_) == CanonicalName(name);
}

void TQuipdoc::CloseAndCheck(const QString& name, bool mustExist)
{
    // Closing comes before the checks, so a bad name leaves the reader closed and not on the
    // previous help.
    Close();
    if (name.isEmpty())
        throw EQuipdocError(ErrNoFile());
    if (mustExist && !QFileInfo(name).isFile())
        throw EQuipdocError(ErrFileNotFound(name));
}

bool TQuipdoc::Open(TOpenMode mode, const QString& name, const std::function<bool()>& fill)
{
    // Set before fill runs, because the error texts raised inside it quote fileName_.
    openMode_ = mode;
    fileName_ = name;
    bool opened = false;
    try {
        opened = fill();
    } catch (...) {
        // Also deletes a half-filled folder, since tempFolder_ is set before the extraction
        // starts.
        Close();
        throw;
    }
    if (!opened)
        Close();
    return opened;
}

void TQuipdoc::ReadFolderSitemap()
{
    // A help without a site map still opens: it has no topics or keywords, and the default page
    // stays "index.html".
    const QString sitemap = localPath_ + QStringLiteral("sitemap.xml");
    if (QFileInfo::exists(sitemap))
        LoadSitemapFile(sitemap);
}

bool TQuipdoc::ExtractArchive(const std::function<zip_t*()>& openArchive)
{
    if (!MakeTempFolder())
        return false;
    // Opened after the folder is made, so a failure from here on is cleaned up by Open through
    // Close.
    std::unique_ptr<zip_t, ZipCloser> archive(openArchive());
    if (!archive)
        throw EQuipdocError(QStringLiteral("Help file \"%1\" is no zip archive").arg(fileName_));
    ExtractInto(archive.get());
    // Set only after the whole extraction has succeeded. The trailing slash is needed, as file
    // names are appended directly.
    localPath_ = tempFolder_ + QLatin1Char('/');
    ReadFolderSitemap();
    return true;
}

bool TQuipdoc::OpenZipFile(const QString& zipFile)
{
    if (IsOpenAs(TOpenMode::ZipFile, zipFile))
        return true;
    CloseAndCheck(zipFile, true);
    return Open(TOpenMode::ZipFile, zipFile, [&] {
        return ExtractArchive([&]() -> zip_t* {
            int error = 0;
            return zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &error);
        });
    });
}

bool TQuipdoc::OpenZipStream(QIODevice& stream, const QString& zipFile)
{
    // The name only labels the stream and need not exist on disk. There is no shortcut for help
    // already open: each call reads the stream anew.
    CloseAndCheck(zipFile, false);
    const QByteArray data = stream.readAll();
    return Open(TOpenMode::ZipFile, zipFile, [&] {
        return ExtractArchive([&]() -> zip_t* {
            zip_error_t error;
            zip_error_init(&error);
            // The 0 tells libzip not to free the buffer. It reads from data without a copy, so
            // data must outlive the archive, which ExtractArchive discards before it returns.
            zip_source_t* source = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &error);
            zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
            // A successful open hands the source to the archive; after a failed one it still
            // belongs to us.
            if (!archive && source)
                zip_source_free(source);
            zip_error_fini(&error);
            return archive;
        });
    });
}

bool TQuipdoc::OpenLocalFile(const QString& htmlFile)
{
    if (IsOpenAs(TOpenMode::LocalFile, htmlFile))
        return true;
    CloseAndCheck(htmlFile, true);
    return Open(TOpenMode::LocalFile, htmlFile, [&] {
        // Only the folder of the file counts. The file itself does not become the default page.
        localPath_ = QFileInfo(htmlFile).absolutePath() + QLatin1Char('/');
        ReadFolderSitemap();
        return true;
    });
}

bool TQuipdoc::OpenWeb(QIODevice& sitemapStream)
{
    // The stream is left unread when a web help is open, so changing to another one needs a call
    // to Close first.
    if (openMode_ == TOpenMode::WebStream)
        return true;
    Close();
    return Open(TOpenMode::WebStream, QString(), [&] {
        LoadSitemapData(sitemapStream.readAll());
        return !urls_.isEmpty();
    });
}

void TQuipdoc::Close()
{
    // Must come before tempFolder_ is cleared below. Calling Close twice does no harm, as the name
    // is empty the second time. OnShowHelp is kept.
    if (!tempFolder_.isEmpty())
        QDir(tempFolder_).removeRecursively();
    defaultPage_ = QStringLiteral("index.html");
    tempFolder_.clear();
    localPath_.clear();
    baseLocation_.clear();
    fileName_.clear();
    urls_.clear();
    aliases_.clear();
    aKeywords_.clear();
    openMode_ = TOpenMode::Closed;
}

QString TQuipdoc::FileScheme() const
{
    return openMode_ == TOpenMode::WebStream ? QString() : QStringLiteral("file://");
}

QString TQuipdoc::GetFileUrl(const QString& file) const
{
    if (openMode_ == TOpenMode::Closed)
        throw EQuipdocError(ErrNotOpen());
    // Only the part before "#" is a path; dots in an anchor are allowed.
    if (HasParentStep(file.section(QLatin1Char('#'), 0, 0)))
        return {};
    if (openMode_ == TOpenMode::WebStream)
        return baseLocation_ + file;
    if (localPath_.isEmpty())
        return {};
    // Leading slashes are dropped so that "/a/b.html" means a file below the help folder and not
    // one at the root of the disk.
    QString rest = file;
    while (rest.startsWith(QLatin1Char('/')) || rest.startsWith(QLatin1Char('\\')))
        rest.remove(0, 1);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return FileScheme() + localPath_ + rest;
}

QString TQuipdoc::TopicAddress(int index) const
{
    if (index < 0 || index >= urls_.size())
        return {};
    const TUrl& url = urls_.at(index);
    return url.href.isEmpty() ? url.loc : url.href;
}

void TQuipdoc::LoadSitemapFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EQuipdocError(ErrFileNotFound(fileName));
    LoadSitemapData(file.readAll());
}

void TQuipdoc::LoadSitemapData(const QByteArray& data)
{
    pugi::xml_document document;
    // No document type processing: entities other than the predefined ones
    // are not expanded and nothing is fetched.
    const pugi::xml_parse_result result =
        document.load_buffer(data.constData(), size_t(data.size()), pugi::parse_default, pugi::encoding_auto);
    // Empty data fails here too, as it has no root element.
    if (!result)
        throw EQuipdocError(QStringLiteral("Site map: %1 at %2")
                                .arg(QString::fromUtf8(result.description()))
                                .arg(qlonglong(result.offset)));
    defaultPage_ = ParseSitemap(document.document_element());
}

QString TQuipdoc::ParseSitemap(const pugi::xml_node& root)
{
    baseLocation_.clear();
    QString extension;
    // Finds the prefix the site map gave our namespace: "xmlns:qd" gives "qd" after its first 6
    // characters, and so the element name "qd:quipdoc". Without such a declaration extension stays
    // empty and the help attributes of the topics are ignored.
    for (const pugi::xml_attribute& attribute : root.attributes()) {
        const QString name = QString::fromUtf8(attribute.name());
        if (name.startsWith(QStringLiteral("xmlns:")) && QString::fromUtf8(attribute.value()) == QLatin1String(kSchemaUri)) {
            extension = name.mid(6) + QStringLiteral(":quipdoc");
            break;
        }
    }
    // Read before the topics because their locations are shortened by it. Here any prefix will do.
    for (const pugi::xml_node& child : root.children())
        if (child.type() == pugi::node_element && LocalName(child).compare(QStringLiteral("quipdoc"), Qt::CaseInsensitive) == 0) {
            baseLocation_ = Attr(child, "baseloc");
            break;
        }

    // While chosen is -1 the next child is taken whatever its priority. With topics of 0.5, 0.8
    // and 0.8 the second wins: 0.8 is above 0.5, but the third is not above 0.8.
    int chosen = -1;
    double best = 0;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        double priority = 0;
        int topic = -1;
        if (NameIs(child, QStringLiteral("url"))) {
            QString loc, context, keyword, akeywords, title, href;
            for (const pugi::xml_node& item : child.children()) {
                if (item.type() != pugi::node_element)
                    continue;
                if (NameIs(item, QStringLiteral("loc"))) {
                    loc = Text(item);
                } else if (NameIs(item, QStringLiteral("priority"))) {
                    bool ok = false;
                    priority = Text(item).toDouble(&ok); // always "." as separator
                    if (!ok)
                        priority = 0;
                } else if (!extension.isEmpty() && NameIs(item, extension)) {
                    context = Attr(item, "context");
                    keyword = Attr(item, "keyword");
                    akeywords = Attr(item, "akeywords");
                    title = Attr(item, "title");
                    href = Attr(item, "href");
                }
            }
            if (!loc.isEmpty()) {
                // With the base "docs/" the location "docs/a.html" is kept as "a.html". GetFileUrl
                // puts the base back for a web help, or the local folder for the others.
                if (!baseLocation_.isEmpty() && loc.startsWith(baseLocation_, Qt::CaseInsensitive))
                    loc.remove(0, baseLocation_.size());
                topic = int(urls_.size());
                urls_.push_back({loc, title, href});
                // try_emplace keeps the first topic when a keyword or context occurs again. Both
                // share one map, and the "#" before a context keeps context 12 apart from the
                // keyword "12".
                if (!keyword.isEmpty())
                    aliases_.try_emplace(Fold(keyword), TAlias{keyword, topic});
                if (!context.isEmpty())
                    aliases_.try_emplace(Fold(QLatin1Char('#') + context), TAlias{QLatin1Char('#') + context, topic});
                for (const QString& part : akeywords.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    const QString aKeyword = part.trimmed();
                    if (aKeyword.isEmpty())
                        continue;
                    // Unlike a keyword, an A-keyword collects its topics in site map order. The
                    // spelling first met is the one listed.
                    auto [it, added] = aKeywords_.try_emplace(Fold(aKeyword), TAKeyword{aKeyword, {}});
                    it->second.topics.push_back(topic);
                }
            }
        }
        // The highest priority wins, the first of a tie; a child without a
        // topic that outranks the choice clears it.
        if (chosen < 0 || priority > best) {
            best = priority;
            chosen = topic;
        }
    }
    // Without a chosen topic the default page stays as it was.
    return chosen >= 0 ? TopicAddress(chosen) : defaultPage_;
}

void TQuipdoc::ListAliases(QStringList& list, bool contexts) const
{
    // Goes in the order of the map keys, which is text order: context "10" comes before "9".
    // Entries are added to what the list already holds.
    for (const auto& [key, alias] : aliases_)
        if (alias.text.startsWith(QLatin1Char('#')) == contexts)
            list << (contexts ? alias.text.mid(1) : alias.text);
}

void TQuipdoc::ListKeywords(QStringList& list) const { ListAliases(list, false); }

void TQuipdoc::ListContexts(QStringList& list) const { ListAliases(list, true); }

void TQuipdoc::ListAKeywords(QStringList& list) const
{
    for (const auto& [key, entry] : aKeywords_)
        list << entry.text;
}

void TQuipdoc::ListAKeywordEntries(const QString& aKeyword, QStringList& list, bool returnTitles) const
{
    if (aKeyword.isEmpty())
        return;
    const auto it = aKeywords_.find(Fold(aKeyword));
    if (it == aKeywords_.end())
        return;
    for (int topic : it->second.topics) {
        const QString& title = urls_.at(topic).title;
        // A topic without a title is listed by its address, so the list keeps one entry per topic.
        list << (returnTitles && !title.isEmpty() ? title : TopicAddress(topic));
    }
}

void TQuipdoc::DoShowHelp(const QString& address)
{
    if (!OnShowHelp)
        throw EQuipdocError(ErrConnectShowHelp());
    OnShowHelp(*this, address);
}

bool TQuipdoc::ShowAddress(const QString& address)
{
    if (address.isEmpty())
        return false;
    // Throws when the reader is closed. ShowHelpDefaultPage can reach this, since defaultPage_ is
    // set even then; ShowAlias finds nothing in the empty map and answers false.
    const QString url = GetFileUrl(address);
    if (url.isEmpty())
        return false;
    DoShowHelp(url);
    return true;
}

bool TQuipdoc::ShowAlias(const QString& alias)
{
    const auto it = aliases_.find(Fold(alias));
    return it != aliases_.end() && ShowAddress(TopicAddress(it->second.topic));
}

bool TQuipdoc::ShowHelpDefaultPage() { return ShowAddress(defaultPage_); }

bool TQuipdoc::ShowHelpKeyword(const QString& keyword) { return !keyword.isEmpty() && ShowAlias(keyword); }

bool TQuipdoc::ShowHelpContext(int context)
{
    // The number must be written just as in the site map: 12 looks for "#12" and would not find a
    // context given as "012".
    return context > 0 && ShowAlias(QLatin1Char('#') + QString::number(context));
}

bool TQuipdoc::ShowHelpAKeyword(const QString& aKeyword, int index)
{
    QStringList addresses;
    ListAKeywordEntries(aKeyword, addresses, false);
    if (addresses.isEmpty())
        return false;
    // An index out of range takes the nearest topic: with 3 addresses, -1 gives the first and 7
    // the last.
    const int chosen = addresses.size() == 1 ? 0 : std::clamp(index, 0, int(addresses.size()) - 1);
    return ShowAddress(addresses.at(chosen));
}

#pragma once
// TQuipdoc reads the program's help: a zip archive of HTML topics with a
// site map ("sitemap.xml"), an unpacked help folder, or the site map of a
// help on the web. It answers the address of a topic for a help context, a
// keyword, an A-keyword or the default page and hands it to OnShowHelp.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <map>
#include <stdexcept>

class QIODevice;

class EQuipdocError : public std::runtime_error {
public:
    explicit EQuipdocError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    QString Message() const { return message_; }

private:
    QString message_;
};

namespace pugi {
class xml_node;
}

class TQuipdoc {
public:
    enum class TOpenMode { Closed, ZipFile, LocalFile, WebStream };
    using TOnShowHelp = std::function<void(TQuipdoc& sender, const QString& address)>;

    // The namespace of the site map's extension elements; the help files we
    // write declare exactly this value. The host is a reserved name that can
    // never be fetched.
    static constexpr const char* kSchemaUri = "http://help.pictova.invalid/schema/";
    // What one help file may extract at most.
    static constexpr qint64 kMaxExtractedBytes = qint64(64) << 20;
    static constexpr int kMaxEntries = 10000;

    TQuipdoc();
    virtual ~TQuipdoc();
    TQuipdoc(const TQuipdoc&) = delete;
    TQuipdoc& operator=(const TQuipdoc&) = delete;

    // Opens a help file: extracts it into a private folder of its own and
    // reads its site map. Opening the open file again answers true at once.
    // A name that is empty or names no file, an archive that cannot be read,
    // an entry that would leave the folder (absolute, "..", a symbolic link)
    // or an archive past the limits raise EQuipdocError and leave the reader
    // closed; a folder that cannot be made answers false, closed.
    virtual bool OpenZipFile(const QString& zipFile);
    virtual bool OpenZipStream(QIODevice& stream, const QString& zipFile);
    // Opens an unpacked help given by one of its files.
    virtual bool OpenLocalFile(const QString& htmlFile);
    // Opens a help on the web from its site map; true when topics were read.
    virtual bool OpenWeb(QIODevice& sitemapStream);
    // Deletes the extracted folder and forgets everything.
    virtual void Close();
    // The address of a topic; empty for a path with a ".." step or without a
    // topic folder. Raises EQuipdocError when closed.
    virtual QString GetFileUrl(const QString& file) const;

    void ListKeywords(QStringList& list) const;
    void ListContexts(QStringList& list) const;
    void ListAKeywords(QStringList& list) const;
    void ListAKeywordEntries(const QString& aKeyword, QStringList& list, bool returnTitles) const;

    bool ShowHelpDefaultPage();
    bool ShowHelpKeyword(const QString& keyword);
    bool ShowHelpContext(int context);
    bool ShowHelpAKeyword(const QString& aKeyword, int index);

    TOnShowHelp OnShowHelp;

    QString DefaultPage() const { return defaultPage_; }
    TOpenMode OpenMode() const { return openMode_; }
    bool IsOpen() const { return openMode_ != TOpenMode::Closed; }
    QString FileName() const { return fileName_; }
    QString TempFolder() const { return tempFolder_; }
    QString LocalPath() const { return localPath_; }
    QString BaseLocation() const { return baseLocation_; }
    int TopicCount() const { return int(urls_.size()); }
    // The href of topic Index when set, else its location.
    QString TopicAddress(int index) const;

protected:
    virtual void DoShowHelp(const QString& address);

private:
    struct TUrl {
        QString loc;
        QString title;
        QString href;
    };
    struct TAlias {
        QString text;
        int topic = -1;
    };
    struct TAKeyword {
        QString text;
        QVector<int> topics;
    };

    void LoadSitemapFile(const QString& fileName);
    void LoadSitemapData(const QByteArray& data);
    QString ParseSitemap(const pugi::xml_node& root);
    bool ExtractInto(struct zip* archive);
    // Makes the private folder, extracts the archive Open answers into it
    // and reads its site map; false when the folder cannot be made.
    bool ExtractArchive(const std::function<struct zip*()>& openArchive);
    bool MakeTempFolder();
    void ReadFolderSitemap();
    // The opens of a named help: the same help open in that mode (the same
    // file, compared as canonical paths) answers at once; otherwise the open
    // help is closed and the name checked.
    static QString CanonicalName(const QString& name);
    bool IsOpenAs(TOpenMode mode, const QString& name) const;
    void CloseAndCheck(const QString& name, bool mustExist);
    // Sets the mode and the name and runs Fill; a false answer or a failure
    // leaves the reader closed (the failure passes on).
    bool Open(TOpenMode mode, const QString& name, const std::function<bool()>& fill);
    void ListAliases(QStringList& list, bool contexts) const;
    // Shows the address of a topic file; false when there is none.
    bool ShowAddress(const QString& address);
    bool ShowAlias(const QString& alias);
    QString FileScheme() const;

    TOpenMode openMode_ = TOpenMode::Closed;
    QString fileName_;
    QString tempFolder_;
    QString localPath_;
    QString baseLocation_;
    QVector<TUrl> urls_;
    std::map<QString, TAlias> aliases_;      // case-folded text -> first entry
    std::map<QString, TAKeyword> aKeywords_; // case-folded text -> topics
    QString defaultPage_ = QStringLiteral("index.html");
};

#pragma once
// The skin template reader of the web player: one skin file (an XML
// document holding the page template and the skin's variables), the page
// parts the page writer prepared, and the expansion of the template with
// placeholders, conditional blocks and calculated variables.
//
// Skins are outside input: a file over MaxSkinBytes is refused, a tag needs
// "%>" right after its name of at most MaxTagName characters, the template is
// read in one pass, calculated variables cannot recurse (a variable met again
// while it is computed stays as its tag), each is computed once per
// expansion, a formula stops growing at MaxCalcText characters and the
// variables' values put into one page at MaxPageText characters (Capped
// tells; the references past a cap stay as they are).
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>
#include <vector>

class QIODevice;
class TKRVCanvas;

class TKRVSkinReader {
public:
    static constexpr qint64 MaxSkinBytes = 8 * 1024 * 1024;
    static constexpr int MaxCalcText = 64 * 1024;
    static constexpr qsizetype MaxTagName = 255;
    static constexpr qsizetype MaxPageText = 16 * 1024 * 1024;

    TKRVSkinReader() = default;

    // Reads the skin file; False, with Error set, for a missing, unreadable,
    // oversized or malformed file.
    bool LoadFromFile(const QString& fileName, QString* error = nullptr);
    bool LoadFromText(const QByteArray& xml, QString* error = nullptr);

    // Resets the page parts and merges the name=value lines into the skin's
    // variables (names compared ignoring case).
    void Init(const QStringList& variables);
    // Expands the template into Stream as UTF-8 without byte-order mark.
    void SaveSkinToStream(QIODevice& stream);
    // True when a variable's value or the page reached its cap since Init.
    bool Capped() const { return capped_; }

    QString GetSkinName() const;
    QString GetSkinDescription() const;
    QString GetPlayerHTML() const;
    // True when the skin declares the variable; Value receives its value.
    bool GetVariable(const QString& name, QString& value);
    // The formula with its references replaced, computed by the evaluator;
    // the replaced text when it does not compute.
    QString CalculateVariable(const QString& formula);
    int32_t GetPlayerControlsExtraHeight() const;

    // "#AARRGGBB" as CSS: "none", "#RRGGBB" or "rgba(r,g,b,a)".
    static QString SkinColorToCSS(const QString& color);
    // The fixed page header of "DOCTYPE".
    static QString PageHeader();

    // The page parts (set by the page writer after Init).
    TKRVCanvas* canvas = nullptr;
    QString metaTitle;
    QString metaDescription;
    QString openGraphMetadata;
    QString favIconRel;
    QString thumbsRel;
    QString previewImageRel;
    QString css;
    QString bodyStyle;
    QString scriptTag;
    QString zentroIni;
    QIODevice* objectStream = nullptr;
    bool audioControls = false;

private:
    struct TVariable {
        QString Name;
        QString Type;
        QString Text;
    };
    // Replaces the tags of Text (template or formula) into Out; Final writes
    // the page parts and blocks, otherwise only known variables are replaced.
    void Expand(const QString& text, QString& out, QIODevice* stream, bool final);
    QString ThumbnailStripHTML() const;
    void Flush(QString& buffer, QIODevice& stream);

    pugi::xml_document doc_;
    std::vector<TVariable> variables_;
    QHash<QString, size_t> byName_; // case-folded name -> index in variables_
    QHash<QString, QString> calcCache_;
    QSet<QString> computing_;
    qsizetype valueText_ = 0;
    bool capped_ = false;
};

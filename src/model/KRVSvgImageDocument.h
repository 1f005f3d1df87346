#pragma once
// The element tree of an SVG picture's document: what restyling for
// colour animations changes and what the outline measurement walks. Names
// are kept as written (prefixes included); nothing is resolved, and no
// entity is ever expanded: a document that declares entities gives no tree.
#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class TSvgNode {
public:
    enum class TKind { Element, Text, CData, Comment, Instruction };

    explicit TSvgNode(TKind kind = TKind::Element, QString name = {}) : Kind(kind), Name(std::move(name)) {}

    TKind Kind;
    QString Name; // element: the qualified name; instruction: the target
    QString Text; // text, CDATA, comment, instruction data
    std::vector<std::pair<QString, QString>> Attributes;
    std::vector<std::unique_ptr<TSvgNode>> Children;

    bool IsElement() const { return Kind == TKind::Element; }
    // The element's name without prefix.
    QString LocalName() const;
    // An element whose local name is `name`, ignoring letter case.
    bool Is(const char* name) const;
    bool HasAttribute(const QString& name) const;
    QString Attribute(const QString& name) const;
    // Replaces the attribute's value, or appends the attribute.
    void SetAttribute(const QString& name, const QString& value);
    // Appends a new child element and answers it.
    TSvgNode* AppendElement(const QString& name);
};

// Nesting deeper than this is refused.
constexpr int SvgMaxElementDepth = 512;

// Reads a length or number as SVG writes it: a number (C notation, with
// sign and exponent) and an optional unit ("px", "cm", "%", ...), blanks
// around allowed. False for anything else.
bool ParseSvgLength(const QString& text, double& value, QString& unit);
// The leading number of an attribute, 0 when there is none.
double SvgNumber(const QString& text);

// The root element of the text; null, with the reason in error, when the
// text is not well-formed, nests too deep or declares entities.
std::unique_ptr<TSvgNode> ParseSvgTree(const QString& text, QString* error = nullptr);
// The tree as a UTF-8 XML document.
QByteArray WriteSvgTree(const TSvgNode& root);

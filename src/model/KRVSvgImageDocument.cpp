/*
 * Reads XML text into a tree of nodes, lets callers look up and change elements and attributes,
 * and writes the tree back as XML. ParseSvgTree feeds the stream reader's tokens into nodes that
 * their parents own, and WriteSvgTree walks the same nodes in order through WriteNode. The two
 * number readers stand apart from the tree: ParseSvgLength demands that the whole text fits, while
 * SvgNumber takes what it can from the start.
 */
#include "model/KRVSvgImageDocument.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

QString TSvgNode::LocalName() const
{
    // "svg:rect" gives "rect"; a name without a colon comes back whole.
    const qsizetype colon = Name.indexOf(QLatin1Char(':'));
    return colon < 0 ? Name : Name.mid(colon + 1);
}

bool TSvgNode::Is(const char* name) const
{
    // The kind is tested first because an instruction's target is also kept in Name and could
    // match.
    return IsElement() && LocalName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool TSvgNode::HasAttribute(const QString& name) const
{
    for (const auto& a : Attributes)
        if (a.first == name)
            return true;
    return false;
}

// A missing attribute and one with an empty value both read as empty here; HasAttribute tells them
// apart. Names must match exactly, prefix and letter case included.
QString TSvgNode::Attribute(const QString& name) const
{
    for (const auto& a : Attributes)
        if (a.first == name)
            return a.second;
    return QString();
}

void TSvgNode::SetAttribute(const QString& name, const QString& value)
{
    for (auto& a : Attributes)
        if (a.first == name) {
            // Overwriting in place keeps the attribute's position, so the written order stays the
            // same.
            a.second = value;
            return;
        }
    Attributes.emplace_back(name, value);
}

TSvgNode* TSvgNode::AppendElement(const QString& name)
{
    Children.push_back(std::make_unique<TSvgNode>(TKind::Element, name));
    // The node lives on the heap, so the pointer stays valid when Children grows; this node keeps
    // ownership.
    return Children.back().get();
}

namespace {
const QRegularExpression& LengthPattern()
{
    // The exponent needs digits after its "e", so "2em" splits into 2 and "em", while "1e3" is all
    // number.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)\s*([A-Za-z%]*)\s*$)"));
    return pattern;
}
} // namespace

bool ParseSvgLength(const QString& text, double& value, QString& unit)
{
    const QRegularExpressionMatch m = LengthPattern().match(text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    // From here on both outputs are overwritten, even if the result is false, as for "1e999";
    // without a match they keep their old values.
    value = m.captured(1).toDouble(&ok); // C notation whatever the locale
    unit = m.captured(2).toLower();
    return ok && std::isfinite(value);
}

double SvgNumber(const QString& text)
{
    // There is no end anchor, so "12px" gives 12 and "10,20" gives 10.
    static const QRegularExpression leading(QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?))"));
    const QRegularExpressionMatch m = leading.match(text);
    const double v = m.hasMatch() ? m.captured(1).toDouble() : 0;
    return std::isfinite(v) ? v : 0;
}

std::unique_ptr<TSvgNode> ParseSvgTree(const QString& text, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    QXmlStreamReader reader(text);
    // Without namespace processing an undeclared prefix is no error, and xmlns declarations arrive
    // as ordinary attributes, so they are written back too.
    reader.setNamespaceProcessing(false);
    std::unique_ptr<TSvgNode> root;
    // The path from the root to the innermost open element. The pointers don't own; they stay
    // valid because each node is held by its parent, or by root.
    std::vector<TSvgNode*> open;
    auto append = [&open](TSvgNode::TKind kind, const QString& name, const QString& content) {
        if (open.empty())
            return; // outside the root element: nothing to keep
        auto node = std::make_unique<TSvgNode>(kind, name);
        node->Text = content;
        open.back()->Children.push_back(std::move(node));
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Entities would be expanded by the reader: such documents are refused.
            if (!reader.entityDeclarations().isEmpty())
                return fail(QStringLiteral("The document declares entities."));
            break;
        case QXmlStreamReader::StartElement: {
            // Tested before the push: 512 elements may be open at once and the 513th is refused.
            // This also bounds the recursion in WriteNode and in destroying the tree.
            if (int(open.size()) >= SvgMaxElementDepth)
                return fail(QStringLiteral("The document nests too deep."));
            auto node = std::make_unique<TSvgNode>(TSvgNode::TKind::Element, reader.qualifiedName().toString());
            for (const QXmlStreamAttribute& a : reader.attributes())
                node->Attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());
            // Taken before the move below empties node.
            TSvgNode* raw = node.get();
            if (open.empty()) {
                if (root)
                    return fail(QStringLiteral("The document has more than one root element."));
                root = std::move(node);
            } else {
                open.back()->Children.push_back(std::move(node));
            }
            open.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Blank text between elements is kept as well, so the layout of the source survives.
            append(reader.isCDATA() ? TSvgNode::TKind::CData : TSvgNode::TKind::Text, QString(),
                   reader.text().toString());
            break;
        case QXmlStreamReader::Comment:
            append(TSvgNode::TKind::Comment, QString(), reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            append(TSvgNode::TKind::Instruction, reader.processingInstructionTarget().toString(),
                   reader.processingInstructionData().toString());
            break;
        case QXmlStreamReader::EntityReference:
            return fail(QStringLiteral("The document refers to an entity."));
        default:
            break;
        }
    }
    // An error also ends the loop, possibly with a partly filled root, so it must be checked
    // before root is returned.
    if (reader.hasError())
        return fail(reader.errorString());
    if (!root)
        return fail(QStringLiteral("The document has no root element."));
    return root;
}

namespace {
void WriteNode(QXmlStreamWriter& w, const TSvgNode& node)
{
    switch (node.Kind) {
    case TSvgNode::TKind::Element:
        w.writeStartElement(node.Name);
        // Attributes have to follow the start tag directly, before any child is written. The
        // writer escapes their values and the text.
        for (const auto& a : node.Attributes)
            w.writeAttribute(a.first, a.second);
        for (const auto& c : node.Children)
            WriteNode(w, *c);
        w.writeEndElement();
        break;
    case TSvgNode::TKind::Text: w.writeCharacters(node.Text); break;
    case TSvgNode::TKind::CData: w.writeCDATA(node.Text); break;
    case TSvgNode::TKind::Comment: w.writeComment(node.Text); break;
    case TSvgNode::TKind::Instruction: w.writeProcessingInstruction(node.Name, node.Text); break;
    }
}
} // namespace

QByteArray WriteSvgTree(const TSvgNode& root)
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    // Writes a fresh XML declaration. A document type, or comments outside the root, never entered
    // the tree and so don't reappear.
    writer.writeStartDocument();
    WriteNode(writer, root);
    writer.writeEndDocument();
    return out;
}

#pragma once
// The document tree of rich text: elements with tag, attributes, children and
// their own style; text nodes; comments.
//
// Nodes own their children. Every change made through a node reaches its
// document, which marks itself modified and styles and lays out again on the
// next read. The engine's name for an element in walks is TElement: a text
// element is a text node that takes part in layout (IsText), a line break is
// a "br" element (IsLineBreak).
#include "platform/richtext/CssParser.h"
#include "platform/richtext/HtTypes.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class THtDocument;
class TBaseElementStyle;
class TTableElement;
class TTableRow;
class TTableCell;

// Attributes in source order; names are lower case.
class THtAttributes {
public:
    int Count() const { return int(items_.size()); }
    const QString& Name(int i) const { return items_[size_t(i)].first; }
    const QString& Value(int i) const { return items_[size_t(i)].second; }
    bool Has(QStringView name) const { return IndexOf(name) >= 0; }
    // Empty when the attribute is missing.
    QString GetAttribute(QStringView name) const;
    int IndexOf(QStringView name) const;

private:
    friend class THtNode;
    std::vector<std::pair<QString, QString>> items_;
};

// One laid-out line of a text element: the part of its text on that line.
// Top is the top of the line box, Baseline the y of the baseline, both in the
// document's coordinates (y grows downwards from the top of the content).
struct THtLineBlock {
    QString Text;
    float Top = 0;
    float Left = 0;
    float Width = 0;
    float Height = 0;
    float Baseline = 0;
    int Line = 0;  // index of the visual line in the document
    int Start = 0; // offset of the first character in the element's Text
};

class THtLineBlocks {
public:
    int Count() const { return int(blocks_.size()); }
    const THtLineBlock& GetBlock(int i) const { return blocks_.at(size_t(i)); }
    const std::vector<THtLineBlock>& Blocks() const { return blocks_; }
    std::vector<THtLineBlock>& Blocks() { return blocks_; }

private:
    std::vector<THtLineBlock> blocks_;
};

enum class THtNodeKind : uint8_t { Document, Element, Text, Comment };

class THtNode {
public:
    virtual ~THtNode();
    THtNode(const THtNode&) = delete;
    THtNode& operator=(const THtNode&) = delete;

    // An element of the right class for its tag (table, tr, td and th have
    // classes of their own).
    static std::unique_ptr<THtNode> CreateElement(const QString& tag);
    static std::unique_ptr<THtNode> CreateText(const QString& data);
    static std::unique_ptr<THtNode> CreateComment(const QString& data);

    THtNodeKind Kind() const { return kind_; }
    bool IsDocument() const { return kind_ == THtNodeKind::Document; }
    bool IsElement() const { return kind_ == THtNodeKind::Element; }
    bool IsComment() const { return kind_ == THtNodeKind::Comment; }
    bool IsTextNode() const { return kind_ == THtNodeKind::Text; }
    // A text element: a text node that takes part in layout. White space
    // between blocks and the content of style, script and title are text
    // nodes but no text elements.
    bool IsText() const;
    bool IsLineBreak() const { return kind_ == THtNodeKind::Element && tag_ == u"br"; }

    // Lower-case tag of an element; empty for other nodes.
    const QString& Tag() const { return tag_; }
    // Renames an element. Table, row and cell elements keep their tag (they
    // are of their own class), as does any element renamed to one of them.
    bool SetTag(const QString& tag);

    // A key that stays the node's while it belongs to its document.
    uint32_t Id() const { return id_; }
    THtDocument* Document() const;
    // The parser created the element without a tag in the source (html, head,
    // body or tbody); it is not written back. Giving it an attribute clears it.
    bool Implied() const { return implied_; }
    void SetImplied(bool value) { implied_ = value; }

    // --- tree -----------------------------------------------------------
    THtNode* Parent() const { return parent_; }
    int ChildCount() const { return int(children_.size()); }
    THtNode* Child(int i) const { return children_.at(size_t(i)).get(); }
    THtNode* FirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
    THtNode* LastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
    THtNode* NextSibling() const;
    THtNode* PrevSibling() const;
    int Index() const;
    // Document order (depth first, parents before children). NextElement is
    // null after the last node; the walk never leaves the document.
    THtNode* NextElement() const;
    THtNode* PrevElement() const;
    // The first node after this node's subtree.
    THtNode* NextNotChild() const;
    // The last node of the subtree (the node itself when it has no children).
    THtNode* LastNode() const;
    bool IsAncestorOf(const THtNode* node) const;
    // The nearest ancestor (not the node itself) whose tag is one of tags.
    THtNode* AncestorByTag(std::initializer_list<const char*> tags) const;
    // Tag names from the root element down to this node, joined by "/"
    // ("html/body/ul/li").
    QString Path() const;
    // Number of earlier siblings with the same tag.
    int TagIndex() const;
    // The first node below this one (depth first) whose tag is tag.
    THtNode* NodebyName(QStringView tag) const;
    // The nearest ancestor whose display is block-level (block, list item,
    // table, table cell, flex).
    THtNode* NearestBlockParent() const;

    // --- changing the tree ------------------------------------------------
    THtNode* AppendChild(std::unique_ptr<THtNode> child);
    THtNode* InsertChild(int index, std::unique_ptr<THtNode> child);
    std::unique_ptr<THtNode> TakeChild(THtNode* child);
    void DeleteChild(THtNode* child) { TakeChild(child); }
    void ClearChildren();

    // --- attributes and own style ------------------------------------------
    const THtAttributes& Attributes() const { return attributes_; }
    QString GetAttribute(QStringView name) const { return attributes_.GetAttribute(name); }
    bool HasAttribute(QStringView name) const { return attributes_.Has(name); }
    void SetAttribute(const QString& name, const QString& value);
    void RemoveAttribute(QStringView name);
    QStringList ClassNames() const;
    // The element's own style attribute text.
    QString SelfStyle() const { return GetAttribute(u"style"); }
    void SetSelfStyle(const QString& style);
    // The parsed own style; null when the element has none.
    const TCSSStyleSheet* SelfStyleSheet() const;
    // Adds declarations to the own style ("padding:4px;"). With
    // updateStyleAttr off the style attribute is written by the next change
    // that has it on. weight is accepted for callers that pass one; every
    // declaration is added with normal weight.
    void AddCSS(const QString& css, bool updateStyleAttr = true, int weight = 0);
    // Removes one property (with its longhands for a shorthand).
    void ClearCSS(const QString& propName, bool updateStyleAttr = true);

    // --- text -------------------------------------------------------------
    // The text of a text node or comment as the markup holds it.
    const QString& Data() const { return data_; }
    void SetData(const QString& data);
    // The text of a text element as it is laid out: runs of white space are one
    // blank unless the element's white-space keeps them.
    QString Text() const;
    // Sets the text (an empty text becomes one no-break space) and prepares it
    // for layout.
    void SetAndPrepareContent(const QString& text);
    // The Text of every text element below, and a line feed for each line break.
    QString TextContent() const;

    // --- markup -----------------------------------------------------------
    QString OuterHTML() const;
    QString InnerHTML() const;
    // Replaces the children by the parse of html in this element's context.
    void SetInnerHTML(const QString& html);

    // --- computed style and layout -------------------------------------------
    // Elements: their own computed style. Text elements: their parent's.
    // Other nodes: a style with display none.
    const TBaseElementStyle& Style() const;
    TDisplayStyle Display() const;
    // The lines of a text element (empty for other nodes).
    const THtLineBlocks& LineBlocks() const;
    // The box of an element or text in document coordinates (empty when it
    // has none: not laid out, display none).
    QRectF BoundsRect() const;

    TTableElement* AsTable();
    TTableRow* AsRow();
    TTableCell* AsCell();

protected:
    THtNode(THtNodeKind kind, const QString& tagOrData);
    // Tells the document about a change (modified; styles, tables and layout
    // to be renewed).
    void Changed(bool structure) const;

private:
    friend class THtDocument;
    friend class THtParser;
    friend class THtCascade;
    void OwnStyleChanged(bool updateStyleAttr);

    THtNodeKind kind_;
    bool implied_ = false;
    uint32_t id_ = 0;
    QString tag_;
    QString data_;
    THtNode* parent_ = nullptr;
    THtDocument* doc_ = nullptr; // only on the document node
    std::vector<std::unique_ptr<THtNode>> children_;
    THtAttributes attributes_;
    mutable std::unique_ptr<TCSSStyleSheet> ownStyle_;
    mutable bool ownStyleParsed_ = false;
    std::unique_ptr<TBaseElementStyle> style_;
    // Set by the cascade for text nodes: whether it is a text element, and its
    // prepared (collapsed) text.
    bool textElement_ = true;
    QString prepared_;
};

using TElement = THtNode;

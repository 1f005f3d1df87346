#pragma once
// HTML text to document tree, through the HTML5 parser (gumbo): malformed
// markup gives the tree a browser builds. Elements the parser only implied
// (html, head, body, tbody) are flagged so that they are not written back.
#include <QString>
#include <memory>
#include <vector>

class THtNode;

struct THtParseOptions {
    // Markup from outside (the clipboard): scripts, frames, embedded objects,
    // event handler attributes ("on...") and script links are dropped.
    bool Untrusted = false;
    // When set, receives whether Untrusted dropped anything: when it did
    // not, the tree is the one the markup gives without Untrusted.
    bool* Dropped = nullptr;
};

class THtParser {
public:
    // Deeper nesting is flattened into the element at this depth.
    static constexpr int kMaxDepth = 256;

    // A document node holding the parsed tree.
    static std::unique_ptr<THtNode> ParseDocument(const QString& html, const THtParseOptions& options = {});
    // The nodes of a fragment parsed as the content of an element with tag
    // contextTag ("td", "body", ...).
    static std::vector<std::unique_ptr<THtNode>> ParseFragment(const QString& html, const QString& contextTag,
                                                              const THtParseOptions& options = {});
};

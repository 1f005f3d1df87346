#pragma once
// CSS text: declaration blocks (an element's own style and the body of a
// rule) and style sheets of rules with simple selectors.
//
// Selectors: type ("p"), universal ("*"), class (".note", "p.note"), id
// ("#x"), grouped with commas, and descendant or child combinators
// ("ul li", "ul > li"). A selector with pseudo-classes or attribute tests
// never matches. At-rules are skipped.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <unordered_map>
#include <vector>

class THtNode;

struct TCssDeclaration {
    QString Name; // lower case
    QString Value;
    bool Important = false;
};

// A declaration block: "font-size:12px; color:red". Order is kept; a later
// declaration of the same property wins.
class TCSSStyleSheet {
public:
    TCSSStyleSheet() = default;
    explicit TCSSStyleSheet(QStringView text) { Parse(text); }

    void Parse(QStringView text);
    bool IsEmpty() const { return decls_.empty(); }
    const std::vector<TCssDeclaration>& Declarations() const { return decls_; }

    // The value of the last declaration of the property; empty when none.
    QString ValuebyName(QStringView name) const;
    bool Has(QStringView name) const;
    // Adds or replaces a property. A shorthand first removes the properties it
    // covers ("border" removes "border-top-color" and the rest).
    void SetValue(const QString& name, const QString& value, bool important = false);
    // Removes the property and, for a shorthand, the properties it covers.
    // Answers whether anything was removed.
    bool Remove(QStringView name);
    // Adds every declaration of a CSS text with SetValue.
    void Merge(QStringView css);
    // "name:value;" for each declaration, in order.
    QString Text() const;

    // Splits CSS text at top-level separators, outside quotes and brackets.
    static QList<QStringView> SplitTopLevel(QStringView text, QChar separator);
    static QString StripComments(QStringView text);

private:
    std::vector<TCssDeclaration> decls_;
};

// A parsed selector: compounds from left to right with the combinators between.
struct TCssCompound {
    QString Tag; // lower case; empty for "*" or none
    QString Id;
    QStringList Classes;
    bool Valid = true;
};

struct TCssSelector {
    std::vector<TCssCompound> Parts;
    std::vector<char> Combinators; // ' ' or '>' between Parts[i] and Parts[i+1]
    int Specificity = 0;

    static bool Parse(QStringView text, TCssSelector& selector);
    bool Matches(const THtNode* element) const;
};

struct TCssRule {
    TCssSelector Selector;
    std::shared_ptr<const TCSSStyleSheet> Declarations;
    int Order = 0;
};

// A style sheet: rules in source order.
class TCssRules {
public:
    void Parse(QStringView text);
    const std::vector<TCssRule>& Rules() const { return rules_; }
    bool IsEmpty() const { return rules_.empty(); }
    // Calls f with every rule that can match an element of the tag (its
    // last compound names that tag or none), in source order: the others
    // cannot match it.
    template <class F>
    void ForEachCandidate(const QString& tag, F&& f) const
    {
        static const std::vector<int> none;
        const auto it = byTag_.find(tag);
        const std::vector<int>& tagged = it == byTag_.end() ? none : it->second;
        size_t a = 0, b = 0;
        while (a < tagged.size() || b < untagged_.size()) {
            const bool takeTagged = b >= untagged_.size() || (a < tagged.size() && tagged[a] < untagged_[b]);
            f(rules_[size_t(takeTagged ? tagged[a++] : untagged_[b++])]);
        }
    }

    // The sheet parsed from a text, shared between documents that use the same
    // text (most panels of a drawing share one style sheet).
    static std::shared_ptr<const TCssRules> Shared(const QString& text);

private:
    std::vector<TCssRule> rules_;
    // Indexes into rules_ by the tag of a rule's last compound.
    std::unordered_map<QString, std::vector<int>> byTag_;
    std::vector<int> untagged_;
};

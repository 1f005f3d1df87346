#pragma once
// TypeText of the animation preview reveals text, never markup: the saved
// document is cut after a number of grapheme clusters of its text.
#include <QString>
#include <vector>

class THtNode;

// The markup of a rich text cut after its n-th grapheme cluster: elements
// before the cut whole, the text at the cut shortened, everything after it
// left out, every open element closed. No tag is ever cut.
class TTypeTextCutter {
public:
    explicit TTypeTextCutter(const QString& html);
    int ClusterCount() const { return clusters_; }
    // The saved markup itself from n = ClusterCount() on.
    QString Cut(int n) const;

private:
    enum class TKind { Open, Close, Raw, Text };
    struct TToken {
        TKind Kind;
        QString Markup;  // Open: the start tag; Raw: the whole markup; Text: the encoded text
        QString Close;   // Open: the end tag
        QString Text;    // Text: the text as it stands
        std::vector<int> Ends; // Text: offset after each grapheme cluster
    };
    void Add(const THtNode* node);

    QString html_;
    std::vector<TToken> tokens_;
    int clusters_ = 0;
};

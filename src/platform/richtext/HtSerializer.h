#pragma once
// Document tree to markup: well-formed XHTML that HTML parsers read alike.
//
// Every element is closed (void elements as "<br/>"), every attribute value
// and text is escaped, a no-break space is written "&#160;", characters XML
// does not allow are dropped, elements the parser only implied are left out
// (their children are written), and elements or attributes whose names XML
// cannot carry (Word's "o:p") are unwrapped or dropped.
#include <QString>

class THtNode;

// Text with character references for "&", "<", ">", the double quote and the
// no-break space, so that it can stand in element content and in attribute
// values of HTML and XML alike.
QString HtmlEncode(const QString& text);

class THtSerializer {
public:
    // The node's markup; includeSelf false writes only its children.
    static QString Markup(const THtNode* node, bool includeSelf);
    static bool IsVoidElement(const QString& tag);
};

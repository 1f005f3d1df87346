#pragma once
// Markup from outside (the clipboard, a drop) made safe to keep in a text:
// parsed as untrusted markup (no scripts, frames, embedded objects, event
// handlers or script links) and, beyond that, without anything that would
// fetch a resource when the text is shown or exported: pictures, media,
// source sets, linked and embedded style sheets, background attributes and
// CSS url(...). Text may hold pictures only from the document's own media,
// and an exported SVG must fetch nothing. Links stay when they are http,
// https, mailto or in-page ("#part"); other link targets are dropped. Forms
// go, their content stays.
#include <QString>

// The body content of the cleaned markup, as our XHTML.
QString HtSanitizePastedHTML(const QString& html);

// True when the markup shows some text: a character other than white space
// outside style, script and title. A paste whose markup shows nothing (only
// pictures that were taken out, say) inserts nothing.
bool HtShowsText(const QString& html);

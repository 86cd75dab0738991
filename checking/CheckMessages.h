#pragma once

#include <QString>
#include <QStringList>

#include <string_view>

// Our own Chinese texts for tidy's diagnostics, by tidy's message key, and the keys and cases
// the page check does not report.
namespace CheckMessages {

// The Chinese text of the key with tidy's arguments in place; an empty string when the table
// has no text for it.
QString chineseText(std::string_view key, const QStringList &arguments);

// The problem of a page whose elements nest deeper than the check goes.
QString tooDeepText(int depth);
// The problem of a page with so many unclosed elements, and so many tags inside them, that
// tidy would take minutes over it.
QString tooMuchNestingText();

// Diagnostics that are false alarms for a page written by hand in this editor.
bool isIgnoredKey(std::string_view key);
// Diagnostics that hold a page to HTML5, reported only for a page that declares a document
// type: a page without one is shown in the browsers' compatibility mode, where HTML 4's
// presentational elements and attributes (<font>, <center>, align, bgcolor) work as written,
// and the editor's own new page, snippets and dialogs are written in that HTML (<bgsound>
// included).
bool isHtml5OnlyKey(std::string_view key);
// Diagnostics about an address (href, src) that tidy reads as a URL.
bool isAddressKey(std::string_view key);
// A value left blank for the user to fill in: empty, or an empty unquoted value that swallowed
// the next attribute's name ("width= height=", as the media dialogs write with blank fields).
bool isBlankValue(const QString &value);
// "</embed>", "</img>": end tags of elements that have none, which browsers skip.
bool isVoidEndTag(const QString &tag);
// "html", "head", "body": elements whose tags a page may leave out.
bool isOptionalTag(const QString &name);
// Attributes that old browsers knew, reported as proprietary only on a page with a document
// type, as isHtml5OnlyKey explains.
bool isLegacyAttribute(std::string_view name);
// Attributes of today's HTML that tidy's table predates, which it calls proprietary.
bool isCurrentHtmlAttribute(std::string_view name);

} // namespace CheckMessages

/*
 * Holds every fixed text the editor inserts as one flat table of pieces, each tagged with a
 * snippet id, and inserts an entry by handing each of its pieces in turn to the editor's
 * InsertAtCaret. Two entries are joined at compile time with joinLiterals, so they carry the
 * sample addresses from SampleAddresses.h. A compile-time check proves that each id up to
 * SqlDelete has at least one piece and that those pieces stand together, so an entry's text comes
 * out in table order.
 */
#include "snippets/SnippetCatalogue.h"

#include "editor/SourceEditor.h"
#include "snippets/JoinLiterals.h"
#include "snippets/SampleAddresses.h"

#include <algorithm>
#include <iterator>

namespace {

// One piece of an entry. An entry is the run of consecutive pieces carrying its id,
// inserted in table order; "\r\n" marks the pieces that end a line.
struct Piece
{
    // The entry this piece belongs to; a multi-piece entry repeats the same id on consecutive
    // rows.
    SnippetId id;
    // Points at a literal or at one of the joined arrays below, all with static storage, so the
    // pointer stays valid for the whole program.
    const char *text; // UTF-8
};

// The array's size is the sum of the part lengths without their NULs, plus one final NUL. It must
// be a namespace-scope constexpr object, so that its data() is a constant expression the constexpr
// table can hold.
constexpr auto kAddFavorite =
    joinLiterals("<a href=javascript:void(0);onclick=window.external.AddFavorite(\"",
                 kBookmarkAddress, "\",\"", kBookmarkTitle, "\");>[加入收藏]</a>");

// The home page address lands between the single quotes of setHomePage('…').
constexpr auto kSetHomePage =
    joinLiterals("<a href style=\"cursor:hand\" "
                 "onClick=\"this.style.behavior='url(#default#homepage)';this.setHomePage('",
                 kHomePageAddress, "');\">设为首页</a>");

// Within an entry, pieces are inserted top to bottom. Table ends four of its five pieces with
// "\r\n", so it spans five lines and ends after "</table>" with no line break. The four EditCss
// pieces carry no "\r\n", so they are inserted back to back on one line.
constexpr Piece kPieces[] = {
    {SnippetId::Table, "<table border=\"\" align=\"\" width=\"\" height=\"\" cellspacing=\"\" "
                       "cellpadding=\"\" bgcolor=\"\" bordercolor=\"\">\r\n"},
    {SnippetId::Table, "<tr bgcolor=\"\">\r\n"},
    {SnippetId::Table, "<td>\"1-1\"</td>\r\n"},
    {SnippetId::Table, "</tr>\r\n"},
    {SnippetId::Table, "</table>"},
    {SnippetId::HorizontalRule, "<hr>"},
    {SnippetId::Comment, "<!--       -->"},

    {SnippetId::Strong, "<strong></strong>"},
    {SnippetId::Emphasis, "<em></em>"},
    {SnippetId::Paragraph, "<p></p>"},
    {SnippetId::Blockquote, "<blockquote></blockquote>"},
    {SnippetId::Preformatted, "<pre></pre>"},
    {SnippetId::Heading1, "<h1></h1>"},
    {SnippetId::Heading2, "<h2></h2>"},
    {SnippetId::Heading3, "<h3></h3>"},
    {SnippetId::UnorderedList, "<ul></ul>"},
    {SnippetId::OrderedList, "<ol></ol>"},
    {SnippetId::ListItem, "<li></li>"},
    {SnippetId::DefinitionList, "<dl></dl>"},
    {SnippetId::DefinitionTerm, "<dt></dt>"},
    {SnippetId::DefinitionDescription, "<dd></dd>"},

    {SnippetId::RadioButton, "<input type=\"radio\" value=\"V1\" checked name=\"R1\">"},
    {SnippetId::CheckBox, "<input type=\"checkbox\" value=\"ON\" checked name=\"C1\">"},

    {SnippetId::Trademark, "&#8482;"},
    {SnippetId::Registered, "&reg;"},
    {SnippetId::Copyright, "&copy;"},
    {SnippetId::Pilcrow, "&para;"},
    {SnippetId::Pound, "&pound;"},
    {SnippetId::Cent, "&cent;"},
    {SnippetId::Yen, "&yen;"},
    {SnippetId::Section, "&sect;"},
    {SnippetId::PerMille, "&#8240;"},

    {SnippetId::TableRow, "<TR></TR>"},
    {SnippetId::TableHeader, "<TH></TH>"},
    {SnippetId::TableCell, "<TD></TD>"},
    {SnippetId::NoScript, "<noscript></noscript>"},
    {SnippetId::EditCss, "<style type=\"text/css\">"},
    {SnippetId::EditCss, "/*<![CDATA[*/"},
    {SnippetId::EditCss, "/*]]>*/"},
    {SnippetId::EditCss, "</style>"},

    {SnippetId::AddFavorite, kAddFavorite.data()},
    {SnippetId::SetHomePage, kSetHomePage.data()},
    {SnippetId::ResizeWindow,
     "<input type=button value=调节到宽200高300 onclick=window.resizeTo(200,300)>"},
    {SnippetId::BrowserButtons, "<input type=button value=后退 onclick=history.go(-1)>"
                                "<input type=button value=刷新 onclick=history.go(-0)>"
                                "<input type=button value=前进 onclick=history.go(+1)>"},
    {SnippetId::TimeGreeting, "<script language=\"javaScript\">\r\n"},
    {SnippetId::TimeGreeting, "<!--\r\n"},
    {SnippetId::TimeGreeting, "now = new Date(),hour = now.getHours()\r\n"},
    {SnippetId::TimeGreeting, "if(hour < 6){document.write(\"凌晨好!\")}\r\n"},
    {SnippetId::TimeGreeting, "else if (hour < 9){document.write(\"早上好!\")}\r\n"},
    {SnippetId::TimeGreeting, "else if (hour < 12){document.write(\"上午好!\")}\r\n"},
    {SnippetId::TimeGreeting, "else if (hour < 14){document.write(\"中午好!\")}\r\n"},
    {SnippetId::TimeGreeting, "else if (hour < 17){document.write(\"下午好!\")}\r\n"},
    {SnippetId::TimeGreeting, "else if (hour < 19){document.write(\"傍晚好!\")}\r\n"},
    {SnippetId::TimeGreeting, "else if (hour < 22){document.write(\"晚上好!\")}\r\n"},
    {SnippetId::TimeGreeting, "else {document.write(\"夜里好!\")}\r\n"},
    {SnippetId::TimeGreeting, "// -->\r\n"},
    {SnippetId::TimeGreeting, "</script>\r\n"},
    {SnippetId::BackForwardButtons, "<FORM>\r\n"},
    {SnippetId::BackForwardButtons,
     "<INPUT TYPE=\"button\" VALUE=\"<<后退\" onClick=\"history.go(-1)\">\r\n"},
    {SnippetId::BackForwardButtons,
     "<INPUT TYPE=\"button\" VALUE=\"前进>>\" onClick=\"history.go(1)\">\r\n"},
    {SnippetId::BackForwardButtons, "</FORM>"},
    {SnippetId::DetectBrowser, "<script>document.write(\"当前浏览器：\"+navigator.appName+\" "
                               "\"+navigator.appVersion);</script>"},
    {SnippetId::PreventFraming, "<SCRIPT LANGUAGE=JAVASCRIPT>\r\n"},
    {SnippetId::PreventFraming, "if (top.location !== self.location)\r\n"},
    {SnippetId::PreventFraming, "{\r\n"},
    {SnippetId::PreventFraming, "top.location=self.location;\r\n"},
    {SnippetId::PreventFraming, "}\r\n"},
    {SnippetId::PreventFraming, "</SCRIPT>\r\n"},
    {SnippetId::ScrollbarColours, "<style>\r\n"},
    {SnippetId::ScrollbarColours, "BODY {\r\n"},
    {SnippetId::ScrollbarColours, "SCROLLBAR-FACE-COLOR: #80EE80;\r\n"},
    {SnippetId::ScrollbarColours, "SCROLLBAR-HIGHLIGHT-COLOR: #C0C0C0;\r\n"},
    {SnippetId::ScrollbarColours, "SCROLLBAR-SHADOW-COLOR: #A0A0A0;\r\n"},
    {SnippetId::ScrollbarColours, "SCROLLBAR-3DLIGHT-COLOR: #C0FFC0;\r\n"},
    {SnippetId::ScrollbarColours, "SCROLLBAR-DARKSHADOW-COLOR: #C0FFC0;\r\n"},
    {SnippetId::ScrollbarColours, "SCROLLBAR-ARROW-COLOR: #108810;\r\n"},
    {SnippetId::ScrollbarColours, "SCROLLBAR-TRACK-COLOR: #C0FFC0;\r\n"},
    {SnippetId::ScrollbarColours, "SCROLLBAR-BASE-COLOR: #000000;\r\n"},
    {SnippetId::ScrollbarColours, "}\r\n"},
    {SnippetId::ScrollbarColours, "</style>\r\n"},

    {SnippetId::SqlSelectWhere, "SELECT*FROM..WHERE"},
    {SnippetId::SqlSelectLike, "SELECT*FROM..WHERE..LIKE"},
    {SnippetId::SqlSelectIn, "SELECT*FROM..WHERE..IN"},
    {SnippetId::SqlSelectBetween, "SELECT*FROM..WHERE..BETWEEN"},
    {SnippetId::SqlOrderAscending, "SELECT*FROM 表 ORDER BY 字段 ASC"},
    {SnippetId::SqlOrderDescending, "SELECT*FROM 表 ORDER BY 字段 DESC"},
    {SnippetId::SqlInsert,
     "INSERT INTO 表名称 (字段1,字段2,字段3,...)VALUES(数据1,数据2,数据3,...)"},
    {SnippetId::SqlUpdate, "UPDATE 表名称 SET 字段1=数据1,字段2=数据2 WHERE 条件"},
    {SnippetId::SqlDelete, "DELETE*FROM 表名称 WHERE 条件"},
};

// Every id has an entry, and an entry's pieces stand together.
constexpr bool isWellFormed()
{
    // SqlDelete is the last enumerator and the ids count up from 0 without gaps, so this bound
    // covers every id; an id added after SqlDelete escapes the check unless this line names it.
    const auto lastId = static_cast<int>(SnippetId::SqlDelete);
    for (int id = 0; id <= lastId; ++id) {
        // Compares as int so that the plain loop counter can stand for the id.
        const auto matches = [id](const Piece &piece) { return static_cast<int>(piece.id) == id; };
        const auto first = std::find_if(std::begin(kPieces), std::end(kPieces), matches);
        // end is the first piece after the id's first run that carries another id.
        const auto end = std::find_if_not(first, std::end(kPieces), matches);
        // Fails when the id has no piece at all, or when a further piece with that id appears
        // after its run. For example, a TimeGreeting line moved below BackForwardButtons would be
        // found by the search from end.
        if (first == std::end(kPieces) ||
            std::find_if(end, std::end(kPieces), matches) != std::end(kPieces))
            return false;
    }
    return true;
}
// A malformed table becomes a build error, not an entry that is inserted empty or split apart.
static_assert(isWellFormed());

} // namespace

// Scans the whole table on each call; because the check above keeps an entry's pieces together,
// the matching pieces are met in table order.
void insertSnippet(SourceEditor &editor, SnippetId id)
{
    for (const Piece &piece : kPieces) {
        if (piece.id == id)
            editor.InsertAtCaret(QString::fromUtf8(piece.text));
    }
}

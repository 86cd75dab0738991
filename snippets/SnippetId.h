#pragma once

// Every fixed text the toolbar and the menus insert.
enum class SnippetId {
    // toolbar page "常用" and the Insert menu
    Table,
    HorizontalRule,
    Comment,
    // toolbar page "文本"
    Strong,
    Emphasis,
    Paragraph,
    Blockquote,
    Preformatted,
    Heading1,
    Heading2,
    Heading3,
    UnorderedList,
    OrderedList,
    ListItem,
    DefinitionList,
    DefinitionTerm,
    DefinitionDescription,
    // toolbar page "表单" and the Insert menu
    RadioButton,
    CheckBox,
    // toolbar page "特殊字符"
    Trademark,
    Registered,
    Copyright,
    Pilcrow,
    Pound,
    Cent,
    Yen,
    Section,
    PerMille,
    // Insert menu
    TableRow,
    TableHeader,
    TableCell,
    NoScript,
    EditCss,
    // menu "java特效"
    AddFavorite,
    SetHomePage,
    ResizeWindow,
    BrowserButtons,
    TimeGreeting,
    BackForwardButtons,
    DetectBrowser,
    PreventFraming,
    ScrollbarColours,
    // menu "SQL"
    SqlSelectWhere,
    SqlSelectLike,
    SqlSelectIn,
    SqlSelectBetween,
    SqlOrderAscending,
    SqlOrderDescending,
    SqlInsert,
    SqlUpdate,
    SqlDelete,
};

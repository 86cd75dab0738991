#pragma once

// What a menu item runs when it neither inserts a snippet, opens an element dialog nor
// shows a reference page.
enum class Command {
    NewHtml,
    NewAsp,
    NewCss,
    Open,
    Save,
    SaveAs,
    Exit,
    Undo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    ContextSelectAll,
    InsertTimeStamp,
    EditorFont,
    EditorBackground,
    About,
    Find,
    Replace,
    GoToLine,
    PreviewInBrowser,
    CompleteTag,
    CheckPage,
    ExpandAbbreviation,
    FolderSearch,
    LivePreview,
};

#pragma once

// What a menu item runs. Items that insert a snippet, open an element dialog or show a
// reference page carry which one in their row's argument.
enum class Command {
    None,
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
    ContextCut,
    ContextCopy,
    ContextPaste,
    ContextDelete,
    ContextSelectAll,
    InsertSnippet, // argument: SnippetId
    OpenDialog,    // argument: DialogKind
    InsertTimeStamp,
    ShowReferencePage, // argument: page index
    EditorFont,
    EditorBackground,
    About,
    ConvertEncoding,   // argument: EncodingChoice
    ConvertLineBreaks, // argument: LineBreak
};

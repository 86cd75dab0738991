#pragma once

// The element dialogs that menu items and toolbar buttons open.
enum class DialogKind {
    Hyperlink,
    EmailLink,
    Anchor,
    Image,
    Script,
    Date,
    Video,
    BackgroundSound,
    Flash,
    TextField,
    Label,
    Button,
    Form,
    DropDown,
    Caption,
    StyleSheetLink,
};

/*
 * Declares the whole menu bar and the editor's context menu as one flat constexpr array of rows,
 * which the window's menu builder reads in order. A level-0 row starts a menu, a level-1 row
 * without an action starts a submenu, and level-2 rows go into the latest submenu. Small helpers
 * fill in the level, role and shortcut, so each row stays on one line.
 */
#include "app/MenuTable.h"

#include <array>

namespace {

// The level is given explicitly, since the same helper makes both top-menu items and submenu
// items; no shortcut is set.
constexpr MenuRow item(const char *caption, int level, UserAction action)
{
    return {caption, level, action};
}
// Plain role by default; Edit makes the builder record the menu's commands, and Context builds the
// right-click menu instead of a menu bar entry.
constexpr MenuRow menu(const char *caption, MenuRole role = MenuRole::Plain)
{
    return {caption, 0, std::nullopt, role};
}
// A level-1 row with no action, which the builder treats as a submenu.
constexpr MenuRow submenu(const char *caption)
{
    return {caption, 1, std::nullopt};
}
// Always a level-1 command with a key sequence.
constexpr MenuRow keyed(const char *caption, Command command, const char *shortcut)
{
    return {caption, 1, command, MenuRole::Plain, shortcut};
}
// Level 1 puts the separator in the current menu, level 2 inside the open submenu.
constexpr MenuRow separator(int level = 1)
{
    return {"-", level, std::nullopt};
}

// Order matters: a level-1 row after a submenu's rows goes back into the top menu, as the Insert
// menu's separator after the multimedia rows does. Three script rows open the same dialog kind,
// and the context menu's select-all runs ContextSelectAll rather than SelectAll.
constexpr auto kMenuTable = std::to_array<MenuRow>({
    menu("  文件  "),
    submenu("新建"),
    item("新建html文件", 2, Command::NewHtml),
    item("新建asp文件", 2, Command::NewAsp),
    item("新建css文件", 2, Command::NewCss),
    item("打开", 1, Command::Open),
    separator(),
    item("保存", 1, Command::Save),
    item("另存为...", 1, Command::SaveAs),
    separator(),
    item("退出", 1, Command::Exit),

    menu("  编辑  ", MenuRole::Edit),
    item("撤消", 1, Command::Undo),
    separator(),
    item("剪切", 1, Command::Cut),
    item("复制", 1, Command::Copy),
    item("粘贴", 1, Command::Paste),
    item("删除", 1, Command::Delete),
    separator(),
    item("选择全部的", 1, Command::SelectAll),
    separator(),
    keyed("查找...", Command::Find, "Ctrl+F"),
    keyed("替换...", Command::Replace, "Ctrl+H"),
    keyed("转到行...", Command::GoToLine, "Ctrl+G"),
    // Not Ctrl+Space, which Chinese input methods take.
    keyed("完成标记", Command::CompleteTag, "Alt+/"),
    keyed("展开缩写", Command::ExpandAbbreviation, "Ctrl+E"),
    keyed("在文件夹中查找/替换...", Command::FolderSearch, "Ctrl+Shift+F"),

    menu("  插入  "),
    item("超级链接...", 1, DialogKind::Hyperlink),
    item("图片...", 1, DialogKind::Image),
    item("水平线", 1, SnippetId::HorizontalRule),
    submenu("多媒体"),
    item("flash", 2, DialogKind::Flash),
    item("wmp", 2, DialogKind::Video),
    item("背景音乐", 2, DialogKind::BackgroundSound),
    separator(),
    item("加入以有的css", 1, DialogKind::StyleSheetLink),
    item("编辑css", 1, SnippetId::EditCss),
    separator(),
    submenu("表格"),
    item("表格", 2, SnippetId::Table),
    separator(2),
    item("TR", 2, SnippetId::TableRow),
    item("TH", 2, SnippetId::TableHeader),
    item("TD", 2, SnippetId::TableCell),
    item("标题", 2, DialogKind::Caption),
    submenu("表单"),
    item("表单", 2, DialogKind::Form),
    separator(2),
    item("文本框", 2, DialogKind::TextField),
    item("复选框", 2, SnippetId::CheckBox),
    item("单选框", 2, SnippetId::RadioButton),
    item("分组框", 2, DialogKind::Label),
    item("按键", 2, DialogKind::Button),
    item("下拉式列表", 2, DialogKind::DropDown),
    submenu("脚本对象"),
    item("插入脚本", 2, DialogKind::Script),
    item("插入noscript", 2, SnippetId::NoScript),
    separator(2),
    item("插入JavaScript", 2, DialogKind::Script),
    item("插入VBScript", 2, DialogKind::Script),
    separator(),
    item("日期标签", 1, DialogKind::Date),
    item("时间标签", 1, Command::InsertTimeStamp),

    menu("  工具"),
    item("vb参考", 1, ReferencePage::Vb),
    item("html参考", 1, ReferencePage::Html),
    item("ihtml参考", 1, ReferencePage::Ihtml),
    item("asp参考", 1, ReferencePage::Asp),
    separator(),
    keyed("在浏览器中预览", Command::PreviewInBrowser, "F12"),
    keyed("检查网页", Command::CheckPage, "F7"),
    keyed("实时预览", Command::LivePreview, "Shift+F12"),

    menu("  java特效"),
    item("加入收藏夹", 1, SnippetId::AddFavorite),
    item("设为首页", 1, SnippetId::SetHomePage),
    item("调整窗体大小", 1, SnippetId::ResizeWindow),
    item("IE按钮", 1, SnippetId::BrowserButtons),
    separator(),
    item("分时问候", 1, SnippetId::TimeGreeting),
    item("前后退按钮", 1, SnippetId::BackForwardButtons),
    item("检测浏览器", 1, SnippetId::DetectBrowser),
    item("防止网页被他人调用", 1, SnippetId::PreventFraming),
    item("IE浏览器滚动条设置", 1, SnippetId::ScrollbarColours),

    menu("   SQL  "),
    submenu("筛选"),
    item("SELECT*FROM..WHERE", 2, SnippetId::SqlSelectWhere),
    item("SELECT*FROM..WHERE..LIKE", 2, SnippetId::SqlSelectLike),
    item("SELECT*FROM..WHERE..IN", 2, SnippetId::SqlSelectIn),
    item("SELECT*FROM..WHERE..BETWEEN", 2, SnippetId::SqlSelectBetween),
    separator(),
    submenu("排序"),
    item("递增", 2, SnippetId::SqlOrderAscending),
    item("递减", 2, SnippetId::SqlOrderDescending),
    separator(),
    item("增加记录", 1, SnippetId::SqlInsert),
    item("更新记录", 1, SnippetId::SqlUpdate),
    item("删除记录", 1, SnippetId::SqlDelete),

    menu("  选项"),
    item("字体设置", 1, Command::EditorFont),
    item("背景设置", 1, Command::EditorBackground),
    separator(),
    submenu("编码"),
    item("GBK (GB18030)", 2, EncodingChoice::Gbk),
    item("UTF-8", 2, EncodingChoice::Utf8),
    item("UTF-8 (带 BOM)", 2, EncodingChoice::Utf8WithMark),
    separator(2),
    item("Windows (CR LF)", 2, LineBreak::CrLf),
    item("Unix (LF)", 2, LineBreak::Lf),
    item("Mac (CR)", 2, LineBreak::Cr),

    menu("  帮助  "),
    item("关于", 1, Command::About),

    menu("鼠标菜单", MenuRole::Context),
    item("剪切", 1, Command::Cut),
    item("复制", 1, Command::Copy),
    item("粘贴", 1, Command::Paste),
    item("删除", 1, Command::Delete),
    separator(),
    item("选择全部的", 1, Command::ContextSelectAll),
});

} // namespace

// A span over the static array, so the references that the menu builder keeps to rows stay valid
// for the whole run.
std::span<const MenuRow> menuTable()
{
    return kMenuTable;
}

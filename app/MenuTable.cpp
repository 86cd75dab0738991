#include "app/MenuTable.h"

#include "dialogs/DialogKind.h"
#include "document/DocumentController.h"
#include "editor/TextEncoding.h"
#include "snippets/SnippetId.h"

#include <array>

namespace {

constexpr MenuRow item(const char *caption, int level, Command command)
{
    return {caption, level, command, 0};
}
constexpr MenuRow snippet(const char *caption, int level, SnippetId id)
{
    return {caption, level, Command::InsertSnippet, static_cast<int>(id)};
}
constexpr MenuRow dialog(const char *caption, int level, DialogKind kind)
{
    return {caption, level, Command::OpenDialog, static_cast<int>(kind)};
}
constexpr MenuRow page(const char *caption, int index)
{
    return {caption, 1, Command::ShowReferencePage, index};
}
constexpr MenuRow encoding(const char *caption, EncodingChoice choice)
{
    return {caption, 2, Command::ConvertEncoding, static_cast<int>(choice)};
}
constexpr MenuRow lineBreak(const char *caption, LineBreak style)
{
    return {caption, 2, Command::ConvertLineBreaks, static_cast<int>(style)};
}
constexpr MenuRow menu(const char *caption, int level = 0)
{
    return {caption, level};
}
constexpr MenuRow separator(int level = 1)
{
    return {"-", level};
}

constexpr auto kMenuTable = std::to_array<MenuRow>({
    menu("  文件  "),
    menu("新建", 1),
    item("新建html文件", 2, Command::NewHtml),
    item("新建asp文件", 2, Command::NewAsp),
    item("新建css文件", 2, Command::NewCss),
    item("打开", 1, Command::Open),
    separator(),
    item("保存", 1, Command::Save),
    item("另存为...", 1, Command::SaveAs),
    separator(),
    item("退出", 1, Command::Exit),

    menu("  编辑  "),
    item("撤消", 1, Command::Undo),
    separator(),
    item("剪切", 1, Command::Cut),
    item("复制", 1, Command::Copy),
    item("粘贴", 1, Command::Paste),
    item("删除", 1, Command::Delete),
    separator(),
    item("选择全部的", 1, Command::SelectAll),

    menu("  插入  "),
    dialog("超级链接...", 1, DialogKind::Hyperlink),
    dialog("图片...", 1, DialogKind::Image),
    snippet("水平线", 1, SnippetId::HorizontalRule),
    menu("多媒体", 1),
    dialog("flash", 2, DialogKind::Flash),
    dialog("wmp", 2, DialogKind::Video),
    dialog("背景音乐", 2, DialogKind::BackgroundSound),
    separator(),
    dialog("加入以有的css", 1, DialogKind::StyleSheetLink),
    snippet("编辑css", 1, SnippetId::EditCss),
    separator(),
    menu("表格", 1),
    snippet("表格", 2, SnippetId::Table),
    separator(2),
    snippet("TR", 2, SnippetId::TableRow),
    snippet("TH", 2, SnippetId::TableHeader),
    snippet("TD", 2, SnippetId::TableCell),
    dialog("标题", 2, DialogKind::Caption),
    menu("表单", 1),
    dialog("表单", 2, DialogKind::Form),
    separator(2),
    dialog("文本框", 2, DialogKind::TextField),
    snippet("复选框", 2, SnippetId::CheckBox),
    snippet("单选框", 2, SnippetId::RadioButton),
    dialog("分组框", 2, DialogKind::Label),
    dialog("按键", 2, DialogKind::Button),
    dialog("下拉式列表", 2, DialogKind::DropDown),
    menu("脚本对象", 1),
    dialog("插入脚本", 2, DialogKind::Script),
    snippet("插入noscript", 2, SnippetId::NoScript),
    separator(2),
    dialog("插入JavaScript", 2, DialogKind::Script),
    dialog("插入VBScript", 2, DialogKind::Script),
    separator(),
    dialog("日期标签", 1, DialogKind::Date),
    item("时间标签", 1, Command::InsertTimeStamp),

    menu("  工具"),
    page("vb参考", 0),
    page("html参考", 1),
    page("ihtml参考", 2),
    page("asp参考", 3),

    menu("  java特效"),
    snippet("加入收藏夹", 1, SnippetId::AddFavorite),
    snippet("设为首页", 1, SnippetId::SetHomePage),
    snippet("调整窗体大小", 1, SnippetId::ResizeWindow),
    snippet("IE按钮", 1, SnippetId::BrowserButtons),
    separator(),
    snippet("分时问候", 1, SnippetId::TimeGreeting),
    snippet("前后退按钮", 1, SnippetId::BackForwardButtons),
    snippet("检测浏览器", 1, SnippetId::DetectBrowser),
    snippet("防止网页被他人调用", 1, SnippetId::PreventFraming),
    snippet("IE浏览器滚动条设置", 1, SnippetId::ScrollbarColours),

    menu("   SQL  "),
    menu("筛选", 1),
    snippet("SELECT*FROM..WHERE", 2, SnippetId::SqlSelectWhere),
    snippet("SELECT*FROM..WHERE..LIKE", 2, SnippetId::SqlSelectLike),
    snippet("SELECT*FROM..WHERE..IN", 2, SnippetId::SqlSelectIn),
    snippet("SELECT*FROM..WHERE..BETWEEN", 2, SnippetId::SqlSelectBetween),
    separator(),
    menu("排序", 1),
    snippet("递增", 2, SnippetId::SqlOrderAscending),
    snippet("递减", 2, SnippetId::SqlOrderDescending),
    separator(),
    snippet("增加记录", 1, SnippetId::SqlInsert),
    snippet("更新记录", 1, SnippetId::SqlUpdate),
    snippet("删除记录", 1, SnippetId::SqlDelete),

    menu("  选项"),
    item("字体设置", 1, Command::EditorFont),
    item("背景设置", 1, Command::EditorBackground),
    separator(),
    menu("编码", 1),
    encoding("GBK (GB18030)", EncodingChoice::Gbk),
    encoding("UTF-8", EncodingChoice::Utf8),
    encoding("UTF-8 (带 BOM)", EncodingChoice::Utf8WithMark),
    separator(2),
    lineBreak("Windows (CR LF)", LineBreak::CrLf),
    lineBreak("Unix (LF)", LineBreak::Lf),
    lineBreak("Mac (CR)", LineBreak::Cr),

    menu("  帮助  "),
    item("关于", 1, Command::About),

    menu(kContextMenuCaption),
    item("剪切", 1, Command::ContextCut),
    item("复制", 1, Command::ContextCopy),
    item("粘贴", 1, Command::ContextPaste),
    item("删除", 1, Command::ContextDelete),
    separator(),
    item("选择全部的", 1, Command::ContextSelectAll),
});

} // namespace

std::span<const MenuRow> menuTable()
{
    return kMenuTable;
}

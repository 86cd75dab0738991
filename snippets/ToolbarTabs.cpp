#include "snippets/ToolbarTabs.h"

#include <QTabWidget>
#include <QWidget>

namespace {
constexpr const char *kPageCaptions[] = {"常用", "文本", "表单", "特殊字符", "媒体"};
}

void populateToolbarTabs(QTabWidget &tabs, SourceEditor &, const std::function<void(DialogKind)> &)
{
    for (const char *caption : kPageCaptions)
        tabs.addTab(new QWidget(&tabs), QString::fromUtf8(caption));
}

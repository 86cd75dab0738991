#include "reference/ReferenceLists.h"

#include "reference/ReferencePages.h"

#include <QEvent>
#include <QListWidget>
#include <QTabWidget>

#include <algorithm>
#include <functional>

namespace {

// Reports every double-click inside a list, on an item or on the empty area below the
// last one; the list's own item notice covers items only.
class DoubleClickWatcher : public QObject
{
public:
    DoubleClickWatcher(QListWidget &list, std::function<void()> onDoubleClick)
        : QObject(&list), m_onDoubleClick(std::move(onDoubleClick))
    {
        list.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            m_onDoubleClick();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onDoubleClick;
};

constexpr QRect kListRect(0, 0, 160, 378);
constexpr const char *kListStyle = "QListWidget { color: rgb(128, 128, 0); background: black; }";

using InsertText = std::function<void(const QString &)>;

// Inserts the list's current item unchanged; with no current item the text is empty, which
// still replaces the selection. The current item stays and the focus stays on the list.
void insertCurrentItem(const QListWidget &list, const InsertText &insert)
{
    const QListWidgetItem *current = list.currentItem();
    insert(current ? current->text() : QString());
}

void bindDoubleClick(QListWidget &list, DoubleClickInsertion insertion, const InsertText &insert)
{
    switch (insertion) {
    case DoubleClickInsertion::Anywhere:
        new DoubleClickWatcher(list, [&list, insert] { insertCurrentItem(list, insert); });
        break;
    case DoubleClickInsertion::OnItem:
        QObject::connect(&list, &QListWidget::itemDoubleClicked, &list,
                         [&list, insert] { insertCurrentItem(list, insert); });
        break;
    case DoubleClickInsertion::Never:
        break;
    }
}

QListWidget *createList(const ReferencePageRow &row, QWidget *page, const InsertText &insert)
{
    auto *list = new QListWidget(page);
    list->setObjectName(QStringLiteral("列表框%1").arg(row.listNumber));
    list->setGeometry(kListRect);
    list->setStyleSheet(QString::fromUtf8(kListStyle));
    for (const char *item : row.items)
        list->addItem(QString::fromUtf8(item));
    bindDoubleClick(*list, row.insertion, insert);
    return list;
}

} // namespace

std::vector<QListWidget *> populateReferencePanel(QTabWidget &tabs, const InsertText &insert)
{
    std::vector<QListWidget *> lists;
    for (const ReferencePageRow &row : referencePages()) {
        auto *page = new QWidget(&tabs);
        lists.push_back(createList(row, page, insert));
        tabs.addTab(page, QString::fromUtf8(row.caption));
    }
    return lists;
}

int referencePageIndex(ReferencePage page)
{
    const auto pages = referencePages();
    return int(std::ranges::find(pages, page, &ReferencePageRow::page) - pages.begin());
}

#include "reference/ReferenceLists.h"

#include "editor/SourceEditor.h"
#include "reference/ReferenceVocabulary.h"

#include <QEvent>
#include <QListWidget>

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

void fill(QListWidget &list, std::span<const char *const> items)
{
    for (const char *item : items)
        list.addItem(QString::fromUtf8(item));
}

// Inserts the list's current item unchanged; with no current item the text is empty, which
// still replaces the selection. The current item stays and the focus stays on the list.
void insertCurrentItem(const QListWidget &list, SourceEditor &editor)
{
    const QListWidgetItem *current = list.currentItem();
    editor.InsertAtCaret(current ? current->text() : QString());
}

} // namespace

void populateReferenceLists(QListWidget &vbList, QListWidget &htmlList, QListWidget &ihtmlList,
                            QListWidget &aspList, SourceEditor &editor)
{
    fill(vbList, vbWords());
    fill(htmlList, htmlTags());
    fill(ihtmlList, ihtmlTags());
    fill(aspList, serverVariables());

    for (QListWidget *list : {&vbList, &htmlList})
        new DoubleClickWatcher(*list, [list, &editor] { insertCurrentItem(*list, editor); });
    QObject::connect(&ihtmlList, &QListWidget::itemDoubleClicked, &ihtmlList,
                     [&ihtmlList, &editor] { insertCurrentItem(ihtmlList, editor); });
}

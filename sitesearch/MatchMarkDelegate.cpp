/*
 * Paints a result row whose model supplies a mark position in two passes. First the style draws
 * the row's background, selection, icon and focus with the text removed. Then the text is drawn by
 * hand in three pieces, the middle one on a filled highlight rectangle. A row without the start
 * role falls back to the base delegate's painting.
 */
#include "sitesearch/MatchMarkDelegate.h"

#include <QApplication>
#include <QPainter>

void MatchMarkDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const QVariant markStart = index.data(kMarkStartRole);
    // An invalid variant means the model gave no start. A start without a length reads as length
    // 0, so the middle piece is empty.
    if (!markStart.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem view = option;
    initStyleOption(&view, index);
    const QString text = view.text;
    // Clearing the text stops the style from drawing it under the hand-drawn pieces, while the
    // selection background and icon are still drawn.
    view.text.clear();
    const QWidget *widget = view.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &view, painter, widget);

    const QRect area =
        style->subElementRect(QStyle::SE_ItemViewItemText, &view, widget).adjusted(2, 0, -2, 0);
    // Clamping keeps both slices inside the text: for a 10-character text, start 8 and length 5
    // become 8 and 2, and a negative start becomes 0.
    const int start = std::clamp(markStart.toInt(), 0, int(text.size()));
    const int length = std::clamp(index.data(kMarkLengthRole).toInt(), 0, int(text.size()) - start);
    const bool selected = view.state & QStyle::State_Selected;
    const QColor ink = view.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);

    painter->save();
    painter->setClipRect(area);
    const QFontMetrics metrics(view.font);
    int x = area.left();
    // This centres the glyph box in the area: for a height of 20, ascent 12 and descent 4, the
    // baseline sits 14 below the top.
    const int baseline = area.top() + (area.height() + metrics.ascent() - metrics.descent()) / 2;
    const auto draw = [&](const QString &piece, bool mark) {
        const int width = metrics.horizontalAdvance(piece);
        if (mark) {
            // In a selected row the mark's two colours are swapped, so the mark stays distinct
            // from the selection it sits on.
            painter->fillRect(
                QRect(x, area.top() + 1, width, area.height() - 2),
                view.palette.color(selected ? QPalette::HighlightedText : QPalette::Highlight));
            painter->setPen(
                view.palette.color(selected ? QPalette::Highlight : QPalette::HighlightedText));
        } else {
            painter->setPen(ink);
        }
        painter->drawText(x, baseline, piece);
        x += width;
    };
    draw(text.left(start), false);
    draw(text.mid(start, length), true);
    draw(text.mid(start + length), false);
    painter->restore();
}

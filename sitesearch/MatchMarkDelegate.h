#pragma once

#include <QStyledItemDelegate>

// Draws a result row with its match marked in the highlight colours. A row carries the mark's
// start and length (in characters of its text) under kMarkStartRole and kMarkLengthRole; rows
// without them are drawn as usual.
class MatchMarkDelegate : public QStyledItemDelegate
{
public:
    static constexpr int kMarkStartRole = Qt::UserRole + 10;
    static constexpr int kMarkLengthRole = Qt::UserRole + 11;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

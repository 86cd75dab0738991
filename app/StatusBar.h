#pragma once

#include <QStatusBar>

#include <array>

class QLabel;

// The nine text panes along the bottom edge: captions in 0, 2, 4, 6; values in 1, 3, 5, 7.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    static constexpr int kPaneCount = 9;
    // The value panes the window writes after each change of the text. The caret column
    // pane, 5, is not among them and keeps its opening "0": the column is not tracked.
    static constexpr int kLineCountPane = 1;
    static constexpr int kCaretLinePane = 3;
    static constexpr int kSizePane = 7;

    explicit StatusBar(QWidget *parent = nullptr);

    void setPaneText(int pane, const QString &text);
    QString paneText(int pane) const;

    // A remark after the nine panes, such as highlighting being off; empty hides it.
    void setRemark(const QString &text);
    QString remark() const;

private:
    std::array<QLabel *, kPaneCount> m_panes{};
    QLabel *m_remark = nullptr;
};

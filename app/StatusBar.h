#pragma once

#include <QStatusBar>

#include <array>

class QLabel;
class QTimer;

// The nine text panes along the bottom edge: captions in 0, 2, 4, 6; values in 1, 3, 5, 7.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    static constexpr int kPaneCount = 9;
    // The value panes the window writes: the line count and size after each change of the
    // text, the caret's line and column whenever the caret moves.
    static constexpr int kLineCountPane = 1;
    static constexpr int kCaretLinePane = 3;
    static constexpr int kCaretColumnPane = 5;
    static constexpr int kSizePane = 7;

    explicit StatusBar(QWidget *parent = nullptr);

    void setPaneText(int pane, const QString &text);
    QString paneText(int pane) const;

    // After the nine panes: the document's encoding and line-break style ("GBK · CRLF"),
    // a notice about the document, and a remark such as highlighting being off. An empty
    // notice or remark hides it.
    void setDocumentFormat(const QString &text);
    QString documentFormat() const;
    void setNotice(const QString &text);
    QString notice() const;
    void setRemark(const QString &text);
    QString remark() const;

    // A passing notice after the remark, such as files left unopened; it goes by itself.
    void showPassingNotice(const QString &text);
    QString passingNotice() const;

private:
    std::array<QLabel *, kPaneCount> m_panes{};
    QLabel *m_format = nullptr;
    QLabel *m_notice = nullptr;
    QLabel *m_remark = nullptr;
    QLabel *m_passingNotice = nullptr;
    QTimer *m_passingNoticeTimer = nullptr;
};

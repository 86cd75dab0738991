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

private:
    std::array<QLabel *, kPaneCount> m_panes{};
    QLabel *m_format = nullptr;
    QLabel *m_notice = nullptr;
    QLabel *m_remark = nullptr;
};

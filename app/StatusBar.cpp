#include "app/StatusBar.h"

#include <QLabel>

namespace {
struct PaneDesign
{
    int width;
    const char *text;
};
constexpr PaneDesign kPanes[StatusBar::kPaneCount] = {
    {55, "程序行数"}, {50, "0"},        {55, "光标行位"}, {50, "1"}, {55, "光标列位"},
    {50, "0"},        {55, "程序长度"}, {55, ""},         {55, ""},
};
} // namespace

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("状态条1"));
    setSizeGripEnabled(false);
    for (int i = 0; i < kPaneCount; ++i) {
        auto *label = new QLabel(QString::fromUtf8(kPanes[i].text), this);
        label->setObjectName(QStringLiteral("pane%1").arg(i));
        label->setFixedWidth(kPanes[i].width);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        addWidget(label);
        m_panes[i] = label;
    }
    // Labels of their own: a temporary message would hide the panes, and pane 8 stays empty.
    // The form is short and always shown whole; a notice or remark takes the room that is
    // left and is cut at the window's edge rather than widen it, its tooltip holding all of it.
    m_format = new QLabel(this);
    m_format->setObjectName(QStringLiteral("format"));
    addWidget(m_format);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setMinimumWidth(1);
    m_notice->hide();
    addWidget(m_notice);
    m_remark = new QLabel(this);
    m_remark->setObjectName(QStringLiteral("remark"));
    m_remark->setMinimumWidth(1);
    m_remark->hide();
    addWidget(m_remark);
}

void StatusBar::setDocumentFormat(const QString &text)
{
    m_format->setText(text);
}

QString StatusBar::documentFormat() const
{
    return m_format->text();
}

void StatusBar::setNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->setToolTip(text);
    m_notice->setVisible(!text.isEmpty());
}

QString StatusBar::notice() const
{
    return m_notice->text();
}

void StatusBar::setPaneText(int pane, const QString &text)
{
    m_panes.at(pane)->setText(text);
}

QString StatusBar::paneText(int pane) const
{
    return m_panes.at(pane)->text();
}

void StatusBar::setRemark(const QString &text)
{
    m_remark->setText(text);
    m_remark->setToolTip(text);
    m_remark->setVisible(!text.isEmpty());
}

QString StatusBar::remark() const
{
    return m_remark->text();
}

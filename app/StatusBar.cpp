#include "app/StatusBar.h"

#include <QLabel>
#include <QTimer>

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
constexpr int kNoticeMs = 10000;
} // namespace

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("状态条1"));
    setSizeGripEnabled(false);
    for (int i = 0; i < kPaneCount; ++i) {
        auto *label = new QLabel(QString::fromUtf8(kPanes[i].text), this);
        label->setObjectName(QStringLiteral("pane%1").arg(i));
        // The design width, or more when the text needs it: a pane never cuts its text.
        label->setMinimumWidth(kPanes[i].width);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // The frame's own padding is the margin; the default extra indent beside a frame
        // would push a four-character caption past its design width.
        label->setIndent(0);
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
    // It takes the room the panes leave and gives way first when the window is narrow.
    m_remark->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addWidget(m_remark, 1);
    m_passingNotice = new QLabel(this);
    m_passingNotice->setObjectName(QStringLiteral("passingNotice"));
    m_passingNotice->setMinimumWidth(1);
    m_passingNotice->hide();
    addWidget(m_passingNotice);
    m_passingNoticeTimer = new QTimer(this);
    m_passingNoticeTimer->setSingleShot(true);
    m_passingNoticeTimer->setInterval(kNoticeMs);
    connect(m_passingNoticeTimer, &QTimer::timeout, m_passingNotice, &QLabel::hide);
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

void StatusBar::showPassingNotice(const QString &text)
{
    m_passingNotice->setText(text);
    m_passingNotice->setToolTip(text);
    m_passingNotice->show();
    m_passingNoticeTimer->start();
}

QString StatusBar::passingNotice() const
{
    return m_passingNotice->isVisibleTo(this) ? m_passingNotice->text() : QString();
}

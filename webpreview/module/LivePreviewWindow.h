#pragma once

#include "webpreview/LivePreviewModule.h"

#include <QPoint>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>

class PreviewSchemeHandler;
class PreviewWebPage;
class QCheckBox;
class QLabel;
class QTimer;
class QWebEngineProfile;
class QWebEngineView;

// The window "实时预览": the page in a web view, a check box 跟随光标, and a bar that says when
// the page's renderer stopped, with 重新加载.
class LivePreviewWindow : public QWidget, public LivePreviewView
{
    Q_OBJECT

public:
    explicit LivePreviewWindow(QWidget *mainWindow);
    ~LivePreviewWindow() override;

    QWidget *widget() override { return this; }
    void showPage(const PreviewPage &page) override;

    // A renderer that has not answered for this long is taken as hung and ended.
    static constexpr int kHangMs = 5000;

private:
    void load();
    void onLoadFinished(bool ok);
    void onRendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    void checkRenderer();
    void forgetQuestions();
    void showStopped(const QString &reason);
    void placeBeside(QWidget *mainWindow);

    QWebEngineProfile *m_profile;
    PreviewSchemeHandler *m_handler;
    PreviewWebPage *m_page;
    QWebEngineView *m_view;
    QCheckBox *m_followCaret;
    QWidget *m_stoppedBar;
    QLabel *m_stoppedLabel;
    QTimer *m_watch;
    // Runs while the page is asked where it stands before a reload.
    QTimer *m_scrollWait;
    quint64 m_scrollQuestion = 0;
    QUrl m_url;
    QPointF m_scroll;
    double m_caretPlace = 0;
    // The last question sent to the renderer, unanswered; how long it has waited.
    quint64 m_ping = 0;
    quint64 m_answered = 0;
    int m_unansweredMs = 0;
    bool m_loaded = false;
    bool m_endedAsHung = false;
};

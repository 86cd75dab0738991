#pragma once

#include "webpreview/LivePreviewModule.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QPluginLoader;
class QWidget;
class SourceEditor;

// "实时预览": the editor's text, unsaved edits included, shown in a window of its own that follows
// the edits. The web engine lives in a module loaded the first time the window opens, so a
// program that never opens it never loads the engine.
class LivePreview : public QObject
{
    Q_OBJECT

public:
    // documentPath tells the file the document was opened from or saved to; empty for a new one.
    LivePreview(QWidget *window, SourceEditor &editor, std::function<QString()> documentPath);
    ~LivePreview() override;

    // Opens the window or brings it to the front, showing the text as it is now. When the
    // module or the engine cannot start, says why in a message over the main window.
    void show();
    // The window; null until it has been opened.
    QWidget *window() const;

    // After an edit the preview waits this long for typing to pause, on this timer.
    static constexpr int kReloadDelayMs = 300;
    QTimer &reloadTimer() { return m_reloadTimer; }
    // What the timer does when it runs out: the text as it is now goes to the preview (encoded
    // on a worker); earlier texts still being encoded are dropped.
    void reloadNow();
    // True while a text is being encoded for the preview.
    bool isEncoding() const { return m_encoding.isRunning(); }

private:
    bool loadModule();
    void onEdited();
    void takeEncoded();

    QWidget *m_window;
    SourceEditor &m_editor;
    std::function<QString()> m_documentPath;
    std::unique_ptr<QPluginLoader> m_loader;
    std::unique_ptr<LivePreviewView> m_view;
    QTimer m_reloadTimer;
    QFutureWatcher<PreviewPage> m_encoding;
    // Set when an edit came while a text was being encoded: that text is old once it is done.
    bool m_stale = false;
};

#include "document/SessionLogout.h"

#include "document/DocumentController.h"

#include <QGuiApplication>
#include <QSessionManager>

void answerLogoutRequests(QObject *context, DocumentController &documents)
{
#ifndef QT_NO_SESSIONMANAGER
    // Directly, as the manager waits for the answer: the request is answered when the signal
    // returns.
    QObject::connect(
        qGuiApp, &QGuiApplication::commitDataRequest, context,
        [&documents](QSessionManager &manager) {
            const auto answer =
                documents.answerLogout([&manager] { return manager.allowsInteraction(); });
            if (answer == DocumentController::LogoutAnswer::Cancel)
                manager.cancel();
        },
        Qt::DirectConnection);
#else
    Q_UNUSED(context)
    Q_UNUSED(documents)
#endif
}

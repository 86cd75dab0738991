#pragma once

class DocumentController;
class QObject;

// Answers the session manager when the session is about to end (logout, shutdown) for the
// document of documents, while context lives: see DocumentController::answerLogout. The
// manager's leave to ask and its cancel go through Qt's session management (X11's XSMP).
void answerLogoutRequests(QObject *context, DocumentController &documents);

#pragma once

#include <functional>

class QCoreApplication;

// How the program meets the signals that would otherwise end it where it stands.

// Signals that would end the program in the middle of a write. Ignored, the write fails
// instead and is reported like any other failed write: past a file-size limit with "File too
// large" (SIGXFSZ), into a pipe no one reads any more with "Broken pipe" (SIGPIPE). Called
// once at start-up, before any window exists.
void ignoreWriteSignals();

// A request to stop (SIGTERM, SIGINT, SIGHUP) ends the application's event loops, so the
// program ends as it does after its last window: what it made for the run (the folder of the
// file dialog's settings, preview files) is removed. Work under way (a save) finishes first.
// A second request ends the program at once.
void quitOnStopRequests(QCoreApplication &application);

// What must be done as soon as a request to stop comes, before the event loops end and before a
// second request could end the program at once: keeping unsaved text for the next start. Runs
// on the application's thread; a later call replaces the action.
void beforeStopping(std::function<void()> action);

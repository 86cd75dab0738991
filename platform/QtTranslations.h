#pragma once

// Loads Qt's own Simplified Chinese texts (standard buttons, the file dialog, text fields'
// context menus …) into the application, whatever the system's language: the interface is
// Chinese by design. Returns false when the system has no such translation; Qt's windows then
// keep their English texts and everything else works as before.
bool installQtTranslations();

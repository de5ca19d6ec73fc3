// Closing what a test opened: every document window goes as the program
// closes one (its view's marks too), and the fixture's own document is
// current again.
#pragma once

#include "files/actions/file_actions.h"
#include "layout/text/view_overlays.h"
#include "model/doc_windows.h"
#include "model/document.h"

inline void closeEveryDocumentWindow(Document* home) {
    while (g_docWinList.count > 0) {
        Document* d = g_docWinList.recs[0].doc;
        Doc_SetCurrent(d);
        FileCmd_CloseCleanup();
        // The view's marks (those of a field the caret was left in).
        View_OverlayDestroyAll();
        Doc_Destroy(d);
    }
    Doc_SetCurrent(home);
}

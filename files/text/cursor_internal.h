// What the text cursor's files share. Private to files/text.
#pragma once

#include <cstdint>

#include "files/text/code_cursor.h"
#include "model/document.h"

// A position code or index resolved in the cursor's paragraph.
std::int32_t Cursor_ResolvePos(const CodeCursor* c, std::int32_t v);

// The units an insertion of the text would make, without inserting it.
std::int32_t Cursor_CountUnits(const CodeCursor* c, const void* text, std::int32_t limit);

// The cursor's document is current while its ring changes, so that what
// the model marks (modified, styles) lands on the scrap when the ring is
// the scrap's.
class CursorDocScope {
  public:
    explicit CursorDocScope(const CodeCursor* c)
        : scope_(c->doc && c->doc != g_curDoc ? c->doc : g_curDoc) {}

  private:
    CurrentDocScope scope_;
};

// Long documents for tests and benchmarks: paragraphs of Korean words with a
// Latin word now and then, appended to the current document's body until
// it fills a number of pages.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/text_edit.h"

// Korean words of four syllables between blanks, with `latin` every ninth
// word, in paragraphs of about 400 units.
inline HString LongDoc_ParagraphText(std::int32_t n, std::u16string_view latin) {
    HString text;
    for (std::int32_t w = 0; w < 80; ++w) {
        if (w % 9 == 4) {
            text += latin;
        } else {
            for (std::int32_t s = 0; s < 4; ++s)
                text += static_cast<HChar>(0x8861 + ((n + w * 3 + s) % 20) * 0x20);
        }
        text += u' ';
    }
    return text;
}

// Appends `count` such paragraphs to the current document's body; the
// first one fills an empty body.
inline void LongDoc_AppendParagraphs(std::int32_t count, std::u16string_view latin) {
    Paragraph* last = g_docInfo->body->prev;
    for (std::int32_t n = 0; n < count; ++n) {
        Paragraph* p = last;
        if (last->length > 1 || last != g_docInfo->body)
            p = Para_InsertNewAfter(last, 1, 1, WithShapes::kNo);
        const HString text = LongDoc_ParagraphText(n, latin);
        if (!p || !Para_InsertUnits(p, 0, text.data(), static_cast<std::int32_t>(text.size())))
            std::abort();
        last = p;
    }
    Para_Renumber(g_docInfo->body, g_docInfo->body);
}

// Breaks every paragraph of the body and paginates it to its end.
inline void LongDoc_LayOut() {
    Layout_BreakText(g_docInfo->body, NoWrap::kNo);
    LayoutText_Reset();
    Layout_Paginate(-1, Interruptible::kNo);
}

// Grows the body until it fills about `pages` pages, laid out.
inline void LongDoc_FillPages(std::int32_t pages, std::u16string_view latin) {
    constexpr std::int32_t kSample = 50;
    LongDoc_AppendParagraphs(kSample, latin);
    LongDoc_LayOut();
    LongDoc_AppendParagraphs(pages * kSample / std::max(Layout_PageCount(), 1) - kSample, latin);
    LongDoc_LayOut();
}

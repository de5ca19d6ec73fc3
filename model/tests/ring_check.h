// Whether a paragraph ring is whole: every link both ways, numbers in order,
// each paragraph ending in its end mark and broken into lines. Tests that
// edit at random check it after every step.
#pragma once

#include <string>
#include <vector>

#include "model/control_codes.h"
#include "model/paragraph.h"

namespace test {

// Empty when whole, else what is broken; `paragraphs` gets the ring in order.
inline std::string RingProblem(const Paragraph* head, std::vector<const Paragraph*>* paragraphs) {
    paragraphs->clear();
    const Paragraph* p = head;
    do {
        const std::string at = " at paragraph " + std::to_string(paragraphs->size());
        if (p->next->prev != p) return "links broken" + at;
        if (p->number != static_cast<std::int32_t>(paragraphs->size())) return "numbering" + at;
        if (p->length < 1 || Para_Text(p)[p->length - 1] != kCtrlParaEnd) return "end mark" + at;
        if (p->lineCount < 1) return "no lines" + at;
        paragraphs->push_back(p);
        p = p->next;
        if (paragraphs->size() > 100000) return "ring does not close";
    } while (p != head);
    return {};
}

}  // namespace test

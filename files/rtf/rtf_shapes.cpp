// Drawing shapes: a \shp group read on its raw tokens into an RtfShape
// (its position words and the property pairs of its instance) and handed
// to the import. A shape's result (\shprslt, the older drawing object
// written for readers without shapes) and its text are passed over, as
// are the shapes of a group (\shpgrp), which the import cannot build yet.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "files/rtf/rtf_state.h"

namespace {

// Properties numbered up to this take a decimal value.
constexpr int kNumericProperties = 45;

std::string_view tokenText() {
    return std::string_view(g_rtf.token.text, static_cast<std::size_t>(g_rtf.token.textLength));
}

// The text tokens that follow, up to the first other token (given back).
std::string readWordText() {
    std::string out;
    while (Rtf_NextToken() == kRtfText) {
        if (out.size() < 64) out.push_back(static_cast<char>(g_rtf.token.major));
    }
    if (g_rtf.token.cls != kRtfEof) Rtf_UngetToken();
    return out;
}

void positionWord(RtfShape& shape, const RtfToken& t) {
    const std::int32_t p = t.param == kRtfNoParam ? 0 : t.param;
    switch (t.minor) {
        case 0:
            shape.left = p;
            break;
        case 1:
            shape.top = p;
            break;
        case 2:
            shape.right = p;
            break;
        case 3:
            shape.bottom = p;
            break;
        case 5:
            shape.wrap = p;
            break;
        case 7:
            shape.behind = p != 0;
            break;
        case 8:
            shape.z = p;
            break;
        case 12:
            shape.pageY = true;
            break;
        default:
            break;
    }
}

void property(RtfShape& shape, const std::string& name, const std::string& value) {
    const RtfKeyword* k = Rtf_Lookup(name, true);
    if (!k || k->major != kRtfShapeProp || k->minor < 0 || k->minor > kNumericProperties) return;
    std::size_t used = 0;
    long long v = 0;
    try {
        v = std::stoll(value, &used);
    } catch (...) {
        return;
    }
    if (used == 0) return;
    shape.props[static_cast<std::size_t>(k->minor)] =
        static_cast<std::int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

void RtfR_ShapeDestination() {
    const bool group = g_rtf.token.isWord(kRtfDestination, rtf_minor::kShpGrp);
    RtfShape shape;
    int depth = 1;
    std::string name;
    while (!g_rtf.error) {
        const int cls = Rtf_NextToken();
        const RtfToken& t = g_rtf.token;
        if (cls == kRtfEof) return;
        if (t.isGroup(kRtfBeginGroup)) {
            ++depth;
            continue;
        }
        if (t.isGroup(kRtfEndGroup)) {
            if (--depth == 0) {
                Rtf_UngetToken();
                break;
            }
            continue;
        }
        if (cls == kRtfControl && t.major == kRtfShapeAttr) {
            positionWord(shape, t);
        } else if (cls == kRtfControl && t.major == kRtfDestination &&
                   (t.minor == rtf_minor::kShpRslt || t.minor == rtf_minor::kShpTxt ||
                    t.minor == rtf_minor::kShp || t.minor == rtf_minor::kShpGrp ||
                    t.minor == rtf_minor::kPict)) {
            // The word stands just inside the group it names.
            if (!Rtf_SkipOpenRawGroup()) return;
            --depth;
        } else if (cls == kRtfUnknown && tokenText() == "\\sn") {
            name = readWordText();
        } else if (cls == kRtfUnknown && tokenText() == "\\sv") {
            property(shape, name, readWordText());
            name.clear();
        }
    }
    if (g_rtf.error || group) return;
    g_rr.hooks->flush();
    if (!g_rr.hooks->insertShape(shape)) Rtf_SetError(kRtfErrShape);
}

// EnterUserPointingMode: the user points at a place of a client's document
// with the client's cursor; the click reaches the client as event 7 with
// the point in the view's pixels. With "protect" the mode outlives the
// menu commands and keys that would end it.
#include <cstdint>

#include "interop/automation/api_stubs.h"
#include "interop/automation/clients.h"
#include "interop/automation/errors.h"
#include "interop/automation/handler_support.h"
#include "layout/edit/pointing_mode.h"
#include "platform/ui/window.h"

namespace {

constexpr std::int32_t kPointedEvent = 7;

bool onPointing(HCURSOR cursor, PointingCall call, std::int32_t x, std::int32_t y) {
    int slot = 0;
    ClientRec* client = Dde_FindClientOfCurrentDoc(&slot);
    switch (call) {
        case PointingCall::kClick:
            Ui_FreeFileCursor(cursor);
            if (client) {
                client->pointingProtect = false;
                Dde_SendEvent(*client, {kPointedEvent, x * 65536 + y, 0, 0, client->slots[slot].key});
            }
            return false;
        case PointingCall::kEndRequest:
            if (client && client->pointingProtect) return true;
            Ui_FreeFileCursor(cursor);
            return false;
        case PointingCall::kEnded:
            Ui_FreeFileCursor(cursor);
            return false;
    }
    return false;
}

}  // namespace

int Api_EnterUserPointingMode(ApiCall& call) {
    if (call.arg(0).kind != ArgKind::Number || call.arg(1).kind != ArgKind::String) return Dde_BadArgument(call);
    if (!Dde_SelectDocArg(call, true, nullptr)) return -1;
    HCURSOR cursor = Ui_LoadCursorFromFile(Dde_ArgToSystem(call.arg(1)));
    if (!cursor) {
        call.error = kApiNameMismatch;
        return -1;
    }
    call.client.pointingProtect = Dde_IsWord(call.arg(2), "protect") || Dde_OptionWords(call.arg(2)).text == "protect";
    Mouse_EnterPointingMode(cursor, [cursor](PointingCall what, std::int32_t x, std::int32_t y) {
        return onPointing(cursor, what, x, y);
    });
    return 0;
}

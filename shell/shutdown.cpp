#include "shell/shutdown.h"

#include "commands/macros.h"
#include "dialogs/file_dialog_library.h"
#include "files/clipboard/clipboard.h"
#include "files/html/converters.h"
#include "interop/automation.h"
#include "interop/ole_container.h"
#include "model/attr_pool.h"
#include "model/frame_stack.h"
#include "model/shape_format.h"
#include "objects/drawing/drawing_objects.h"
#include "objects/drawing/drawing_style.h"
#include "platform/fonts/font_catalog.h"
#include "print/print_jobs.h"
#include "shell/hand_over.h"
#include "shell/idle_work.h"
#include "shell/recent_lists.h"
#include "shell/startup.h"
#include "tools/add_ons.h"
#include "tools/mail_merge.h"
#include "tools/writing_tools.h"

namespace {

bool g_shutDown = false;

}  // namespace

void App_ShutdownAddons() {
    Sound_PlayWaveKey("JWDW97_END");
    Spell_Close();
    Spell_UnloadAutoText();
    Trans_Shutdown(1);
    Sound_Unload();
    Idiom_SaveAndFree();
}

void App_Shutdown() {
    if (g_shutDown) return;
    g_shutDown = true;
    // No second start can reach a program that is going away.
    App_RefuseHandOvers();
    App_ShutdownAddons();
    DrawObj_LoadSaveDefaults(0);
    Mru_SaveAll();
    Ole_FlushClipboard();
    // What other programs may still paste is rendered before the scrap goes.
    Clip_FlushAtExit();
    App_SetLongOpCallback(false);
    App_FreePasteBuffer();
    Macro_SaveAll();
    TextFile_HtmlFreeCreatedFiles();
    Merge_AddressBookExit();
    Ole_Shutdown();
    Dde_Stop();
    DrawTpl_FreeAll();
    Util_ScratchDone();
    CharShape_FreeFontTables();
    L20_FontShutdown();
    // The shape pools go too, so that nothing is left for the leak checks.
    Pool_Shutdown();
    App_CloseResModule();
    Print_FreeMultiDocList();
    Dlg20_Shutdown();
}

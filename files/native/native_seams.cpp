// Stand-ins of the native format's seams.
#include "files/native/native_seams.h"

#include "files/native/file_names.h"

#include "platform/errors.h"

namespace {

NativeHooks g_hooks;

}  // namespace

void Native_InstallHooks(NativeHooks hooks) {
    g_hooks = std::move(hooks);
}
NativeHooks& Native_Hooks() {
    return g_hooks;
}

FaceStandIn Font_StandIn(int group, const std::string& name) {
    return g_hooks.fontStandIn ? g_hooks.fontStandIn(group, name) : FaceStandIn{};
}

int Pic_IsMonochromePcx(const char*) {
    return 0;
}

int DocFile_GetPictureSize(const char* name, std::int32_t* width, std::int32_t* height) {
    return g_hooks.pictureSize ? g_hooks.pictureSize(name, width, height) : 0;
}

void Link_PathRelative(char*, std::size_t) {}
void Link_PathAbsolute(char*, std::size_t) {}

std::vector<std::uint8_t> Preview_RenderFirstPage() {
    return g_hooks.renderPreview ? g_hooks.renderPreview() : std::vector<std::uint8_t>{};
}

bool Dlg_AskPassword(const std::string& path, HString* password) {
    return g_hooks.askPassword ? g_hooks.askPassword(path, password) : false;
}

bool Dlg_AskOverwrite(const std::string& path) {
    return g_hooks.askOverwrite ? g_hooks.askOverwrite(path) : false;
}

void QuickFind_AddToLists(const std::string& path) {
    if (g_hooks.quickFindAdd) g_hooks.quickFindAdd(path);
}

int Merge_DataFileIsSupported(const std::string&) {
    return 0;
}
int Wks_IsWorksheet(const std::string&) {
    return 0;
}
int Conv_Detect(const std::string&, std::string*, int*) {
    return 0;
}

int TextFile_InsertByTag(const std::string& path, const std::string& tag, int kind) {
    if (g_hooks.textInsert) return g_hooks.textInsert(path, tag, kind);
    // Without the text readers, a file that is no native document is of no
    // kind this program can open (it was found: it is no missing file).
    DocFile_RaiseUnknownKind(path);
    return 0;
}

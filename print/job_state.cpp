/*
 * Holds the state a print job shares with the code that draws its pages, in variables reached
 * through small accessors. The settings and the recording are kept as plain pointers and not
 * owned, so whoever sets them must keep them alive until they are replaced. Print_SetOutputMode
 * reads the settings in force, so a job has to set them first for its own choices to apply.
 */
#include "print/job_state.h"

#include <utility>

#include "model/document.h"
#include "model/page_geometry.h"

namespace {

PrintSettingsRec* g_settingsInForce = nullptr;
std::int32_t g_copiesPerPage = 1;
int g_renderInterrupted = 0;
std::function<void(int)> g_sheetHook;
PrintRecording* g_recording = nullptr;

}  // namespace

PrintSettingsRec* Print_StateSettings() {
    return g_settingsInForce;
}

void Print_SetStateSettings(PrintSettingsRec* rec) {
    g_settingsInForce = rec;
}

std::int32_t& Print_StateCopiesPerPage() {
    // The reference lets callers change the count as well as read it.
    return g_copiesPerPage;
}

int Print_RenderInterrupted() {
    return g_renderInterrupted;
}

void Print_SetRenderInterrupted(int seen) {
    g_renderInterrupted = seen;
}

HDC Print_OutputContext(const Document& doc) {
    return static_cast<HDC>(doc.print.device);
}

void Print_SetOutputMode(Document& doc, int mode) {
    doc.edit.outputTarget = mode;
    // What the output draws with its contents (pictures, drawings, the
    // page background): the settings in force say, else the defaults.
    const PrintSettingsRec* settings = Print_StateSettings();
    doc.print.settings = (settings ? settings : &Print_DefaultSettings())->objectBits;
    Doc_UpdatePageGeom();
}

void Print_UseRecording(PrintRecording* recording) {
    g_recording = recording;
}

PrintRecording* Print_Recording() {
    return g_recording;
}

void Print_SetSheetHook(std::function<void(int)> hook) {
    g_sheetHook = std::move(hook);
}

void Print_RunSheetHook(int sheets) {
    if (g_sheetHook) g_sheetHook(sheets);
}

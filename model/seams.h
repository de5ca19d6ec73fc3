// Calls the model makes into parts of the program that stand above it or
// are not built yet. Every such call goes through this file, so the next
// developer finds them in one place:
//
//   App_FatalExit        shell: the fatal message box, then the end.
//                        Until the shell installs it: the message on
//                        standard error, then the process ends.
//   Edit_SetModified     view: marks the current document modified.
//                        Until the view installs it: only counted.
//   Doc_NewParaDefaults  current document and styles: style 0's shapes and
//                        the column width for a new paragraph. Until
//                        documents exist: shapes 0 and 0, no column width.
//   Para_FreeControls    inline controls: frees the data of the controls in
//                        a text. Until controls have data: nothing to free.
//   Style_ReleaseUse     styles: a paragraph of a style was freed. Until
//                        styles exist: nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

struct Paragraph;

[[noreturn]] void App_FatalExit(std::string_view message);
void Edit_SetModified();

struct NewParaDefaults {
    std::int32_t paraShape = 0;
    std::int32_t charShape = 0;
    std::optional<std::int32_t> columnWidth;  // none: no document is current
};
NewParaDefaults Doc_NewParaDefaults();

void Para_FreeControls(Paragraph* para, std::int32_t from, std::int32_t to, int mode);
void Style_ReleaseUse(std::int32_t style);

// The hooks that the subsystems above install at start-up.
struct ModelHooks {
    std::function<void(std::string_view message)> fatalExit;
    std::function<void()> setModified;
    std::function<NewParaDefaults()> newParaDefaults;
};
void Model_InstallHooks(ModelHooks hooks);

// Times Edit_SetModified was called while no view hook was installed.
long Model_StandInModifiedCount();

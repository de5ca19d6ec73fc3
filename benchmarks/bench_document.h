// A current document for the benchmarks of editing: the attribute pools,
// the scrap, layout and editing answering the model, the editing handlers
// and the table code installed, text measured with the synthetic metrics
// and a 9,000-unit column. Everything is taken down again at the end.
#pragma once

#include "commands/edit_actions.h"
#include "layout/edit/caret.h"
#include "layout/text/model_hooks.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/object_link.h"
#include "model/scrap.h"
#include "model/subtext.h"
#include "model/surface_link.h"
#include "objects/tables/table_install.h"
#include "platform/fonts/char_width.h"

class BenchDocument {
  public:
    BenchDocument() {
        Font_SetMetricsSource(MetricsSource::Synthetic);
        Pool_Init();
        Scrap_Init("");
        doc_ = Doc_Create(nullptr, nullptr);
        Doc_SetCurrent(doc_);
        Layout_InstallModelHooks();
        Edit_InstallModelHooks();
        Cmd_InstallEditHandlers();
        Tbl_Install();
        g_pageGeom->columnWidth = g_pageGeom->columnPitch = 9000;
    }
    ~BenchDocument() {
        Doc_EnsureBodyText();
        Doc_Destroy(doc_);
        Scrap_Shutdown();
        Pool_Shutdown();
        g_modelLayout.install(nullptr);
        g_modelEditing.install(nullptr);
        g_modelSurfaces.install(nullptr);
        g_modelObjects.install(nullptr);
        Tbl_Uninstall();
    }
    BenchDocument(const BenchDocument&) = delete;
    BenchDocument& operator=(const BenchDocument&) = delete;

  private:
    Document* doc_ = nullptr;
};

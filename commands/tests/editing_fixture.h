// The editing commands on a current document measured with the synthetic
// metrics: layout and editing answer the model, the editing handlers are
// installed, and every test ends with the real font metrics back.
#pragma once

#include "commands/edit_actions.h"
#include "commands/tests/command_fixture.h"
#include "layout/edit/caret.h"
#include "layout/text/model_hooks.h"
#include "layout/text/view_overlays.h"
#include "platform/errors.h"
#include "platform/fonts/char_width.h"

namespace cmdtest {

class EditingTest : public CommandTest {
  protected:
    void SetUp() override {
        Font_SetMetricsSource(MetricsSource::Synthetic);
        CommandTest::SetUp();
        Layout_InstallModelHooks();
        Edit_InstallModelHooks();
        Cmd_InstallEditHandlers();
        L20_SetError(0);
    }
    void TearDown() override {
        // The marks of a field the caret was left in.
        View_OverlayDestroyAll();
        CommandTest::TearDown();
        Font_SetMetricsSource(MetricsSource::Fonts);
    }
};

}  // namespace cmdtest

// The template gallery is not built yet.
#include "dialogs/template_gallery.h"

#include "platform/wiring.h"

JW_STUB(int, DlgTemplateGallery_Run, (TemplatePick*), 0)

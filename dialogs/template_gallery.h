// The template gallery: a new document from a template, or a plain one.
// Not built yet: template_gallery_stubs.cpp.
#pragma once

#include "files/actions/file_params.h"

// 0 cancelled, 1 a template chosen (the pick holds its path); another file
// asked for on the sheet is chosen here and answered the same way.
int DlgTemplateGallery_Run(TemplatePick* pick);

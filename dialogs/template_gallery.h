// The template gallery: a new document from a template, or a plain one.
// Not built yet: template_gallery_stubs.cpp.
#pragma once

#include "files/actions/file_params.h"

// 0 cancelled, kGalleryPlainNew (84) a plain new document, else the pick
// with the template's path.
int DlgTemplateGallery_Run(TemplatePick* pick);

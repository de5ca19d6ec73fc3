/*
 * Start-up's single call that installs the handlers of printing, preview, slides and page
 * pictures, one after another.
 */
#include "print/print_jobs.h"

#include "print/page_images.h"
#include "print/preview/preview.h"
#include "print/slides/presentation.h"
#include "print/slides/slide_setup.h"

void Print_InstallAll() {
    Print_Install();
    Preview_InstallActions();
    Slide_InstallActions();
    Slide_InstallRecordHooks();
    Print_InstallPagePictures();
}
